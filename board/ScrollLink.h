#pragma once
// The link from a board control to the scroll bar that shows its move number. Linking installs the
// board's hook as the bar's scroll handler and keeps the handler the bar had, which the hook calls on.
// Linking the same bar again keeps the handler found the first time (chaining the board's own hook
// to itself would recurse without end). When the board goes first, its hook leaves the bar's chain of
// handlers: the bar, or a board linked to it later, calls the handler the hook held.
#include "platform/gui/ScrollBar.h"

#include <QPointer>
#include <functional>
#include <memory>

class TScrollLink {
public:
    // Hook(Sender, Code, Pos, Chained) is the board's scroll handling, given the bar's earlier handler.
    // The link is a member of its board and lives exactly as long.
    using THook = std::function<void(QObject* Sender, TScrollCode Code, int& Pos, const TScrollEvent& Chained)>;
    struct TState;

    explicit TScrollLink(THook Hook);
    ~TScrollLink();
    TScrollLink(const TScrollLink&) = delete;
    TScrollLink& operator=(const TScrollLink&) = delete;

    TScrollBar* Bar() const { return FBar; }
    // Remembers the bar; a bar (not nullptr) gets the hook. Forgetting a bar leaves the hook in place.
    void SetBar(TScrollBar* Bar);

    void RunHook(QObject* Sender, TScrollCode Code, int& Pos, const TScrollEvent& Chained);

private:
    THook FHook;
    std::shared_ptr<TState> FState;   // shared with the installed hooks, which see the link go
    QPointer<TScrollBar> FBar;
    QPointer<TScrollBar> FHooked;     // the last bar given the hook
};
