#pragma once
// The joseki index: named categories, each an ordered list of entries (a move sequence, the part of the
// board to show and, optionally, the server's stored answer for the final position), and its file.
//
// The file is code page 932 text, one section per entry:
//   [category]            the category name, repeated for every entry of the category
//   9,1,19,11             the board region: Left, Top, Right, Bottom in board points, inclusive
//   +NOERROR<TAB>...      the stored answer (its lines joined by TAB), or an empty line
//   Board=PDDP,CC         the board-state string after the whole sequence, recomputed on every save
//   CC,W1,0,0             one move line per set-up entry, then one per move number 1..last
// A category without entries is a bare header line. The writer ends every line with CR LF; the reader
// also takes a lone LF or CR. The whole file may be scrambled (a plain file begins with "[").
#include "board/model/movelist.h"
#include "common/ObjStrList.h"
#include "platform/core/Exception.h"
#include "platform/core/StringList.h"
#include "platform/core/Types.h"

#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class TMngMove;

// A category name that the index file could not carry: it would not read back as the same category.
class EIndexNameError : public Exception {
public:
    using Exception::Exception;
};

// Empty when Name is a category name the index file carries and reads back as it is; otherwise the
// message (code page 932) that says which character is in the way. A header line is "[" + name + "]"
// and reads back only when its first "]" byte is its last byte, the name ends at its first ":", and a
// line ends at CR or LF: so a name must not hold the byte "]" (0x5D, also the second byte of characters
// such as ゾ, 転 and 江), ":", CR or LF. The empty name is no name at all.
std::string CategoryNameError(std::string_view Name);

// A stored answer that the index file could not carry: it would not read back as the same answer.
class EIndexReplyError : public Exception {
public:
    using Exception::Exception;
};

// Empty when Reply is a stored answer the index file carries and reads back as it is (the empty text, no
// answer at all, included); otherwise the message (code page 932) that says what is in the way. The
// reader takes the line after the region as the stored answer only when it holds a "+" and a "-", a line
// ends at CR or LF, and a line that begins with "[" and whose first "]" byte is its last byte is a section
// header: so an answer must hold both markers, no CR or LF, and must not have the header's shape.
std::string StoredAnswerError(std::string_view Reply);

// The region of a new entry and of the index window's boards: columns 9..19, rows 1..11.
constexpr TRect DefaultIndexRegion{9, 1, 19, 11};

// The largest move number the index keeps. The writer gives every number up to an entry's last its own
// line, so a short file whose moves carry huge numbers would save as a huge one; no real sequence comes
// near this (a board has 361 points, and the longest games run a little over 400 moves). A file with a
// move numbered above it loads without that move and with LoadIncomplete set, so it is never saved over;
// an index holding one (put there by code, not by a file) is refused by SaveToFile.
constexpr int MaxIndexMoveNo = 1000;

// One entry. It has no name of its own: a category and a position in it identify it.
class TIndexListItem {
public:
    TIndexListItem() = default;
    TIndexListItem(const TIndexListItem&) = delete;
    TIndexListItem& operator=(const TIndexListItem&) = delete;

    TMoveList FMoves;                     // set-up entries, then numbered moves ascending
    TRect FRegion = DefaultIndexRegion;   // board points, bounds inclusive; clamped by the board, not here
    std::string FReply;                   // stored answer, lines joined by TAB; empty when none. One
                                          // that would not read back (StoredAnswerError) is refused by
                                          // the save
    // The "Board=" text as read from the file; empty for an entry not read from a file or whose line was
    // not recognised. Never recomputed in memory: it changes only when the index is saved and read again.
    std::string FBoardText;
};

// One category: its entries in file order, owned.
class TIndexList : public TObjStrListItem {
public:
    TIndexList() = default;
    ~TIndexList() override;

    int Count() const { return static_cast<int>(FItems.size()); }
    // nullptr when Index is out of range.
    TIndexListItem* GetItem(int Index) const;
    // Appends an empty entry with the default region and returns it.
    TIndexListItem* AddEntry();
    // Removes and frees one entry; EListError (nothing removed) when Index is out of range.
    void Delete(int Index);

