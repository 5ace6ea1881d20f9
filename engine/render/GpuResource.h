#pragma once

#include <cstdint>
#include <memory>

namespace engine {

// What a renderer keeps on the GPU for a mesh or texture (buffers, texture objects). The
// scene-side object owns it through a GpuSlot so that the GPU copy goes with the object;
// the renderer compares `version` with the object's to know when to upload again.
// Hazard: the destructor runs wherever the object dies; GL implementations must check that
// their context still exists before deleting anything.
struct GpuResource {
    virtual ~GpuResource() = default;
    std::uint64_t version = 0;
};

// A movable holder that is never copied: copying a mesh or texture gives the copy no GPU data.
class GpuSlot {
public:
    GpuSlot() = default;
    GpuSlot(const GpuSlot&) {}
    GpuSlot& operator=(const GpuSlot&) {
        resource.reset();
        return *this;
    }
    GpuSlot(GpuSlot&&) = default;
    GpuSlot& operator=(GpuSlot&&) = default;

    std::unique_ptr<GpuResource> resource;
};

}  // namespace engine
