#pragma once
// Keeps the texts of a window's edit boxes from one run to the next in section "EditText" of a settings
// file, one key per box: the owner's name, "_", the box's name. The caller creates the ini file object
// and passes it in. A box marked as a password box is neither saved nor loaded: a secret must not land
// in a settings file.
#include "platform/core/EditBox.h"
#include "platform/core/IniFile.h"

#include <string>

inline constexpr const char* EditTextSection = "EditText";

std::string EditIniKey(const std::string& ownerName, const TCustomEdit& edit);
// Raises EIniFileException ("%s に書き込めません") when the value cannot be written.
void SaveEditText(const std::string& ownerName, const TCustomEdit& edit, TIniFile& ini);
// Reads with the box's current text as the default, so a missing key leaves the box as it was; an
// empty saved value empties it.
void LoadEditText(const std::string& ownerName, TCustomEdit& edit, TIniFile& ini);

// Walk every control under root (never root itself), children in order, each windowed child's own
// controls before the child itself, and save or load each edit box met. All keys use ownerName. A
// failed write stops the walk and the error reaches the caller.
void SaveEditTexts(const std::string& ownerName, const TControlTree& root, TIniFile& ini);
void LoadEditTexts(const std::string& ownerName, const TControlTree& root, TIniFile& ini);
