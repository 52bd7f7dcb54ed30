#include "client/CommentMarkup.h"

#include "client/TacticsInfo.h"
#include "platform/core/Cp932.h"

#include <array>

std::string ReplaceAll932(const std::string& S, const std::string& From, const std::string& To)
{
    // Most texts hold no occurrence at all: a match needs the bytes of From, wherever it may start.
    if (From.empty() || S.find(From) == std::string::npos)
        return S;
    std::string out;
    out.reserve(S.size());
    std::size_t i = 0;
    while (i < S.size()) {
        if (S.compare(i, From.size(), From) == 0) {
            out += To;
            i += From.size();
            continue;
        }
        std::size_t len = CharLength(S, i);
        out.append(S, i, len);
        i += len;
    }
    return out;
}

std::string ExpandMarkup(const std::string& Text, const std::string& Label, int Transform, TMapAngle ViewAngle,
                         TMapMirror ViewMirror)
{
    if (Text.empty())
        return std::string();
    std::string s = ReplaceAll932(Text, "/m", "\r\n");
    // Every reference and marked word begins with "*".
    if (s.find('*') == std::string::npos)
        return s;
    if (!Label.empty()) {
        s = ReplaceAll932(s, SJ("*黒１"), Label);
        s = ReplaceAll932(s, SJ("*白１"), Label);
        s = ReplaceAll932(s, SJ("*黒1"), Label);
        s = ReplaceAll932(s, SJ("*白1"), Label);
    }

    // The marked words, numbered 1 to 10 (index 0 unused).
    static const std::array<std::string, 11> words{
        "",          SJ("黒"),   SJ("白"),   SJ("左上"), SJ("右上"), SJ("左下"),
        SJ("右下"), SJ("上"),   SJ("下"),   SJ("左"),   SJ("右"),
    };
    // A direction word turns as the points of the node do, in the same order: columns mirrored, then
    // rows, then columns and rows exchanged; and then as the board's view turns the point on screen:
    // rotated, then rows flipped, then columns flipped. So the word names the side where the user sees
    // the stones. Each table gives the number of the word that one step makes of a word.
    using Step = std::array<int, 11>;
    static constexpr Step swapColours{0, 2, 1, 3, 4, 5, 6, 7, 8, 9, 10};     // black <-> white
    static constexpr Step mirrorColumns{0, 1, 2, 4, 3, 6, 5, 7, 8, 10, 9};   // left <-> right
    static constexpr Step mirrorRows{0, 1, 2, 5, 6, 3, 4, 8, 7, 9, 10};      // up <-> down
    static constexpr Step exchangeAxes{0, 1, 2, 3, 5, 4, 6, 9, 10, 7, 8};    // up <-> left, down <-> right
    static constexpr Step turnLeft{0, 1, 2, 5, 3, 6, 4, 9, 10, 8, 7};        // right -> up -> left -> down
    static constexpr Step turnRight{0, 1, 2, 4, 6, 3, 5, 10, 9, 7, 8};       // right -> down -> left -> up
    static constexpr Step turnHalf{0, 1, 2, 6, 5, 4, 3, 8, 7, 10, 9};        // every way reversed
    Step to{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    auto apply = [&to](const Step& step) {
        for (int& w : to)
            w = step[static_cast<std::size_t>(w)];
    };
    if (Transform & tfSwapColors)
        apply(swapColours);
    if (Transform & tfMirrorX)
        apply(mirrorColumns);
    if (Transform & tfMirrorY)
        apply(mirrorRows);
    if (Transform & tfSwapXY)
        apply(exchangeAxes);
    switch (ViewAngle) {
    case mapaLeft: apply(turnLeft); break;
    case mapaRight: apply(turnRight); break;
    case mapa180: apply(turnHalf); break;
    default: break;
    }
    if (ViewMirror & mapmVertical)
        apply(mirrorRows);
    if (ViewMirror & mapmHorizontal)
        apply(mirrorColumns);
    std::array<std::string, 11> repl;
    for (std::size_t i = 1; i <= 10; ++i)
        repl[i] = words[static_cast<std::size_t>(to[i])];

    // The corner words come before the single words they contain, and the "*" is consumed, so a word
    // written by one step is never changed by a later one.
    for (int i = 1; i <= 10; ++i)
        s = ReplaceAll932(s, "*" + words[i], repl[i]);
    return s;
}
