#pragma once
// The exception window: one exception and map-file viewer filling it. The program creates it hidden
// at start-up; nothing opens it.
#include <QWidget>

class TExceptionSearchFrame;

class TExceptForm : public QWidget {
    Q_OBJECT
public:
    explicit TExceptForm(QWidget* owner = nullptr);

    TExceptionSearchFrame* TExceptionSearchFrame1;
};
