#pragma once
// What code below the window layer sees of a window's edit boxes: each box's name and text, and the
// windowed controls that hold them in their order. The window layer implements these over its widgets
// (platform/gui/Edits.h), so settings code can walk a window without linking the widget library.
#include <memory>
#include <string>

// Implemented by the program's own edit-box classes (single-line boxes, spin boxes, memos).
class TCustomEdit {
public:
    virtual ~TCustomEdit() = default;
    virtual std::string EditName() const = 0;                  // the component name
    virtual std::string EditText() const = 0;                  // code page 932
    virtual void SetEditText(const std::string& text) = 0;
    virtual bool IsPasswordBox() const = 0;                    // its text is a secret
};

// A windowed control as a list of child controls in the parent's order.
class TControlTree {
public:
    virtual ~TControlTree() = default;
    virtual int ControlCount() const = 0;
    // Child index as a windowed control that can hold controls of its own, or nullptr.
    virtual std::unique_ptr<TControlTree> WinControl(int index) const = 0;
    // Child index as an edit box, or nullptr.
    virtual TCustomEdit* Edit(int index) const = 0;
};
