// The variant board control: properties, the move display with its sound and scroll bar, and the
// mouse events.
#include "board/Goboard2.h"

#include "common/TextUtils.h"
#include "platform/core/Cp932.h"
#include "platform/core/Paths.h"

TGoBoard2::TGoBoard2(QWidget* owner) : TBoardControl(owner)
{
    // Only the first board sets the shared folder; later boards keep whatever folder is set by
    // then.
    if (goboard2::ImageFolder.empty())
        goboard2::ImageFolder = GetAppPath() + "images\\";
    Clear();
}

void TGoBoard2::SetMoveno(int N)
{
    GotoMove(N);
    // The bar's lower bound is 0 here, and nothing guards against OnScroll calling SetMoveno back
    // in.
    if (TScrollBar* bar = ScrollMoveno())
        bar->SetParams(FMoveno, 0, GetLastMoveno());
    if (OnScroll)
        OnScroll(this);
}

void TGoBoard2::GotoMove(int N)
{
    N = ClampMoveno(N);
    // The sound starts first and plays on while the points are rebuilt.
    if (N - FMoveno == 1 && !FStoneSoundFileName.empty())
        PlaySoundFile(FStoneSoundFileName);
    TBoardControl::GotoMove(N);
}

void TGoBoard2::ScrollBarScroll(QObject* Sender, TScrollCode ScrollCode, int& ScrollPos, const TScrollEvent& Chained)
{
    GotoMove(ScrollPos);
    if (Chained)
        Chained(Sender, ScrollCode, ScrollPos);
    if (OnScroll)
        OnScroll(this);
}

void TGoBoard2::DeleteMoveAt(int X, int Y)
{
    FMoves.RemoveAt(X, Y);
    // Removing an entry can shorten the list below the shown move: shown 12 with a last move
    // number of 11 becomes 11.
    if (FMoveno > GetLastMoveno())
        FMoveno = GetLastMoveno();
}

void TGoBoard2::ClearMarks()
{
    for (int y = 1; y <= FBoardSize; ++y) {
        for (int x = 1; x <= FBoardSize; ++x) {
            TBoardCell cell;
            FCells.GetCell(x, y, cell);
            cell.Label.clear();
            cell.Dirty = true;
            // The cell is written back with Dirty set, so RefreshCells repaints it.
            FCells.SetCell(x, y, cell);
        }
    }
}

void TGoBoard2::SetSelected(bool V)
{
    // An unchanged value skips the redraw.
    if (V == FSelected)
        return;
    FSelected = V;
    Redraw();
}

void TGoBoard2::SetStoneSoundFileName(const std::string& Name)
{
    // An empty or missing file stores the empty text, so GotoMove plays nothing.
    FStoneSoundFileName = !Name.empty() && boardskin::FileThere(Name) ? Name : std::string();
}

void TGoBoard2::MouseMove(TShiftState, int X, int Y)
{
    int cx, cy;
    if (OnMouseMove && PointToCell(X, Y, cx, cy))
        OnMouseMove(this, cx, cy);
}
