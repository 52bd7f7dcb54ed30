#pragma once
// The server's accounts: a file of salted PBKDF2-HMAC-SHA256 password hashes, never plain text.
//
// File format (UTF-8 text, one account a line, "#" lines are comments):
//   name<TAB>pbkdf2-sha256$<iterations>$<salt, hex>$<hash, hex>
// Names and passwords are compared as the client sends them, as code page 932 bytes.
#include "platform/core/Exception.h"

#include <string>
#include <vector>

class EAccountsError : public Exception {
public:
    using Exception::Exception;
};

struct TAccountRecord {
    std::string Name;    // code page 932
    int Iterations = 0;
    std::string Salt;    // raw bytes
    std::string Hash;    // raw bytes (32)
};

class TAccounts {
public:
    static constexpr int DefaultIterations = 310000;

    // Reads the file; raises EAccountsError when it cannot be read or a line is malformed.
    void LoadFromFile(const std::string& path);
    // Replaces the file at path (a native path) with every account, atomically, mode 0600.
    void SaveToFile(const std::string& path) const;

    // nullptr when the account is unknown.
    const TAccountRecord* Find(const std::string& cp932Name) const;
    // Adds or replaces the account with a fresh random salt.
    void Set(const std::string& cp932Name, const std::string& cp932Password, int iterations);

    int Count() const { return static_cast<int>(FRecords.size()); }

    // True when password matches the record; the hashes are compared in constant time.
    static bool Verify(const TAccountRecord& record, const std::string& cp932Password);
    // PBKDF2-HMAC-SHA256 with a 32-byte result; the empty text when it cannot be computed.
    static std::string Derive(const std::string& password, const std::string& salt, int iterations);

    // A name the client can send and the file keeps: not empty, not beginning with "#" (a comment line of
    // the file), and free of ";" (the client splits its commands there), control characters and TAB.
    static bool ValidName(const std::string& cp932Name);
    // A password the client can send: not empty and free of ";" and line breaks.
    static bool ValidPassword(const std::string& cp932Password);

private:
    std::vector<TAccountRecord> FRecords;
};
