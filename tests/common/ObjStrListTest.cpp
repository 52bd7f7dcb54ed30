/*
 * Checks that TObjectStringList builds one item of the given class for each added string and
 * destroys exactly the items it removes, even when building an item throws. Counted keeps static
 * tallies of constructions and destructions. The fixture zeroes them before each test, so each
 * expected count is for that test alone.
 */
#include "common/ObjStrList.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// Counts constructions and destructions so ownership can be checked exactly.
struct Counted : TObjStrListItem {
    static inline int Created = 0, Freed = 0;
    // This switch fails only once: it is cleared before the throw, so only the next construction
    // fails. A constructor that throws never adds to Created, and the language runs no ~Counted
    // for it, so Freed stays matched.
    static inline bool FailNext = false;
    Counted()
    {
        if (FailNext) {
            FailNext = false;
            throw std::runtime_error("no item");
        }
        ++Created;
    }
    ~Counted() override { ++Freed; }
};

class ObjStrListTest : public ::testing::Test {
protected:
    void SetUp() override { Counted::Created = Counted::Freed = 0; }
};

} // namespace

TEST_F(ObjStrListTest, EveryAddedStringGetsItsOwnItem)
{
    {
        TObjectStringList l(ItemClassOf<Counted>());
        EXPECT_EQ(l.Add("a"), 0);
        EXPECT_EQ(l.Add("a"), 1);
        EXPECT_EQ(Counted::Created, 2);
        EXPECT_NE(l.Objects(0), l.Objects(1));
        EXPECT_NE(dynamic_cast<Counted*>(l.Objects(0)), nullptr);
        EXPECT_EQ(l.FindObject("A"), l.Objects(0));   // first match, case ignored
        EXPECT_EQ(l.FindObject("b"), nullptr);
    }
    EXPECT_EQ(Counted::Freed, 2);
}

TEST_F(ObjStrListTest, DeleteFreesOnlyItsItem)
{
    TObjectStringList l(ItemClassOf<Counted>());
    l.Add("x");
    l.Add("y");
    l.Add("z");
    TObject* first = l.Objects(0);
    TObject* last = l.Objects(2);
    l.Delete(1);
    EXPECT_EQ(Counted::Freed, 1);
    EXPECT_EQ(l.Objects(0), first);
    EXPECT_EQ(l.Objects(1), last);

    // After the delete, index 2 is past the end of two items. A rejected index must free nothing,
    // so Freed stays at 1.
    EXPECT_THROW(l.Delete(2), EListError);
    EXPECT_THROW(l.Delete(-1), EListError);
    EXPECT_EQ(Counted::Freed, 1);
    EXPECT_EQ(l.Count(), 2);

    l.Clear();
    EXPECT_EQ(Counted::Freed, 3);
    EXPECT_EQ(l.Count(), 0);
    l.Clear();
    EXPECT_EQ(Counted::Freed, 3);
}

TEST_F(ObjStrListTest, SortedListIgnoringDuplicatesCreatesNothingForAPresentString)
{
    TObjectStringList l(ItemClassOf<Counted>());
    l.SetSorted(true);
    l.Add("b");
    l.Add("a");
    TObject* a = l.Objects(0);
    // "A" matches the present "a" at index 0 under the comparison that ignores case, and that
    // index is returned. No item is built and the count stays at 2.
    EXPECT_EQ(l.Add("A"), 0);
    EXPECT_EQ(l.Objects(0), a);
    EXPECT_EQ(Counted::Created, 2);
    EXPECT_EQ(l.Count(), 2);
}

TEST_F(ObjStrListTest, AFailingItemConstructorLeavesTheStringWithoutAnObject)
{
    {
        TObjectStringList l(ItemClassOf<Counted>());
        l.Add("ok");
        Counted::FailNext = true;
        EXPECT_THROW(l.Add("bad"), std::runtime_error);
        ASSERT_EQ(l.Count(), 2);
        // The string stays in the list with a null object, and FindObject does not match a null
        // slot. Freed ending at 2 shows the null slot is never freed.
        EXPECT_EQ(l.Objects(1), nullptr);
        EXPECT_EQ(l.FindObject("bad"), nullptr);
        l.Add("later");
        EXPECT_EQ(Counted::Created, 2);
    }
    EXPECT_EQ(Counted::Freed, 2);
}

TEST_F(ObjStrListTest, TextAssignmentCreatesItemsThroughAdd)
{
    TObjectStringList l(ItemClassOf<Counted>());
    l.SetText("one\r\ntwo\r\n");
    EXPECT_EQ(Counted::Created, 2);
    l.SetText("three");
    EXPECT_EQ(Counted::Freed, 2);
    EXPECT_EQ(Counted::Created, 3);
}
