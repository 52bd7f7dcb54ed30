#pragma once
// The notify event of the class library: a handler that is told which object raised it.
#include <functional>

class QObject;

using TNotifyEvent = std::function<void(QObject* Sender)>;
