// Painting of the board: the cached board image (background, board square, grid, coordinates and
// star points) and the points of the update region (stones, squares, marks, numbers and labels),
// composed in the back buffer and copied to the screen.
#include "board/Goboard.h"

#include "platform/core/Cp932.h"

#include <cmath>
#include <string>

using namespace goboard;

namespace {

int Trunc(double v)
{
    return static_cast<int>(std::trunc(v));
}

// Round half to even, as the board's pixel arithmetic asks.
int Round(double v)
{
    return static_cast<int>(std::nearbyint(v));
}

std::string Pair(const std::string& s, int k)   // the k-th 2-byte pair, 1-based
{
    const std::size_t at = static_cast<std::size_t>(k - 1) * 2;
    return at + 2 <= s.size() ? s.substr(at, 2) : std::string();
}

} // namespace

void TGoBoard::PaintBoard(TCanvas& Canvas)
{
    TCanvas& T = FBuffer ? FBuffer->Canvas() : Canvas;
    // The back buffer is drawn only where the screen is repainted; outside the update region it
    // keeps what the screen shows.
    if (FBuffer)
        T.SetClipRegion(FUpdateRgn);
    if (HasPalette && PaletteBitmap) {
        // A true-colour surface needs no palette; the image is drawn as the composition always did
        // and is covered by the board image at once.
        T.CopyMode = cmSrcCopy;
        T.Draw(0, 0, *PaletteBitmap);
    }
    if (FBoardImageStale || !FBoardImage) {
        FBoardImageStale = false;
        RenderBoardImage();
    }
    if (FBoardImage) {
        T.CopyMode = cmSrcCopy;
        T.Draw(0, 0, *FBoardImage);
    }
    PaintCells(T);
    PaintOutsideRegion(T);
    if (FBuffer) {
        T.ClearClip();
        Canvas.CopyMode = cmSrcCopy;
        Canvas.Draw(0, 0, *FBuffer);
    }
}

void TGoBoard::RenderBoardImage()
{
    if (FColumnLabels.empty()) {
        FColumnLabels = ColumnLabelText();
        FRowLabels = RowLabelText();
    }
    TCanvas& T = FBoardImage ? FBoardImage->Canvas() : FBuffer ? FBuffer->Canvas() : *Canvas();
    const int W = Width(), H = Height();

    // Background. A tile without pixels counts as missing (it could never cover the control).
    const bool tile = HasBackground && BackgroundBitmap && BackgroundBitmap->Width() >= 1 &&
                      BackgroundBitmap->Height() >= 1;
    if (tile) {
        T.CopyMode = cmSrcCopy;
        const int w = BackgroundBitmap->Width(), h = BackgroundBitmap->Height();
        for (int y = 0; y < H; y += h)
            for (int x = 0; x < W; x += w)
                T.Draw(x, y, *BackgroundBitmap);
    } else {
        HasBackground = false;
        T.Brush.Style = TBrushStyle::bsSolid;
        T.Brush.Color = BackColor;
        T.FillRect({0, 0, W, H});
    }
    if (LayoutEmpty())
        return;

    // Board square.
    if (BoardBitmap && !BoardBitmap->Empty()) {
        T.CopyMode = cmSrcCopy;
        T.StretchDraw(rcBoard, *BoardBitmap);
    } else {
        T.Brush.Style = TBrushStyle::bsSolid;
        T.Brush.Color = BoardColor;
        T.FillRect(rcBoard);
    }

    // Grid and coordinate labels.
    const int N = FBoardSize;
    const double dw = static_cast<double>(rcBoard.Right - rcBoard.Left) / N;
    const int Gx = rcBoard.Left + Trunc(dw / 2), Gy = rcBoard.Top + Trunc(dw / 2);
    const int L = Trunc((N - 1) * dw);
    T.Pen.Color = BoardLineColor;
    T.Pen.Width = 1;
    T.Font.Color = CoordinateColor;
    T.Font.Height = 16;
    T.Font.Style = fsBold;
    T.Font.Name = SJ("ＭＳ ゴシック");
    T.Brush.Style = TBrushStyle::bsClear;

    const std::string C = FColumnLabels.substr(0, static_cast<std::size_t>(2 * N));
    const std::string R = FRowLabels.substr(0, static_cast<std::size_t>(2 * N));
    std::string Hl, Vl;
    switch (FCells.MapAngle) {
    case mapaLeft: Hl = R; Vl = ReversePairs(C); break;
    case mapaRight: Hl = ReversePairs(R); Vl = C; break;
    case mapa180: Hl = ReversePairs(C); Vl = ReversePairs(R); break;
    default: Hl = C; Vl = R; break;
    }
    if (FCells.MapMirror & mapmVertical)
        Vl = ReversePairs(Vl);
    if (FCells.MapMirror & mapmHorizontal)
        Hl = ReversePairs(Hl);

    for (int i = N - 1; i >= 0; --i) {
        const int x = Trunc(i * dw);
        T.MoveTo(Gx + x, Gy);
        T.LineTo(Gx + x, Gy + L);
        if (FPrintCoordinate)
            T.TextOut(Gx + x - 8, Gy + Trunc(dw / 2) + L + 2, Pair(Hl, i + 1));
    }
    for (int j = N - 1; j >= 0; --j) {
        const int y = Trunc(j * dw);
        T.MoveTo(Gx, Gy + y);
        T.LineTo(Gx + L, Gy + y);
        if (FPrintCoordinate)
            T.TextOut(Gx - 20 - Trunc(dw / 2), Gy + y - 8, Pair(Vl, j + 1));
    }

    // Star points: discs of diameter 2 x rad + 1 centred on the line crossings.
    T.Pen.Width = 1;
    T.Brush.Style = TBrushStyle::bsSolid;
    T.Brush.Color = BoardLineColor;
    int s, t;
    switch (N) {
    case 9: s = 5; t = 99; break;
    case 13:
    case 19: s = 4; t = 6; break;
    default: s = N + 1; t = 0; break;
    }
    const int rad = Round(3 * dw * 0.04);
    auto star = [&](int col, int row) {
        const int x = Gx + Trunc((col - 1) * dw), y = Gy + Trunc((row - 1) * dw);
        T.Ellipse(x - rad, y - rad, x + rad + 1, y + rad + 1);
    };
    if (t > 0) {
        for (int c = s; c <= N; c += t)
            for (int r = s; r <= N; r += t)
                star(c, r);
    }
    if (N == 13)
        star(7, 7);
}

