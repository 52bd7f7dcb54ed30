#include "board/ScrollLink.h"

#include <memory>

struct TScrollLink::TState {
    TScrollLink* Link = nullptr;   // nullptr once the board is gone
};

namespace {

// The handler a link installs on a bar: the board's hook while the board lives, afterwards only the
// handler the bar had before.
struct TBoardScrollHook {
    std::shared_ptr<TScrollLink::TState> State;
    TScrollEvent Chained;

    void operator()(QObject* Sender, TScrollCode Code, int& Pos) const;
};

// True when the link's hook is anywhere in the chain of handlers that starts at Handler.
bool ChainHolds(const TScrollEvent& Handler, const TScrollLink::TState* State)
{
    for (const TScrollEvent* f = &Handler; *f;) {
        const auto* hook = f->target<TBoardScrollHook>();
        if (!hook)
            return false;
        if (hook->State.get() == State)
            return true;
        f = &hook->Chained;
    }
    return false;
}

} // namespace

void TBoardScrollHook::operator()(QObject* Sender, TScrollCode Code, int& Pos) const
{
    if (State->Link)
        State->Link->RunHook(Sender, Code, Pos, Chained);
    else if (Chained)
        Chained(Sender, Code, Pos);
}

TScrollLink::TScrollLink(THook Hook) : FHook(std::move(Hook)), FState(std::make_shared<TState>())
{
    FState->Link = this;
}

TScrollLink::~TScrollLink()
{
    FState->Link = nullptr;
    // The hook leaves the bar's chain: whatever calls it (the bar, or the hook of a board linked later)
    // calls the handler it held instead.
    if (!FHooked)
        return;
    for (TScrollEvent* f = &FHooked->OnScroll; *f;) {
        auto* hook = f->target<TBoardScrollHook>();
        if (!hook)
            return;
        if (hook->State == FState) {
            TScrollEvent next = hook->Chained;
            *f = std::move(next);
            return;
        }
        f = &hook->Chained;
    }
}

void TScrollLink::SetBar(TScrollBar* Bar)
{
    FBar = Bar;
    if (!Bar || ChainHolds(Bar->OnScroll, FState.get()))
        return;
    Bar->OnScroll = TBoardScrollHook{FState, Bar->OnScroll};
    FHooked = Bar;
}

void TScrollLink::RunHook(QObject* Sender, TScrollCode Code, int& Pos, const TScrollEvent& Chained)
{
    FHook(Sender, Code, Pos, Chained);
}
