#include "index/model/IndexDB.h"

#include "board/model/MngMove.h"
#include "common/ArgEx.h"
#include "common/TextUtils.h"
#include "platform/core/Cp932.h"
#include "platform/core/Files.h"
#include "platform/core/Paths.h"
#include "platform/core/TextLines.h"

#include <cstdint>
#include <algorithm>
#include <ostream>
#include <utility>

namespace {

// A truncated section fails as reading the missing line from the section's line list would: with the
// list's index error for index 0.
[[noreturn]] void RaiseMissingLine()
{
    throw EListError::IndexOutOfBounds(0);
}

// Reads 1 to 9 decimal digits and nothing else; false for anything else (signs, blanks, longer runs).
bool ReadPlainDigits(std::string_view s, int& value)
{
    if (s.empty() || s.size() > 9)
        return false;
    int v = 0;
    for (char c : s) {
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + (c - '0');
    }
    value = v;
    return true;
}

// The region line in the writer's own form "%d,%d,%d,%d"; false for anything else, which then goes
// through StrToRect with all its leniency. AsWritten tells whether the writer writes the four numbers
// back as they stand: no leading zero, no "-0".
bool ReadPlainRect(std::string_view s, TRect& r, bool& AsWritten)
{
    int v[4];
    AsWritten = true;
    for (int k = 0; k < 4; ++k) {
        std::size_t end = k < 3 ? s.find(',') : s.size();
        if (end == std::string_view::npos)
            return false;
        std::string_view f = s.substr(0, end);
        bool negative = !f.empty() && f[0] == '-';
        if (negative)
            f.remove_prefix(1);
        if (!ReadPlainDigits(f, v[k]))
            return false;
        if ((f.size() > 1 && f[0] == '0') || (negative && v[k] == 0))
            AsWritten = false;
        if (negative)
            v[k] = -v[k];
        s.remove_prefix(k < 3 ? end + 1 : end);
    }
    r = TRect{v[0], v[1], v[2], v[3]};
    return true;
}

// The line cut at its commas, as the field splitter cuts it (a comma that is the second byte of a
// double-byte character does not cut); false unless it has exactly four fields.
bool SplitFourFields(std::string_view line, std::string_view (&fields)[4])
{
    std::size_t start = 0;
    int count = 0;
    for (std::size_t i = 0; i < line.size();) {
        if (line[i] == ',') {
            if (count == 3)
                return false;
            fields[count++] = line.substr(start, i - start);
            start = ++i;
        } else {
            i += CharLength(line, i);
        }
    }
    if (count != 3)
        return false;
    fields[3] = line.substr(start);
    return true;
}

bool IsBlank(char c)
{
    return static_cast<unsigned char>(c) <= ' ';
}

// Whether the region line comes back as the writer writes the region read from it: the same four
// numbers, with nothing but blanks around them that the save leaves out.
bool RegionLineComesBack(std::string_view line, const TRect& region)
{
    std::string bare;
    bare.reserve(line.size());
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = line.find(',', start);
        std::string_view field = line.substr(start, end == std::string_view::npos ? end : end - start);
        while (!field.empty() && IsBlank(field.front()))
            field.remove_prefix(1);
        while (!field.empty() && IsBlank(field.back()))
            field.remove_suffix(1);
        bare.append(field);
        if (end == std::string_view::npos)
            break;
        bare += ',';
        start = end + 1;
    }
    return bare == RectToStr(region);
}

// A label field without the quotation marks around it, when it has them.
std::string_view Unquoted(std::string_view field)
{
    if (field.size() >= 2 && field.front() == '"' && field.back() == '"')
        return field.substr(1, field.size() - 2);
    return field;
}

// Whether the writer's line Written gives back the file's line Fields, field by field, apart from what
// a save normalises: the colour field "MK1" of the writer's gap line is written "MK", and a label is
// written between quotation marks exactly when the reader needs them.
bool MoveLineComesBack(const std::string_view (&fields)[4], const std::string& written)
{
    std::string_view w[4];
    if (!SplitFourFields(written, w))
        return false;
    return fields[0] == w[0] && (fields[1] == w[1] || (fields[1] == "MK1" && w[1] == "MK")) &&
           Unquoted(fields[2]) == Unquoted(w[2]) && fields[3] == w[3];
}

// A line of blanks and control characters only, as the readers trim them: it holds nothing.
bool IsBlankLine(std::string_view line)
{
    return std::all_of(line.begin(), line.end(), IsBlank);
}

