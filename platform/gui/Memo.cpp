#include "platform/gui/Memo.h"

#include "platform/core/Cp932.h"
#include "platform/gui/Edits.h"
#include "platform/gui/Fonts.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

bool IsAscii(const QString& s)
{
    for (QChar ch : s)
        if (ch.unicode() >= 0x80)
            return false;
    return true;
}

int ByteLength(const QString& s)
{
    return IsAscii(s) ? static_cast<int>(s.size()) : static_cast<int>(QStringToCp932(s).size());
}

// Walks the characters of s and their code page 932 bytes in step: every character (a surrogate pair
// is one) becomes exactly one code page 932 character, its own form or "?". Calls stop(charIndex,
// byteOffset) at every character start and once at the end, until it returns true.
template <class Stop>
void WalkChars(const QString& s, Stop stop)
{
    if (IsAscii(s)) {
        for (int i = 0; i <= s.size(); ++i)
            if (stop(i, i))
                return;
        return;
    }
    const std::string bytes = QStringToCp932(s);
    int ci = 0;
    std::size_t b = 0;
    while (ci < s.size()) {
        if (stop(ci, static_cast<int>(b)))
            return;
        const bool pair = s[ci].isHighSurrogate() && ci + 1 < s.size() && s[ci + 1].isLowSurrogate();
        ci += pair ? 2 : 1;
        b += b < bytes.size() ? CharLength(bytes, b) : 1;
    }
    stop(ci, static_cast<int>(b));
}

int BytesBefore(const QString& s, int charIndex)
{
    int result = 0;
    WalkChars(s, [&](int ci, int b) {
        result = b;
        return ci >= charIndex;
    });
    return result;
}

// The character index at a byte offset of s: the start of the character holding it, or with roundUp
// the start of the next character when the offset falls inside one.
int CharIndexAt(const QString& s, int byteOffset, bool roundUp)
{
    int result = static_cast<int>(s.size()), previous = 0;
    WalkChars(s, [&](int ci, int b) {
        if (b >= byteOffset) {
            result = (b == byteOffset || roundUp) ? ci : previous;
            return true;
        }
        previous = ci;
        return false;
    });
    return result;
}

QString ToQText(const std::string& text)
{
    QString q = Cp932ToQString(text);
    q.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    q.replace(QChar('\r'), QChar('\n'));
    return q;
}

std::string FromQText(QString q)
{
    q.replace(QChar::ParagraphSeparator, QChar('\n'));
    q.replace(QChar::LineSeparator, QChar('\n'));
    q.replace(QChar('\n'), QStringLiteral("\r\n"));
    return QStringToCp932(q);
}

} // namespace

TMemo::TMemo(QWidget* parent, const QString& name) : QPlainTextEdit(parent)
{
    setObjectName(name);
    setTabChangesFocus(true);   // Tab moves on to the next control, as in the program's other boxes
    SetScrollBars(ssNone);
}

int TMemo::LineCount() const
{
    const QTextDocument* doc = document();
    int n = doc->blockCount();
    if (doc->lastBlock().length() <= 1)   // an empty last line does not count
        --n;
    return n;
}

std::string TMemo::Line(int index) const
{
    if (index < 0 || index >= LineCount())
        return std::string();
    return QStringToCp932(document()->findBlockByNumber(index).text());
}

TStringList TMemo::Lines() const
{
    TStringList result;
    const int n = LineCount();
    QTextBlock b = document()->firstBlock();
    for (int i = 0; i < n && b.isValid(); ++i, b = b.next())
        result.Add(QStringToCp932(b.text()));
    return result;
}

void TMemo::SetLines(const TStringList& lines) { SetText(lines.Text()); }

void TMemo::AddLine(const std::string& line)
{
    QTextCursor c(document());
    const int n = LineCount();
    if (n == 0) {
        c.movePosition(QTextCursor::Start);
        c.insertText(ToQText(line));
    } else {
        const QTextBlock last = document()->findBlockByNumber(n - 1);
        c.setPosition(last.position() + last.length() - 1);
        c.insertText(QChar('\n') + ToQText(line));
    }
}

void TMemo::Clear() { clear(); }

std::string TMemo::Text() const { return FromQText(toPlainText()); }

