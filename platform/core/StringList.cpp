/*
 * Implements the string list. Items live in one vector of string and object pairs, and every
 * lookup, insertion and sort goes through CompareStrings, which is a plain byte comparison when
 * case-sensitive and CompareText932 otherwise. A sorted list keeps its vector in that order so
 * Find can binary search it. Add, SetText, SetValue and AddStrings all place strings through
 * AddObject, while Insert and SetString refuse to run on a sorted list.
 */
#include "platform/core/StringList.h"

#include "platform/core/Cp932.h"
#include "platform/core/TextLines.h"

#include <algorithm>

// Walks both strings byte by byte, folding A-Z to lower case only when the byte is not the second
// of a double-byte character; each string tracks its own lead-byte state from the unfolded byte.
// When one is a prefix of the other, the shorter sorts first: "ab" against "ABC" matches two
// bytes, then 2 < 3 gives -1.
int CompareText932(std::string_view a, std::string_view b)
{
    std::size_t i = 0, n = std::min(a.size(), b.size());
    bool trailA = false, trailB = false;   // the byte at i is the second of a double-byte character
    for (; i < n; ++i) {
        unsigned ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[i]);
        unsigned fa = ca, fb = cb;
        if (!trailA && fa >= 'A' && fa <= 'Z')
            fa += 32;
        if (!trailB && fb >= 'A' && fb <= 'Z')
            fb += 32;
        if (fa != fb)
            return fa < fb ? -1 : 1;
        // A lead byte makes the next byte a trail byte, but a trail byte never marks the byte
        // after it, so an "A" after a double-byte character is folded again.
        trailA = !trailA && IsLeadByte(static_cast<unsigned char>(ca));
        trailB = !trailB && IsLeadByte(static_cast<unsigned char>(cb));
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

int TStringList::CompareStrings(const std::string& a, const std::string& b) const
{
    // std::string::compare may return any magnitude; it is narrowed to -1, 0 or 1 to match
    // CompareText932.
    if (FCaseSensitive) {
        int c = a.compare(b);
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    return CompareText932(a, b);
}

void TStringList::CheckIndex(int index) const
{
    if (index < 0 || index >= Count())
        throw EListError::IndexOutOfBounds(index);
}

void TStringList::InsertItem(int index, const std::string& s, TObject* obj)
{
    // No bounds check here: every caller passes an index in 0..Count().
    FItems.insert(FItems.begin() + index, Item{s, obj});
}

int TStringList::Add(const std::string& s) { return AddObject(s, nullptr); }

int TStringList::AddObject(const std::string& s, TObject* obj)
{
    // Unsorted lists append at the end. For a sorted list, Find overwrites index with the
    // insertion point even when S is absent, so the new string lands in order; with dupAccept a
    // duplicate goes before the first equal string.
    int index = Count();
    if (FSorted && Find(s, index)) {
        if (Duplicates == dupIgnore)
            return index;
        if (Duplicates == dupError)
            throw EStringListError("String list does not allow duplicates");
    }
    InsertItem(index, s, obj);
    return index;
}

void TStringList::Insert(int index, const std::string& s) { InsertObject(index, s, nullptr); }

void TStringList::InsertObject(int index, const std::string& s, TObject* obj)
{
    // Inserting at a chosen position would break the order that Find depends on.
    if (FSorted)
        throw EStringListError("Operation not allowed on sorted list");
    // Unlike CheckIndex, this allows Count() itself, which appends at the end.
    if (index < 0 || index > Count())
        throw EListError::IndexOutOfBounds(index);
    InsertItem(index, s, obj);
}

void TStringList::Delete(int index)
{
    CheckIndex(index);
    FItems.erase(FItems.begin() + index);
}

void TStringList::Clear() { FItems.clear(); }

void TStringList::Exchange(int a, int b)
{
    CheckIndex(a);
    CheckIndex(b);
    std::swap(FItems[a], FItems[b]);
}

void TStringList::Move(int curIndex, int newIndex)
{
    if (curIndex == newIndex)
        return;
    CheckIndex(curIndex);
    CheckIndex(newIndex);
    // The item is copied before the erase because erasing shifts the vector. newIndex was checked
    // against the old count, so after the erase it is at most Count(), a valid insertion point:
    // moving 0 to 2 in a, b, c gives b, c, a.
    Item it = FItems[curIndex];
    FItems.erase(FItems.begin() + curIndex);
    FItems.insert(FItems.begin() + newIndex, it);
}

const std::string& TStringList::Strings(int index) const
{
    CheckIndex(index);
    return FItems[index].S;
}

void TStringList::SetString(int index, const std::string& s)
{
    if (FSorted)
        throw EStringListError("Operation not allowed on sorted list");
    CheckIndex(index);
    FItems[index].S = s;
}

TObject* TStringList::Objects(int index) const
{
    CheckIndex(index);
    return FItems[index].Obj;
}

void TStringList::SetObject(int index, TObject* obj)
{
    CheckIndex(index);
    FItems[index].Obj = obj;
}

int TStringList::IndexOf(const std::string& s) const
{
    // Sorted lists use the binary search and unsorted ones scan from the start, so the first match
    // is returned either way.
    if (FSorted) {
        int index;
        return Find(s, index) ? index : -1;
    }
    for (int i = 0; i < Count(); ++i)
        if (CompareStrings(FItems[i].S, s) == 0)
            return i;
    return -1;
}

int TStringList::IndexOfObject(const TObject* obj) const
{
    for (int i = 0; i < Count(); ++i)
        if (FItems[i].Obj == obj)
            return i;
    return -1;
}

bool TStringList::Find(const std::string& s, int& index) const
{
    // A lower-bound search: for b, d, d, f and S = d the loop ends with lo = 1, the first d; for S
    // = e it ends at 3 and returns false because f differs.
    int lo = 0, hi = Count();   // first position whose string is not less than s
    while (lo < hi) {
        int mid = lo + (hi - lo) / 2;
        if (CompareStrings(FItems[mid].S, s) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    index = lo;
    return lo < Count() && CompareStrings(FItems[lo].S, s) == 0;
}

void TStringList::Sort()
{
    // stable_sort keeps strings that compare equal, such as "a" and "A" when not case-sensitive,
    // in their current order.
    std::stable_sort(FItems.begin(), FItems.end(),
                     [this](const Item& a, const Item& b) { return CompareStrings(a.S, b.S) < 0; });
}

void TStringList::SetSorted(bool sorted)
{
    // Turning sorting on orders the items first; turning it off leaves them where they are.
    if (sorted && !FSorted)
        Sort();
    FSorted = sorted;
}

void TStringList::SetCaseSensitive(bool value)
{
    if (value == FCaseSensitive)
        return;
    FCaseSensitive = value;
    // A new comparison can change the order, and Find relies on the list being ordered by the
    // current one.
    if (FSorted)
        Sort();
}

std::string TStringList::Text() const
{
    // Reserves the exact length: every string plus two bytes for its CR LF.
    std::size_t n = 0;
    for (const Item& it : FItems)
        n += it.S.size() + 2;
    std::string r;
    r.reserve(n);
    for (const Item& it : FItems) {
        r += it.S;
        r += "\r\n";
    }
    return r;
}

void TStringList::SetText(const std::string& text)
{
    Clear();
    // Lines go through Add, so a sorted list orders them and applies Duplicates as for any added
    // string.
    ForEachLine(text, [this](std::string_view line) { Add(std::string(line)); });
}

std::string TStringList::Names(int index) const
{
    const std::string& s = Strings(index);
    // Only the first "=" splits, so "a=b=c" has the name "a" and the value "b=c".
    std::size_t p = s.find('=');
    return p == std::string::npos ? std::string() : s.substr(0, p);
}

std::string TStringList::ValueFromIndex(int index) const
{
    const std::string& s = Strings(index);
    std::size_t p = s.find('=');
    return p == std::string::npos ? std::string() : s.substr(p + 1);
}

int TStringList::IndexOfName(const std::string& name) const
{
    // Scans every line in order and returns the first whose text before "=" equals name under
    // CompareStrings, so the list's case rule applies to names.
    for (int i = 0; i < Count(); ++i) {
        const std::string& s = FItems[i].S;
        std::size_t p = s.find('=');
        if (p != std::string::npos && CompareStrings(s.substr(0, p), name) == 0)
            return i;
    }
    return -1;
}

std::string TStringList::Values(const std::string& name) const
{
    int i = IndexOfName(name);
    return i < 0 ? std::string() : ValueFromIndex(i);
}

void TStringList::SetValue(const std::string& name, const std::string& value)
{
    int i = IndexOfName(name);
    // An empty value removes the line; when no line has the name, nothing changes.
    if (value.empty()) {
        if (i >= 0)
            Delete(i);
        return;
    }
    if (i < 0) {
        Add(name + "=" + value);
    } else if (FSorted) {
        // In a sorted list the changed line may belong elsewhere, so it is taken out and added
        // again through AddObject, keeping its object; an unsorted list rewrites it in place.
        TObject* obj = FItems[i].Obj;
        FItems.erase(FItems.begin() + i);
        AddObject(name + "=" + value, obj);
    } else {
        FItems[i].S = name + "=" + value;
    }
}

void TStringList::Assign(const TStringList& other)
{
    // Without this check, Clear would empty the source before AddStrings read it.
    if (&other == this)
        return;
    Clear();
    AddStrings(other);
}

void TStringList::AddStrings(const TStringList& other)
{
    // Copied first because AddObject inserts into FItems, which would shift or reallocate the
    // vector being iterated.
    std::vector<Item> copy = other.FItems;   // other may be this list
    for (const Item& it : copy)
        AddObject(it.S, it.Obj);
}
