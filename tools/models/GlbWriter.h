#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <nlohmann/json.hpp>

namespace flexrun::tools {

// A small writer of binary glTF (.glb) files: the JSON document plus one binary buffer. Only
// what the figure generator needs: float/u16/u32 accessors, meshes with morph targets, skins
// and animations. Accessor min/max are computed for every float accessor.
class GlbWriter {
public:
    GlbWriter();

    // Each returns the accessor's index.
    int Floats(const std::vector<float>& values, int components, const char* type);
    int Vec2(const std::vector<glm::vec2>& v);
    int Vec3(const std::vector<glm::vec3>& v);
    int Vec4(const std::vector<glm::vec4>& v);
    int Quats(const std::vector<glm::quat>& q);
    int Joints(const std::vector<glm::u16vec4>& j);
    int Indices(const std::vector<std::uint32_t>& i);
    int Matrices(const std::vector<glm::mat4>& m);

    nlohmann::json& json() { return doc_; }
    // Appends to a top-level array ("nodes", "meshes", ...) and returns the new index.
    int Add(const char* array, nlohmann::json value);

    // Throws std::runtime_error naming the file when it cannot be written.
    void Write(const std::filesystem::path& file);

private:
    int View(const void* data, std::size_t bytes, int target);
    nlohmann::json doc_;
    std::vector<std::uint8_t> bin_;
};

}  // namespace flexrun::tools
