/*
 * Builds the exception window: a single TExceptionSearchFrame in a layout with zero margins, so
 * the frame fills the whole window.
 */
#include "tools/ExceptFrm.h"

#include "platform/core/Cp932.h"
#include "platform/gui/Fonts.h"
#include "tools/ExptSrch.h"

#include <QVBoxLayout>

TExceptForm::TExceptForm(QWidget* owner) : QWidget(owner, Qt::Window)
{
    setObjectName("ExceptForm");
    setWindowTitle(QStringLiteral("ExceptForm"));
    setFont(WindowFont(SJ("ＭＳ Ｐゴシック"), 12));
    resize(705, 555);
    // Parented to this window, so Qt deletes the frame along with it.
    TExceptionSearchFrame1 = new TExceptionSearchFrame(this, "TExceptionSearchFrame1");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(TExceptionSearchFrame1);
}
