// Modal windows run until their modal result is set: hiding one during its run does not end it, closing
// it gives mrCancel, Escape cancels, buttons with a modal result end it.
#include "platform/gui/ModalForm.h"

#include <QApplication>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

TEST(ModalForm, RunsUntilAResultIsSetAndHidingDoesNotEndIt)
{
    TModalForm form;
    auto* ok = new QPushButton(QStringLiteral("OK"), &form);
    form.SetButtonModalResult(ok, mrOk);
    std::vector<std::string> seen;
    QTimer::singleShot(0, &form, [&] {
        EXPECT_TRUE(form.InModalRun());
        EXPECT_EQ(QApplication::activeModalWidget(), &form);
        form.hide();   // stepping aside for another box
        QTimer::singleShot(20, &form, [&] {
            seen.push_back(form.InModalRun() ? "still running" : "ended");
            form.show();
            QTest::mouseClick(ok, Qt::LeftButton);
        });
    });
    EXPECT_EQ(form.ShowModal(), mrOk);
    EXPECT_EQ(seen, (std::vector<std::string>{"still running"}));
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.InModalRun());

    QTimer::singleShot(0, &form, [&] { form.close(); });
    EXPECT_EQ(form.ShowModal(), mrCancel);
    QTimer::singleShot(0, &form, [&] { QTest::keyClick(&form, Qt::Key_Escape); });
    EXPECT_EQ(form.ShowModal(), mrCancel);
    // The result set last wins: a close followed by a result.
    QTimer::singleShot(0, &form, [&] {
        form.close();
        form.SetModalResult(mrOk);
    });
    EXPECT_EQ(form.ShowModal(), mrOk);
}

TEST(ModalForm, TheApplicationsMainForm)
{
    EXPECT_EQ(ApplicationMainForm(), nullptr);
    {
        QWidget main;
        SetApplicationMainForm(&main);
        EXPECT_EQ(ApplicationMainForm(), &main);
    }
    EXPECT_EQ(ApplicationMainForm(), nullptr);   // a main form that is gone is none
}

// Enter presses only a button the window names as its default one, or the push button that has the
// focus; in a spin box of a window without a default button it presses nothing, though Qt's dialogs
// would make their first push button the default one.
TEST(ModalForm, EnterPressesOnlyTheNamedDefaultButtonOrTheFocusedOne)
{
    TModalForm form;
    auto* spin = new QSpinBox(&form);
    auto* first = new QPushButton(QStringLiteral("first"), &form);
    auto* second = new QPushButton(QStringLiteral("second"), &form);
    auto* layout = new QVBoxLayout(&form);
    layout->addWidget(spin);
    layout->addWidget(first);
    layout->addWidget(second);
    form.SetButtonModalResult(first, mrOk);
    form.SetButtonModalResult(second, mrYes);

    const auto run = [&](QWidget* focus) {
        int pressed = mrNone;
        QTimer::singleShot(0, &form, [&] {
            focus->setFocus();
            QTest::keyClick(focus, Qt::Key_Return);
            pressed = form.ModalResult();
            form.SetModalResult(mrNone);
            QTest::keyClick(focus, Qt::Key_Enter, Qt::KeypadModifier);   // the keypad's Enter the same
            EXPECT_EQ(form.ModalResult(), pressed);
            form.SetModalResult(mrCancel);
        });
        EXPECT_EQ(form.ShowModal(), mrCancel);
        return pressed;
    };
    // No default button: Enter in the spin box does nothing, also once a button had the focus.
    EXPECT_EQ(run(spin), mrNone);
    EXPECT_FALSE(first->isDefault());
    EXPECT_EQ(run(second), mrYes);   // the focused button
    EXPECT_EQ(run(spin), mrNone);
    // A named default button: Enter anywhere but on another button presses it.
    second->setDefault(true);
    EXPECT_EQ(run(spin), mrYes);
    EXPECT_EQ(run(first), mrOk);
    second->setEnabled(false);
    EXPECT_EQ(run(spin), mrNone);   // a disabled default button is not pressed
}
