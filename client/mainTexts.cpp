// The main window's node texts, candidates and marks.
#include "client/main.h"

#include "client/CommentMarkup.h"
#include "platform/core/Cp932.h"
#include "platform/gui/Edits.h"
#include "platform/gui/Memo.h"

#include <QComboBox>
#include <QPushButton>
#include <array>

namespace {

// The label of the k-th candidate: "①" to "⑳", nothing from the 21st on.
std::string CandidateLabel(int k)
{
    if (k < 1 || k > 20)
        return std::string();
    return SJ("①②③④⑤⑥⑦⑧⑨⑩⑪⑫⑬⑭⑮⑯⑰⑱⑲⑳").substr(static_cast<std::size_t>(k - 1) * 2, 2);
}

bool OnBoard(int X, int Y) { return X >= 1 && X <= 19 && Y >= 1 && Y <= 19; }

}  // namespace

std::string TForm1::ExpandMarkup(const std::string& Text, const std::string& Label) const
{
    // The words name what the user sees: the board as it is shown now, after the search's flags.
    const TMngMove& view = GoBoard1->Cells();
    return ::ExpandMarkup(Text, Label, FTransform, view.MapAngle, view.MapMirror);
}

void TForm1::SetCellLabel(int X, int Y, const std::string& Label)
{
    TMngMove& cells = GoBoard1->Cells();
    TBoardCell cell = cells.GetCell(X, Y);
    // Only the points whose label changed are repainted. Every label written here is one character
    // (a candidate's number or a mark), which the repaint of its point holds.
    if (cell.Label == Label)
        return;
    cell.Label = Label;
    cells.SetCell(X, Y, cell);
    GoBoard1->RepaintPoint(X, Y);
}

void TForm1::WriteLabels(const TTacticsInfo& Numbered, const TTacticsInfo* Marked)
{
    // The labels the board is to show, written only where they differ from what it shows: a label
    // cleared and written again would repaint its point for nothing.
    std::array<std::array<std::string, 20>, 20> labels;
    if (Numbered.CandidateCount > 1) {
        for (int k = 1; k <= Numbered.CandidateCount; ++k) {
            const TTacCandidate& c = Numbered.Candidates[static_cast<std::size_t>(k - 1)];
            if (OnBoard(c.X, c.Y))
                labels[static_cast<std::size_t>(c.X)][static_cast<std::size_t>(c.Y)] = CandidateLabel(k);
        }
    }
    for (int k = 0; Marked && k < Marked->MarkCount; ++k) {
        const TTacMark& m = Marked->Marks[static_cast<std::size_t>(k)];
        if (OnBoard(m.X, m.Y))
            labels[static_cast<std::size_t>(m.X)][static_cast<std::size_t>(m.Y)] = m.Text;
    }
    for (int x = 1; x <= 19; ++x)
        for (int y = 1; y <= 19; ++y)
            SetCellLabel(x, y, labels[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)]);
}

void TForm1::ShowCandidates(const TTacticsInfo& Info)
{
    for (int x = 1; x <= 19; ++x)
        for (int y = 1; y <= 19; ++y)
            FCandidateGrid[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)].NodeID = 0;
    // The pass button is set once, to what it ends up showing.
    std::string passCaption = SJ("手抜き");
    bool passEnabled = false;
    if (Info.CandidateCount > 1) {
        for (int k = 1; k <= Info.CandidateCount; ++k) {
            const TTacCandidate& c = Info.Candidates[static_cast<std::size_t>(k - 1)];
            const bool pass = c.X == 0 && c.Y == 0;
            // A point off the board is no place for a candidate: only (0, 0) is the pass.
            if (pass || OnBoard(c.X, c.Y))
                FCandidateGrid[static_cast<std::size_t>(c.X)][static_cast<std::size_t>(c.Y)] = {c.Color, c.NodeID};
            if (pass) {
                passCaption = CandidateLabel(k) + SJ("手抜き");
                passEnabled = true;
            }
            if (k == 1 && (c.Color == 1 || c.Color == 2))
                cbNextTurn->setCurrentIndex(c.Color - 1);
        }
    }
    btnPass->setText(Cp932ToQString(passCaption));
    // New candidates always take the focus from the button, as disabling it for them did.
    if (!passEnabled || focusWidget() == btnPass)
        EnableControl(btnPass, false);
    btnPass->setEnabled(passEnabled);
    WriteLabels(Info, &Info);
    // Erased points show the node as the walk of the tree means it, on the display only: the moves keep
    // their stones. In edit mode the board is the position being set up, the one a search sends and a
    // click edits, so every stone of the moves stays in sight there; the node's labels and marks still
    // show until the points are rebuilt. A candidate the node offers on a point it erased keeps its
    // number there, as the node's text lists it: the number is the only sign of it on the board, and the
    // hover, which shows the node again, would otherwise take it away under the mouse.
    if (FEditMode)
        return;
    TMngMove& cells = GoBoard1->Cells();
    for (int k = 0; k < Info.EraseCount; ++k) {
        const TTacPoint& e = Info.Erased[static_cast<std::size_t>(k)];
        if (!OnBoard(e.X, e.Y))
            continue;
        TBoardCell cell = cells.GetCell(e.X, e.Y);
        cell.Stone = 0;
        if (FCandidateGrid[static_cast<std::size_t>(e.X)][static_cast<std::size_t>(e.Y)].NodeID == 0)
            cell.Label.clear();
        cells.SetCell(e.X, e.Y, cell);
        GoBoard1->RepaintPoint(e.X, e.Y);
    }
}

