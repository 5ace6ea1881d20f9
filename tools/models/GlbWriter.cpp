/*
 * Collects a glTF document and its binary data in memory, then saves both as one .glb file. The
 * typed methods append raw bytes to the shared buffer through View and describe them with an entry
 * in "accessors"; the index they return is what callers store in meshes, skins and animations.
 * Callers build the other top-level arrays with Add, so an index depends on the order of the
 * calls. Write comes last, because it fills in the buffer's final length.
 */
#include "tools/models/GlbWriter.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <limits>
#include <stdexcept>

#include <glm/gtc/type_ptr.hpp>

namespace flexrun::tools {

// The default scene is index 0, so the caller has to add at least one entry to "scenes" before the
// file is usable.
GlbWriter::GlbWriter() {
    doc_["asset"] = {{"version", "2.0"}, {"generator", "flexrun tools/models"}};
    doc_["scene"] = 0;
}

int GlbWriter::Add(const char* array, nlohmann::json value) {
    auto& a = doc_[array];
    // Indexing a key that doesn't exist yet yields null, so the first element turns it into an
    // array and gets index 0.
    if (a.is_null()) a = nlohmann::json::array();
    a.push_back(std::move(value));
    return static_cast<int>(a.size()) - 1;
}

// Pads the buffer to a multiple of 4 before taking the offset, since glTF wants accessor data
// aligned to its component size. With 10 bytes stored, two zeros are added and the new view starts
// at 12; the padding belongs to no view.
int GlbWriter::View(const void* data, std::size_t bytes, int target) {
    while (bin_.size() % 4) bin_.push_back(0);
    const std::size_t offset = bin_.size();
    bin_.resize(offset + bytes);
    std::memcpy(bin_.data() + offset, data, bytes);
    nlohmann::json v = {{"buffer", 0}, {"byteOffset", offset}, {"byteLength", bytes}};
    // A target of 0 means the view has no binding hint, and the key is left out.
    if (target) v["target"] = target;
    return Add("bufferViews", v);
}

// Values are interleaved, so value i belongs to component i % components. {1, 5, 3, 2} with 2
// components gives count 2, min {1, 2} and max {3, 5}.
int GlbWriter::Floats(const std::vector<float>& values, int components, const char* type) {
    const int view = View(values.data(), values.size() * sizeof(float), 0);
    std::vector<float> lo(static_cast<std::size_t>(components), std::numeric_limits<float>::max());
    std::vector<float> hi(static_cast<std::size_t>(components),
                          std::numeric_limits<float>::lowest());
    for (std::size_t i = 0; i < values.size(); ++i) {
        const std::size_t c = i % static_cast<std::size_t>(components);
        lo[c] = std::min(lo[c], values[i]);
        hi[c] = std::max(hi[c], values[i]);
    }
    // With no values the bounds would keep their inverted start limits, so they become zeros.
    if (values.empty()) lo.assign(lo.size(), 0), hi.assign(hi.size(), 0);
    return Add("accessors", {{"bufferView", view},
                             {"componentType", 5126},
                             {"count", values.size() / static_cast<std::size_t>(components)},
                             {"type", type},
                             {"min", lo},
                             {"max", hi}});
}

int GlbWriter::Vec2(const std::vector<glm::vec2>& v) {
    return Floats(std::vector<float>(glm::value_ptr(v[0]), glm::value_ptr(v[0]) + v.size() * 2), 2,
                  "VEC2");
}
int GlbWriter::Vec3(const std::vector<glm::vec3>& v) {
    return Floats(std::vector<float>(glm::value_ptr(v[0]), glm::value_ptr(v[0]) + v.size() * 3), 3,
                  "VEC3");
}
int GlbWriter::Vec4(const std::vector<glm::vec4>& v) {
    return Floats(std::vector<float>(glm::value_ptr(v[0]), glm::value_ptr(v[0]) + v.size() * 4), 4,
                  "VEC4");
}
int GlbWriter::Quats(const std::vector<glm::quat>& q) {
    std::vector<float> f;
    // Components are named one by one to get glTF's x, y, z, w order whatever order glm stores
    // them in.
    for (const auto& r : q) f.insert(f.end(), {r.x, r.y, r.z, r.w});
    return Floats(f, 4, "VEC4");
}
int GlbWriter::Joints(const std::vector<glm::u16vec4>& j) {
    const int view = View(j.data(), j.size() * sizeof(glm::u16vec4), 34962);
    return Add(
        "accessors",
        {{"bufferView", view}, {"componentType", 5123}, {"count", j.size()}, {"type", "VEC4"}});
}
int GlbWriter::Indices(const std::vector<std::uint32_t>& i) {
    const int view = View(i.data(), i.size() * sizeof(std::uint32_t), 34963);
    return Add(
        "accessors",
        {{"bufferView", view}, {"componentType", 5125}, {"count", i.size()}, {"type", "SCALAR"}});
}
int GlbWriter::Matrices(const std::vector<glm::mat4>& m) {
    // glm and glTF both store matrices column by column, so the bytes are copied unchanged.
    const int view = View(m.data(), m.size() * sizeof(glm::mat4), 0);
    return Add(
        "accessors",
        {{"bufferView", view}, {"componentType", 5126}, {"count", m.size()}, {"type", "MAT4"}});
}

void GlbWriter::Write(const std::filesystem::path& file) {
    while (bin_.size() % 4) bin_.push_back(0);
    // Set after the padding so the declared length equals the size of the binary chunk. It is
    // assigned rather than appended, so there is one buffer entry.
    doc_["buffers"] = nlohmann::json::array({{{"byteLength", bin_.size()}}});
    std::string json = doc_.dump();
    while (json.size() % 4) json.push_back(' ');
    const auto u32 = [](std::ofstream& o, std::uint32_t v) {
        o.write(reinterpret_cast<const char*>(&v), 4);
    };
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    if (!out) throw std::runtime_error("cannot write " + file.string());
    u32(out, 0x46546C67);  // "glTF"
    u32(out, 2);
    // The total covers the 12-byte header and an 8-byte header per chunk: 100 bytes of JSON and 40
    // of data give 168. Both sizes are taken after padding, as GLB chunks must end on 4-byte
    // boundaries.
    u32(out, static_cast<std::uint32_t>(12 + 8 + json.size() + 8 + bin_.size()));
    u32(out, static_cast<std::uint32_t>(json.size()));
    u32(out, 0x4E4F534A);  // "JSON"
    out.write(json.data(), static_cast<std::streamsize>(json.size()));
    u32(out, static_cast<std::uint32_t>(bin_.size()));
    u32(out, 0x004E4942);  // "BIN"
    out.write(reinterpret_cast<const char*>(bin_.data()),
              static_cast<std::streamsize>(bin_.size()));
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

}  // namespace flexrun::tools
