/*
 * Checks saving and loading edit-box texts through an ini file, in section EditText under keys of
 * the form window_control. FormX builds a window with edits both directly on it and inside a
 * panel, plus a label, a button and a password box. Saving writes only the plain edits and the
 * spin box, in child order. Loading restores the matching keys, skips the password box and ignores
 * a non-numeric spin value. A failed write is raised as EIniFileException to the caller.
 */
#include "common/IniHelper.h"

#include "platform/core/Cp932.h"
#include "platform/core/Files.h"
#include "platform/gui/Edits.h"
#include "support/TextCompare.h"

#include <gtest/gtest.h>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWidget>

namespace {

// FormX with edA on the window, a panel holding edB and a spin box, a label, a button and a password box.
struct FormX {
    QWidget form;
    TEdit* edA;
    QFrame* panel;
    TEdit* edB;
    TSpinEdit* edN;
    TEdit* edPass;
    // All widgets are parented to form, so they are deleted with it; edB and edN sit inside the
    // panel.
    FormX()
    {
        form.setObjectName("FormX");
        edA = new TEdit(&form, "edA");
        panel = new QFrame(&form);
        panel->setObjectName("Panel1");
        edB = new TEdit(panel, "edB");
        edN = new TSpinEdit(panel, "edN");
        new QLabel("label", &form);
        new QPushButton("button", &form);
        edPass = new TEdit(&form, "edPass");
        edPass->setEchoMode(QLineEdit::Password);
        edA->setText("C:\\data\\a.idx");
        edB->SetEditText(SJ("定石.idx"));
        edN->setValue(7);
        edPass->setText("secret");
    }
};

// Returns "<missing>" when the file can't be read, so a text comparison fails visibly.
std::string Read(const QString& path)
{
    std::string bytes;
    return ReadWholeFileNative(path.toStdString(), bytes) == TReadResult::Ok ? bytes : "<missing>";
}

} // namespace

TEST(IniHelper, SavesEveryEditBoxUnderTheWindowWithTheWindowsName)
{
    QTemporaryDir dir;
    FormX f;
    TIniFile ini(QStringToCp932(dir.path()) + "/mksearch.ini");
    // The key carries the window's name, not that of the panel that holds the edit.
    EXPECT_EQ(EditIniKey(ComponentName(&f.form), *f.edB), "FormX_edB");
    SaveEditTexts(ComponentName(&f.form), *ControlTreeOf(&f.form), ini);
    // The label, the button and the password box write nothing.
    EXPECT_SAME_TEXT(Read(dir.path() + "/mksearch.ini"),
              "[EditText]\r\nFormX_edA=C:\\data\\a.idx\r\nFormX_edB=" + SJ("定石.idx") + "\r\nFormX_edN=7\r\n");
}

TEST(IniHelper, LoadingRestoresSavedTextsAndKeepsTheRest)
{
    QTemporaryDir dir;
    const std::string path = QStringToCp932(dir.path()) + "/mksearch.ini";
    TIniFile ini(path);
    FormX f;
    // Nothing has been written yet, so there is no file and loading leaves every control
    // unchanged.
    LoadEditTexts("FormX", *ControlTreeOf(&f.form), ini);   // no file: nothing changes
    EXPECT_SAME_TEXT(f.edA->text(), "C:\\data\\a.idx");

    ini.WriteString("EditText", "FormX_edA", "");
    // A lower-case section and key still match, so lookups ignore case.
    ini.WriteString("edittext", "formx_edb", "b.idx");
    ini.WriteString("EditText", "FormX_edN", "12");
    ini.WriteString("EditText", "FormX_edPass", "leaked");
    LoadEditTexts("FormX", *ControlTreeOf(&f.form), ini);
    EXPECT_SAME_TEXT(f.edA->text(), "");   // an empty saved value is a value
    EXPECT_SAME_TEXT(f.edB->text(), "b.idx");
    EXPECT_EQ(f.edN->value(), 12);
    // A saved value for the password box is never applied to it.
    EXPECT_SAME_TEXT(f.edPass->text(), "secret");

    ini.WriteString("EditText", "FormX_edN", "many");
    LoadEditTexts("FormX", *ControlTreeOf(&f.form), ini);
    // A value that is not a number leaves both the spin value and its text at 12.
    EXPECT_EQ(f.edN->value(), 12);
    EXPECT_SAME_TEXT(f.edN->EditText(), "12");
}

TEST(IniHelper, AFailedWriteStopsTheWalkAndReachesTheCaller)
{
    QTemporaryDir dir;
    const std::string path = QStringToCp932(dir.path()) + "/no/such/folder/mksearch.ini";
    TIniFile ini(path);
    FormX f;
    try {
        // The folder does not exist, so the first write throws and the walk stops there.
        SaveEditTexts("FormX", *ControlTreeOf(&f.form), ini);
        FAIL() << "no error";
    } catch (const EIniFileException& e) {
        // The message is the path followed by a fixed suffix.
        EXPECT_SAME_TEXT(e.Message(), path + SJ(" に書き込めません"));
    }
}