bool PointIsKept(const TMoveInfo& info)
{
    bool onBoard = info.X >= 1 && info.X <= 19 && info.Y >= 1 && info.Y <= 19;
    bool pass = info.X == PassX && info.Y == PassY;   // passes and the writer's gap lines
    return onBoard || pass;
}

} // namespace

std::string FinalBoardState(const TMoveList& Moves, TMngMove& Scratch)
{
    Scratch.Replay(Moves, Moves.FLastMoveno);
    return BoardStateString(Scratch);
}

std::string FinalBoardState(const TMoveList& Moves)
{
    auto scratch = std::make_unique<TMngMove>();
    return FinalBoardState(Moves, *scratch);
}

std::string CategoryNameError(std::string_view Name)
{
    if (Name.empty())
        return SJ("分類名がありません");
    // The reader looks at bytes: a "]", ":", CR or LF byte counts wherever it stands, even after a lead
    // byte. The message names the whole character that holds it.
    for (std::size_t i = 0; i < Name.size(); i += CharLength(Name, i)) {
        const std::string_view ch = Name.substr(i, CharLength(Name, i));
        if (ch.find_first_of("\r\n") != std::string_view::npos)
            return SJ("分類名に改行は使えません");
        if (ch.find_first_of("]:") != std::string_view::npos)
            return SJ("分類名「") + std::string(Name) + SJ("」には「") + std::string(ch) +
                   SJ("」を使えません（「]」「:」と、ゾ・転・江のように2バイト目が「]」になる文字は目次ファイルから"
                      "読み戻せません）");
    }
    return std::string();
}

std::string StoredAnswerError(std::string_view Reply)
{
    if (Reply.empty())
        return std::string();   // no answer: the writer's empty line
    // The reader looks at bytes, and none of these bytes can be the second byte of a double-byte
    // character, so no character boundary matters here.
    if (Reply.find_first_of("\r\n") != std::string_view::npos)
        return SJ("保存済みの回答に改行は使えません");
    if (Reply.find('+') == std::string_view::npos || Reply.find('-') == std::string_view::npos)
        return SJ("保存済みの回答には「+」と「-」の両方が要ります");
    std::string_view name;
    if (IsSectionLine(Reply, name))
        return SJ("保存済みの回答が「[」で始まり最初の「]」で終わるため、分類の見出しとして読まれます");
    return std::string();
}

std::string FoldCategoryName(std::string_view Name)
{
    std::string key(Name);
    for (std::size_t i = 0; i < key.size();) {
        unsigned char c = static_cast<unsigned char>(key[i]);
        if (c >= 'A' && c <= 'Z')
            key[i] = static_cast<char>(c + 32);
        i += CharLength(key, i);
    }
    return key;
}

TIndexMoveLine ReadIndexMoveLine(std::string_view Line, TMoveInfo& Info)
{
    // Exactly four fields split at commas on character boundaries, as the field splitter counts them.
    std::string_view fields[4];
    if (!SplitFourFields(Line, fields))
        return TIndexMoveLine::NotAMove;
    const std::string_view point = fields[0], color = fields[1], number = fields[2], node = fields[3];

    TMoveInfo info;
    int moveNo = 0, nodeId = 0;
    const bool plain = point.size() >= 2 && ReadPlainDigits(number, moveNo) && ReadPlainDigits(node, nodeId);
    if (plain) {
        // The writer's own form: read directly, exactly as the move-line reader does.
        info.X = LetterToCoord(point[0]);
        info.Y = LetterToCoord(point[1]);
        if (!color.empty())
            info.Color = color[0] == 'B' ? 1 : color[0] == 'W' ? 2 : 0;
        if (color.size() >= 2 && color[1] == '2')
            info.Color += 2;
        info.MoveNo = moveNo;
        info.NodeID = nodeId;
    } else {
        if (point.empty())
            return TIndexMoveLine::OffTheBoard;   // no point at all: nothing to place
        LineToMoveInfo(std::string(Line), info);
    }
    if (!PointIsKept(info))
        return TIndexMoveLine::OffTheBoard;
    if (info.MoveNo > MaxIndexMoveNo)
        return TIndexMoveLine::BeyondLimit;
    bool same;
    if (plain) {
        // Without building the writer's line (a file holds many of these): the letters of a point on the
        // board or of the pass come back as they are, so the line comes back when its point has two
        // letters, its colour is the code of its colour (or "MK1") and neither number has a leading zero.
        same = point.size() == 2 && (color == ColorCodeText(info.Color) || (info.Color == 0 && color == "MK1")) &&
               (number.size() == 1 || number[0] != '0') && (node.size() == 1 || node[0] != '0');
    } else {
        same = MoveLineComesBack(fields, MoveInfoToLine(info));
    }
    Info = std::move(info);
    return same ? TIndexMoveLine::Move : TIndexMoveLine::Rewritten;
}

