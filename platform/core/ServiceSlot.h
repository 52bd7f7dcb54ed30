#pragma once
// A replaceable process-wide service: the program installs its real implementation at start-up, tests
// install recorders, and until then a fallback serves. Replacing returns the previous one so a scoped
// recorder can put it back.
#include <utility>

template <class Interface, class Fallback>
class TServiceSlot {
public:
    static Interface& Current()
    {
        static Fallback fallback;
        return installed_ ? *installed_ : fallback;
    }
    static Interface* Replace(Interface* service) { return std::exchange(installed_, service); }

private:
    static inline Interface* installed_ = nullptr;
};
