#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Tavel::Core {

// The preview entries (each screen's and the stage's `Check()`), registered once beside each
// entry with a static QuickCheckRegistrar. The command line, its help and its tests list them
// from here, so a new preview is one registration.
class QuickChecks {
public:
    struct Entry {
        std::string name;  // as typed after --preview
        void (*open)();
        int order;  // where it stands in lists
    };
    // Every registered entry, by `order`.
    static std::vector<Entry> All();
    // The entry named exactly `name`, or nullptr.
    static const Entry* Find(std::string_view name);
    // The names by `order`, separated by ", ".
    static std::string Names();
};

struct QuickCheckRegistrar {
    QuickCheckRegistrar(std::string name, void (*open)(), int order);
};

}  // namespace Tavel::Core
