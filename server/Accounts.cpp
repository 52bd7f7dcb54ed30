/*
 * Keeps the server's accounts in memory as records of name, iteration count, salt and hash, and
 * reads and writes them as a text file with one line per account. Set checks the name and
 * password, draws a 16-byte random salt and stores the PBKDF2-HMAC-SHA256 result of Derive. Verify
 * runs Derive again with the record's own salt and iteration count, then compares the results in
 * constant time. SaveToFile writes salts and hashes through ToHex, and LoadFromFile reads them
 * back through FromHex, replacing all records.
 */
#include "server/Accounts.h"

#include "common/ArgEx.h"
#include "platform/core/Cp932.h"
#include "platform/core/Files.h"
#include "platform/core/TextLines.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstring>

namespace {

std::string ToHex(const std::string& bytes)
{
    // Lowercase digits, high nibble first: byte 0xA5 becomes "a5".
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

bool FromHex(const std::string& hex, std::string& bytes)
{
    // An odd length cannot be whole bytes. Digits may be upper or lower case, so "A5" and "a5"
    // both give byte 0xA5.
    if (hex.size() % 2)
        return false;
    bytes.clear();
    auto val = [](char c) {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        int a = val(hex[i]), b = val(hex[i + 1]);
        if (a < 0 || b < 0)
            return false;
        bytes += static_cast<char>(a * 16 + b);
    }
    return true;
}

} // namespace

std::string TAccounts::Derive(const std::string& password, const std::string& salt, int iterations)
{
    unsigned char key[32];
    // An iteration count below 1 never reaches OpenSSL. That case and any OpenSSL failure both
    // return the empty string, which Verify and Set check for.
    if (iterations < 1 ||
        PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                          reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()),
                          iterations, EVP_sha256(), sizeof key, key) != 1)
        return std::string();
    return std::string(reinterpret_cast<const char*>(key), sizeof key);
}

bool TAccounts::Verify(const TAccountRecord& record, const std::string& cp932Password)
{
    std::string h = Derive(cp932Password, record.Salt, record.Iterations);
    // An empty result never matches, even against an empty stored hash. The sizes are compared
    // first because CRYPTO_memcmp compares only equal-length buffers.
    return !h.empty() && h.size() == record.Hash.size() && CRYPTO_memcmp(h.data(), record.Hash.data(), h.size()) == 0;
}

bool TAccounts::ValidName(const std::string& name)
{
    // A line of the accounts file that begins with "#" is a comment: an account of such a name would be
    // saved and never read back.
    if (name.empty() || name[0] == '#')
        return false;
    // Bytes below 0x20 include TAB, which separates the name from the hash in the file. Bytes of
    // 0x80 and above pass, so code page 932 double-byte names are allowed.
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F || c == ';')
            return false;
    return true;
}

bool TAccounts::ValidPassword(const std::string& password)
{
    if (password.empty())
        return false;
    // TAB is allowed in a password, unlike in a name. NUL is refused.
    for (unsigned char c : password)
        if (c == '\n' || c == '\r' || c == ';' || c == 0)
            return false;
    return true;
}

const TAccountRecord* TAccounts::Find(const std::string& cp932Name) const
{
    // A linear scan that returns the first record of that name.
    for (const TAccountRecord& r : FRecords)
        if (r.Name == cp932Name)
            return &r;
    return nullptr;
}

void TAccounts::Set(const std::string& cp932Name, const std::string& cp932Password, int iterations)
{
    if (!ValidName(cp932Name))
        throw EAccountsError("an account name must not be empty, begin with \"#\" nor hold \";\" or control characters");
    if (!ValidPassword(cp932Password))
        throw EAccountsError("a password must not be empty nor hold \";\" or line breaks");
    if (iterations < 1)
        throw EAccountsError("the iteration count must be positive");
    // Every check runs before anything changes, so a throw leaves the records as they were.
    TAccountRecord rec;
    rec.Name = cp932Name;
    rec.Iterations = iterations;
    unsigned char salt[16];
    // A fresh salt on every call, also when an account is replaced, so the same password stored
    // twice gives two different hashes.
    if (RAND_bytes(salt, sizeof salt) != 1)
        throw EAccountsError("no random bytes for a salt");
    rec.Salt.assign(reinterpret_cast<const char*>(salt), sizeof salt);
    rec.Hash = Derive(cp932Password, rec.Salt, iterations);
    if (rec.Hash.empty())
        throw EAccountsError("the password could not be hashed");
    // A replaced account keeps its place in the list and the file; a new name is added at the end.
    for (TAccountRecord& r : FRecords)
        if (r.Name == cp932Name) {
            r = rec;
            return;
        }
    FRecords.push_back(rec);
}

void TAccounts::LoadFromFile(const std::string& path)
{
    std::string text;
    if (ReadWholeFileNative(path, text) != TReadResult::Ok)
        throw EAccountsError("cannot read the accounts file " + path);
    // Cleared only after the read succeeded, so an unreadable file leaves the accounts already
    // loaded in place.
    FRecords.clear();
    int lineNo = 0;
    ForEachLine(text, [&](std::string_view line) {
        // Counted before the skip, so comment and blank lines are numbered too and the error names
        // the line as it stands in the file.
        ++lineNo;
        if (line.empty() || line[0] == '#')
            return;
        // The splitter reads code page 932, so the UTF-8 line is converted before it is split.
        TArgv fields("\t\t");
        fields.SetArg(0, Utf8ToCp932(line));
        TArgv hash("$$");
        // The hash field splits at "$" into four fields: scheme, iteration count, hex salt and hex
        // hash.
        hash.SetArg(0, fields.GetArg(2));
        TAccountRecord rec;
        rec.Name = fields.GetArg(1);
        // A count that is not a number becomes 0, which the check below refuses.
        rec.Iterations = StrToIntDef(hash.GetArg(2), 0);
        // Each line must be exactly name and hash. The hash must be 32 bytes, the size Derive
        // produces. The salt may have any length.
        if (fields.FCount != 2 || hash.FCount != 4 || hash.GetArg(1) != "pbkdf2-sha256" || rec.Iterations < 1 ||
            !FromHex(hash.GetArg(3), rec.Salt) || !FromHex(hash.GetArg(4), rec.Hash) || rec.Hash.size() != 32 ||
            !ValidName(rec.Name))
            throw EAccountsError("malformed line " + std::to_string(lineNo) + " in the accounts file " + path);
        FRecords.push_back(rec);
    });
}

void TAccounts::SaveToFile(const std::string& path) const
{
    // The header starts with "#", so LoadFromFile skips it as a comment.
    std::string text = "# joseki-server accounts: name<TAB>pbkdf2-sha256$iterations$salt$hash\n";
    for (const TAccountRecord& r : FRecords)
        text += Cp932ToUtf8(r.Name) + "\t" + "pbkdf2-sha256$" + std::to_string(r.Iterations) + "$" + ToHex(r.Salt) +
                "$" + ToHex(r.Hash) + "\n";

    // Replaced whole through a temporary file beside it, so a failed write keeps the old file and a
    // saved one survives a power cut; the hashes are readable by the owner only. Not made means the
    // file may not be written (a read-only one is kept) or nothing can be made beside it.
    try {
        WriteFileAtomicNative(path, text, 0600);
    } catch (const EFCreateError& e) {
        throw EAccountsError("cannot create the accounts file " + path + ": " + std::strerror(e.ErrorCode()));
    } catch (const EWriteError& e) {
        throw EAccountsError("cannot write the accounts file " + path + ": " + std::strerror(e.ErrorCode()));
    }
}
