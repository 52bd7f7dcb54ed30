// The line protocol over real TCP on 127.0.0.1: every answer byte for byte, login forms, guests,
// pipelining, requests cut anywhere, and clients that misbehave.
#include "ServerFixture.h"

#include "platform/core/Cp932.h"
#include "support/TextCompare.h"

#include <atomic>

namespace {

const std::string kLoginOk = "+NOERROR\n+LOGIN\n-0\n";

struct ProtocolTest : ::testing::Test {
    std::unique_ptr<TJosekiTree> tree = FixtureTree();
    TAccounts accounts;
    ProtocolTest() { accounts.Set("taro", "secret", 1000); }
};

// A login framed as the client frames its command.
std::string Login(const std::string& name, const std::string& password)
{
    return FrameCommand("LOGIN;" + name + ";" + password + ";100");
}

std::string KakariAnswer()
{
    return "+NOERROR\n+GETTACTICSNODE\n+1,4\n+2\n+" + SJ("カカリ") + "\n+" + SJ("*黒１の受け") +
           "\n+0\n+2,4\n+4\n+13\n+2\n+0\n+6\n+-1\n+0\n+0\n+2,3\n+13\n+2\n+65\n+16\n+8\n+66\n-0,2\n";
}

// A conversation that covers every kind of answer, as one pipelined text, and its answers.
const std::string& Script()
{
    static const std::string s = FrameFields({"NOP"}) + FrameFields({"SEARCHNODE", "PD,", "1"}) +
                                 Login("taro", "secret") + FrameFields({"SEARCHNODE", "PD,", "1"}) +
                                 FrameFields({"SEARCHNODE", "AA,", "0"}) + FrameFields({"GETTACTICSNODE", "3"}) +
                                 FrameFields({"GETTACTICSNODE", "5"}) + FrameFields({"GETTACTICSNODE", "999"}) +
                                 FrameFields({"FOO", "1"});
    return s;
}
const std::string& ScriptAnswers()
{
    static const std::string s = "+NOERROR\n+NOP\n-0\n"
                                 "+ERROR\n+SEARCHNODE\n-4\n" +
                                 kLoginOk + "+NOERROR\n+SEARCHNODE\n+0\n+2\n-0\n"
                                 "+NOERROR\n+SEARCHNODE\n-0\n" +
                                 KakariAnswer() + "+NOERROR\n+GETTACTICSNODE\n+1,4\n+4\n+" + SJ("ヒラキ") +
                                 "\n+\n+1\n+0,4\n+0,3\n-0,2\n"
                                 "+ERROR\n+GETTACTICSNODE\n-10\n"
                                 "+ERROR\n+FOO\n-9\n";
    return s;
}
constexpr int kScriptAnswers = 9;

} // namespace

TEST_F(ProtocolTest, EveryAnswerByteForByteInRequestOrder)
{
    TRunningServer server(*tree, &accounts);
    TTestClient c(server.Port());
    ASSERT_TRUE(c.Connected());
    c.Send(Script());   // pipelined: a login check in the middle does not reorder anything
    std::string got = c.ReadAnswers(kScriptAnswers);
    EXPECT_SAME_TEXT(got, ScriptAnswers());
    EXPECT_EQ(got.find('\r'), std::string::npos);
}

TEST_F(ProtocolTest, RequestsCutAtEveryByte)
{
    TRunningServer server(*tree, &accounts);
    TTestClient c(server.Port());
    for (char ch : Script())   // one byte per segment (no delay on the socket)
        c.Send(std::string(1, ch));
    EXPECT_SAME_TEXT(c.ReadAnswers(kScriptAnswers), ScriptAnswers());

    // The same text cut into two pieces at every position gives the same answers.
    const std::string& s = Script();
    for (std::size_t cut = 1; cut < s.size(); ++cut) {
        TSession session(*tree, &accounts, {}, nullptr, "test");
        session.Feed(s.substr(0, cut));
        session.Feed(s.substr(cut));
        TSession::TCheck check;
        ASSERT_TRUE(session.TakeCheck(check)) << cut;
        session.FinishLogin(TAccounts::Verify(check.Record, check.Password) ? TSession::TCheckResult::Ok
                                                                            : TSession::TCheckResult::WrongPassword);
        ASSERT_SAME_TEXT(session.Out, ScriptAnswers()) << "cut at " << cut;
    }
}

