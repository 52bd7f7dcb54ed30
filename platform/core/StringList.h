#pragma once
// The string list of the program: ordered pairs of a code page 932 string and an object pointer, with
// optional sorting, Name=Value access and text in CR LF lines. Comparison ignores the case of ASCII
// letters only, and never folds the second byte of a double-byte character (ア 83 41 and ヂ 83 61 stay
// different). The list does not own its objects.
#include "platform/core/Exception.h"
#include "platform/core/Object.h"

#include <string>
#include <string_view>
#include <vector>

// Raised for a duplicate added to a sorted list that refuses them, and for changes a sorted list forbids.
class EStringListError : public Exception {
public:
    using Exception::Exception;
};

enum TDuplicates { dupIgnore, dupAccept, dupError };

// Compares as the lists do when not case-sensitive: ASCII letters folded outside double-byte characters,
// otherwise byte order. Negative, zero or positive.
int CompareText932(std::string_view a, std::string_view b);
inline bool SameText932(std::string_view a, std::string_view b) { return CompareText932(a, b) == 0; }

class TStringList {
public:
    TStringList() = default;
    TStringList(const TStringList&) = default;
    TStringList& operator=(const TStringList&) = default;
    virtual ~TStringList() = default;

    int Count() const { return static_cast<int>(FItems.size()); }

    // Adds S (in order when sorted) and returns its index. In a sorted list a present string is, by
    // Duplicates, ignored (its index returned), accepted, or refused with EStringListError.
    virtual int Add(const std::string& s);
    int AddObject(const std::string& s, TObject* obj);
    void Insert(int index, const std::string& s);
    void InsertObject(int index, const std::string& s, TObject* obj);
    virtual void Delete(int index);
    virtual void Clear();
    void Exchange(int a, int b);
    void Move(int curIndex, int newIndex);

    // Index errors raise EListError before anything changes.
    const std::string& Strings(int index) const;
    const std::string& operator[](int index) const { return Strings(index); }
    void SetString(int index, const std::string& s);
    TObject* Objects(int index) const;
    void SetObject(int index, TObject* obj);

    int IndexOf(const std::string& s) const;   // -1 when absent; binary search when sorted
    int IndexOfObject(const TObject* obj) const;
    // Binary search of a sorted list: true with the index of the first equal string, or false with the
    // index where S would go.
    bool Find(const std::string& s, int& index) const;

    bool Sorted() const { return FSorted; }
    void SetSorted(bool sorted);
    void Sort();
    bool CaseSensitive() const { return FCaseSensitive; }
    void SetCaseSensitive(bool value);
    TDuplicates Duplicates = dupIgnore;

    // Every line followed by CR LF. Setting splits at CR LF, LF or CR; a text without a final line
    // break still gives its last line, and the empty text gives no lines.
    std::string Text() const;
    void SetText(const std::string& text);

    // Name=Value lines: the name is the text before the first "="; a line without "=" has no name.
    std::string Names(int index) const;
    std::string ValueFromIndex(int index) const;
    int IndexOfName(const std::string& name) const;
    std::string Values(const std::string& name) const;   // empty when no line has that name
    // Sets the value of the first line with that name, adds "name=value" when none has it, and deletes
    // the line when value is empty.
    void SetValue(const std::string& name, const std::string& value);

    void Assign(const TStringList& other);   // strings and objects; this list's settings stay
    void AddStrings(const TStringList& other);

    int CompareStrings(const std::string& a, const std::string& b) const;

private:
    struct Item {
        std::string S;
        TObject* Obj = nullptr;
    };
    void CheckIndex(int index) const;
    void InsertItem(int index, const std::string& s, TObject* obj);

    std::vector<Item> FItems;
    bool FSorted = false;
    bool FCaseSensitive = false;
};
