// The line protocol: framing commands, cutting a byte stream into messages wherever it was cut into
// pieces, over-long messages, and the items of an answer as the client reads them.
#include "common/LineProtocol.h"
#include "support/TextCompare.h"

#include <gtest/gtest.h>

namespace {

// Messages fed in the given pieces; each Next after each piece.
std::vector<TMessageReader::TMessage> ReadPieces(TMessageReader& r, const std::vector<std::string>& pieces)
{
    std::vector<TMessageReader::TMessage> out;
    TMessageReader::TMessage m;
    for (const std::string& p : pieces) {
        r.Feed(p);
        while (r.Next(m))
            out.push_back(m);
    }
    return out;
}

std::vector<std::string> Texts(const std::vector<TMessageReader::TMessage>& messages)
{
    std::vector<std::string> t;
    for (const auto& m : messages)
        t.push_back((m.Cut ? "CUT:" : "") + m.Text);
    return t;
}

// Answers with a "-" inside a line, a line that begins "+-", empty fields, a CR, a one-line message.
const std::vector<std::string> kMessages = {
    "+NOERROR\n+LOGIN\n-0\n",
    "+NOERROR\n+GETTACTICSNODE\n+1,4\n+2\n+a-b\n+\n+-1\n-0,2\n",
    "-NOP\n",
    "+x\r\n+\n-\r\n",
    "+ERROR\n+LOGIN\n-5\n",
};

std::string Joined(const std::vector<std::string>& parts)
{
    std::string s;
    for (const auto& p : parts)
        s += p;
    return s;
}

} // namespace

TEST(LineProtocol, FramesCommandsAsTheClientSplitsThem)
{
    const struct {
        std::string command, wire;
    } cases[] = {
        {"NOP", "-NOP\n"},
        {"GETTACTICSNODE;12", "+GETTACTICSNODE\n-12\n"},
        {"LOGIN;taro;pw;100", "+LOGIN\n+taro\n+pw\n-100\n"},
        {"SEARCHNODE;PD,QF;0", "+SEARCHNODE\n+PD,QF\n-0\n"},
        {"", "-\n"},
        {"a;;b;", "+a\n+\n+b\n-\n"},
        {"\x95\x5C;x", "+\x95\x5C\n-x\n"},   // 表 keeps its second byte
    };
    for (const auto& c : cases)
        EXPECT_EQ(FrameCommand(c.command), c.wire) << c.command;
    EXPECT_EQ(FrameFields({}), "");
    EXPECT_EQ(FrameFields({"ERROR", "LOGIN", "5"}), "+ERROR\n+LOGIN\n-5\n");

    // At most 256 fields: the 256th keeps the rest, ";" included.
    std::string many;
    for (int i = 1; i <= 300; ++i)
        many += (i > 1 ? ";" : "") + std::to_string(i);
    std::vector<std::string> f = CommandFields(many);
    ASSERT_EQ(f.size(), 256u);
    EXPECT_EQ(f[254], "255");
    EXPECT_EQ(f[255].substr(0, 8), "256;257;");
    std::vector<std::string> lines = MessageLines(FrameCommand(many));
    ASSERT_EQ(lines.size(), 256u);
    EXPECT_EQ(lines[0], "+1");
    EXPECT_EQ(lines[255], "-" + f[255]);
}

TEST(LineProtocol, MessagesComeOutWholeWhereverTheStreamIsCut)
{
    const std::string stream = Joined(kMessages);
    // Named cuts first: they are where a reader that looks at each piece on its own goes wrong.
    const struct {
        const char* what;
        std::vector<std::string> pieces;
    } named[] = {
        {"a piece starts inside a line with \"-\"", {stream.substr(0, stream.find("-b")), stream.substr(stream.find("-b"))}},
        {"a piece ends right after the last line's \"-\"", {stream.substr(0, 17), stream.substr(17)}},
        {"a piece ends right after an LF", {stream.substr(0, 19), stream.substr(19)}},
        {"a piece ends just before the last line's LF", {stream.substr(0, 18), stream.substr(18)}},
        {"everything at once", {stream}},
    };
    ASSERT_EQ(stream.substr(16, 3), "-0\n");
    for (const auto& n : named) {
        TMessageReader r(1024);
        EXPECT_EQ(Texts(ReadPieces(r, n.pieces)), kMessages) << n.what;
        EXPECT_TRUE(r.Pending().empty()) << n.what;
    }

    // Every cut into three pieces (two split points, either maybe empty), and one byte at a time.
    for (std::size_t i = 0; i <= stream.size(); ++i)
        for (std::size_t j = i; j <= stream.size(); ++j) {
            TMessageReader r(1024);
            auto got = ReadPieces(r, {stream.substr(0, i), stream.substr(i, j - i), stream.substr(j)});
            ASSERT_EQ(Texts(got), kMessages) << "cut at " << i << " and " << j;
        }
    std::vector<std::string> bytes;
    for (char c : stream)
        bytes.emplace_back(1, c);
    TMessageReader r(1024);
    EXPECT_SAME_TEXT(Texts(ReadPieces(r, bytes)), kMessages);
}

