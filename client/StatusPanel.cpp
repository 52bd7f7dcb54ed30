#include "client/StatusPanel.h"

#include <QResizeEvent>

TStatusPanel::TStatusPanel(QWidget* parent, const QString& name) : QWidget(parent), FLabel(new QLabel(this))
{
    setObjectName(name + "Holder");
    FLabel->setObjectName(name);
    FLabel->setFrameShape(QFrame::Panel);
    FLabel->setFrameShadow(QFrame::Sunken);
    FLabel->setTextFormat(Qt::PlainText);
    FHeight = FLabel->sizeHint().height();
}

void TStatusPanel::SetText(const QString& text)
{
    if (text == FLabel->text())
        return;
    // The label's size is fixed, so it asks nobody for a new layout: only its own face is repainted.
    FLabel->setText(text);
    // Whether the height changed is asked once for all the texts set before the event loop goes on,
    // as a layout request would be: working it out lays the text out.
    if (!FHeightCheckPending) {
        FHeightCheckPending = true;
        QMetaObject::invokeMethod(this, &TStatusPanel::CheckHeight, Qt::QueuedConnection);
    }
}

void TStatusPanel::CheckHeight()
{
    FHeightCheckPending = false;
    const int height = FLabel->sizeHint().height();
    if (height != FHeight) {
        FHeight = height;
        updateGeometry();
    }
}

void TStatusPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    FLabel->setFixedSize(event->size());
}
