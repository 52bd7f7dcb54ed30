#pragma once
// The program's multi-line text box: Qt's plain-text edit holding code page 932 lines. Positions and
// selections are counted as the program counts them: bytes of code page 932 over the whole text, each
// line break taken as the two characters CR LF. As a TCustomEdit it is seen by the edit-box walk of the
// settings code; as an IMemo it can be searched.
#include "platform/core/EditBox.h"
#include "platform/core/Memo.h"
#include "platform/core/StringList.h"

#include <QPlainTextEdit>

#include <string>

enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

class TMemo : public QPlainTextEdit, public IMemo, public TCustomEdit {
    Q_OBJECT
public:
    explicit TMemo(QWidget* parent = nullptr, const QString& name = QString());

    // Lines. An empty last line (the text ends with a line break) is not counted, so a text of n lines
    // each followed by a line break has n lines, and the empty box has none.
    int LineCount() const override;
    std::string Line(int index) const override;          // without its line break; empty when out of range
    TStringList Lines() const;
    void SetLines(const TStringList& lines);              // each line followed by a line break
    void AddLine(const std::string& line);                // appended after the last line
    void Clear();

    // The whole text with CR LF line breaks; setting takes CR LF, LF or CR.
    std::string Text() const;
    void SetText(const std::string& text);

    bool ReadOnly() const { return isReadOnly(); }
    void SetReadOnly(bool value);
    TScrollStyle ScrollBars() const { return FScrollBars; }
    void SetScrollBars(TScrollStyle style);
    bool WordWrap() const { return lineWrapMode() != QPlainTextEdit::NoWrap; }
    void SetWordWrap(bool value);
    // A Windows face name ("ＭＳ ゴシック") and the character height in pixels.
    void SetFontNameHeight(const std::string& cp932Name, int pixelHeight, bool bold = false);

    // Selection in bytes over the whole text. An offset inside a double-byte character takes the whole
    // character; an offset on the CR or LF of a line break is the end of that line; offsets past the end
    // are the end of the text.
    void SetSelection(int start, int length) override;
    int SelStart() const override;
    int SelLength() const;
    std::string SelText() const;
    bool IsVisible() const override { return isVisible(); }
    void SetFocus() override { setFocus(Qt::OtherFocusReason); }

    std::string EditName() const override;
    std::string EditText() const override { return Text(); }
    void SetEditText(const std::string& text) override { SetText(text); }
    bool IsPasswordBox() const override { return false; }

private:
    int ByteOffsetOf(int docPosition) const;
    int DocPositionOf(int byteOffset, bool roundUp) const;

    TScrollStyle FScrollBars = ssNone;
};