void TForm1::LabelCandidates(const TTacticsInfo& Info)
{
    WriteLabels(Info, nullptr);
}

void TForm1::ShowNodeMarks(const TTacticsInfo& Info)
{
    TTacticsInfo current;
    ParseNode(FCurrentNode, current);
    WriteLabels(current, &Info);
}

void TForm1::ShowNodeText(const TTacticsInfo& Info)
{
    if (Info.NodeID <= 0) {
        // Edit mode: how to set up a position and search it.
        edTitle->SetEditText(SJ("盤面編集モードです。"));
        mmComment->SetText(SJ("まず右下の表示手数スクロールバーを使って、適当な局面まで手順を戻してください。\r\n"
                              "\r\n"
                              "手順を戻した後、盤面の空いている所をクリックすると黒白交互に入力されます。"
                              "既に石が置いてある所をクリックすると「黒→白→なし→黒→…」と変わります。"
                              "また盤面を右クリックすると「黒石／白石／削除」のメニューから選択して入力できます。\r\n"
                              "\r\n"
                              "カドルムでは、打たれた手順は不問となります。盤面に置いてある黒白の石からのみ検索されます。"
                              "またどの隅で検索しても同じ結果が得られます。\r\n"
                              "\r\n"
                              "検索する「盤面」を作成したら、「次の手番」を指定して「この盤面を検索する」ボタンを押してください。"));
        return;
    }
    edTitle->SetEditText(ExpandMarkup(Info.Title, std::string()));
    std::string s = ExpandMarkup(Info.Comment, std::string());
    if (!s.empty())
        s += "\r\n\r\n";
    if (Info.CandidateCount > 0)
        s += SJ("次に") + std::to_string(Info.CandidateCount) + SJ("個の候補手があります。") + "\r\n";
    TTacticsInfo cand;
    for (int k = 1; k <= Info.CandidateCount; ++k) {
        const int id = Info.Candidates[static_cast<std::size_t>(k - 1)].NodeID;
        ParseNode(id, cand);
        // An id of 0 or below is never asked for: no answer is under way, it is a node without a title.
        std::string line;
        if (cand.NodeID > 0)
            line = ExpandMarkup(cand.Title, std::string());
        else if (id > 0)
            line = SJ("(通信中)");
        if (line.empty())
            line = SJ("(タイトルなし)");
        s += CandidateLabel(k) + SJ("：") + line + "\r\n";
    }
    if (Info.CandidateCount == 0)
        s += "\r\n\r\n" + SJ("ここまでで一段落。");
    if (Info.CandidateCount > 0)
        s += "\r\n" + SJ("※盤上の候補にマウスカーソルを合わせるとコメントが表示されます。") + "\r\n\r\n" +
             SJ("※盤上の候補をクリックすると次の手順が表示されます。");
    mmComment->SetText(s);
    // The node's marks stay on the board, over its candidates' numbers.
    WriteLabels(Info, &Info);
}

void TForm1::GoBoard1MouseMove(int cx, int cy)
{
    if (FEditMode)
        return;
    if (cx < 0 || cx > 19 || cy < 0 || cy > 19)
        return;
    const int id = FCandidateGrid[static_cast<std::size_t>(cx)][static_cast<std::size_t>(cy)].NodeID;
    // Only a change of the candidate under the mouse redraws anything.
    if (id == FHoverNode)
        return;
    FHoverNode = id;
    TTacticsInfo current;
    ParseNode(FCurrentNode, current);
    if (current.NodeID <= 0) {
        // The shown move has no node (scrolled back before the found one, or its answer still to come):
        // the texts stay as they are, never the edit-mode help of an empty node; the cursor still tells
        // whether a click plays something.
        GoBoard1->SetCursor(id == 0 ? crNo : crHandPoint);
        return;
    }
    if (id == 0) {
        GoBoard1->SetCursor(crNo);
        ShowNodeText(current);
        ShowCandidates(current);
        return;
    }

    GoBoard1->SetCursor(crHandPoint);
    TTacticsInfo candidate;
    ParseNode(id, candidate);
    edTitle->SetEditText(ExpandMarkup(candidate.Title, std::string()));
    // The comment's move references read as the label the user sees on the point: a mark over the
    // candidate's number is read without its painting prefixes.
    std::string label = GoBoard1->Cells().GetCell(cx, cy).Label;
    while (label.compare(0, 2, "@2") == 0 || label.compare(0, 2, "@V") == 0)
        label.erase(0, 2);
    std::string text = ExpandMarkup(candidate.Comment, label);
    // Two empty lines and the hint, as lines of their own after the comment's last line.
    if (!text.empty() && (text.size() < 2 || text.compare(text.size() - 2, 2, "\r\n") != 0))
        text += "\r\n";
    text += "\r\n\r\n" + SJ("※クリックすると次の手順が表示されます。") + "\r\n";
    mmComment->SetText(text);
    ShowCandidates(current);
}
