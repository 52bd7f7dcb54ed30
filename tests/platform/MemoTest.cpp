#include "platform/gui/Memo.h"

#include "platform/core/Cp932.h"
#include "platform/gui/Edits.h"
#include "support/TextCompare.h"

#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Lines 定石 / x黒y / abc, each with its line break: line 1 starts at byte 6 (4 bytes + CR LF), line 2
// at byte 12, and the text is 17 bytes long.
void FillSample(TMemo& m)
{
    TStringList lines;
    lines.Add(SJ("定石"));
    lines.Add("x" + SJ("黒") + "y");
    lines.Add("abc");
    m.SetLines(lines);
}

} // namespace

TEST(Memo, LinesAndTextInCodePage932)
{
    TMemo m;
    EXPECT_EQ(m.LineCount(), 0);
    EXPECT_SAME_TEXT(m.Text(), "");

    m.SetText(SJ("定石\r\nabc\r\n"));
    ASSERT_EQ(m.LineCount(), 2);   // the empty line after the last break does not count
    EXPECT_SAME_TEXT(m.Line(0), SJ("定石"));
    EXPECT_SAME_TEXT(m.Line(1), "abc");
    EXPECT_SAME_TEXT(m.Line(2), "");
    EXPECT_SAME_TEXT(m.Line(-1), "");
    EXPECT_SAME_TEXT(m.Text(), SJ("定石\r\nabc\r\n"));

    m.SetText("a\nb\rc");   // LF and CR alone break lines too
    EXPECT_EQ(m.LineCount(), 3);
    EXPECT_SAME_TEXT(m.Text(), "a\r\nb\r\nc");

    // A list round trip keeps empty lines, the last one included.
    TStringList lines;
    lines.Add("a");
    lines.Add("");
    lines.Add(SJ("表示"));   // 0x5C as a second byte stays as it is
    lines.Add("");
    m.SetLines(lines);
    EXPECT_EQ(m.LineCount(), 4);
    EXPECT_SAME_TEXT(m.Lines().Text(), lines.Text());
    EXPECT_SAME_TEXT(m.Text(), lines.Text());

    m.Clear();
    EXPECT_EQ(m.LineCount(), 0);
}

TEST(Memo, AddLineAppendsAfterTheLastLine)
{
    TMemo m;
    m.AddLine("one");
    m.AddLine(SJ("二"));
    EXPECT_SAME_TEXT(m.Text(), "one\r\n" + SJ("二"));
    m.SetText("a\r\n");    // text ending with a break: the new line goes after "a", the break stays last
    m.AddLine("b");
    EXPECT_EQ(m.LineCount(), 2);
    EXPECT_SAME_TEXT(m.Text(), "a\r\nb\r\n");
    m.AddLine("");
    EXPECT_EQ(m.LineCount(), 3);
}

TEST(Memo, SelectionCountsCodePage932BytesAndLineBreaksAsTwo)
{
    TMemo m;
    FillSample(m);
    struct Case {
        int start, length;
        std::string selected;
        int selStart, selLength;
    };
    const Case cases[] = {
        {0, 4, SJ("定石"), 0, 4},
        {7, 2, SJ("黒"), 7, 2},
        {8, 1, SJ("黒"), 7, 2},              // inside a double-byte character: the whole character
        {9, 3, "y\r\n", 9, 3},               // a selection may take the line break
        {12, 3, "abc", 12, 3},
        {10, 0, "", 10, 0},                  // on the CR: the end of the line
        {11, 0, "", 10, 0},                  // on the LF: the end of the line too
        {14, 100, "c\r\n", 14, 3},           // past the end: up to the end of the text
        {100, 0, "", 17, 0},
    };
    for (const Case& c : cases) {
        m.SetSelection(c.start, c.length);
        EXPECT_SAME_TEXT(m.SelText(), c.selected) << c.start << "+" << c.length;
        EXPECT_EQ(m.SelStart(), c.selStart) << c.start << "+" << c.length;
        EXPECT_EQ(m.SelLength(), c.selLength) << c.start << "+" << c.length;
    }
}

TEST(Memo, CharactersWithoutACodePage932FormCountAsOneByte)
{
    TMemo m;
    // Half-width katakana is one byte; a character outside code page 932 is written "?" (one byte).
    m.setPlainText(QString::fromUtf8("ｱ\U0001F600b\n\u00e9z"));
    EXPECT_SAME_TEXT(m.Line(0), "\xB1?b");
    m.SetSelection(2, 1);
    EXPECT_SAME_TEXT(m.SelText(), "b");
    m.SetSelection(6, 1);   // line 1 starts at 3 + 2
    EXPECT_SAME_TEXT(m.SelText(), "z");
    EXPECT_EQ(m.SelStart(), 6);
}

