#pragma once
// A string list that owns one item object per string: Add creates an item of the class given at
// construction for every string it adds, and the item is freed when its string leaves the list
// (Delete, Clear, destruction). Users read the items through Objects and cast them to the item class;
// they never free them.
#include "platform/core/Object.h"
#include "platform/core/StringList.h"

// The base of the items. Descendants build their own contents in their constructor.
class TObjStrListItem : public TObject {
public:
    TObjStrListItem() = default;
};

// Names an item class: calling it constructs an item of that class.
using TObjStrListItemClass = TObjStrListItem* (*)();

template <class T>
TObjStrListItem* CreateObjStrListItem()
{
    return new T();
}

// The class reference of T, as the list's constructor takes it: TObjectStringList(ItemClassOf<TIndexList>()).
template <class T>
constexpr TObjStrListItemClass ItemClassOf()
{
    return &CreateObjStrListItem<T>;
}

class TObjectStringList : public TStringList {
public:
    explicit TObjectStringList(TObjStrListItemClass itemClass);
    ~TObjectStringList() override;
    TObjectStringList(const TObjectStringList&) = delete;
    TObjectStringList& operator=(const TObjectStringList&) = delete;

    // Adds S; when the string at the returned index has no object yet, creates and attaches an item.
    // In a sorted list that ignores duplicates, adding a present string creates nothing. When the item's
    // constructor throws, the string stays without an object and the error propagates.
    int Add(const std::string& s) override;
    // Frees every item (index 0 upwards), then the strings.
    void Clear() override;
    // Frees the item at index and deletes its string; an index outside the list raises EListError
    // before anything is freed.
    void Delete(int index) override;
    // The item of the first string equal to S under the list's comparison; nullptr when absent.
    TObject* FindObject(const std::string& s) const;

private:
    TObjStrListItemClass FItemClass;
};
