#include "platform/gui/Application.h"

#include "platform/core/Cp932.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Fonts.h"
#include "platform/gui/GuiServices.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <cstdio>

bool LoadJapaneseQtTexts()
{
    static QTranslator* loaded = nullptr;
    if (loaded)
        return true;
    const QLocale japanese(QLocale::Japanese, QLocale::Japan);
    QLocale::setDefault(japanese);
    auto* translator = new QTranslator(QCoreApplication::instance());
    // qtbase holds the texts of the message, input and file dialogs and of the standard buttons.
    if (!translator->load(japanese, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    loaded = translator;
    return true;
}

void InitApplication(const std::string& cp932Title)
{
    InstallGuiServices();
    SetApplicationTitle(cp932Title);
    // Boxes and menus in the desktop font of the program's Japanese windows.
    QApplication::setFont(WindowFont(SJ("ＭＳ Ｐゴシック"), 12));
    if (!LoadJapaneseQtTexts())
        std::fputs("Qt's Japanese texts (qtbase_ja.qm) are not installed: the standard dialogs stay in English\n",
                   stderr);
}
