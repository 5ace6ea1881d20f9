/*
 * Collects named entry points in one registry during static initialization and reads them back
 * sorted, by name or as text.
 */
#include "core/helper/QuickChecks.h"

#include <algorithm>

namespace Tavel::Core {

namespace {
// Filled by static registrars before main runs; never changed afterwards.
std::vector<QuickChecks::Entry>& Registry() {
    // Built on first use, so registrars in different source files may run in any order.
    static std::vector<QuickChecks::Entry> entries;
    return entries;
}
}  // namespace

QuickCheckRegistrar::QuickCheckRegistrar(std::string name, void (*open)(), int order) {
    Registry().push_back({std::move(name), open, order});
}

std::vector<QuickChecks::Entry> QuickChecks::All() {
    std::vector<Entry> all = Registry();
    // Stable, so entries with equal `order` keep their registration order.
    std::stable_sort(all.begin(), all.end(),
                     [](const Entry& a, const Entry& b) { return a.order < b.order; });
    return all;
}

// The pointer leads into the registry's vector; a later registration could invalidate it.
const QuickChecks::Entry* QuickChecks::Find(std::string_view name) {
    for (const Entry& e : Registry())
        if (e.name == name) return &e;
    return nullptr;
}

std::string QuickChecks::Names() {
    std::string names;
    for (const Entry& e : All()) names += (names.empty() ? "" : ", ") + e.name;
    return names;
}

}  // namespace Tavel::Core
