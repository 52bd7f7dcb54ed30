// Modal windows run until their modal result is set: hiding one during its run does not end it, closing
// it gives mrCancel, Escape cancels, buttons with a modal result end it.
#include "platform/gui/ModalForm.h"

#include <QApplication>
#include <QPushButton>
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
