/*
 * Frames commands into "+"/"-" lines and cuts received byte streams back into messages.
 * TMessageReader keeps one buffer and three offsets (message start, line start, scan point) that
 * only grow until Feed compacts them. Next scans on from FScan for LF. When a message outgrows the
 * limit, Next switches to dropping, counting and discarding bytes until a line starting with "-"
 * ends it.
 */
#include "common/LineProtocol.h"

#include <algorithm>
#include <cstring>

std::vector<std::string> CommandFields(const std::string& command)
{
    TArgv argv(";;");
    argv.SetArg(0, command);
    std::vector<std::string> fields;
    fields.reserve(static_cast<std::size_t>(argv.FCount));
    for (int i = 1; i <= argv.FCount; ++i)
        fields.push_back(argv.GetArg(i));
    return fields;
}

std::string FrameFields(const std::vector<std::string>& fields)
{
    // Each field needs two more bytes, its "+" or "-" and its LF, so the reserve is exact.
    std::size_t size = 0;
    for (const std::string& f : fields)
        size += f.size() + 2;
    std::string out;
    out.reserve(size);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        out += i + 1 < fields.size() ? '+' : '-';
        out += fields[i];
        out += '\n';
    }
    return out;
}

std::string FrameCommand(const std::string& command) { return FrameFields(CommandFields(command)); }

TArgv AnswerItems(const std::string& answer)
{
    std::string text = answer;
    std::replace(text.begin(), text.end(), '\n', '\t');
    TArgv items("\t\t");
    items.SetArg(0, text);
    return items;
}

std::vector<std::string> MessageLines(const std::string& message)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < message.size()) {
        std::size_t lf = message.find('\n', start);
        if (lf == std::string::npos) {
            lines.push_back(message.substr(start));
            break;
        }
        lines.push_back(message.substr(start, lf - start));
        start = lf + 1;
    }
    return lines;
}

TMessageReader::TMessageReader(std::size_t maxMessage) : FMax(maxMessage) {}

void TMessageReader::Clear()
{
    FBuf.clear();
    FPos = FLineStart = FScan = 0;
    FDropping = false;
    FHead.clear();
    FDropSize = 0;
}

void TMessageReader::Feed(std::string_view bytes)
{
    // Taken bytes go once they are at least as many as the bytes kept, so each byte is moved a bounded
    // number of times however the stream is cut.
    if (FPos > 0 && FPos >= FBuf.size() - FPos) {
        FBuf.erase(0, FPos);
        FScan -= FPos;
        FLineStart -= FPos;
        FPos = 0;
    }
    FBuf.append(bytes.data(), bytes.size());
}

bool TMessageReader::Next(TMessage& message)
{
    const char* data = FBuf.data();
    const std::size_t size = FBuf.size();
    while (FScan < size) {
        const void* lf = std::memchr(data + FScan, '\n', size - FScan);
        // stop is one past the LF, or the buffer's end when no LF has arrived yet.
        const std::size_t stop = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - data) + 1 : size;

        if (FDropping) {
            if (FDropAtLineStart) {
                // Only the first byte of each dropped line decides whether it ends the message;
                // later pieces of the same line must not test it again.
                FDropLastLine = data[FScan] == '-';
                FDropAtLineStart = false;
            }
            FDropSize += stop - FScan;
            // Moving FPos along releases the dropped bytes at once, so the next Feed can erase
            // them.
            FScan = FPos = FLineStart = stop;
            if (!lf)
                return false;
            FDropAtLineStart = true;
            if (FDropLastLine) {
                message.Text = std::move(FHead);
                message.Cut = true;
                message.Size = FDropSize;
                FHead.clear();
                FDropping = false;
                return true;
            }
            continue;
        }

        // The test also runs without an LF, so an unfinished line already past the limit starts
        // dropping at once. Example: limit 10, "+abcd\n-efghijk\n": at the second LF 15 > 10, so
        // FHead keeps "+abcd\n" and FDropSize starts at 6. The dropped "-" line then ends the
        // message, which is cut with Size 15.
        if (stop - FPos > FMax) {
            // Too long: keep the complete lines that fit, drop the rest from the current line on. The
            // current line has at least one byte here, so its first byte is known.
            FHead.assign(FBuf, FPos, FLineStart - FPos);
            FDropSize = FLineStart - FPos;
            FDropping = true;
            FDropAtLineStart = true;
            FScan = FPos = FLineStart;
            continue;
        }
        FScan = stop;
        if (!lf)
            return false;
        const bool last = data[FLineStart] == '-';
        FLineStart = stop;
        if (last) {
            message.Text.assign(FBuf, FPos, stop - FPos);
            message.Cut = false;
            message.Size = stop - FPos;
            FPos = stop;
            return true;
        }
    }
    return false;
}

std::string_view TMessageReader::Pending() const
{
    if (FDropping)
        return FHead;
    return std::string_view(FBuf).substr(FPos);
}
