/*
 * Paints a go board through per-board buffers: TPaintBuffers holds a back buffer, a cached board
 * image and the update region, and Compose runs one paint in a fixed order. The order is clip,
 * optional palette, board image re-rendered when stale, the caller's point drawing, then a copy to
 * the control. The grid, coordinate labels, star points and the tint outside a shown region are
 * free functions over a TGridLines record. PaintPoints walks the shown board points, maps each to
 * the view and hands those meeting the update region to TPointPainter. TPointPainter stacks stone,
 * squares, mark, number and label in turn, changing the canvas font and brush as it goes.
 */
#include "board/BoardPainter.h"

#include "platform/core/Cp932.h"

#include <string>

using boardgeom::Round;
using boardgeom::Trunc;

namespace boardpaint {

// Slots 1..4 of Stones are filled and slot 0 is left alone; the bitmaps start unsized, and the
// update region covers the whole W x H control so the first paint draws everything.
void TPaintBuffers::Create(int W, int H)
{
    for (int i = 1; i <= 4; ++i)
        Stones[i] = std::make_unique<TBitmap>();
    BoardImage = std::make_unique<TBitmap>();
    Buffer = std::make_unique<TBitmap>();
    UpdateRgn = QRegion(0, 0, W, H);
    Exist = true;
    BoardImageStale = true;
}

// Releases all six bitmaps and empties the update region; Exist goes false so a later Create is
// needed before painting with buffers again.
void TPaintBuffers::Free()
{
    for (int i = 1; i <= 4; ++i)
        Stones[i].reset();
    BoardImage.reset();
    Buffer.reset();
    UpdateRgn = QRegion();
    Exist = false;
}

// Only existing buffers are resized; the stone bitmaps keep their cell size, and BoardImageStale
// is not touched here.
void TPaintBuffers::Resize(int W, int H)
{
    if (Buffer)
        Buffer->SetSize(W, H);
    if (BoardImage)
        BoardImage->SetSize(W, H);
}

// With no cached image the board is rendered straight into the back buffer, and with neither
// buffer into the control itself.
TCanvas& TPaintBuffers::RenderTarget(TCanvas& Control)
{
    return BoardImage ? BoardImage->Canvas() : Buffer ? Buffer->Canvas() : Control;
}

void TPaintBuffers::Compose(TCanvas& Control, const TBitmap* Palette, const std::function<void()>& Render,
                            const std::function<void(TCanvas&)>& Points)
{
    // Without a back buffer every step below draws on the control directly and nothing is copied
    // at the end.
    TCanvas& T = Buffer ? Buffer->Canvas() : Control;
    // The back buffer is drawn only where the screen is repainted; outside the update region it keeps
    // what the screen shows.
    if (Buffer)
        T.SetClipRegion(UpdateRgn);
    if (Palette && !Palette->Empty()) {
        // A true-colour surface needs no palette; the image is drawn as the composition always did and
        // is covered by the board image at once.
        T.CopyMode = cmSrcCopy;
        T.Draw(0, 0, *Palette);
    }
    // The flag is cleared before Render runs; with no cached image Render runs on every paint,
    // since there is nothing to reuse.
    if (BoardImageStale || !BoardImage) {
        BoardImageStale = false;
        Render();
    }
    // Copying the cached image over the whole target resets the update region to the bare board
    // before Points draws on it.
    if (BoardImage) {
        T.CopyMode = cmSrcCopy;
        T.Draw(0, 0, *BoardImage);
    }
    Points(T);
    // The clip is lifted first so the whole buffer reaches the control, not only the update
    // region.
    if (Buffer) {
        T.ClearClip();
        Control.CopyMode = cmSrcCopy;
        Control.Draw(0, 0, *Buffer);
    }
}

// Returns a shared string built by SJ, which the drawing code splits into 2-byte pairs.
const std::string& ColumnLabelText()
{
    return SJ("ＡＢＣＤＥＦＧＨＪＫＬＭＮＯＰＱＲＳＴ");
}

const std::string& RowLabelText()
{
    return SJ("１２３４５６７８９10111213141516171819");
}

// Prepending each pair reverses the order: "ABCD" (pairs AB, CD) becomes "CDAB"; with 5 bytes the
// fifth is never copied, since k + 1 < 5 stops at k = 4.
std::string ReversePairs(const std::string& S)
{
    std::string R;
    for (std::size_t k = 0; k + 1 < S.size(); k += 2)
        R.insert(0, S, k, 2);
    return R;
}

void ViewLabels(const TMngMove& Cells, int N, const std::string& Columns, const std::string& Rows, std::string& H,
                std::string& V)
{
    // 2 x N bytes keep the first N pairs, one per line; for N = 9 that is 18 bytes.
    const std::string C = Columns.substr(0, static_cast<std::size_t>(2 * N));
    const std::string R = Rows.substr(0, static_cast<std::size_t>(2 * N));
    switch (Cells.MapAngle) {
    case mapaLeft: H = R; V = ReversePairs(C); break;
    case mapaRight: H = ReversePairs(R); V = C; break;
    case mapa180: H = ReversePairs(C); V = ReversePairs(R); break;
    default: H = C; V = R; break;
    }
    // Mirroring is applied after rotation, so a left rotation with a vertical mirror reverses V
    // twice and leaves the column pairs in their original order.
    if (Cells.MapMirror & mapmVertical)
        V = ReversePairs(V);
    if (Cells.MapMirror & mapmHorizontal)
        H = ReversePairs(H);
}

namespace {

// An index below 1 or past the last whole pair yields an empty string, so DrawGrid draws no label
// for lines beyond the label text.
std::string Pair(const std::string& s, int k)   // the k-th 2-byte pair, 1-based
{
    const std::size_t at = static_cast<std::size_t>(k - 1) * 2;
    return k >= 1 && at + 2 <= s.size() ? s.substr(at, 2) : std::string();
}

} // namespace

void DrawGrid(TCanvas& T, const TGridLines& g, const std::string& H, const std::string& V, bool Labels)
{
    for (int i = g.Shown.Right - g.Shown.Left; i >= 0; --i) {
        const int x = g.G.X + Trunc(i * g.dw);
        T.MoveTo(x, g.G.Y + g.Y0);
        T.LineTo(x, g.G.Y + g.Y1);
        if (Labels)
            T.TextOut(x - 8, g.G.Y + g.ColumnLabelY, Pair(H, g.Shown.Left + i));
    }
    // Rows use the same dw as columns, so cells are square.
    for (int j = g.Shown.Bottom - g.Shown.Top; j >= 0; --j) {
        const int y = g.G.Y + Trunc(j * g.dw);
        T.MoveTo(g.G.X + g.X0, y);
        T.LineTo(g.G.X + g.X1, y);
        if (Labels)
            T.TextOut(g.G.X + g.RowLabelX, y - 8, Pair(V, g.Shown.Top + j));
    }
}

// Only 9, 13 and 19 lines have star points; any other N returns before drawing.
void DrawStarPoints(TCanvas& T, const TGridLines& g, int N)
{
    int s, t;
    switch (N) {
    // Stepping by 99 from 5 visits only column and row 5, so a 9-line board gets the single centre
    // star.
    case 9: s = 5; t = 99; break;
    case 13:
    // From 4 in steps of 6, 19 lines give 4, 10, 16 in each direction (9 stars) and 13 lines give
    // 4, 10 (4 stars), with the centre added below.
    case 19: s = 4; t = 6; break;
    default: return;
    }
    // With dw = 20 the radius is Round(2.4) = 2, so each disc spans 5 pixels across.
    const int rad = Round(3 * g.dw * 0.04);
    auto star = [&](int col, int row) {
        // Points outside Shown are skipped; the others are placed relative to Shown's top-left,
        // the grid origin.
        if (col < g.Shown.Left || col > g.Shown.Right || row < g.Shown.Top || row > g.Shown.Bottom)
            return;
        const int x = g.G.X + Trunc((col - g.Shown.Left) * g.dw), y = g.G.Y + Trunc((row - g.Shown.Top) * g.dw);
        T.Ellipse(x - rad, y - rad, x + rad + 1, y + rad + 1);
    };
    for (int c = s; c <= N; c += t)
        for (int r = s; r <= N; r += t)
            star(c, r);
    if (N == 13)
        star(7, 7);
}

void PaintOutsideRegion(TCanvas& Target, int W, int H, const TRect& Board, int N, const TRect& Region)
{
    if (Region.Left <= 1 && Region.Top <= 1 && Region.Right >= N && Region.Bottom >= N)
        return;   // the whole board is shown: the tint would OR black, changing nothing
    // Per-line spacing of the board square: a 380-pixel board of 19 lines gives dw = 20.
    const double dw = static_cast<double>(Board.Right - Board.Left) / N;
    TBitmap tint(W, H);
    TCanvas& c = tint.Canvas();
    c.Brush.Style = TBrushStyle::bsSolid;
    c.Brush.Color = 0x000000;
    // The black background leaves the target unchanged under the OR copy below; only the strips
    // change the picture.
    c.FillRect({0, 0, W, H});
    c.Brush.Color = 0xC0C040;
    // For Region.Left = 5 and dw = 20 the strip runs from x = 0 to Board.Left + 80, covering
    // columns 1..4.
    if (Region.Left > 1)
        c.FillRect({0, 0, Board.Left + Trunc((Region.Left - 1) * dw), H});
    if (Region.Top > 1)
        c.FillRect({0, 0, W, Board.Top + Trunc((Region.Top - 1) * dw)});
    if (Region.Right < N)
        c.FillRect({Board.Right - Trunc((N - Region.Right) * dw), 0, W, H});
    if (Region.Bottom < N)
        c.FillRect({0, Board.Bottom - Trunc((N - Region.Bottom) * dw), W, H});
    // cmSrcPaint ORs the tint into the target.
    Target.CopyMode = cmSrcPaint;
    Target.Draw(0, 0, tint);
}

namespace {

// Holds references only, so it must not outlive the canvas, geometry, style and stone set given to
// PaintPoints; numH is the move-number font height in pixels.
struct TPointPainter {
    TCanvas& T;
    const boardgeom::TBoardGeometry& g;
    const TPointStyle& st;
    const boardskin::TStoneSet& stones;
    const TImageList* dimmed;
    double numH;