TEST_F(ProtocolTest, RequestsWaitWhileTheirAnswersWouldPileUpUnsent)
{
    // Once the answers not yet sent reach the bound, those the socket still holds unsent counted with
    // them, a session answers nothing more, however much arrives; as its owner sends, it goes on where
    // it stopped, in order. A turn (a Feed, a Resume or a FinishLogin) gives at most its share of
    // answers, and the next goes on where it stopped.
    constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    struct TCase {
        const char* Name;
        std::size_t Bound, SocketUnsent, Share;
    };
    const TCase cases[] = {
        {"the bound reached by the answers in the session", 32, 0, kNone},
        {"the bound reached with what the socket holds unsent", 64 * 1024, 64 * 1024 - 32, kNone},
        {"a turn's share given", kNone, 0, 32},
    };
    const std::size_t longest = KakariAnswer().size();
    for (const TCase& k : cases) {
        SCOPED_TRACE(k.Name);
        TServerConfig config;
        config.MaxUnsentOutput = k.Bound;
        TSession session(*tree, &accounts, config, nullptr, "test");
        session.SocketUnsent = k.SocketUnsent;   // and the socket sends none of it meanwhile
        session.TurnShare = k.Share;
        // One turn, which may give answers until they reach the bound or the share, and then one more.
        auto turn = [&](auto&& step) {
            const std::size_t waiting = session.Unsent() + session.SocketUnsent;
            const std::size_t room = waiting >= k.Bound ? 0 : std::min(k.Bound - waiting, k.Share);
            const std::size_t before = session.Out.size();
            step();
            EXPECT_LE(session.Out.size() - before, room ? room - 1 + longest : 0)
                << "answer bytes of one turn, with " << waiting << " bytes unsent before it";
        };
        turn([&] { session.Feed(Script()); });
        ASSERT_TRUE(session.Held());
        turn([&] { session.Feed(FrameCommand("NOP")); });
        int rounds = 0;
        while (session.Held() || session.Waiting()) {
            TSession::TCheck check;
            if (session.TakeCheck(check))
                turn([&] {
                    session.FinishLogin(TAccounts::Verify(check.Record, check.Password) ? TSession::TCheckResult::Ok
                                                                                        : TSession::TCheckResult::WrongPassword);
                });
            session.OutSent = session.Out.size();   // sent, and kept here to be compared
            turn([&] { session.Resume(); });
            ASSERT_LT(++rounds, 100);
        }
        EXPECT_GT(rounds, 3);
        EXPECT_SAME_TEXT(session.Out, ScriptAnswers() + "+NOERROR\n+NOP\n-0\n");
    }
}

TEST_F(ProtocolTest, LoginForms)
{
    struct Case {
        const char* name;
        TServerConfig config;
        std::string login;
        std::string answer;
    };
    TServerConfig maintenance, busy;
    maintenance.Maintenance = true;
    busy.Busy = true;
    const std::vector<Case> cases = {
        {"success", {}, Login("taro", "secret"), kLoginOk},
        {"wrong password", {}, Login("taro", "Secret"), "+ERROR\n+LOGIN\n-1\n"},
        {"unknown account is a guest", {}, Login("hanako", "x"), "+ERROR\n+LOGIN\n-5\n"},
        {"maintenance", maintenance, Login("taro", "secret"), "+ERROR\n+LOGIN\n-12\n"},
        {"busy", busy, Login("taro", "secret"), "+ERROR\n+LOGIN\n-7\n"},
        {"too few fields", {}, FrameFields({"LOGIN", "taro", "secret"}), "+ERROR\n+LOGIN\n-2\n"},
    };
    for (const Case& k : cases) {
        TRunningServer server(*tree, &accounts, k.config);
        TTestClient c(server.Port());
        c.Send(k.login);
        EXPECT_SAME_TEXT(c.ReadAnswers(1), k.answer) << k.name;
    }

    // After a refused password nothing but NOP is answered; a later login may succeed.
    TRunningServer server(*tree, &accounts);
    TTestClient c(server.Port());
    c.Send(Login("taro", "wrong") + FrameFields({"GETTACTICSNODE", "1"}) + FrameFields({"NOP"}) + Login("taro", "secret") +
           FrameFields({"GETTACTICSNODE", "8"}));
    EXPECT_SAME_TEXT(c.ReadAnswers(5), "+ERROR\n+LOGIN\n-1\n+ERROR\n+GETTACTICSNODE\n-4\n+NOERROR\n+NOP\n-0\n" + kLoginOk +
                                    "+NOERROR\n+GETTACTICSNODE\n+1,4\n+2\n+" + SJ("白手抜き") +
                                    "\n+\n+0\n+0,4\n+0,3\n-0,2\n");
    for (const std::string& line : server.Log())
        EXPECT_EQ(line.find("secret"), std::string::npos) << line;
}