TEST(LineProtocol, PendingHoldsTheUnfinishedMessage)
{
    TMessageReader r(1024);
    TMessageReader::TMessage m;
    r.Feed("-NOP\n+NOERROR\n+LO");
    ASSERT_TRUE(r.Next(m));
    EXPECT_SAME_TEXT(m.Text, "-NOP\n");
    EXPECT_FALSE(r.Next(m));
    EXPECT_EQ(r.Pending(), "+NOERROR\n+LO");
    r.Feed("GIN\n-");
    EXPECT_FALSE(r.Next(m));
    EXPECT_EQ(r.Pending(), "+NOERROR\n+LOGIN\n-");
    r.Clear();
    EXPECT_EQ(r.Pending(), "");
    r.Feed("0\n-NOP\n");   // after Clear the old half answer is gone
    ASSERT_TRUE(r.Next(m));
    EXPECT_SAME_TEXT(m.Text, "0\n-NOP\n");
}

TEST(LineProtocol, OverLongMessagesAreCutAndTheStreamGoesOn)
{
    // Limit 16: "+ERROR\n+LOGIN\n-5\n" is 17 bytes, "+ERROR\n+LOGIN\n-\n" 16.
    const std::string exact = "+ERROR\n+LOGIN\n-\n";
    const std::string over = "+ERROR\n+LOGIN\n-5\n";
    const std::string longLine = "+" + std::string(40, 'x') + "\n-y\n";
    const std::string longLast = "+A\n+B\n-" + std::string(40, 'z') + "\n";
    const std::string stream = exact + over + "-NOP\n" + longLine + longLast + "-NOP\n";
    const std::vector<std::string> want = {exact, "CUT:+ERROR\n+LOGIN\n", "-NOP\n", "CUT:", "CUT:+A\n+B\n", "-NOP\n"};
    const std::vector<std::size_t> sizes = {16, 17, 5, longLine.size(), longLast.size(), 5};

    for (std::size_t i = 0; i <= stream.size(); ++i)
        for (std::size_t j = i; j <= stream.size(); ++j) {
            TMessageReader r(16);
            auto got = ReadPieces(r, {stream.substr(0, i), stream.substr(i, j - i), stream.substr(j)});
            ASSERT_EQ(Texts(got), want) << "cut at " << i << " and " << j;
            for (std::size_t k = 0; k < got.size(); ++k)
                ASSERT_EQ(got[k].Size, sizes[k]) << k;
        }

    // A message that never ends is dropped as it comes: the reader keeps no more than the limit.
    TMessageReader r(16);
    TMessageReader::TMessage m;
    r.Feed("+LOGIN\n+");
    for (int i = 0; i < 1000; ++i) {
        r.Feed(std::string(1000, 'x'));
        EXPECT_FALSE(r.Next(m));
        ASSERT_LE(r.Pending().size(), 16u);
    }
    EXPECT_EQ(r.Pending(), "+LOGIN\n");
    r.Feed("\n-100\n-NOP\n");
    ASSERT_TRUE(r.Next(m));
    EXPECT_TRUE(m.Cut);
    EXPECT_SAME_TEXT(m.Text, "+LOGIN\n");
    EXPECT_EQ(m.Size, 7u + 1 + 1000000 + 1 + 5);
    ASSERT_TRUE(r.Next(m));
    EXPECT_FALSE(m.Cut);
    EXPECT_SAME_TEXT(m.Text, "-NOP\n");
}

TEST(LineProtocol, AnswerItemsAsTheClientReadsThem)
{
    // A received answer: LF-ended lines; the last item is the empty text after the last LF.
    TArgv a = AnswerItems("+ERROR\n+LOGIN\n-12\n");
    EXPECT_EQ(a.FCount, 4);
    EXPECT_EQ(a.GetArg(0), "+ERROR\t+LOGIN\t-12\t");
    EXPECT_EQ(a.GetArg(1), "+ERROR");
    EXPECT_EQ(a.GetArg(2), "+LOGIN");
    EXPECT_EQ(a.GetArg(3), "-12");
    EXPECT_EQ(a.GetArg(4), "");
    EXPECT_EQ(a.GetArg(5), "");
    // A stored answer: the same lines joined by TAB, no end.
    TArgv s = AnswerItems("+NOERROR\t+SEARCHNODE\t+0\t+2\t-12");
    EXPECT_EQ(s.FCount, 5);
    EXPECT_EQ(s.GetArg(4), "+2");
    EXPECT_EQ(s.GetArg(5), "-12");
    EXPECT_EQ(s.GetArg(6), "");
    // At most 256 items: the 256th keeps the rest.
    std::vector<std::string> fields;
    for (int i = 1; i <= 300; ++i)
        fields.push_back(std::to_string(i));
    TArgv big = AnswerItems(FrameFields(fields));
    EXPECT_EQ(big.FCount, 256);
    EXPECT_EQ(big.GetArg(255), "+255");
    EXPECT_EQ(big.GetArg(256).substr(0, 10), "+256\t+257\t");
    EXPECT_EQ(big.GetArg(257), "");

    EXPECT_SAME_TEXT(MessageLines("+a\n-b\n"), (std::vector<std::string>{"+a", "-b"}));
    EXPECT_SAME_TEXT(MessageLines("+a\r\n-"), (std::vector<std::string>{"+a\r", "-"}));
    EXPECT_TRUE(MessageLines("").empty());
}