    void Paint(const TBoardCell& cell, int px, int py) const;
    void Squares(const TBoardCell& cell, int s, int px, int py) const;
};

// A territory square takes precedence over a highlight; Domain 1 is painted dark and any other
// positive value light.
void TPointPainter::Squares(const TBoardCell& cell, int s, int px, int py) const
{
    if (cell.Domain > 0) {
        T.Brush.Style = TBrushStyle::bsSolid;
        T.Brush.Color = cell.Domain == 1 ? 0x393939 : 0xD9D9D9;
        T.FillRect(g.CentredSquare(px, py, st.DomainWidthRate));
    } else if (cell.Highlight) {
        T.Brush.Style = TBrushStyle::bsSolid;
        // s == 2 selects the colour for a highlight on a white stone; black stones and empty
        // points use Highlight.
        T.Brush.Color = s == 2 ? st.HighlightOnWhite : st.Highlight;
        T.FillRect(g.CentredSquare(px, py, st.HighlightRate));
    }
}

void TPointPainter::Paint(const TBoardCell& cell, int px, int py) const
{
    // s indexes the stone set: image s and its mask s + 2, so slot 1 pairs with 3 and 2 with 4.
    const int s = StoneColorOf(cell.Stone);
    const TRect q = g.CellSquare(px, py);

    // Stone: the mask takes the board away inside the stone's outline, the image puts the stone there.
    if (s > 0) {
        if (st.DimmedStones && cell.Dimmed) {
            if (dimmed && dimmed->Count() > 0) {
                dimmed->Draw(T, q.Left, q.Top, s - 1, true);
                dimmed->Draw(T, q.Left, q.Top, s - 1, true);
            }
        } else if (stones[s] && stones[s + 2]) {
            // The mask is black inside the stone and white outside, so ANDing it clears only the
            // stone's area; ORing the image, black outside the stone, then adds the stone without
            // touching the board around it.
            T.CopyMode = cmSrcAnd;
            T.Draw(q.Left, q.Top, *stones[s + 2]);
            T.CopyMode = cmSrcPaint;
            T.Draw(q.Left, q.Top, *stones[s]);
        }
    }

    // SquaresOverNumber picks whether the squares go under or over the move number; Squares is
    // called exactly once either way.
    if (!st.SquaresOverNumber)
        Squares(cell, s, px, py);

    // Mark.
    const int numHeight = Trunc(numH);
    // Mark 1 is the click rectangle, 2 the question mark and 3 the last-move square; other values
    // draw nothing.
    switch (cell.Mark) {
    case 1:
        T.Pen.Color = st.ClickMarkColor;
        T.Pen.Width = st.ClickMarkWidth;
        T.Brush.Style = TBrushStyle::bsClear;
        T.Rectangle(q);
        // The pen width goes back to 1 so later drawing is not affected by the click mark's width.
        T.Pen.Width = 1;
        break;
    case 2:
        T.Font.Color = 0x0000FF;
        T.Font.Style = fsBold;
        T.Font.Name = SJ("ＭＳ ゴシック");
        T.Font.Height = numHeight;
        T.Brush.Style = TBrushStyle::bsClear;
        DrawCenteredText(T, q, SJ("？"));
        // Name and style are restored, but the font colour and height stay as set here.
        T.Font.Name = st.NumFontName;
        T.Font.Style = st.NumFontStyle;
        break;
    case 3:
        T.Brush.Style = TBrushStyle::bsSolid;
        T.Brush.Color = st.LastMoveColor;
        T.FillRect(g.CentredSquare(px, py, st.LastMoveWidthRate));
        break;
    default: break;
    }

    // Move number, or a "#" text drawn like one.
    std::string text = cell.Label;
    // Numbers appear only on stones, white on black (s == 1) and black otherwise; a "#" label on
    // an empty point or a stone without a number is drawn in red-style 0x0000FF instead.
    if (s > 0 && cell.Number > 0) {
        T.Font.Color = s == 1 ? 0xFFFFFF : 0x000000;
        T.Font.Height = numHeight;
        T.Font.Style = st.NumFontStyle;
        T.Brush.Style = TBrushStyle::bsClear;
        DrawCenteredText(T, q, std::to_string(cell.Number));
    } else if (st.HashLabels && !text.empty() && text[0] == '#') {
        T.Font.Color = 0x0000FF;
        T.Font.Height = numHeight;
        T.Font.Style = st.NumFontStyle;
        T.Brush.Style = TBrushStyle::bsClear;
        DrawCenteredText(T, q, text.substr(1, 99));
        // Clearing the text lets the label step below return early, so a "#" label is never drawn
        // twice.
        text.clear();
    }

    if (st.SquaresOverNumber)
        Squares(cell, s, px, py);

    // Label with its markup: "@2" red, "@V" vertical, in any order and repeated.
    if (text.empty())
        return;
    int kind = 1;
    bool vertical = false;
    // Prefixes are stripped in any order: "@V@2ab" sets vertical and kind 2 and leaves "ab"; a
    // label of only "@2" ends empty and draws nothing.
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
    // Labels are 1.8 times the number height: with numH = 12 that is Trunc(21.6) = 21.
    T.Font.Height = Trunc(1.8 * numH);
    T.Font.Style = fsBold;
    if (s == 0) {
        T.Font.Color = kind == 2 ? 0x0000FF : 0x800000;
        // On an empty point the solid brush fills the text cell with the board colour, hiding the
        // grid lines behind the label.
        T.Brush.Style = TBrushStyle::bsSolid;
        T.Brush.Color = st.BoardColor;
    } else {
        T.Font.Color = kind == 2 ? 0x0000FF : (s == 1 ? 0xFFFFFF : 0x000000);
        T.Brush.Style = TBrushStyle::bsClear;
    }
    DrawLabelText(T, q, text, vertical);
    T.Font.Name = st.NumFontName;
    T.Font.Style = st.NumFontStyle;
}

} // namespace

void PaintPoints(TCanvas& T, const boardgeom::TBoardGeometry& Geometry, const TMngMove& Cells, const QRegion& Update,
                 const TPointStyle& Style, const boardskin::TStoneSet& Stones, const TImageList* Dimmed)
{
    if (Geometry.Empty())
        return;
    // Sets the number font once for all points; each mark and label branch restores name and style
    // afterwards so the next point starts from it.
    T.Font.Charset = DEFAULT_CHARSET;
    T.Font.Name = Style.NumFontName;
    T.Font.Style = Style.NumFontStyle;
    // numH = 0.6 x dw x NumFontHeightR; with dw = 20 and ratio 1 the numbers are 12 pixels high.
    const TPointPainter painter{T, Geometry, Style, Stones, Dimmed, 0.6 * Geometry.dw * Style.NumFontHeightR};
    for (int Y = Geometry.Shown.Top; Y <= Geometry.Shown.Bottom; ++Y) {
        for (int X = Geometry.Shown.Left; X <= Geometry.Shown.Right; ++X) {
            int px = X, py = Y;
            // X, Y stay in board coordinates for CellAt, while px, py are the view position used
            // for drawing and the update test.
            Cells.MapPoint(px, py);
            const TRect q = Geometry.CellSquare(px, py);
            // TRect's Right and Bottom are exclusive, so Right - Left is the QRect width.
            if (Update.intersects(QRect(q.Left, q.Top, q.Right - q.Left, q.Bottom - q.Top)))
                painter.Paint(Cells.CellAt(X, Y), px, py);
        }
    }
}

} // namespace boardpaint

void DrawCenteredText(TCanvas& T, const TRect& R, const std::string& Text)
{
    const TSize e = T.TextExtent(Text);
    // Integer division centres toward the top-left: a 7-pixel slack puts the text 3 pixels in.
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
    // The negated height asks for a character height rather than a cell height.
    T.Font.Height = -((9 * saved.Height) / 10);
    T.Font.Charset = SHIFTJIS_CHARSET;
    T.TextOutVertical(Xp, Yp, Text);
    // The whole font, charset included, is restored so later text uses the caller's settings.
    T.Font = saved;
}
