// The answer framing every reader of the line protocol shares (common/LineProtocol: TMessageReader): the
// client cuts the server's answers with it, the server the client's commands. Any byte stream, whole, in
// pieces or byte by byte, gives the same messages as a plain model: a message ends with its first
// complete line that begins with "-"; one longer than the limit comes out once, cut to its first whole
// lines that fit.
#include "fuzz/FuzzSupport.h"

#include "common/LineProtocol.h"

#include <string>
#include <vector>

namespace {

struct TOut {
    std::string Text;
    bool Cut = false;
    std::size_t Size = 0;
    bool operator==(const TOut&) const = default;
};

// The first whole lines of text that fit in max bytes.
std::string Fitting(const std::string& text, std::size_t max)
{
    std::size_t end = 0;
    for (std::size_t lf = text.find('\n'); lf != std::string::npos && lf + 1 <= max; lf = text.find('\n', lf + 1))
        end = lf + 1;
    return text.substr(0, end);
}

std::vector<TOut> Model(const std::string& stream, std::size_t max, std::string& pending)
{
    std::vector<TOut> out;
    std::string message;
    std::size_t pos = 0;
    for (std::size_t lf = stream.find('\n'); lf != std::string::npos; lf = stream.find('\n', pos)) {
        const std::string line = stream.substr(pos, lf + 1 - pos);
        message += line;
        pos = lf + 1;
        if (line[0] == '-') {
            TOut m;
            m.Size = message.size();
            m.Cut = message.size() > max;
            m.Text = m.Cut ? Fitting(message, max) : message;
            out.push_back(m);
            message.clear();
        }
    }
    message += stream.substr(pos);
    pending = message.size() > max ? Fitting(message, max) : message;
    return out;
}

std::vector<TOut> Drain(TMessageReader& reader)
{
    std::vector<TOut> out;
    TMessageReader::TMessage m;
    while (reader.Next(m))
        out.push_back({m.Text, m.Cut, m.Size});
    return out;
}

void Check(const std::string& stream, std::size_t max, const std::vector<std::size_t>& cuts)
{
    std::string pending;
    const std::vector<TOut> model = Model(stream, max, pending);

    TMessageReader whole(max);
    whole.Feed(stream);
    FUZZ_CHECK(Drain(whole) == model);
    FUZZ_CHECK(whole.Pending() == pending);

    TMessageReader pieces(max);
    std::vector<TOut> got;
    std::size_t pos = 0;
    for (std::size_t i = 0; pos < stream.size(); ++i) {
        const std::size_t n = cuts.empty() ? 7 : cuts[i % cuts.size()];
        pieces.Feed(std::string_view(stream).substr(pos, n));
        pos += n;
        for (TOut& m : Drain(pieces))
            got.push_back(std::move(m));
    }
    FUZZ_CHECK(got == model);
    FUZZ_CHECK(pieces.Pending() == pending);

    TMessageReader bytes(max);
    got.clear();
    for (char c : stream) {
        bytes.Feed(&c, 1);
        for (TOut& m : Drain(bytes))
            got.push_back(std::move(m));
    }
    FUZZ_CHECK(got == model);
    FUZZ_CHECK(bytes.Pending() == pending);

    // A new connection forgets everything.
    bytes.Clear();
    FUZZ_CHECK(bytes.Pending().empty());
    TMessageReader::TMessage m;
    FUZZ_CHECK(!bytes.Next(m));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    kovfuzz::TInput in(data, size);
    static const std::size_t kLimits[] = {1u << 20, 64 * 1024, 0, 1, 2, 8, 16, 40};
    std::size_t max = kLimits[in.Below(8)];
    std::vector<std::size_t> cuts;
    for (unsigned n = in.Below(8); n > 0; --n)
        cuts.push_back(1 + in.Below(32));
    Check(in.Rest(), max, cuts);
    return 0;
}
