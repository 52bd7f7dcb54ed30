#pragma once
// The class library's scroll bar: a position within a range, changed by the user, who is told through
// one scroll handler call per action. The handler may change the position it is given; the bar takes
// that position after the handler returns. Setting the parameters from the program raises nothing.
#include <QScrollBar>
#include <functional>

enum TScrollCode { scLineUp, scLineDown, scPageUp, scPageDown, scPosition, scTrack, scTop, scBottom, scEndScroll };

// The scroll handler: a plain replaceable value, so a control that links itself to the bar can keep
// the handler it found and call it on.
using TScrollEvent = std::function<void(QObject* Sender, TScrollCode ScrollCode, int& ScrollPos)>;

class TScrollBar : public QScrollBar {
    Q_OBJECT
public:
    explicit TScrollBar(QWidget* parent = nullptr, Qt::Orientation orientation = Qt::Horizontal);

    int Position() const { return value(); }
    int Min() const { return minimum(); }
    int Max() const { return maximum(); }
    // Position, minimum and maximum in one call; the position is kept within the range. No handler
    // is called.
    void SetParams(int APosition, int AMin, int AMax);
    void SetPosition(int APosition) { SetParams(APosition, Min(), Max()); }

    TScrollEvent OnScroll;

private:
    void ActionTriggered(int action);
    bool FSettingParams = false;
};
