// kadorum-index: the joseki index on its own, for editing it. The index window is the program's main
// window, so it works in its editing mode on "index.dat" beside the program: entries are added, their
// sequences and regions edited in the sequence editor, deleted, and the index opened from and saved
// to other index files. The index is written to "index.dat" after each edit of a sequence and when the
// window closes, unless the file it was read from was not read whole (which the window says as it loads
// the file); when "index.dat" itself was not read whole and another file was opened, the window asks
// before it first writes over it. When that last write fails, the window asks before it lets the changes
// go.
#include "index/Index.h"
#include "platform/core/Cp932.h"
#include "platform/gui/Application.h"
#include "platform/gui/Dialogs.h"

#include <QApplication>
#include <memory>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    InitApplication(SJ("カドルム"));

    std::unique_ptr<TFormIndex> form;
    GuardEvent([&] { form = std::make_unique<TFormIndex>(); });
    if (!form)
        return 1;
    FormIndex = form.get();
    SetApplicationMainForm(form.get());
    form->show();
    const int code = app.exec();
    // The window's closing has written the index to "index.dat", or the user let it go; the window is
    // freed while the application still runs, so anything left to say can still be shown.
    form.reset();
    return code;
}