TEST_F(ProtocolTest, RefusalsReadAsTheClientReadsThem)
{
    // The client splits an answer into items (each line with its marker) and compares item 3 exactly
    // with "-12", "-7" and "-5"; item 5 "-6" would also mean a guest.
    TServerConfig maintenance, busy;
    maintenance.Maintenance = true;
    busy.Busy = true;
    const struct {
        const char* name;
        TServerConfig config;
        std::string login;
        std::string code;
    } cases[] = {
        {"maintenance", maintenance, Login("taro", "secret"), "-12"},
        {"busy", busy, Login("taro", "secret"), "-7"},
        {"guest", {}, Login("hanako", "x"), "-5"},
        {"wrong password", {}, Login("taro", "wrong"), "-1"},
    };
    for (const auto& k : cases) {
        TRunningServer server(*tree, &accounts, k.config);
        TTestClient c(server.Port());
        c.Send(k.login);
        TArgv items = AnswerItems(c.ReadAnswers(1));
        EXPECT_EQ(items.GetArg(1), "+ERROR") << k.name;
        EXPECT_EQ(items.GetArg(2), "+LOGIN") << k.name;
        EXPECT_EQ(items.GetArg(3), k.code) << k.name;
        EXPECT_EQ(items.GetArg(5), "") << k.name;
    }
    // No answer of any kind carries the code's own minus sign after the frame's.
    TRunningServer server(*tree, &accounts);
    TTestClient c(server.Port());
    c.Send(Script());
    for (const std::string& line : MessageLines(c.ReadAnswers(kScriptAnswers)))
        EXPECT_NE(line.substr(0, 2), "--") << line;
}

TEST_F(ProtocolTest, GuestSearchesOnlyTheOpenPart)
{
    TRunningServer server(*tree, &accounts);
    TTestClient c(server.Port());
    c.Send(Login("guest", "") + FrameFields({"SEARCHNODE", "PD,", "1"}) + FrameFields({"SEARCHNODE", "QD,", "1"}) +
           FrameFields({"GETTACTICSNODE", "3"}) + FrameFields({"GETTACTICSNODE", "9"}));
    EXPECT_EQ(c.ReadAnswers(5), "+ERROR\n+LOGIN\n-5\n"
                                "+NOERROR\n+SEARCHNODE\n+0\n+2\n-0\n"
                                "+NOERROR\n+SEARCHNODE\n-0\n" +
                                    KakariAnswer() + "+ERROR\n+GETTACTICSNODE\n-10\n");
}

TEST_F(ProtocolTest, MalformedAndOverLongMessagesAreRefusedAndTheConnectionGoesOn)
{
    TRunningServer server(*tree, &accounts);
    TTestClient c(server.Port());
    std::string huge = "+SEARCHNODE\n+" + std::string(70 * 1024, 'A') + "\n-0\n";
    // A line without its marker (an empty line too) spoils the message it stands in: refused as one.
    c.Send(Login("taro", "secret") + huge + "no marker\n" + "\n" + FrameFields({"SEARCHNODE", "PDX,", "1"}) +
           FrameFields({"SEARCHNODE", "PDX,", "1"}) + "+SEARCHNODE\n\n-1\n" + FrameFields({"SEARCHNODE", "PD,", "2"}) +
           FrameFields({"SEARCHNODE", "PD,"}) + FrameFields({"GETTACTICSNODE", "x"}) + FrameFields({"NOP"}) +
           "+NOP\r\n-\r\n");
    EXPECT_EQ(c.ReadAnswers(10), kLoginOk + "+ERROR\n+SEARCHNODE\n-3\n"
                                           "+ERROR\n+\n-2\n"
                                           "+ERROR\n+SEARCHNODE\n-2\n"
                                           "+ERROR\n+SEARCHNODE\n-2\n"
                                           "+ERROR\n+SEARCHNODE\n-2\n"
                                           "+ERROR\n+SEARCHNODE\n-2\n"
                                           "+ERROR\n+GETTACTICSNODE\n-10\n"
                                           "+NOERROR\n+NOP\n-0\n"
                                           "+ERROR\n+NOP\n-9\n");   // CR LF line ends: an unknown command "NOP\r"
    // An over-long message with no end at all is dropped as it arrives; other clients are served meanwhile.
    TTestClient flood(server.Port());
    flood.Send("+LOGIN\n+" + std::string(256 * 1024, 'x'));
    TTestClient other(server.Port());
    other.Send(FrameFields({"NOP"}));
    EXPECT_EQ(other.ReadAnswers(1), "+NOERROR\n+NOP\n-0\n");
}