void TGoBoard::PaintOutsideRegion(TCanvas& Target)
{
    const int N = FBoardSize;
    if (FRegion.Left <= 1 && FRegion.Top <= 1 && FRegion.Right >= N && FRegion.Bottom >= N)
        return;   // the whole board is shown: the tint would OR black, changing nothing
    const int W = Width(), H = Height();
    const double dw = static_cast<double>(rcBoard.Right - rcBoard.Left) / N;
    TBitmap tint(W, H);
    TCanvas& c = tint.Canvas();
    c.Brush.Style = TBrushStyle::bsSolid;
    c.Brush.Color = 0x000000;
    c.FillRect({0, 0, W, H});
    c.Brush.Color = 0xC0C040;
    if (FRegion.Left > 1)
        c.FillRect({0, 0, rcBoard.Left + Trunc((FRegion.Left - 1) * dw), H});
    if (FRegion.Top > 1)
        c.FillRect({0, 0, W, rcBoard.Top + Trunc((FRegion.Top - 1) * dw)});
    if (FRegion.Right < N)
        c.FillRect({rcBoard.Right - Trunc((N - FRegion.Right) * dw), 0, W, H});
    if (FRegion.Bottom < N)
        c.FillRect({0, rcBoard.Bottom - Trunc((N - FRegion.Bottom) * dw), W, H});
    Target.CopyMode = cmSrcPaint;
    Target.Draw(0, 0, tint);
}

void TGoBoard::PaintCells(TCanvas& Target)
{
    if (LayoutEmpty())
        return;
    Target.Font.Charset = DEFAULT_CHARSET;
    Target.Font.Name = NumFontName;
    Target.Font.Style = NumFontStyle;
    const int N = FBoardSize;
    const double dw = static_cast<double>(rcBoard.Right - rcBoard.Left) / N;
    const double numH = 0.6 * dw * NumFontHeightR;
    const int side = Trunc(dw);
    for (int Y = 1; Y <= N; ++Y) {
        for (int X = 1; X <= N; ++X) {
            int px = X, py = Y;
            FCells.MapPoint(px, py);
            const QRect square(rcBoard.Left + Trunc((px - 1) * dw), rcBoard.Top + Trunc((py - 1) * dw), side, side);
            if (FUpdateRgn.intersects(square))
                PaintCell(Target, X, Y, px, py, dw, numH);
        }
    }
}

