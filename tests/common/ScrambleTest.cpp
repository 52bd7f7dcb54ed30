/*
 * Checks the text scrambler. Bytes below 32 pass through unchanged and do not move the running
 * key, and bytes from 32 up stay at 32 or above. Decoding restores the input, and scrambling in
 * pieces through TTextScrambler gives the same result as one ScrambleText call from
 * ScrambleStartKey.
 */
#include "common/ArgEx.h"

#include "support/TextCompare.h"

#include <gtest/gtest.h>

#include <random>

TEST(Scramble, RoundTripOverAllByteValues)
{
    std::string plain;
    for (int i = 0; i < 256; ++i)
        plain.push_back(static_cast<char>(i));
    plain += plain;   // a second lap with a different running key
    std::string s = plain;
    EncodeText(s);
    ASSERT_EQ(s.size(), plain.size());
    EXPECT_NE(s, plain);
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Bytes below 32 must come out unchanged and every other byte must stay at 32 or above, so
        // line breaks survive and no scrambled byte becomes a control byte.
        unsigned p = static_cast<unsigned char>(plain[i]), c = static_cast<unsigned char>(s[i]);
        if (p < 32)
            EXPECT_EQ(c, p) << i;
        else
            EXPECT_GE(c, 32u) << i;
    }
    DecodeText(s);
    EXPECT_SAME_TEXT(s, plain);
}

TEST(Scramble, ControlBytesNeitherChangeNorMoveTheKey)
{
    std::string breaks = "\r\n\r\n\r\n";
    EncodeText(breaks);
    EXPECT_EQ(breaks, "\r\n\r\n\r\n");
    DecodeText(breaks);
    EXPECT_EQ(breaks, "\r\n\r\n\r\n");

    std::string withBreaks = "[cat]\r\nA=1\r\nB=2\r\n", without = "[cat]A=1B=2";
    EncodeText(withBreaks);
    EncodeText(without);
    std::string stripped;
    // With its line breaks removed, the scrambled text must equal the scrambled text of the input
    // without them. That holds only if CR and LF leave the key where it was.
    for (char c : withBreaks)
        if (c != '\r' && c != '\n')
            stripped.push_back(c);
    EXPECT_EQ(stripped, without);
    EXPECT_NE(withBreaks[0], '[');   // never mistaken for a plain file
}

TEST(Scramble, KeyAdvancesBetweenEqualBytes)
{
    std::string s = "aa";
    EncodeText(s);
    EXPECT_NE(s[0], s[1]);
    std::string empty;
    EncodeText(empty);
    EXPECT_EQ(empty, "");
}

TEST(Scramble, ExplicitKeyAndDirection)
{
    // The first byte is shifted by (key + step) mod 224.
    std::string s = " ";
    ScrambleText(0, s, true);
    EXPECT_EQ(static_cast<unsigned char>(s[0]), 32u + ScrambleStep);
    ScrambleText(0, s, false);
    EXPECT_EQ(s, " ");
    std::string top = "\xFF";
    // Here (key + step) mod 224 is 447 mod 224 = 223. Counting bytes 32 to 255 as 224 values, 255
    // sits at 223, and 223 + 223 = 446 mod 224 = 222, which is byte 254.
    ScrambleText(223 - ScrambleStep + 224, top, true);   // key 223 wraps 255 around to 254
    EXPECT_EQ(static_cast<unsigned char>(top[0]), 254u);
}

TEST(Scramble, PiecesScrambleAsTheWhole)
{
    std::mt19937 rng(5);
    std::string text;
    for (int i = 0; i < 5000; ++i)
        text += rng() % 4 == 0 ? "\r\n\t"[rng() % 3] : static_cast<char>(rng());
    for (bool encode : {true, false}) {
        std::string whole = text;
        ScrambleText(ScrambleStartKey, whole, encode);
        TTextScrambler pieces(encode);
        std::string joined;
        for (std::size_t pos = 0; pos < text.size();) {
            // rng() % 300 can be 0, and it can run past the end, where substr stops. Either way
            // the scrambler must carry its key across every piece boundary.
            std::string piece = text.substr(pos, rng() % 300);   // empty pieces too
            pos += piece.size();
            pieces.Apply(piece);
            joined += piece;
        }
        EXPECT_SAME_TEXT(joined, whole) << (encode ? "scrambled" : "restored");
    }
}
