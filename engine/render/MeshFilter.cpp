/*
 * Swaps the shared mesh for a private copy, with a flag so that later calls reuse it.
 */
#include "engine/render/MeshFilter.h"

namespace engine {

Mesh& MeshFilter::mesh() {
    if (!sharedMesh) {
        sharedMesh = std::make_shared<Mesh>();
        instanced_ = true;
    } else if (!instanced_) {
        sharedMesh = std::make_shared<Mesh>(*sharedMesh);
        instanced_ = true;
    }
    return *sharedMesh;
}

}  // namespace engine
