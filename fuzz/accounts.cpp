// The server's accounts file. Any file either loads or raises the accounts error; one that loads saves,
// and the saved file loads back to the same accounts (saved again, the same bytes). An account added
// under any name the server accepts is found again after a save and a load.
#include "fuzz/FuzzSupport.h"

#include "platform/core/Cp932.h"
#include "platform/core/Files.h"
#include "server/Accounts.h"

#include <string>

namespace {

std::string FileText(const std::string& path)
{
    std::string text;
    FUZZ_CHECK(ReadWholeFileNative(path, text) == TReadResult::Ok);
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    kovfuzz::TInput in(data, size);
    const std::string dir = kovfuzz::ScratchFolder();
    const std::string input = dir + "accounts.txt", saved = dir + "saved.txt", again = dir + "again.txt";
    // A name to add (as the server's command line gives it, UTF-8 converted), then the file.
    const std::string name = Utf8ToCp932(in.Text(16));
    WriteFileAtomicNative(input, in.Rest());

    TAccounts accounts;
    try {
        accounts.LoadFromFile(input);
    } catch (const EAccountsError&) {
        accounts = TAccounts();
    }
    accounts.SaveToFile(saved);
    TAccounts back;
    back.LoadFromFile(saved);
    FUZZ_CHECK(back.Count() == accounts.Count());
    back.SaveToFile(again);
    FUZZ_CHECK(FileText(again) == FileText(saved));

    if (TAccounts::ValidName(name)) {
        back.Set(name, "password", 1);
        back.SaveToFile(saved);
        TAccounts withName;
        withName.LoadFromFile(saved);
        const TAccountRecord* found = withName.Find(name);
        FUZZ_CHECK(found != nullptr);
        FUZZ_CHECK(TAccounts::Verify(*found, "password"));
    }
    return 0;
}
