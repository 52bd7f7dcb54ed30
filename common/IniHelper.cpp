/*
 * Saves and loads edit-box texts under keys made from the owner's name and the box's name,
 * skipping password boxes. The plural forms walk a control tree depth first and apply the
 * single-box form to each edit box they meet.
 */
#include "common/IniHelper.h"

#include <functional>

std::string EditIniKey(const std::string& ownerName, const TCustomEdit& edit)
{
    return ownerName + "_" + edit.EditName();
}

void SaveEditText(const std::string& ownerName, const TCustomEdit& edit, TIniFile& ini)
{
    if (edit.IsPasswordBox())
        return;
    ini.WriteString(EditTextSection, EditIniKey(ownerName, edit), edit.EditText());
}

void LoadEditText(const std::string& ownerName, TCustomEdit& edit, TIniFile& ini)
{
    if (edit.IsPasswordBox())
        return;
    edit.SetEditText(ini.ReadString(EditTextSection, EditIniKey(ownerName, edit), edit.EditText()));
}

namespace {

// For each index, the windowed child is walked before the same index is tested as an edit box, so
// a control that is both is visited after its own controls. The child tree object is freed at the
// end of its if statement.
void Walk(const TControlTree& root, const std::function<void(TCustomEdit&)>& visit)
{
    for (int i = 0; i < root.ControlCount(); ++i) {
        if (std::unique_ptr<TControlTree> child = root.WinControl(i))
            Walk(*child, visit);
        if (TCustomEdit* edit = root.Edit(i))
            visit(*edit);
    }
}

} // namespace

void SaveEditTexts(const std::string& ownerName, const TControlTree& root, TIniFile& ini)
{
    Walk(root, [&](TCustomEdit& e) { SaveEditText(ownerName, e, ini); });
}

void LoadEditTexts(const std::string& ownerName, const TControlTree& root, TIniFile& ini)
{
    Walk(root, [&](TCustomEdit& e) { LoadEditText(ownerName, e, ini); });
}