    // Reads the lines of one entry section (those between its header and the next header) and appends
    // the entry; nothing for no lines. The region, stored-answer and "Board=" lines it recognises are
    // deleted from Lines. A section that ends after its region line, or after its region and stored
    // answer, raises EListError after the category is made.
    void LoadEntry(TStringList& Lines);
    // Appends the sections of this category, headed by Name, to Lines.
    void SaveToStrings(const std::string& Name, TStringList& Lines) const;

private:
    friend class TIndexManager;
    // False when a line of the section was left out that a save would not write again (see
    // TIndexManager::LoadIncomplete); the entry is appended all the same.
    bool LoadEntryLines(const std::vector<std::string_view>& Lines);
    template <class Sink>
    void WriteSections(const std::string& Name, TMngMove& Scratch, Sink&& sink) const;

    std::vector<std::unique_ptr<TIndexListItem>> FItems;
};

// One index: its categories in order of first appearance, names matched without regard to the case of
// ASCII letters (never folding the second byte of a double-byte character), each owning its entries.
class TIndexManager {
public:
    TIndexManager();
    TIndexManager(const TIndexManager&) = delete;
    TIndexManager& operator=(const TIndexManager&) = delete;
    virtual ~TIndexManager();

    // Removes and frees every category and entry.
    void Clear();

    // Reads an index file, plain or scrambled. A missing file keeps the index as it is; otherwise the
    // index is cleared first, and an empty file leaves it empty. Errors propagate, keeping what was read.
    void LoadFromFile(const std::string& FileName);
    // Writes the index, scrambled as a whole when Scramble is true, by the atomic file write (a failed
    // save leaves the old file), as a stream: the memory it takes does not grow with the index. A
    // category name the file could not carry raises EIndexNameError, a stored answer it could not carry
    // (StoredAnswerError) raises EIndexReplyError, and an entry numbered above MaxIndexMoveNo raises
    // Exception, before anything is written. Errors propagate; the index is
    // unchanged.
    void SaveToFile(const std::string& FileName, bool Scramble) const;

    // True after a load that did not take in the whole file: one whose save would not give back every
    // line of the file, apart from what a save normalises (line ends; blank lines; the "Board=" line in
    // the writer's own place, the first line after the region and the stored answer, blank lines aside,
    // written anew; the rest of a header after its first ":"; the case of a category name, written as
    // first met, and entries of one category gathered in file order; a bare header of a category or of
    // an empty name, blank lines under it included when it is the file's last; blanks around the region's
    // numbers; move lines in the order of their numbers, set-up lines first, and the gap line for each
    // missing number; the colour field "MK1" written "MK"; the quotation marks around a label, written
    // exactly when the reader needs them). Blanks are the bytes up to the space, as the readers trim
    // them (TAB, NUL, ESC, Ctrl-Z, ...): a line of such bytes only is a blank line. So:
    //   - the load stopped on an error (a section cut short after its region line or stored answer,
    //     a blank line right under a header included, unless only blank lines follow to the file's end);
    //   - the file existed but could not be read (a folder, no permission, an I/O error);
    //   - a region line is not four numbers with at most blanks around them (move lines right after
    //     the header, "9,1,19", "+9,1,19,11", "[ゾル]", a blank line): it is read as a region all the
    //     same;
    //   - an entry's line was left out: a move numbered above MaxIndexMoveNo, a line of four fields
    //     whose point is neither on the board nor the pass point ("ZZ,W1,2,0", "pd,B1,4,0",
    //     "Q,W1,7,0"), a second line of a move number the entry holds (the first stays), a "Board="
    //     line anywhere but in the writer's own place (among or after the move lines, a second one),
    //     or any other line that is not a move line, except blank lines;
    //   - a move line is held, but the writer would write a field of it otherwise (TIndexMoveLine::
    //     Rewritten: "QCX,W1,2,0", "QC,W1,+2,0", "QC,W1,2,42abc");
    //   - a line that is not blank stands before the first header (so a file that is no index, once
    //     unscrambled, is incomplete), or in the section of a header whose name is empty ("[]", "[:x]").
    // What is in memory then is not the file's content, so callers must not save it over the file it
    // came from. (A file of blank lines and headers of an empty name only is the empty index, read
    // whole.) Reset by Clear and by every load of an existing file; a load of a missing file leaves it
    // as it was.
    bool LoadIncomplete() const { return FLoadIncomplete; }
    // True after a load that found the file but could not read it at all (no permission, a folder, an
    // I/O error): the index is then empty and LoadIncomplete is set. Tells such a file from one whose
    // reading stopped part-way. Reset as LoadIncomplete is.
    bool LoadUnreadable() const { return FLoadUnreadable; }

