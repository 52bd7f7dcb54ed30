// The program kadorum, built once more with a probe that ends the process as soon as the main window
// has finished its first paint. The program entry itself is compiled unchanged into this probe (its
// main renamed), so every window the entry creates is counted.
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <unistd.h>

#undef main
int KadorumMain(int argc, char** argv);

namespace {

// The first paint event of any widget of the window named windowName: the window's whole first paint
// runs in that pass, so the process ends as soon as the event loop is back.
class FirstPaint : public QObject {
public:
    explicit FirstPaint(const char* windowName) : FName(windowName) {}
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (!FSeen && e->type() == QEvent::Paint && o->isWidgetType() &&
            static_cast<QWidget*>(o)->window()->objectName() == QLatin1String(FName)) {
            FSeen = true;
            QTimer::singleShot(0, [] { ::_exit(0); });
        }
        return false;
    }

private:
    const char* FName;
    bool FSeen = false;
};

void InstallProbe()
{
    QCoreApplication::instance()->installEventFilter(new FirstPaint("Form1"));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallProbe)

int main(int argc, char** argv)
{
    return KadorumMain(argc, argv);
}