void TMemo::SetText(const std::string& text)
{
    // A new text empties the document and fills it again, which takes the scroll bars' ranges down to
    // nothing and back up: each shown bar is repainted once afterwards, and only when what it shows
    // (range, page, position, enabled) ends up changed.
    struct TBarState {
        QScrollBar* Bar;
        bool Watched;
        int Minimum, Maximum, PageStep, Position;
        bool Enabled;
        bool operator==(const TBarState& o) const
        {
            // With nothing to scroll the slider fills the groove whatever the page is.
            return Minimum == o.Minimum && Maximum == o.Maximum && Position == o.Position &&
                   Enabled == o.Enabled && (PageStep == o.PageStep || Minimum == Maximum);
        }
    };
    auto stateOf = [](QScrollBar* bar) {
        return TBarState{bar, bar->isVisible() && bar->updatesEnabled(), bar->minimum(), bar->maximum(),
                         bar->pageStep(), bar->sliderPosition(), bar->isEnabled()};
    };
    TBarState before[] = {stateOf(verticalScrollBar()), stateOf(horizontalScrollBar())};
    for (const TBarState& s : before)
        if (s.Watched)
            s.Bar->setAttribute(Qt::WA_UpdatesDisabled, true);
    setPlainText(ToQText(text));
    for (const TBarState& s : before) {
        if (!s.Watched)
            continue;
        s.Bar->setAttribute(Qt::WA_UpdatesDisabled, false);
        if (!(stateOf(s.Bar) == s))
            s.Bar->update();
    }
}

void TMemo::SetScrollBars(TScrollStyle style)
{
    FScrollBars = style;
    const bool h = style == ssHorizontal || style == ssBoth;
    const bool v = style == ssVertical || style == ssBoth;
    setHorizontalScrollBarPolicy(h ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(v ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

void TMemo::SetReadOnly(bool value)
{
    setReadOnly(value);
    // A read-only box still lets the user select and copy with the keyboard, as a read-only edit box does.
    if (value)
        setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

void TMemo::SetWordWrap(bool value) { setLineWrapMode(value ? WidgetWidth : NoWrap); }

void TMemo::SetFontNameHeight(const std::string& cp932Name, int pixelHeight, bool bold)
{
    setFont(WindowFont(cp932Name, pixelHeight, bold));
}

int TMemo::ByteOffsetOf(int docPosition) const
{
    const QTextDocument* doc = document();
    const QTextBlock target = doc->findBlock(docPosition);
    int offset = 0;
    for (QTextBlock b = doc->firstBlock(); b.isValid() && b != target; b = b.next())
        offset += ByteLength(b.text()) + 2;
    if (target.isValid())
        offset += BytesBefore(target.text(), docPosition - target.position());
    return offset;
}

int TMemo::DocPositionOf(int byteOffset, bool roundUp) const
{
    const QTextDocument* doc = document();
    if (byteOffset <= 0)
        return 0;
    int lineStart = 0;
    for (QTextBlock b = doc->firstBlock(); b.isValid(); b = b.next()) {
        const QString text = b.text();
        const int len = ByteLength(text);
        const bool last = !b.next().isValid();
        if (byteOffset < lineStart + len + 2 || last) {
            const int within = byteOffset - lineStart;
            if (within >= len)   // on the CR or LF, or past the end of the text
                return b.position() + static_cast<int>(text.size());
            return b.position() + CharIndexAt(text, within, roundUp);
        }
        lineStart += len + 2;
    }
    return 0;
}

void TMemo::SetSelection(int start, int length)
{
    if (start < 0)
        start = 0;
    if (length < 0)
        length = 0;
    const int from = DocPositionOf(start, false);
    const int to = length == 0 ? from : DocPositionOf(start + length, true);
    QTextCursor c(document());
    c.setPosition(from);
    c.setPosition(to < from ? from : to, QTextCursor::KeepAnchor);
    setTextCursor(c);
    ensureCursorVisible();
}

int TMemo::SelStart() const { return ByteOffsetOf(textCursor().selectionStart()); }

int TMemo::SelLength() const
{
    const QTextCursor c = textCursor();
    return ByteOffsetOf(c.selectionEnd()) - ByteOffsetOf(c.selectionStart());
}

std::string TMemo::SelText() const { return FromQText(textCursor().selectedText()); }

std::string TMemo::EditName() const { return ComponentName(this); }
