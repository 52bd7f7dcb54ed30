// One client's session with the server (server/Session), fed any bytes. The answers are the same whether
// the bytes come whole, in small pieces or one by one; every message gets exactly one answer, in order;
// every answer is framed ("+" lines, then one "-" line, LF only) and holds no CR.
#include "fuzz/FuzzSupport.h"

#include "common/LineProtocol.h"
#include "server/Accounts.h"
#include "server/JosekiTree.h"
#include "server/Session.h"

#include <memory>
#include <string>
#include <vector>

namespace {

const TJosekiTree* gTree = nullptr;
const TAccounts* gAccounts = nullptr;

// Feeds a session as the server feeds one whose client takes every answer at once: every password check
// it asks for runs at once, and answers held back until the earlier ones were sent are let go.
void Feed(TSession& session, std::string_view bytes)
{
    session.Feed(bytes.data(), bytes.size());
    for (;;) {
        TSession::TCheck check;
        while (session.TakeCheck(check))
            session.FinishLogin(TAccounts::Verify(check.Record, check.Password) ? TSession::TCheckResult::Ok
                                                                                : TSession::TCheckResult::WrongPassword);
        if (!session.Held())
            return;
        session.OutSent = session.Out.size();   // sent, yet kept, so the whole text can be compared
        session.Resume();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    auto* tree = new TJosekiTree;
    tree->LoadFromFile(KOV_SOURCE_DIR "/server/data/joseki.sgf");
    gTree = tree;
    // One account with a cheap hash, so a login costs nothing here.
    auto* accounts = new TAccounts;
    accounts->Set("user", "secret", 1);
    gAccounts = accounts;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    kovfuzz::TInput in(data, size);
    TServerConfig config;
    const unsigned mode = in.Below(8);
    config.Maintenance = mode == 1;
    config.Busy = mode == 2;
    static const std::size_t kLimits[] = {64 * 1024, 64 * 1024, 64 * 1024, 64 * 1024, 16, 32, 64, 200};
    config.MaxMessage = kLimits[mode];
    const TAccounts* accounts = in.Flag() ? gAccounts : nullptr;
    const std::size_t piece = 1 + in.Below(16);
    const std::string stream = in.Rest();

    TSession whole(*gTree, accounts, config, nullptr, "fuzz");
    Feed(whole, stream);

    TSession pieces(*gTree, accounts, config, nullptr, "fuzz");
    for (std::size_t pos = 0; pos < stream.size(); pos += piece)
        Feed(pieces, std::string_view(stream).substr(pos, piece));
    FUZZ_CHECK(pieces.Out == whole.Out);

    TSession bytes(*gTree, accounts, config, nullptr, "fuzz");
    for (char c : stream)
        Feed(bytes, std::string_view(&c, 1));
    FUZZ_CHECK(bytes.Out == whole.Out);
    FUZZ_CHECK(whole.Requests() == pieces.Requests() && whole.Requests() == bytes.Requests());

    // One answer per complete message, each framed, no CR anywhere.
    FUZZ_CHECK(whole.Out.find('\r') == std::string::npos);
    TMessageReader requests(config.MaxMessage);
    requests.Feed(stream);
    TMessageReader::TMessage m;
    int sent = 0;
    while (requests.Next(m))
        ++sent;
    FUZZ_CHECK(whole.Requests() == sent);

    TMessageReader answers(whole.Out.size() + 1);
    answers.Feed(whole.Out);
    int answered = 0;
    while (answers.Next(m)) {
        ++answered;
        FUZZ_CHECK(!m.Cut);
        const std::vector<std::string> lines = MessageLines(m.Text);
        FUZZ_CHECK(lines.size() >= 2);
        for (std::size_t i = 0; i < lines.size(); ++i)
            FUZZ_CHECK(!lines[i].empty() && lines[i][0] == (i + 1 < lines.size() ? '+' : '-'));
        FUZZ_CHECK(lines[0] == "+NOERROR" || lines[0] == "+ERROR");
    }
    FUZZ_CHECK(answers.Pending().empty());
    FUZZ_CHECK(answered == sent);
    return 0;
}
