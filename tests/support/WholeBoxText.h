#pragma once
// Whether a message box, shown and laid out, lets its whole text be read: every character of the text
// is in its label, the label has the room its text needs, and the box stands inside the screen.
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QString>
#include <QStringList>
#include <QTextLayout>
#include <sstream>
#include <string>

namespace boxtest {

inline std::string Utf8(const QString& s)
{
    return s.toStdString();
}

inline std::string Describe(const QRect& r)
{
    std::ostringstream os;
    os << r.width() << "x" << r.height() << " at (" << r.x() << ", " << r.y() << ")";
    return os.str();
}

// The text of a box's label as it reads: without the zero-width spaces that mark where a line may
// break.
inline QString AsItReads(const QString& Text)
{
    QString read = Text;
    read.remove(QChar(0x200B));
    return read;
}

// The lines a shown box's label paints its text in, each as it reads: the label lays plain text out in
// its font at the width it has, breaking a line only where one may break, as here.
inline QStringList LinesOfTheBox(QMessageBox* Box)
{
    QApplication::processEvents();
    auto* label = Box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (label == nullptr)
        return {};
    QString text = label->text();
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(text, label->font());
    QTextOption option;
    option.setWrapMode(label->wordWrap() ? QTextOption::WordWrap : QTextOption::NoWrap);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(label->wordWrap() ? label->contentsRect().width() : 0x01000000);
        lines << AsItReads(text.mid(line.textStart(), line.textLength()));
    }
    layout.endLayout();
    return lines;
}

// Empty when the box shows all of Text (UTF-16, as the box was given it); otherwise what it cuts off,
// readably. Places where a line may break may be added to the text, nothing else.
inline std::string WhatTheBoxCutsOff(QMessageBox* Box, const QString& Text)
{
    QApplication::processEvents();
    auto* label = Box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (label == nullptr)
        return "the box has no text label";
    std::string wrong;
    if (AsItReads(label->text()) != Text)
        wrong += "the label shows \"" + Utf8(label->text()) + "\" instead of \"" + Utf8(Text) + "\"\n";
    // The room the label's text needs, at the width it has.
    const QSize need(label->minimumSizeHint().width(),
                     label->hasHeightForWidth() ? label->heightForWidth(label->width()) : label->sizeHint().height());
    if (need.width() > label->width() || need.height() > label->height())
        wrong += "the label is " + Describe(label->geometry()) + " but its text needs " + std::to_string(need.width()) +
                 "x" + std::to_string(need.height()) + "\n";
    const QRect inBox(label->mapTo(Box, QPoint(0, 0)), label->size());
    if (!Box->rect().contains(inBox))
        wrong += "the label, " + Describe(inBox) + ", reaches out of the box, " + Describe(Box->rect()) + "\n";
    const QRect screen = Box->screen()->availableGeometry();
    if (!screen.contains(Box->frameGeometry()))
        wrong += "the box, " + Describe(Box->frameGeometry()) + ", reaches out of the screen, " + Describe(screen) + "\n";
    return wrong;
}

} // namespace boxtest
