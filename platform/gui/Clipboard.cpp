/*
 * Moves clipboard text between code page 932 bytes and the Unicode text the Qt clipboard holds.
 */
#include "platform/gui/Clipboard.h"

#include "platform/core/Cp932.h"

#include <QClipboard>
#include <QGuiApplication>

void SetClipboardText(const std::string& cp932Text)
{
    QGuiApplication::clipboard()->setText(Cp932ToQString(cp932Text));
}

std::string ClipboardText() { return QStringToCp932(QGuiApplication::clipboard()->text()); }
