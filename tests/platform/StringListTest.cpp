/*
 * Tests TStringList and CompareText932. Comparison ignores the case of single-byte letters but
 * never folds the second byte of a double-byte character. Bad indexes throw EListError with a
 * Japanese message and leave the list as it was. Sorted mode places and finds strings without case
 * and follows Duplicates. Text is split on CR LF, LF or CR and written back with CR LF. Lines of
 * the form name=value are read and set by name.
 */
#include "platform/core/Cp932.h"
#include "platform/core/StringList.h"
#include "support/TextCompare.h"

#include <gtest/gtest.h>

namespace {
// Copies every string in order, so a whole list is compared in one expectation.
std::vector<std::string> All(const TStringList& l)
{
    std::vector<std::string> r;
    for (int i = 0; i < l.Count(); ++i)
        r.push_back(l[i]);
    return r;
}
using V = std::vector<std::string>;
} // namespace

TEST(StringList, CaseFoldingSparesTrailBytes)
{
    EXPECT_EQ(CompareText932("Pal.BMP", "pal.bmp"), 0);
    EXPECT_NE(CompareText932(SJ("ア"), SJ("ヂ")), 0);   // 83 41 and 83 61
    EXPECT_LT(CompareText932("a", "B"), 0);
    EXPECT_LT(CompareText932("ab", "abc"), 0);
    // "A_" sorting before "AB" shows letters are compared in lower case: '_' is 0x5F, below 'b'
    // (0x62) though above 'B' (0x42).
    EXPECT_LT(CompareText932("A_", "AB"), 0);

    TStringList l;
    l.Add(SJ("ア"));
    EXPECT_EQ(l.IndexOf(SJ("ヂ")), -1);
    l.Add("Pal.BMP");
    EXPECT_EQ(l.IndexOf("PAL.bmp"), 1);
    l.SetCaseSensitive(true);
    EXPECT_EQ(l.IndexOf("PAL.bmp"), -1);
}

TEST(StringList, OrderObjectsAndIndexErrors)
{
    TObject a, b;
    TStringList l;
    EXPECT_EQ(l.Add("x"), 0);
    EXPECT_EQ(l.AddObject("y", &a), 1);
    EXPECT_EQ(l.Add("x"), 2);   // unsorted lists keep duplicates
    // Inserting at 0 shifts every entry down, so the object a moves from index 1 to 2.
    l.InsertObject(0, "w", &b);
    EXPECT_EQ(All(l), (V{"w", "x", "y", "x"}));
    EXPECT_EQ(l.Objects(0), &b);
    EXPECT_EQ(l.Objects(2), &a);
    EXPECT_EQ(l.IndexOfObject(&a), 2);
    EXPECT_EQ(l.IndexOf("X"), 1);

    EXPECT_THROW(l.Delete(4), EListError);
    EXPECT_THROW(l.Delete(-1), EListError);
    EXPECT_THROW(l.Strings(4), EListError);
    EXPECT_THROW(l.Objects(-1), EListError);
    EXPECT_THROW(l.Insert(6, "z"), EListError);
    // The failed calls above left the list untouched.
    EXPECT_EQ(l.Count(), 4);
    // In the words the user's class library used for it.
    try {
        l.Strings(7);
        ADD_FAILURE();
    } catch (const EListError& e) {
        EXPECT_SAME_TEXT(e.Message(), SJ("リストのインデックスが範囲を超えています (7)"));
    }

    // Exchange(0, 3) gives x x y w; Move(0, 2) then takes the first x out and puts it at index 2,
    // giving x y x w.
    l.Exchange(0, 3);
    l.Move(0, 2);
    EXPECT_EQ(All(l), (V{"x", "y", "x", "w"}));
    l.Delete(1);
    EXPECT_EQ(All(l), (V{"x", "x", "w"}));
    l.Clear();
    EXPECT_EQ(l.Count(), 0);
}

TEST(StringList, SortedModeIgnoresDuplicates)
{
    TStringList l;
    l.Add("pear");
    l.Add("Apple");
    l.Add("fig");
    l.SetSorted(true);
    EXPECT_EQ(All(l), (V{"Apple", "fig", "pear"}));
    // In sorted mode Add returns the place it inserted at. "APPLE" matches "Apple" without case,
    // so it is ignored and the index of the existing entry comes back, as the count of 4 shows.
    EXPECT_EQ(l.Add("banana"), 1);
    EXPECT_EQ(l.Add("APPLE"), 0);
    EXPECT_EQ(l.Count(), 4);
    int index = -1;
    EXPECT_TRUE(l.Find("FIG", index));
    EXPECT_EQ(index, 2);
    EXPECT_FALSE(l.Find("grape", index));
    // A miss still reports where the string would go: "grape" falls after "fig" at 2, so 3.
    EXPECT_EQ(index, 3);
    EXPECT_THROW(l.Insert(0, "a"), EStringListError);

    l.Duplicates = dupAccept;
    l.Add("fig");
    EXPECT_EQ(l.Count(), 5);
    l.Duplicates = dupError;
    EXPECT_THROW(l.Add("fig"), EStringListError);
    EXPECT_EQ(l.Count(), 5);
}

TEST(StringList, TextInCrLfLines)
{
    TStringList l;
    struct Case { std::string in; V lines; } cases[] = {
        {"", {}}, {"a", {"a"}}, {"a\r\n", {"a"}}, {"a\r\n\r\nb", {"a", "", "b"}}, {"a\nb\rc\r\n", {"a", "b", "c"}},
        {"\r\n", {""}}, {SJ("表") + "\r\n", {SJ("表")}},
    };
    for (const auto& c : cases) {
        l.SetText(c.in);
        EXPECT_SAME_TEXT(All(l), c.lines) << Shown(c.in);
    }
    // Text ends every line with CR LF, the last one included.
    l.SetText("a\nb");
    EXPECT_SAME_TEXT(l.Text(), "a\r\nb\r\n");
}

TEST(StringList, NameValueLines)
{
    TStringList l;
    l.SetText("Host=example\r\nport=8000\r\nplain\r\nEmpty=");
    EXPECT_EQ(l.Values("host"), "example");
    EXPECT_EQ(l.Values("PORT"), "8000");
    EXPECT_EQ(l.Values("plain"), "");
    EXPECT_SAME_TEXT(l.Names(2), "");
    EXPECT_SAME_TEXT(l.Names(1), "port");
    EXPECT_EQ(l.ValueFromIndex(3), "");
    EXPECT_EQ(l.IndexOfName("empty"), 3);
    l.SetValue("Port", "9000");
    EXPECT_EQ(l[1], "Port=9000");
    l.SetValue("New", "1=2");
    EXPECT_EQ(l.Values("new"), "1=2");
    // An empty value removes the line, so adding New and dropping Host leaves 4 lines.
    l.SetValue("host", "");
    EXPECT_EQ(l.IndexOfName("Host"), -1);
    EXPECT_EQ(l.Count(), 4);
}
