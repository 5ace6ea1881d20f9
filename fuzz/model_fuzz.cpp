// Feeds outside bytes to the glTF model reader, as a binary (.glb) and as a text (.gltf) file.
// Every input must either read or fail with AssetError, within the fuzzer's memory limit: a
// declared size is checked against the file before anything is sized from it.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "engine/assets/ModelData.h"
#include "engine/platform/TempDir.h"

namespace {

void TryRead(const std::filesystem::path& file, const uint8_t* data, size_t size) {
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    try {
        auto model = engine::ModelData::Read(file);
        if (!model) std::abort();
        // What was read must hold together: indices within the vertices of their mesh.
        for (const auto& mesh : model->meshes)
            for (std::uint32_t i : mesh.indices)
                if (i >= mesh.positions.size()) std::abort();
    } catch (const engine::AssetError&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // One folder for the whole run: a model may name buffers beside it, never outside it.
    static engine::TempDir dir("flexrun-model-fuzz");
    TryRead(dir.path() / "Fuzz.glb", data, size);
    TryRead(dir.path() / "Fuzz.gltf", data, size);
    return 0;
}
