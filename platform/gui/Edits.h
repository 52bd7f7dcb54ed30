#pragma once
// The program's edit boxes: Qt's single-line box and spin box with a component name and code page 932
// text, so code that saves edit texts (IniHelper) can find them. Only these classes count as edit boxes
// in a walk over a window: the line edit inside a spin box is not one of them, so a spin box counts once.
#include "platform/core/EditBox.h"

#include <QLineEdit>
#include <QSpinBox>

#include <memory>
#include <string>

class TEdit : public QLineEdit, public TCustomEdit {
    Q_OBJECT
public:
    explicit TEdit(QWidget* parent = nullptr, const QString& name = QString());
    std::string EditName() const override;
    std::string EditText() const override;
    void SetEditText(const std::string& text) override;
    // A box whose echo mode hides the text holds a password.
    bool IsPasswordBox() const override { return echoMode() != QLineEdit::Normal; }
};

class TSpinEdit : public QSpinBox, public TCustomEdit {
    Q_OBJECT
public:
    explicit TSpinEdit(QWidget* parent = nullptr, const QString& name = QString());
    std::string EditName() const override;
    std::string EditText() const override;         // the text of the box
    void SetEditText(const std::string& text) override;   // a text that is no number in range is refused
    bool IsPasswordBox() const override { return false; }
};

// The component name of a window or control (its object name) as code page 932.
std::string ComponentName(const QObject* component);

// The child controls of a widget, for walks over a window: its child widgets in the parent's order,
// leaving out separate windows (dialogs owned by it).
std::unique_ptr<TControlTree> ControlTreeOf(QWidget* widget);