// ---------------------------------------------------------------------------------------------------
// TIndexList

TIndexList::~TIndexList() = default;

TIndexListItem* TIndexList::GetItem(int Index) const
{
    if (Index < 0 || Index >= Count())
        return nullptr;
    return FItems[static_cast<std::size_t>(Index)].get();
}

TIndexListItem* TIndexList::AddEntry()
{
    FItems.push_back(std::make_unique<TIndexListItem>());
    return FItems.back().get();
}

void TIndexList::Delete(int Index)
{
    if (Index < 0 || Index >= Count())
        throw EListError::IndexOutOfBounds(Index);
    FItems.erase(FItems.begin() + Index);
}

bool TIndexList::LoadEntryLines(const std::vector<std::string_view>& Lines)
{
    if (Lines.empty())
        return true;   // a bare header: the category without entries
    std::size_t next = 0;

    TRect region;
    std::string_view regionLine = Lines[next++];
    bool whole = false;
    if (!ReadPlainRect(regionLine, region, whole)) {
        region = StrToRect(std::string(regionLine));
        // A line that is not four numbers (move lines right after the header, a broken header such as
        // "[ゾル]", "9,1,19", "+9,1,19,11") is read as a region all the same, but the save would write
        // another line in its place.
        whole = RegionLineComesBack(regionLine, region);
    }

    if (next >= Lines.size())
        RaiseMissingLine();
    std::string reply;
    std::string_view line = Lines[next];
    if (line.find('+') != std::string_view::npos && line.find('-') != std::string_view::npos) {
        reply = std::string(line);
        ++next;
    }

    if (next >= Lines.size())
        RaiseMissingLine();
    std::string boardText;
    line = Lines[next];
    // The writer's own place of the "Board=" line is the first line after the region and the stored
    // answer, blank lines aside (an entry without a stored answer has its empty line first). Only a line
    // there is written anew from the moves; one anywhere else would not come back.
    bool boardPlaceOpen = true;
    if (line.substr(0, 6) == "Board=") {
        boardText = std::string(line.substr(6));
        ++next;
        boardPlaceOpen = false;
    }

    auto item = std::make_unique<TIndexListItem>();
    item->FRegion = region;
    item->FReply = std::move(reply);
    item->FBoardText = std::move(boardText);
    TMoveInfo info;
    for (; next < Lines.size(); ++next) {
        const std::string_view line = Lines[next];
        // An entry written without a stored answer leaves its empty answer line and its "Board=" line
        // here; neither holds anything the writer does not write again (and neither is a move line).
        if (IsBlankLine(line))
            continue;
        const bool atBoardPlace = std::exchange(boardPlaceOpen, false);
        if (line.substr(0, 6) == "Board=") {
            if (!atBoardPlace)
                whole = false;   // among or after the move lines, or a second one: the save drops it
            continue;
        }
        const TIndexMoveLine kind = ReadIndexMoveLine(line, info);
        if (kind != TIndexMoveLine::Move && kind != TIndexMoveLine::Rewritten) {
            whole = false;   // a line the index cannot hold: left out
            continue;
        }
        if (kind == TIndexMoveLine::Rewritten)
            whole = false;   // held, but a save would write a field of it otherwise
        // The writer writes one line per number: a second line of a number the entry holds is left out,
        // so the first stays.
        const TMoveList& held = item->FMoves;
        if (info.MoveNo >= 1 && info.MoveNo <= held.FLastMoveno && held.GetMove(info.MoveNo).X != 0) {
            whole = false;
            continue;
        }
        item->FMoves.SetMove(-1, info);
    }
    FItems.push_back(std::move(item));
    return whole;
}

void TIndexList::LoadEntry(TStringList& Lines)
{
    std::vector<std::string_view> views;
    views.reserve(static_cast<std::size_t>(Lines.Count()));
    for (int i = 0; i < Lines.Count(); ++i)
        views.push_back(Lines[i]);
    int before = Count();
    try {
        LoadEntryLines(views);
    } catch (const EListError&) {
        // A section cut short holds only its region line, or that and a stored answer: both were taken
        // in before the missing line was found.
        Lines.Clear();
        throw;
    }
    if (Count() == before)
        return;
    // Delete the header lines that were recognised: the region, then the stored answer and "Board="
    // line when the entry got them.
    const TIndexListItem& item = *FItems.back();
    int recognised = 1 + (item.FReply.empty() ? 0 : 1);
    if (Lines.Count() > recognised && Lines[recognised].compare(0, 6, "Board=") == 0)
        ++recognised;
    for (int i = 0; i < recognised; ++i)
        Lines.Delete(0);
}

