// The baseline of the start-up benchmark: a minimal Qt program that shows an empty window and ends as
// soon as the window has finished its first paint.
#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <unistd.h>

namespace {

class FirstPaint : public QObject {
public:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (!FSeen && e->type() == QEvent::Paint) {
            FSeen = true;
            QTimer::singleShot(0, [] { ::_exit(0); });
        }
        return false;
    }

private:
    bool FSeen = false;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.installEventFilter(new FirstPaint);
    window.resize(708, 486);
    window.show();
    return app.exec();
}
