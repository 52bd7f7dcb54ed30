// kadorum: the joseki search client. The host application starts it with the account, the password,
// the board orientation, the initial stones, the side to move and the window rectangle:
//
//   kadorum RESERVED ACCOUNT PASSWORD ORIENTATION STONES SIDE LEFT,TOP,WIDTH,HEIGHT
#include "client/main.h"
#include "index/Index.h"
#include "platform/core/CommandLine.h"
#include "platform/core/Cp932.h"
#include "platform/gui/Application.h"
#include "platform/gui/Dialogs.h"
#include "tools/Debug.h"
#include "tools/ExceptFrm.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <cstring>
#include <functional>
#include <memory>

namespace {

// Runs a function from the event loop once the window has been painted for the first time.
class TAfterFirstPaint : public QObject {
public:
    TAfterFirstPaint(QWidget* window, std::function<void()> fn) : QObject(window), FFn(std::move(fn))
    {
        window->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            // The whole window paints in this pass; the function runs when it is done.
            QTimer::singleShot(0, parent(), FFn);
            deleteLater();
        }
        return false;
    }

private:
    std::function<void()> FFn;
};

void AfterFirstPaint(QWidget* window, std::function<void()> fn)
{
    new TAfterFirstPaint(window, std::move(fn));
}

} // namespace

int main(int argc, char** argv)
{
    // The parameters are the host application's.
    SetCommandLine(argc, argv);
    // The password is kept now; other users of the machine must not read it from the process list.
    if (argc > 3)
        std::memset(argv[3], 'x', std::strlen(argv[3]));
    // The application object gets only the program's name: a parameter that reads like one of its own
    // options (an account "-platform", "-reverse") must not end the program or turn the window round.
    int appArgc = 1;
    QApplication app(appArgc, argv);
    InitApplication(SJ("カドルム"));

    std::unique_ptr<TForm1> form;
    GuardEvent([&] { form = std::make_unique<TForm1>(); });
    if (!form)
        return 1;
    SetApplicationMainForm(form.get());

    // The windows that start hidden are created right after the main window's first paint, so the
    // user sees the main window without waiting for them (the index window reads its boards' skin).
    // Only the main window leads to them, and no click reaches it before it is painted.
    std::unique_ptr<TFormIndex> index;   // created once, kept hidden, shown modally by the index button
    std::unique_ptr<TFormDebug> debug;   // these two: kept hidden; no command opens them
    std::unique_ptr<TExceptForm> except;
    auto createHidden = [&] {
        index = std::make_unique<TFormIndex>();
        FormIndex = index.get();
        debug = std::make_unique<TFormDebug>();
        except = std::make_unique<TExceptForm>();
    };
    AfterFirstPaint(form.get(), createHidden);

    form->show();
    return app.exec();
}
