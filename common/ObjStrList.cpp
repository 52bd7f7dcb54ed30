/*
 * Ties one owned item to each string of a string list, created through the stored class function.
 */
#include "common/ObjStrList.h"

TObjectStringList::TObjectStringList(TObjStrListItemClass itemClass) : FItemClass(itemClass) {}

// Clear is called here because once the base destructor runs, a virtual Clear no longer reaches
// this class and the items would not be freed.
TObjectStringList::~TObjectStringList() { Clear(); }

int TObjectStringList::Add(const std::string& s)
{
    const int index = TStringList::Add(s);
    if (Objects(index) == nullptr)
        SetObject(index, FItemClass());
    return index;
}

void TObjectStringList::Clear()
{
    for (int i = 0; i < Count(); ++i) {
        delete Objects(i);
        SetObject(i, nullptr);
    }
    TStringList::Clear();
}

void TObjectStringList::Delete(int index)
{
    TObject* item = Objects(index);   // raises for a bad index before anything is freed
    SetObject(index, nullptr);
    delete item;
    TStringList::Delete(index);
}

TObject* TObjectStringList::FindObject(const std::string& s) const
{
    const int index = IndexOf(s);
    return index < 0 ? nullptr : Objects(index);
}
