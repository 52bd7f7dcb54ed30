#pragma once
#include "platform/gui/Dialogs.h"
#include "tools/getnode.h"

#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <string>
#include <vector>

namespace getnodetest {

// Runs the tool modally as the debug menu does, pressing "開始" from inside; true when the window
// closed by itself before the time ran out. The time limit is a timer of this call, so it can never
// fire into a later part of the test.
inline bool RunModal(TFormGetNode& tool, int timeoutMs)
{
    bool timedOut = false;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &tool, [&] {
        timedOut = true;
        tool.reject();
    });
    limit.start(timeoutMs);
    QTimer::singleShot(0, &tool, [&tool] { QTest::mouseClick(tool.Button2, Qt::LeftButton); });
    tool.Execute();
    return !timedOut;
}

// The texts of the boxes shown so far, in order.
inline std::vector<std::string> BoxTexts(const DialogRecorder& boxes)
{
    std::vector<std::string> texts;
    for (const TDialogRequest& r : boxes.Requests)
        texts.push_back(r.Text);
    return texts;
}

} // namespace getnodetest