TEST_F(ProtocolTest, VanishingAndHalfClosingClientsDisturbNoOne)
{
    accounts.Set("jiro", "slow", 300000);
    TRunningServer server(*tree, &accounts);
    TTestClient steady(server.Port());
    steady.Send(Login("taro", "secret"));
    EXPECT_EQ(steady.ReadAnswers(1), kLoginOk);
    {
        TTestClient gone(server.Port());
        gone.Send("+SEARCHNODE\n+PD");   // half a message, then the client vanishes
    }
    {
        TTestClient gone(server.Port());
        gone.Send(Login("taro", "secret"));   // leaves while its password is being checked
    }
    // A client that sends its requests and closes its sending side still gets every answer.
    TTestClient half(server.Port());
    half.Send(FrameFields({"NOP"}) + Login("guest", "") + FrameFields({"SEARCHNODE", "PD,QF", "0"}));
    half.ShutdownWrite();
    EXPECT_EQ(half.ReadAnswers(3), "+NOERROR\n+NOP\n-0\n+ERROR\n+LOGIN\n-5\n+NOERROR\n+SEARCHNODE\n+0\n+3\n-0\n");
    EXPECT_TRUE(half.WaitClosed());
    // Except a login still waiting for its password check (a slow one here, so it cannot end first): the
    // server cannot tell such a client from one that has gone, so the check is dropped; what came before
    // it is answered, then the connection ends.
    TTestClient left(server.Port());
    left.Send(FrameFields({"NOP"}) + Login("jiro", "slow") + FrameFields({"NOP"}));
    left.ShutdownWrite();
    EXPECT_EQ(left.ReadAnswers(1), "+NOERROR\n+NOP\n-0\n");
    EXPECT_TRUE(left.WaitClosed());
    EXPECT_EQ(left.ReadAnswers(1, 100).substr(0, 7), "TIMEOUT");

    steady.Send(FrameFields({"SEARCHNODE", "PD,QF", "0"}));
    EXPECT_EQ(steady.ReadAnswers(1), "+NOERROR\n+SEARCHNODE\n+0\n+3\n-0\n");
}

TEST_F(ProtocolTest, HundredsOfClientsAtOnce)
{
    TRunningServer server(*tree, &accounts);
    constexpr int kClients = 300;
    std::vector<std::unique_ptr<TTestClient>> clients;
    for (int i = 0; i < kClients; ++i) {
        clients.push_back(std::make_unique<TTestClient>(server.Port()));
        ASSERT_TRUE(clients.back()->Connected()) << i;
    }
    // Guests (no password check) pipelining a search and a node request each.
    for (int i = 0; i < kClients; ++i)
        clients[i]->Send(Login("guest" + std::to_string(i), "") + FrameFields({"SEARCHNODE", "PD,QF", "0"}) +
                         FrameFields({"GETTACTICSNODE", "3"}));
    const std::string want = "+ERROR\n+LOGIN\n-5\n+NOERROR\n+SEARCHNODE\n+0\n+3\n-0\n" + KakariAnswer();
    int ok = 0;
    for (int i = 0; i < kClients; ++i)
        ok += clients[i]->ReadAnswers(3) == want;
    EXPECT_EQ(ok, kClients);
    clients.clear();
    // Every connection is logged with one line when it ends.
    for (int tries = 0; tries < 3000 && server.Server().ClientCount() > 0; ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(server.Server().ClientCount(), 0);
    EXPECT_EQ(server.Log().size(), static_cast<std::size_t>(kClients));
}
