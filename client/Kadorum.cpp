// kadorum: the joseki search client. The host application starts it with the account, the password,
// the board orientation, the initial stones, the side to move and the window rectangle:
//
//   kadorum RESERVED ACCOUNT PASSWORD ORIENTATION STONES SIDE LEFT,TOP,WIDTH,HEIGHT
#include "client/main.h"
#include "index/Index.h"
#include "platform/core/CommandLine.h"
#include "platform/core/Cp932.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Fonts.h"
#include "platform/gui/GuiServices.h"
#include "tools/Debug.h"
#include "tools/ExceptFrm.h"

#include <QApplication>
#include <cstring>
#include <memory>

int main(int argc, char** argv)
{
    // The parameters as given, before the application object takes its own options out of them.
    SetCommandLine(argc, argv);
    // The password is kept now; other users of the machine must not read it from the process list.
    if (argc > 3)
        std::memset(argv[3], 'x', std::strlen(argv[3]));
    QApplication app(argc, argv);
    InstallGuiServices();
    SetApplicationTitle(SJ("カドルム"));
    // Boxes and menus in the desktop font of the program's Japanese windows.
    QApplication::setFont(WindowFont(SJ("ＭＳ Ｐゴシック"), 12));

    std::unique_ptr<TForm1> form;
    GuardEvent([&] { form = std::make_unique<TForm1>(); });
    if (!form)
        return 1;
    SetApplicationMainForm(form.get());
    // The index window: created once, kept hidden, shown modally by the index button.
    TFormIndex index;
    FormIndex = &index;
    // Created at start-up and kept hidden; no command opens them.
    TFormDebug debug;
    TExceptForm except;

    form->show();
    return app.exec();
}
