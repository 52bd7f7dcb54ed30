#include "client/StatusPanel.h"

#include <QResizeEvent>

TStatusPanel::TStatusPanel(QWidget* parent, const QString& name) : QWidget(parent), FLabel(new QLabel(this))
{
    setObjectName(name + "Holder");
    FLabel->setObjectName(name);
    FLabel->setFrameShape(QFrame::Panel);
    FLabel->setFrameShadow(QFrame::Sunken);
    FLabel->setTextFormat(Qt::PlainText);
}

void TStatusPanel::SetText(const QString& text)
{
    if (text == FLabel->text())
        return;
    const int height = FLabel->sizeHint().height();
    // The label's size is fixed, so it asks nobody for a new layout: only its own face is repainted.
    FLabel->setText(text);
    if (FLabel->sizeHint().height() != height)
        updateGeometry();
}

void TStatusPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    FLabel->setFixedSize(event->size());
}
