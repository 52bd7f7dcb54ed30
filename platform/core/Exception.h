#pragma once
// The one error class of the program's library code. The message is code page 932 text, shown to the
// user by the default error box; what() gives the same bytes.
#include <stdexcept>
#include <string>

class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& cp932Message) : std::runtime_error(cp932Message) {}
    const std::string Message() const { return what(); }
};

// Raised by the lists for an index out of range, before anything is changed.
class EListError : public Exception {
public:
    using Exception::Exception;
    // The error of an index out of range, in the words the user's class library used:
    // "リストのインデックスが範囲を超えています (%d)".
    static EListError IndexOutOfBounds(int index);
};
