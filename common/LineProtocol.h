#pragma once
// The joseki server's line protocol, shared by the server, the client, the batch tool and the tests.
//
// A message (a command or an answer) is a run of lines, each ended by LF alone: "+" begins every line
// but the last, "-" begins the last. One field travels per line, so "f1;f2;f3" goes as
// "+f1\n+f2\n-f3\n" and a one-field command "NOP" as "-NOP\n". A CR is an ordinary byte of its line.
#include "common/ArgEx.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The fields of a command: split at every ";" as TArgv(";;") splits, at most 256, the 256th keeping
// the rest ";" included. The empty command is one empty field.
std::vector<std::string> CommandFields(const std::string& command);

// The wire text of a message of these fields: "+field\n" for each but the last, "-field\n" for the
// last. No fields, no text.
std::string FrameFields(const std::vector<std::string>& fields);

// FrameFields(CommandFields(command)).
std::string FrameCommand(const std::string& command);

// The items of an answer as the client reads them. The answer is a received message (LF-ended lines)
// or a stored answer (its lines joined by TAB); every LF becomes a TAB and the text is split at TAB
// as TArgv("\t\t") splits: item i is line i with its "+" or "-", item 0 the whole text (TAB-joined),
// at most 256 items (the 256th keeps the rest), items past the last read as empty. A received answer
// ends with LF, so its last item is the empty text after that line end.
TArgv AnswerItems(const std::string& answer);

// The lines of a message without their LFs ("+a\n-b\n" gives "+a", "-b"). A text that does not end
// in LF gives its unfinished last line too.
std::vector<std::string> MessageLines(const std::string& message);

// Cuts a byte stream into complete messages, whatever pieces it arrives in. A message ends with the
// first complete (LF-ended) line that begins with "-"; a "-" inside a line, or a piece that starts
// or ends anywhere, does not matter.
//
// A message longer than the limit is never kept whole: its bytes are dropped as they arrive up to its
// end, and it is handed out once, at that end, as a cut message holding only its first complete lines
// that fit in the limit. So every message sent gives exactly one message out, in order, and the
// reader never holds much more than the limit for an unfinished message.
class TMessageReader {
public:
    struct TMessage {
        std::string Text;       // LF-ended lines, the last beginning with "-"; for a cut message only
                                // its first complete lines that fit in the limit (maybe none)
        bool Cut = false;       // longer than the limit: the rest was dropped
        std::size_t Size = 0;   // bytes of the whole message as it arrived
    };

    explicit TMessageReader(std::size_t maxMessage);

    // Adds received bytes.
    void Feed(std::string_view bytes);
    void Feed(const char* data, std::size_t size) { Feed(std::string_view(data, size)); }

    // Takes the oldest complete message; false when none is complete yet.
    bool Next(TMessage& message);

    // After Next gave false: the bytes received of the unfinished message (for a log); for a message
    // being cut, the lines kept of it.
    std::string_view Pending() const;

    // Forgets everything received (a new connection).
    void Clear();

    std::size_t MaxMessage() const { return FMax; }

private:
    std::size_t FMax;
    std::string FBuf;
    std::size_t FPos = 0;         // the unfinished message begins here; bytes before it are taken
    std::size_t FLineStart = 0;   // the current line begins here
    std::size_t FScan = 0;        // bytes before this are scanned
    // A message being cut.
    bool FDropping = false;
    bool FDropAtLineStart = false;
    bool FDropLastLine = false;   // the dropped line being read began with "-"
    std::string FHead;
    std::size_t FDropSize = 0;
};
