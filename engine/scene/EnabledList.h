#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/loop/World.h"
#include "engine/platform/ProcessState.h"
#include "engine/scene/GameObject.h"

namespace engine {

// The enabled components of one kind in the current World, in the order they were enabled
// (the renderer's cameras, lights, renderers and particle systems). A component adds itself
// in OnEnable and removes itself in OnDisable, which the engine always calls before it
// destroys an enabled component, so a list never holds a dead pointer and nothing has to walk
// the scene to find them. `version()` changes with every change, for caches built on a list.
// Careful: adding or removing while a caller walks items() shifts the entries; walk by index.
template <class T>
class EnabledList {
public:
    static EnabledList& Current() { return ProcessState::Current().Get<EnabledList>(); }
    // The list of the World a component lives in (whichever World is current).
    static EnabledList& Of(const Component& c) {
        return c.gameObject().world().state().Get<EnabledList>();
    }

    void Add(T* item) {
        items_.push_back(item);
        ++version_;
    }
    void Remove(T* item) {
        // Newest first: what is enabled last is usually disabled first (effects, labels).
        const auto it = std::find(items_.rbegin(), items_.rend(), item);
        if (it == items_.rend()) return;
        items_.erase(std::next(it).base());
        ++version_;
    }

    const std::vector<T*>& items() const { return items_; }
    std::uint64_t version() const { return version_; }

private:
    std::vector<T*> items_;
    std::uint64_t version_ = 0;
};

}  // namespace engine
