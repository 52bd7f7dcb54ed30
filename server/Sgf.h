#pragma once
// A small reader of SGF game trees (FF[4]): enough for the server's joseki tree. Only the first game
// tree of a file is read. Node order is the order of the nodes in the file (pre-order), which gives the
// server its node ids.
#include "platform/core/Exception.h"

#include <string>
#include <utility>
#include <vector>

// A malformed SGF text; the message names the byte offset.
class ESgfError : public Exception {
public:
    using Exception::Exception;
};

struct TSgfProperty {
    std::string Ident;                 // upper-case letters only (lower-case letters of old files dropped)
    std::vector<std::string> Values;   // unescaped values as they stand in the file (its own encoding)
};

struct TSgfNode {
    int Parent = -1;                   // index into the node vector; -1 for the root
    std::vector<int> Children;         // indexes, in file order
    std::vector<TSgfProperty> Props;

    // The values of a property, or nullptr when the node does not carry it.
    const std::vector<std::string>* Find(const std::string& ident) const;
    // The first value of a property, or def.
    std::string Value(const std::string& ident, const std::string& def = std::string()) const;
};

// Parses the first game tree of text into nodes in pre-order (index 0 is the root). Raises ESgfError on
// malformed input. Escapes are resolved: "\" before a character keeps that character, and "\" before a
// line break removes both (a soft line break).
std::vector<TSgfNode> ParseSgf(const std::string& text);

// Expands an SGF point list value: "pd" gives one point, "aa:cc" the rectangle between them. Points are
// 1-based (column, row); an empty value (a pass in FF[4]) or "tt" gives no point and pass = true.
// Returns false for a value that is no point or rectangle on a 19 x 19 board.
bool SgfPoints(const std::string& value, std::vector<std::pair<int, int>>& points, bool& pass);

// Writes a property value with "\" and "]" escaped.
std::string SgfEscape(const std::string& value);