TEST(Memo, ReadOnlyScrollBarsWordWrapAndFont)
{
    TMemo m(nullptr, "mmComment");
    m.SetText("abc");
    m.SetReadOnly(true);
    m.SetScrollBars(ssVertical);
    m.SetFontNameHeight(SJ("ＭＳ ゴシック"), 16, true);
    m.resize(200, 100);
    m.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m));
    m.setFocus();
    QTest::keyClicks(&m, "xyz");
    EXPECT_SAME_TEXT(m.Text(), "abc");
    EXPECT_TRUE(m.ReadOnly());
    // The keyboard still selects in a read-only box.
    m.SetSelection(0, 0);
    QTest::keyClick(&m, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_SAME_TEXT(m.SelText(), "a");

    EXPECT_EQ(m.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(m.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    m.SetScrollBars(ssBoth);
    m.SetWordWrap(false);
    EXPECT_EQ(m.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_FALSE(m.WordWrap());
    EXPECT_EQ(m.ScrollBars(), ssBoth);

    EXPECT_EQ(m.font().family(), "IPAGothic");
    EXPECT_EQ(m.font().pixelSize(), 16);
    EXPECT_TRUE(m.font().bold());

    m.SetReadOnly(false);
    m.SetSelection(3, 0);
    QTest::keyClicks(&m, "d");
    EXPECT_SAME_TEXT(m.Text(), "abcd");
}

TEST(Memo, SelectionScrollsTheHitIntoView)
{
    TMemo m;
    TStringList lines;
    for (int i = 0; i < 200; ++i)
        lines.Add("line " + std::to_string(i));
    m.SetLines(lines);
    m.SetScrollBars(ssVertical);
    m.resize(200, 100);
    m.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m));
    EXPECT_EQ(m.verticalScrollBar()->value(), 0);
    m.SetSelection(static_cast<int>(lines.Text().find("line 150")), 8);
    EXPECT_SAME_TEXT(m.SelText(), "line 150");
    EXPECT_GT(m.verticalScrollBar()->value(), 100);
}

TEST(Memo, IsAnEditBoxOfTheWindowWalk)
{
    QWidget form;
    form.setObjectName("FormX");
    TMemo* memo = new TMemo(&form, "mmNote");
    memo->SetText(SJ("定石"));
    auto tree = ControlTreeOf(&form);
    ASSERT_EQ(tree->ControlCount(), 1);
    TCustomEdit* edit = tree->Edit(0);
    ASSERT_EQ(edit, static_cast<TCustomEdit*>(memo));
    EXPECT_EQ(edit->EditName(), "mmNote");
    EXPECT_SAME_TEXT(edit->EditText(), SJ("定石"));
    EXPECT_FALSE(edit->IsPasswordBox());
    edit->SetEditText("x\r\ny");
    EXPECT_EQ(memo->LineCount(), 2);
    IMemo& searchable = *memo;
    EXPECT_SAME_TEXT(searchable.Line(1), "y");
}

namespace {

// Counts the paint events a widget receives.
class TPaintCounter : public QObject {
public:
    int Paints = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++Paints;
        return false;
    }
};

} // namespace

// A new text takes the scroll bar's range to nothing and back; the bar is repainted only when what it
// shows has changed, and a bar left alone looks exactly as a fresh paint of it would.
TEST(Memo, NewTextRepaintsTheScrollBarOnlyWhenItsLookChanges)
{
    QWidget window;
    window.resize(300, 200);
    TMemo m(&window);
    m.setGeometry(0, 0, 200, 100);
    m.SetScrollBars(ssVertical);
    m.SetWordWrap(true);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QScrollBar* bar = m.verticalScrollBar();
    TPaintCounter counter;
    bar->installEventFilter(&counter);
    auto settle = [] {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    };
    settle();

    std::string longText, longerText;
    for (int i = 0; i < 40; ++i)
        longText += "line " + std::to_string(i) + "\r\n";
    for (int i = 0; i < 60; ++i)
        longerText += "line " + std::to_string(i) + "\r\n";
    struct TCase {
        std::string Text;
        bool Repaint;
    };
    const TCase cases[] = {
        {"one", false},                 // nothing to scroll before and after
        {"two\r\nthree", false},         // another page, still nothing to scroll
        {longText, true},               // the range grows
        {longText + "x", false},        // the same range, at the top again
        {longerText, true},             // a longer range
        {"short", true},                // nothing to scroll again
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testtext::Readable(c.Text, 12));
        const QImage shown = bar->grab().toImage();
        counter.Paints = 0;
        m.SetText(c.Text);
        settle();
        EXPECT_EQ(counter.Paints > 0, c.Repaint);
        if (counter.Paints == 0)
            EXPECT_EQ(bar->grab().toImage(), shown);
    }
    // Moved down, the same text puts the bar back at the top: that is repainted.
    bar->setValue(bar->maximum());
    m.SetText(longText);
    settle();
    counter.Paints = 0;
    bar->setValue(5);
    settle();
    counter.Paints = 0;
    m.SetText(longText);
    settle();
    EXPECT_EQ(bar->value(), 0);
    EXPECT_GT(counter.Paints, 0);
}