    // The category names in order with their TIndexList objects. Categories are added only through
    // FindOrAddCategory, so the list is read-only here.
    const TObjectStringList& Categories() const { return *FCategories; }
    int CategoryCount() const { return FCategories->Count(); }
    TIndexList* CategoryAt(int Index) const;   // nullptr when out of range

    // nullptr for an empty name; else the category of that name (ASCII case ignored), appended empty at
    // the end when there is none. A name that the file could not carry (CategoryNameError) is refused
    // with EIndexNameError and nothing is added.
    TIndexList* FindOrAddCategory(const std::string& Name);
    // The category of that name (ASCII case ignored), or nullptr: a pure lookup that adds nothing, for
    // readers that only browse.
    TIndexList* FindCategory(const std::string& Name) const;
    // Entries over all categories.
    int TotalCount() const;
    // The entry at a global index (from 0 through the entries of each category in category order);
    // nullptr when out of range.
    TIndexListItem* GetItem(int Index) const;
    // Removes and frees Item from the category that holds it; nothing when it is not in this index.
    // The category stays, even when it becomes empty.
    void RemoveItem(TIndexListItem* Item);

private:
    std::unique_ptr<TObjectStringList> FCategories;
    std::unordered_map<std::string, TIndexList*> FByName;   // folded name -> category
    bool FLoadIncomplete = false;
    bool FLoadUnreadable = false;
};

// The "Board=" text of an entry: BoardStateString of Scratch after TMngMove::Replay of the whole of Moves
// (set-up entries, then every numbered move, with captures). A replay rebuilds every stone, so the
// writer replays every entry of a file into one scratch board.
std::string FinalBoardState(const TMoveList& Moves, TMngMove& Scratch);
// The same on a board of its own.
std::string FinalBoardState(const TMoveList& Moves);

// The category-name key: ASCII capitals lowered outside double-byte characters, everything else kept.
std::string FoldCategoryName(std::string_view Name);

enum class TIndexMoveLine {
    Move,          // Info holds the record, and the writer writes it as the line it came from (apart
                   // from the colour field "MK1" written "MK" and the quotation marks around a label)
    Rewritten,     // Info holds the record, but the writer would write a field of it otherwise: a point
                   // of three letters, a colour other than the five codes, a move number with a sign, a
                   // blank or a leading zero, a node id that is no plain number or too large ("42abc",
                   // "99999999999"), an empty label
    NotAMove,      // a line that is not of four fields
    OffTheBoard,   // a line of four fields whose point is neither on the board nor the pass point (a
                   // letter past "S", a lower-case letter, one letter or none): the index cannot hold it
    BeyondLimit,   // a move line numbered above MaxIndexMoveNo
};
// Reads one line of an entry section as the index keeps it: Move or Rewritten with the record (as
// LineToMoveInfo reads it) when the line is a move line at a point on the board, at the pass point or in
// the writer's gap form, numbered at most MaxIndexMoveNo. Only those lines are kept; a Rewritten one
// leaves the load incomplete.
TIndexMoveLine ReadIndexMoveLine(std::string_view Line, TMoveInfo& Info);
// Writes a kind by its name ("TIndexMoveLine::Rewritten"): GoogleTest shows values through this, and
// would otherwise show the enumeration's bytes.
void PrintTo(TIndexMoveLine Kind, std::ostream* Out);
