#pragma once
// A panel of the main window's status bar: a sunken label holding one line of text. The label sits in
// a holder that the status bar lays out, and always has exactly the holder's size, so a new text only
// repaints the label: it does not make the whole status bar lay itself out and repaint, as a label that
// the bar lays out itself would at every change of text. The holder's width is set by its owner (a
// fixed width, or a stretch with the width hint ignored); a text that needs another height lays the bar
// out again, checked once the texts of the moment are set.
#include <QLabel>
#include <QString>
#include <QWidget>

class TStatusPanel : public QWidget {
    Q_OBJECT
public:
    TStatusPanel(QWidget* parent, const QString& name);

    QLabel* Label() const { return FLabel; }
    QString Text() const { return FLabel->text(); }
    void SetText(const QString& text);

    QSize sizeHint() const override { return FLabel->sizeHint(); }
    QSize minimumSizeHint() const override { return FLabel->minimumSizeHint(); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void CheckHeight();

    QLabel* FLabel;
    int FHeight;                       // the label's height hint when it was last checked
    bool FHeightCheckPending = false;
};
