#pragma once
// Comparing and showing the system's texts in tests.
//
// Texts are code page 932 bytes; GoogleTest shows them as byte escapes ("\x92\xCA\x90M"), which nobody
// can read, and compares two unequal strings by building a line diff of both, which for texts of some
// hundred kilobytes takes gigabytes. Here the bytes are compared exactly as ever, and a failure shows
// where the texts part: the lengths, the first differing byte, and a short window of each text around it,
// decoded from code page 932 for the reader. The cost of a failure does not grow with the texts.
//
//   EXPECT_SAME_TEXT(saved, expected);            // two texts (std::string, string_view, literal)
//   EXPECT_SAME_TEXT(LogLines(f), wantedLines);   // two std::vector<std::string>, line by line
//   EXPECT_SAME_TEXT(button->text(), QString::fromUtf8("検索"));   // QString or QStringList, exactly
//   EXPECT_TEXT_STARTS_WITH(comment, SJ("分かれ"));   // the text begins with these bytes
//   EXPECT_TEXT_CONTAINS(box.Text, SJ("4 件"));       // the text holds these bytes somewhere
//   EXPECT_TRUE(ok) << Shown(box.Text);           // one text in a message or SCOPED_TRACE
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace testtext {

// A code page 932 text as a quoted UTF-8 text a person can read. Characters are decoded; a byte that
// is no character (a lone lead byte, an unassigned code) shows as \xNN and the rest still decodes;
// \r, \n, \t, \\ and \" show as such and other control bytes as \xNN. Never fails. A text longer than
// maxBytes shows its beginning and says how many bytes were left out.
std::string Readable(std::string_view cp932, std::size_t maxBytes = 2000);

// One text for "<<" into a failure message or for SCOPED_TRACE: EXPECT_TRUE(f(t)) << Shown(t).
struct Shown {
    explicit Shown(std::string_view text) : Text(text) {}
    std::string_view Text;
};
std::ostream& operator<<(std::ostream& out, const Shown& s);

// Lines, one a line, each shown readably with its index.
struct ShownLines {
    explicit ShownLines(const std::vector<std::string>& lines) : Lines(lines) {}
    const std::vector<std::string>& Lines;
};
std::ostream& operator<<(std::ostream& out, const ShownLines& s);

// Predicate formatters for EXPECT_PRED_FORMAT2; the macros below are the usual way in.
::testing::AssertionResult SameText(const char* actualExpr, const char* expectedExpr, std::string_view actual,
                                    std::string_view expected);
::testing::AssertionResult SameText(const char* actualExpr, const char* expectedExpr,
                                    const std::vector<std::string>& actual, const std::vector<std::string>& expected);

// Two literals are compared as the system's texts (QString could take them too).
inline ::testing::AssertionResult SameText(const char* actualExpr, const char* expectedExpr, const char* actual,
                                           const char* expected)
{
    return SameText(actualExpr, expectedExpr, std::string_view(actual), std::string_view(expected));
}

// Qt's texts (the window system's own labels): compared exactly as QString, shown through code page 932
// like the system's texts; when that form hides the difference, the UTF-16 code units show it.
::testing::AssertionResult SameText(const char* actualExpr, const char* expectedExpr, const QString& actual,
                                    const QString& expected);
::testing::AssertionResult SameText(const char* actualExpr, const char* expectedExpr, const QStringList& actual,
                                    const QStringList& expected);

::testing::AssertionResult TextStartsWith(const char* textExpr, const char* prefixExpr, std::string_view text,
                                          std::string_view prefix);
::testing::AssertionResult TextContains(const char* textExpr, const char* partExpr, std::string_view text,
                                        std::string_view part);

} // namespace testtext

using testtext::Shown;
using testtext::ShownLines;

// Exactly the same bytes (or the same lines); on failure the first difference, readably.
#define EXPECT_SAME_TEXT(actual, expected) EXPECT_PRED_FORMAT2(::testtext::SameText, actual, expected)
#define ASSERT_SAME_TEXT(actual, expected) ASSERT_PRED_FORMAT2(::testtext::SameText, actual, expected)
#define EXPECT_TEXT_STARTS_WITH(text, prefix) EXPECT_PRED_FORMAT2(::testtext::TextStartsWith, text, prefix)
#define ASSERT_TEXT_STARTS_WITH(text, prefix) ASSERT_PRED_FORMAT2(::testtext::TextStartsWith, text, prefix)
#define EXPECT_TEXT_CONTAINS(text, part) EXPECT_PRED_FORMAT2(::testtext::TextContains, text, part)
#define ASSERT_TEXT_CONTAINS(text, part) ASSERT_PRED_FORMAT2(::testtext::TextContains, text, part)
