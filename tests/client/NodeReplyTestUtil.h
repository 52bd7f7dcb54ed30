#pragma once
// Builds node answers as the main window stores them: lines framed "+" (every line but the last) and
// "-" (the last), joined by TAB, ending with a TAB as a received answer does.
#include <string>
#include <vector>

namespace nodereply {

using Lines = std::vector<std::string>;

// Frames unframed lines.
inline std::string Framed(const Lines& lines)
{
    std::string s;
    for (std::size_t i = 0; i < lines.size(); ++i)
        s += (i + 1 < lines.size() ? "+" : "-") + lines[i] + "\t";
    return s;
}

// Lines already carrying their framing character.
inline std::string Raw(const Lines& lines)
{
    std::string s;
    for (const std::string& l : lines)
        s += l + "\t";
    return s;
}

struct Cand {
    int Id, Col, Row, Color;   // 0-based column and row (-1 = pass), colour 0 black / 1 white
};
struct Mark {
    int Col, Row, Code;
};
struct Pt {
    int Col, Row;
};

// The unframed lines of a node answer in the server's usual shape (node block 1 × 4).
inline Lines NodeLines(int parent, const std::string& title, const std::string& comment, bool renumber,
                       const std::vector<Cand>& cands, const std::vector<Mark>& marks = {},
                       const std::vector<Pt>& erased = {})
{
    Lines l{"NOERROR", "GETTACTICSNODE", "1,4", std::to_string(parent), title, comment, renumber ? "1" : "0"};
    l.push_back(std::to_string(cands.size()) + ",4");
    for (const Cand& c : cands) {
        l.push_back(std::to_string(c.Id));
        l.push_back(std::to_string(c.Col));
        l.push_back(std::to_string(c.Row));
        l.push_back(std::to_string(c.Color));
    }
    l.push_back(std::to_string(marks.size()) + ",3");
    for (const Mark& m : marks) {
        l.push_back(std::to_string(m.Col));
        l.push_back(std::to_string(m.Row));
        l.push_back(std::to_string(m.Code));
    }
    l.push_back(std::to_string(erased.size()) + ",2");
    for (const Pt& p : erased) {
        l.push_back(std::to_string(p.Col));
        l.push_back(std::to_string(p.Row));
    }
    return l;
}

inline std::string NodeAnswer(int parent, const std::string& title, const std::string& comment, bool renumber,
                              const std::vector<Cand>& cands, const std::vector<Mark>& marks = {},
                              const std::vector<Pt>& erased = {})
{
    return Framed(NodeLines(parent, title, comment, renumber, cands, marks, erased));
}

}  // namespace nodereply
