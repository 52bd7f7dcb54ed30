#pragma once
// A settings file in the Windows ini form: "[Section]" lines and "Key=Value" lines. Section and key
// names match without regard to the case of ASCII letters; values are raw code page 932 bytes (no
// escapes, no quoting: a backslash stays a backslash), with blanks around names and values ignored on
// reading. Every read looks at the file as it is now and every write reaches the file at once, through a
// temporary file renamed over it. A missing file, section or key reads as the default; so does a file
// that cannot be read whole, which is then never written over.
#include "platform/core/Exception.h"

#include <string>

// A value could not be written: "%s に書き込めません" with the file name.
class EIniFileException : public Exception {
public:
    using Exception::Exception;
};

class TIniFile {
public:
    explicit TIniFile(const std::string& fileName) : FFileName(fileName) {}

    const std::string& FileName() const { return FFileName; }

    std::string ReadString(const std::string& section, const std::string& ident, const std::string& def) const;
    // The value as a decimal integer, or hexadecimal after "$" or "0x"; def when it is neither.
    int ReadInteger(const std::string& section, const std::string& ident, int def) const;
    // Replaces the key's line, or adds it at the end of its section, or adds the section at the end of
    // the file. Raises EIniFileException, leaving the file as it was, when the file cannot be written,
    // when it is there but could not be read whole (a write would lose the settings not read), and when
    // the section, key or value holds a CR or LF (it would end the line and start another), and when the
    // section or key name would read back as another name (blanks at either end, "]" in a section name,
    // "=" in a key or "[" at its start: it could change another key).
    void WriteString(const std::string& section, const std::string& ident, const std::string& value);
    void WriteInteger(const std::string& section, const std::string& ident, int value);

private:
    [[noreturn]] void ThrowCannotWrite() const;

    std::string FFileName;
};
