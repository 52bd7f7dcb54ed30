#pragma once
// The root of objects that string lists carry beside their strings. Lists hold plain pointers to them
// and free nothing unless a list says it owns its objects.
class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = default;
    TObject& operator=(const TObject&) = default;
    virtual ~TObject() = default;
};
