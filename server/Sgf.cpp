/*
 * Reads SGF text into a flat vector of nodes linked by Parent and Children indexes, and offers
 * helpers that expand point values and escape values for writing. ParseSgf walks the bytes once,
 * keeping a stack that holds, for each open '(', the node its variation hangs from. A ';' adds a
 * node under the current one, and ')' returns to the node the variation started from. Properties
 * attach to the current node. Parsing stops at the ')' closing the first game tree, so any text
 * after it is not read.
 */
#include "server/Sgf.h"

#include <cctype>

const std::vector<std::string>* TSgfNode::Find(const std::string& ident) const
{
    // A linear scan that returns the first match, so a property repeated on one node only ever
    // yields its first occurrence.
    for (const TSgfProperty& p : Props)
        if (p.Ident == ident)
            return &p.Values;
    return nullptr;
}

std::string TSgfNode::Value(const std::string& ident, const std::string& def) const
{
    const std::vector<std::string>* v = Find(ident);
    return (v && !v->empty()) ? v->front() : def;
}

namespace {

[[noreturn]] void Fail(const char* what, std::size_t pos)
{
    throw ESgfError(std::string("SGF: ") + what + " at byte " + std::to_string(pos));
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

} // namespace

std::vector<TSgfNode> ParseSgf(const std::string& text)
{
    std::vector<TSgfNode> nodes;
    // Any text before the first '(' is skipped.
    std::size_t i = text.find('(');
    if (i == std::string::npos)
        Fail("no game tree", 0);

    std::vector<int> stack;   // the node each open variation hangs from
    int cur = -1;
    bool started = false;
    while (i < text.size()) {
        char c = text[i];
        if (IsSpace(c)) {
            ++i;
        } else if (c == '(') {
            // Pushing cur lets the matching ')' return to the node this variation branched from;
            // for the outermost tree that is -1.
            stack.push_back(cur);
            started = true;
            ++i;
        } else if (c == ')') {
            if (stack.empty())
                Fail("unbalanced ')'", i);
            cur = stack.back();
            stack.pop_back();
            ++i;
            if (stack.empty())
                break;   // the first game tree is complete
        } else if (c == ';') {
            if (!started || stack.empty())
                Fail("node outside a game tree", i);
            // Only one node may have no parent. In "((;)(;))" the second ';' finds cur back at -1
            // after the first node exists, and fails.
            if (cur < 0 && !nodes.empty())
                Fail("second root node", i);
            TSgfNode n;
            n.Parent = cur;
            nodes.push_back(std::move(n));
            int idx = static_cast<int>(nodes.size()) - 1;
            // Nodes are appended as met and children in file order, so indexes follow pre-order
            // with the root at 0.
            if (cur >= 0)
                nodes[cur].Children.push_back(idx);
            cur = idx;
            ++i;
        } else if (std::isalpha(static_cast<unsigned char>(c))) {
            if (cur < 0)
                Fail("property outside a node", i);
            TSgfProperty prop;
            while (i < text.size() && std::isalpha(static_cast<unsigned char>(text[i]))) {
                // Lower-case letters are skipped, so "AddBlack" reads as "AB".
                if (std::isupper(static_cast<unsigned char>(text[i])))
                    prop.Ident += text[i];
                ++i;
            }
            while (i < text.size() && IsSpace(text[i]))
                ++i;
            if (i >= text.size() || text[i] != '[')
                Fail("property without a value", i);
            while (i < text.size() && text[i] == '[') {
                ++i;
                std::string v;
                bool closed = false;
                while (i < text.size()) {
                    char d = text[i];
                    if (d == ']') {
                        closed = true;
                        ++i;
                        break;
                    }
                    // A backslash as the very last byte is stored as plain text, and the value
                    // then fails as unterminated.
                    if (d == '\\' && i + 1 < text.size()) {
                        char e = text[i + 1];
                        if (e == '\n' || e == '\r') {
                            // Soft line break: the escape and the line break (one or two bytes) vanish.
                            i += 2;
                            // A second break byte is consumed only if it differs from the first,
                            // so "\r\n" and "\n\r" count as one break, but in "\n\n" the second
                            // '\n' stays in the value.
                            if (i < text.size() && (text[i] == '\n' || text[i] == '\r') && text[i] != e)
                                ++i;
                            continue;
                        }
                        // Any other escaped byte, such as ']' or '\', is kept literally.
                        v += e;
                        i += 2;
                        continue;
                    }
                    v += d;
                    ++i;
                }
                if (!closed)
                    Fail("unterminated value", i);
                prop.Values.push_back(std::move(v));
                while (i < text.size() && IsSpace(text[i]))
                    ++i;
            }
            // Checked only after all values are read, so a name made only of lower-case letters
            // fails at the end of its values.
            if (prop.Ident.empty())
                Fail("property without an upper-case name", i);
            nodes[cur].Props.push_back(std::move(prop));
        } else {
            Fail("unexpected character", i);
        }
    }
    if (!stack.empty())
        Fail("unterminated game tree", text.size());
    if (nodes.empty())
        Fail("empty game tree", 0);
    return nodes;
}

bool SgfPoints(const std::string& value, std::vector<std::pair<int, int>>& points, bool& pass)
{
    pass = false;
    // A pass adds nothing to points.
    if (value.empty() || value == "tt") {
        pass = true;
        return true;
    }
    // Letters a to s map to columns and rows 1 to 19. Any other byte gives 0 and a false return,
    // so a two-letter value holding 't' other than "tt" is rejected.
    auto coord = [](char c) { return (c >= 'a' && c <= 's') ? c - 'a' + 1 : 0; };
    if (value.size() == 2) {
        int x = coord(value[0]), y = coord(value[1]);
        if (!x || !y)
            return false;
        points.emplace_back(x, y);
        return true;
    }
    if (value.size() == 5 && value[2] == ':') {
        int x1 = coord(value[0]), y1 = coord(value[1]), x2 = coord(value[3]), y2 = coord(value[4]);
        if (!x1 || !y1 || !x2 || !y2)
            return false;
        // Corners may come in either order: "cc:aa" is swapped into the same 3 x 3 rectangle as
        // "aa:cc", and its nine points are added row by row.
        if (x1 > x2)
            std::swap(x1, x2);
        if (y1 > y2)
            std::swap(y1, y2);
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x)
                points.emplace_back(x, y);
        return true;
    }
    // Points are only ever appended, so the caller's vector can gather the points of several
    // values.
    return false;
}

std::string SgfEscape(const std::string& value)
{
    std::string out;
    out.reserve(value.size());
    for (char c : value) {
        if (c == '\\' || c == ']')
            out += '\\';
        out += c;
    }
    return out;
}
