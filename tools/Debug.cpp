/*
 * Builds the debug window: a log box with both scroll bars and no word wrap as the central widget,
 * and a "ファイル" menu whose "保存" action calls N2Click through GuardEvent to save the window's line
 * list.
 */
#include "tools/Debug.h"

#include "common/TextUtils.h"
#include "platform/core/Cp932.h"
#include "platform/core/Paths.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Fonts.h"
#include "platform/gui/Memo.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

TFormDebug::TFormDebug(QWidget* owner) : QMainWindow(owner, Qt::Window)
{
    setObjectName("FormDebug");
    setWindowTitle(Cp932ToQString(SJ("デバッグウィンドウ")));
    setFont(WindowFont(SJ("ＭＳ Ｐゴシック"), 12));
    resize(644, 459);

    mmLog = new TMemo(this, "mmLog");
    mmLog->SetFontNameHeight(SJ("ＭＳ ゴシック"), 16);
    mmLog->SetScrollBars(ssBoth);
    mmLog->SetWordWrap(false);
    setCentralWidget(mmLog);

    N1 = menuBar()->addMenu(Cp932ToQString(SJ("ファイル")));
    N1->setObjectName("N1");
    N2 = N1->addAction(Cp932ToQString(SJ("保存")));
    N2->setObjectName("N2");
    connect(N2, &QAction::triggered, this, [this] { GuardEvent([this] { N2Click(); }); });
}

void TFormDebug::N2Click()
{
    TFileDialogOptions options;
    options.InitialDir = GetAppPath();
    std::string fileName;
    // A cancelled save box returns here, so no file is created or replaced.
    if (!SaveFileDialog(options, fileName))
        return;
    // FLines.Text() is saved, not mmLog's contents, so text shown only in the box is not written.
    SaveTextToFile(fileName, FLines.Text());
}
