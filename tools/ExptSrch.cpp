#include "tools/ExptSrch.h"

#include "common/ArgEx.h"
#include "common/TextUtils.h"
#include "platform/core/Cp932.h"
#include "platform/core/Paths.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Edits.h"
#include "platform/gui/Fonts.h"
#include "platform/gui/Memo.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int SW_SHOW = 5;

QPushButton* MakeButton(QWidget* parent, const char* name, const char* utf8Caption)
{
    auto* b = new QPushButton(Cp932ToQString(SJ(utf8Caption)), parent);
    b->setObjectName(name);
    // The style's own margin leaves a long caption such as "mapファイル表示" touching the button's edges.
    b->setMinimumWidth(b->fontMetrics().horizontalAdvance(b->text()) + 24);
    return b;
}

} // namespace

TExceptionSearchFrame::TExceptionSearchFrame(QWidget* parent, const QString& name) : QFrame(parent)
{
    setObjectName(name);
    setFont(WindowFont(SJ("ＭＳ ゴシック"), 16));

    Panel1 = new QFrame(this);
    Panel1->setObjectName("Panel1");
    Panel1->setFixedHeight(137);
    mmExceptMsg = new TMemo(Panel1, "mmExceptMsg");
    mmExceptMsg->setFixedHeight(96);
    edFileName = new TEdit(Panel1, "edFileName");
    edFindText = new TEdit(Panel1, "edFindText");
    Button1 = MakeButton(Panel1, "Button1", "検索");
    Button2 = MakeButton(Panel1, "Button2", "次を検索");
    btnFile = MakeButton(Panel1, "btnFile", "mapファイル表示");

    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(edFileName, 3);
    row->addWidget(edFindText, 2);
    row->addWidget(Button1);
    row->addWidget(Button2);
    row->addWidget(btnFile);
    auto* panelLayout = new QVBoxLayout(Panel1);
    panelLayout->setContentsMargins(4, 4, 4, 4);
    panelLayout->addWidget(mmExceptMsg);
    panelLayout->addLayout(row);

    mmMapFile = new TMemo(this, "mmMapFile");
    mmMapFile->SetScrollBars(ssBoth);
    mmMapFile->SetWordWrap(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel1);
    layout->addWidget(mmMapFile, 1);

    connect(Button1, &QPushButton::clicked, this, [this] { GuardEvent([this] { Button1Click(); }); });
    connect(Button2, &QPushButton::clicked, this, [this] { GuardEvent([this] { Button2Click(); }); });
    connect(btnFile, &QPushButton::clicked, this, [this] { GuardEvent([this] { btnFileClick(); }); });
}

void TExceptionSearchFrame::TakeFoundFileName(int found)
{
    if (found > 0 && !FFoundFileName.empty())
        edFileName->SetEditText(FFoundFileName);
}

void TExceptionSearchFrame::Button1Click()
{
    FFoundFileName.clear();
    TakeFoundFileName(FindInMap(0, edFindText->EditText()));
}

void TExceptionSearchFrame::Button2Click()
{
    // One character on, as the box counts characters: a double-byte one whole, since a hit on the trail
    // byte of a character (an "A" inside "ア") is selected as that whole character; and a line break, the
    // one after the last line included, as its CR LF, since the box puts a selection that starts on the
    // CR or the LF at the end of the line. A step of one byte there would find the same place again and
    // again: so the empty text, found wherever the search starts, would stop at the end of the line.
    const int start = mmMapFile->SelStart();
    const std::string text = mmMapFile->Text();
    const std::size_t pos = static_cast<std::size_t>(start);
    int step = 2;
    if (pos < text.size() && text.compare(pos, 2, "\r\n") != 0)
        step = static_cast<int>(CharLength(text, pos));
    TakeFoundFileName(FindInMap(start + step, edFindText->EditText()));
}

int TExceptionSearchFrame::FindInMap(int startPos, const std::string& text)
{
    return SearchMemo(*mmMapFile, startPos, text);
}

std::string TExceptionSearchFrame::MapFileName() { return ChangeFileExt(GetAppFileName(), ".map"); }

void TExceptionSearchFrame::btnFileClick() { ExecuteFile("", MapFileName(), SW_SHOW); }