template <class Sink>
void TIndexList::WriteSections(const std::string& Name, TMngMove& Scratch, Sink&& sink) const
{
    std::string header = MakeSectionLine(Name);
    if (FItems.empty()) {
        sink(header);
        return;
    }
    TMoveInfo gap;
    for (const auto& item : FItems) {
        const TMoveList& moves = item->FMoves;
        sink(header);
        sink(RectToStr(item->FRegion));
        sink(item->FReply);
        sink("Board=" + FinalBoardState(moves, Scratch));
        // Set-up entries come first in the chain, then the numbered moves in ascending order; every
        // number from 1 to the last gets a line, a missing one that of the empty record.
        PMoveArray link = moves.FHead;
        for (; link != nullptr && link->Info.MoveNo == 0; link = link->Next)
            sink(MoveInfoToLine(link->Info));
        // A 64-bit counter, so a list that ends at the largest move number cannot overflow it.
        for (std::int64_t n = 1; n <= moves.FLastMoveno; ++n) {
            if (link != nullptr && link->Info.MoveNo == n) {
                sink(MoveInfoToLine(link->Info));
                link = link->Next;
            } else {
                ClearMoveInfo(gap);
                gap.MoveNo = static_cast<int>(n);
                sink(MoveInfoToLine(gap));
            }
        }
    }
}

void TIndexList::SaveToStrings(const std::string& Name, TStringList& Lines) const
{
    auto scratch = std::make_unique<TMngMove>();
    WriteSections(Name, *scratch, [&Lines](std::string_view line) { Lines.Add(std::string(line)); });
}

// ---------------------------------------------------------------------------------------------------
// TIndexManager

TIndexManager::TIndexManager()
    : FCategories(std::make_unique<TObjectStringList>(ItemClassOf<TIndexList>()))
{
}

TIndexManager::~TIndexManager() = default;

void TIndexManager::Clear()
{
    FByName.clear();
    FCategories->Clear();
    FLoadIncomplete = false;
    FLoadUnreadable = false;
}

TIndexList* TIndexManager::CategoryAt(int Index) const
{
    if (Index < 0 || Index >= FCategories->Count())
        return nullptr;
    return static_cast<TIndexList*>(FCategories->Objects(Index));
}

TIndexList* TIndexManager::FindOrAddCategory(const std::string& Name)
{
    if (Name.empty())
        return nullptr;
    std::string key = FoldCategoryName(Name);
    auto found = FByName.find(key);
    if (found != FByName.end())
        return found->second;
    // Every name in the index came through here, so every name the writer meets reads back.
    std::string error = CategoryNameError(Name);
    if (!error.empty())
        throw EIndexNameError(error);
    int index = FCategories->Add(Name);
    auto* list = static_cast<TIndexList*>(FCategories->Objects(index));
    FByName.emplace(std::move(key), list);
    return list;
}

TIndexList* TIndexManager::FindCategory(const std::string& Name) const
{
    const auto found = FByName.find(FoldCategoryName(Name));
    return found != FByName.end() ? found->second : nullptr;
}

int TIndexManager::TotalCount() const
{
    int total = 0;
    for (int i = 0; i < FCategories->Count(); ++i)
        total += CategoryAt(i)->Count();
    return total;
}

TIndexListItem* TIndexManager::GetItem(int Index) const
{
    if (Index < 0)
        return nullptr;
    for (int i = 0; i < FCategories->Count(); ++i) {
        TIndexList* list = CategoryAt(i);
        if (Index < list->Count())
            return list->GetItem(Index);
        Index -= list->Count();
    }
    return nullptr;
}

void TIndexManager::RemoveItem(TIndexListItem* Item)
{
    if (Item == nullptr)
        return;
    for (int i = FCategories->Count() - 1; i >= 0; --i) {
        TIndexList* list = CategoryAt(i);
        for (int k = list->Count() - 1; k >= 0; --k)
            if (list->GetItem(k) == Item) {
                list->Delete(k);
                return;
            }
    }
}

