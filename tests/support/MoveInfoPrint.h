#pragma once
// A move record as a failing test shows it: its point, colour, number, text and node.
#include "board/model/movelist.h"

#include <ostream>

inline void PrintTo(const TMoveInfo& m, std::ostream* os)
{
    *os << "{" << m.X << "," << m.Y << " c" << m.Color << " #" << m.MoveNo << " \"" << m.Text << "\" n"
        << m.NodeID << "}";
}
