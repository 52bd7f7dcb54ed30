/*
 * Gives Qt's line edit and spin box a component name and code page 932 text, and presents a
 * widget's children as a control tree. Each WidgetTree level copies its widget's direct child
 * widgets once, when it is built. WinControl builds a new level for one child, so a walk goes down
 * only as far as it asks. Edit answers only for children that are TCustomEdit.
 */
#include "platform/gui/Edits.h"

#include "platform/core/Cp932.h"

#include <vector>

TEdit::TEdit(QWidget* parent, const QString& name) : QLineEdit(parent) { setObjectName(name); }

std::string TEdit::EditName() const { return ComponentName(this); }
std::string TEdit::EditText() const { return QStringToCp932(text()); }
void TEdit::SetEditText(const std::string& text) { setText(Cp932ToQString(text)); }

TSpinEdit::TSpinEdit(QWidget* parent, const QString& name) : QSpinBox(parent) { setObjectName(name); }

std::string TSpinEdit::EditName() const { return ComponentName(this); }
std::string TSpinEdit::EditText() const { return QStringToCp932(lineEdit()->text()); }

void TSpinEdit::SetEditText(const std::string& text)
{
    lineEdit()->setText(Cp932ToQString(text));
    interpretText();   // takes a valid number as the value; anything else puts the value's text back
    // The value's formatted text is written back in every case, so the box and value() agree after
    // the call.
    lineEdit()->setText(textFromValue(value()));
}

std::string ComponentName(const QObject* component) { return QStringToCp932(component->objectName()); }

namespace {

class WidgetTree : public TControlTree {
public:
    explicit WidgetTree(QWidget* w)
    {
        for (QObject* o : w->children()) {
            QWidget* child = qobject_cast<QWidget*>(o);
            // Children that are not widgets fail the cast. Child widgets that are windows of their
            // own, such as owned dialogs, are skipped.
            if (child && !child->isWindow())
                FChildren.push_back(child);
        }
    }
    int ControlCount() const override { return static_cast<int>(FChildren.size()); }
    std::unique_ptr<TControlTree> WinControl(int index) const override
    {
        // The index must lie in 0..ControlCount()-1; it is not checked.
        return std::make_unique<WidgetTree>(FChildren[index]);
    }
    // Null for a child that is not a TCustomEdit.
    TCustomEdit* Edit(int index) const override { return dynamic_cast<TCustomEdit*>(FChildren[index]); }

private:
    std::vector<QWidget*> FChildren;
};

} // namespace

std::unique_ptr<TControlTree> ControlTreeOf(QWidget* widget) { return std::make_unique<WidgetTree>(widget); }