void TIndexManager::LoadFromFile(const std::string& FileName)
{
    std::string text;
    const TReadResult read = ReadWholeFile(FileName, text);
    if (read == TReadResult::Missing)
        return;   // nothing to read: the index keeps what it holds
    Clear();
    if (read == TReadResult::Failed) {
        FLoadIncomplete = true;
        FLoadUnreadable = true;
        return;
    }
    if (text.empty())
        return;   // an empty file is an empty index
    if (text[0] != '[')
        DecodeText(text);

    try {
        // Lines before the first header, and the sections of an empty name, go nowhere: unless they are
        // blank, the index is then not all of the file. A file of nothing else (blank lines, "[]") is an
        // empty index read whole, as the empty file is.
        TIndexList* current = nullptr;
        std::vector<std::string_view> section;
        auto finish = [&](bool last) {
            // Blank lines after the file's last header (a text editor's line at the end of a file whose
            // last category is empty) hold nothing, and nothing follows them that a stop could lose: the
            // header is a bare one. Elsewhere such a section reads as the entry it stands for, and one cut
            // short after its region line stops the reading.
            if (last && std::all_of(section.begin(), section.end(), IsBlankLine))
                section.clear();
            if (current != nullptr && !current->LoadEntryLines(section))
                FLoadIncomplete = true;   // a line was left out: saving this over the file would lose it
            section.clear();
        };
        ForEachLine(text, [&](std::string_view line) {
            std::string_view name;
            if (IsSectionLine(line, name)) {
                finish(false);
                std::size_t colon = name.find(':');   // "[name:anything]" names the category "name"
                if (colon != std::string_view::npos)
                    name = name.substr(0, colon);
                current = FindOrAddCategory(std::string(name));
            } else if (current != nullptr) {
                section.push_back(line);
            } else if (!IsBlankLine(line)) {
                FLoadIncomplete = true;
            }
        });
        finish(true);
    } catch (...) {
        FLoadIncomplete = true;
        throw;
    }
}

void TIndexManager::SaveToFile(const std::string& FileName, bool Scramble) const
{
    // Everything that would make the file unreadable or huge is refused before the file is touched.
    for (int i = 0; i < FCategories->Count(); ++i) {
        std::string error = CategoryNameError(FCategories->Strings(i));
        if (!error.empty())
            throw EIndexNameError(error);
        const TIndexList* list = CategoryAt(i);
        for (int k = 0; k < list->Count(); ++k) {
            const TIndexListItem* item = list->GetItem(k);
            if (item->FMoves.FLastMoveno > MaxIndexMoveNo)
                throw Exception(SJ("手数が ") + std::to_string(MaxIndexMoveNo) +
                                SJ(" を超える手順は目次ファイルに保存できません（分類 ") + FCategories->Strings(i) +
                                SJ("）"));
            error = StoredAnswerError(item->FReply);
            if (!error.empty())
                throw EIndexReplyError(SJ("分類 ") + FCategories->Strings(i) + SJ(" の ") + std::to_string(k + 1) +
                                       SJ(" 番目の手順の回答は目次ファイルに保存できません（") + error + SJ("）"));
        }
    }

    // Written as a stream: lines gather in a piece of bounded size, which is scrambled (the scrambler
    // carries its running key from piece to piece) and handed to the file.
    constexpr std::size_t kPiece = 64 * 1024;
    TAtomicFile file(NativePath(FileName), KeepFileMode, FileName);
    TTextScrambler scrambler(true);
    std::string piece;
    piece.reserve(kPiece + 4096);
    auto flush = [&] {
        if (Scramble)
            scrambler.Apply(piece);
        file.Write(piece);
        piece.clear();
    };
    auto sink = [&](std::string_view line) {
        piece.append(line);
        piece.append("\r\n");
        if (piece.size() >= kPiece)
            flush();
    };
    auto scratch = std::make_unique<TMngMove>();   // one board for every entry of the file
    for (int i = 0; i < FCategories->Count(); ++i)
        CategoryAt(i)->WriteSections(FCategories->Strings(i), *scratch, sink);
    flush();
    file.Commit();
}

void PrintTo(TIndexMoveLine Kind, std::ostream* Out)
{
    switch (Kind) {
    case TIndexMoveLine::Move: *Out << "TIndexMoveLine::Move"; return;
    case TIndexMoveLine::Rewritten: *Out << "TIndexMoveLine::Rewritten"; return;
    case TIndexMoveLine::NotAMove: *Out << "TIndexMoveLine::NotAMove"; return;
    case TIndexMoveLine::OffTheBoard: *Out << "TIndexMoveLine::OffTheBoard"; return;
    case TIndexMoveLine::BeyondLimit: *Out << "TIndexMoveLine::BeyondLimit"; return;
    default: break;
    }
    *Out << "TIndexMoveLine(" << static_cast<int>(Kind) << ")";
}