void TGoBoard::PaintCell(TCanvas& T, int X, int Y, int px, int py, double dw, double numH)
{
    const TBoardCell& cell = FCells.CellAt(X, Y);
    const int s = StoneColorOf(cell.Stone);
    const int Bx = rcBoard.Left, By = rcBoard.Top;
    const int c = Trunc(dw);
    const TRect Q{Bx + Trunc((px - 1) * dw), By + Trunc((py - 1) * dw), 0, 0};
    const TRect q{Q.Left, Q.Top, Q.Left + c, Q.Top + c};
    auto centred = [&](double f) {
        const int l = Round((px - 0.5 - f / 2) * dw), t = Round((py - 0.5 - f / 2) * dw), w = Round(f * dw);
        return TRect{Bx + l, By + t, Bx + l + w, By + t + w};
    };

    // 1. Stone.
    if (s > 0) {
        if (cell.Dimmed) {
            if (FStoneImages.Count() > 0) {
                FStoneImages.Draw(T, q.Left, q.Top, s - 1, true);
                FStoneImages.Draw(T, q.Left, q.Top, s - 1, true);
            }
        } else if (FStoneBitmaps[s] && FStoneBitmaps[s + 2]) {
            T.CopyMode = cmSrcAnd;
            T.Draw(q.Left, q.Top, *FStoneBitmaps[s + 2]);
            T.CopyMode = cmSrcPaint;
            T.Draw(q.Left, q.Top, *FStoneBitmaps[s]);
        }
    }

    // 2. Territory or highlight square.
    if (cell.Domain > 0) {
        T.Brush.Style = TBrushStyle::bsSolid;
        T.Brush.Color = cell.Domain == 1 ? 0x393939 : 0xD9D9D9;
        T.FillRect(centred(FDomainWidthRate));
    } else if (cell.Highlight) {
        T.Brush.Style = TBrushStyle::bsSolid;
        T.Brush.Color = s == 2 ? 0xFF0000 : 0xFFFF00;
        const int l = Round((px - 0.5 - 0.27) * dw), t = Round((py - 0.5 - 0.27) * dw), w = Round(0.54 * dw);
        T.FillRect({Bx + l, By + t, Bx + l + w, By + t + w});
    }

    // 3. Mark.
    const int numHeight = Trunc(numH);
    switch (cell.Mark) {
    case 1:
        T.Pen.Color = ClickMarkColor;
        T.Pen.Width = ClickMarkWidth;
        T.Brush.Style = TBrushStyle::bsClear;
        T.Rectangle(q);
        T.Pen.Width = 1;
        break;
    case 2:
        T.Font.Color = 0x0000FF;
        T.Font.Style = fsBold;
        T.Font.Name = SJ("ＭＳ ゴシック");
        T.Font.Height = numHeight;
        T.Brush.Style = TBrushStyle::bsClear;
        DrawCenteredText(T, q, SJ("？"));
        T.Font.Name = NumFontName;
        T.Font.Style = NumFontStyle;
        break;
    case 3:
        T.Brush.Style = TBrushStyle::bsSolid;
        T.Brush.Color = LastMoveColor;
        T.FillRect(centred(LastMoveWidthRate));
        break;
    default: break;
    }

    // 4. Move number, or a "#" text drawn like one.
    std::string text = cell.Label;
    if (s > 0 && cell.Number > 0) {
        T.Font.Color = s == 1 ? 0xFFFFFF : 0x000000;
        T.Font.Height = numHeight;
        T.Font.Style = NumFontStyle;
        T.Brush.Style = TBrushStyle::bsClear;
        DrawCenteredText(T, q, std::to_string(cell.Number));
    } else if (!text.empty() && text[0] == '#') {
        T.Font.Color = 0x0000FF;
        T.Font.Height = numHeight;
        T.Font.Style = NumFontStyle;
        T.Brush.Style = TBrushStyle::bsClear;
        DrawCenteredText(T, q, text.substr(1, 99));
        text.clear();
    }

    // 5. Label with its markup.
    if (text.empty())
        return;
    int kind = 1;
    bool vertical = false;
    while (text.size() >= 2 && text[0] == '@' && (text[1] == '2' || text[1] == 'V')) {
        if (text[1] == '2')
            kind = 2;
        else
            vertical = true;
        text.erase(0, 2);
    }
    if (text.empty())
        return;
    T.Font.Name = SJ("ＭＳ ゴシック");
    T.Font.Height = Trunc(1.8 * numH);
    T.Font.Style = fsBold;
    if (s == 0) {
        T.Font.Color = kind == 2 ? 0x0000FF : 0x800000;
        T.Brush.Style = TBrushStyle::bsSolid;
        T.Brush.Color = BoardColor;
    } else {
        T.Font.Color = kind == 2 ? 0x0000FF : (s == 1 ? 0xFFFFFF : 0x000000);
        T.Brush.Style = TBrushStyle::bsClear;
    }
    DrawLabelText(T, q, text, vertical);
    T.Font.Name = NumFontName;
    T.Font.Style = NumFontStyle;
}

void DrawCenteredText(TCanvas& T, const TRect& R, const std::string& Text)
{
    const TSize e = T.TextExtent(Text);
    T.TextOut(R.Left + (R.Right - R.Left - e.cx) / 2, R.Top + (R.Bottom - R.Top - e.cy) / 2, Text);
}

void DrawLabelText(TCanvas& T, const TRect& R, const std::string& Text, bool Vertical)
{
    if (!Vertical) {
        DrawCenteredText(T, R, Text);
        return;
    }
    const TSize e = T.TextExtent(Text);
    const int Yp = R.Top + (R.Right - R.Left - e.cx) / 2;
    const int Xp = R.Right + (R.Bottom - Yp - e.cy) / 2;
    // A font made for this one output: 9/10 of the current cell height as its character height.
    const TFont saved = T.Font;
    T.Font.Height = -((9 * saved.Height) / 10);
    T.Font.Charset = SHIFTJIS_CHARSET;
    T.TextOutVertical(Xp, Yp, Text);
    T.Font = saved;
}
