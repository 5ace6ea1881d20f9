/*
 * Turns a glTF file into the plain arrays of ModelData, refusing damaged input with an AssetError
 * rather than returning a partly filled model. ModelData::Read drives it: tinygltf parses the file
 * through callbacks confined to the model's folder, then the Read functions copy nodes, meshes,
 * skins and animations out of the parsed model. They fetch numeric data through one Reader, which
 * validates an accessor against its buffer before allocating or touching bytes. File order is kept
 * throughout, so an index stored in the glTF file is also a valid index into the matching
 * ModelData vector. Materials must be read before the sub-meshes' material indices are checked
 * against them.
 */
#include "engine/assets/ModelData.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include <glm/gtc/type_ptr.hpp>
#include <glm/gtx/matrix_decompose.hpp>
#include <tiny_gltf.h>

namespace engine {

namespace {

// Returning true reports success to tinygltf, so parsing goes on although no pixels were decoded.
bool SkipImage(tinygltf::Image*, const int, std::string*, std::string*, int, int,
               const unsigned char*, int, void*) {
    return true;  // the renderer loads textures itself; models keep only the image's name
}

// External buffers and images may only come from the model's own folder: a URI such as
// "../../secret" or "/etc/passwd" in a damaged or foreign file must not read outside it.
bool Inside(const std::string& path, void* folder) {
    // Both paths are compared as text once "." and ".." are folded, so the target need not exist.
    // With the folder "/game/models", "/game/models/../x.bin" becomes "/game/x.bin" and fails at
    // "models" against "x.bin".
    const std::filesystem::path base =
        std::filesystem::path(*static_cast<const std::string*>(folder)).lexically_normal();
    const std::filesystem::path target = std::filesystem::path(path).lexically_normal();
    auto b = base.begin(), t = target.begin();
    // A folder path ending in a slash yields an empty last component. The loop stops there, since
    // the target has a file name in that position and would otherwise never match.
    for (; b != base.end() && !b->empty(); ++b, ++t)
        if (t == target.end() || *b != *t) return false;
    for (; t != target.end(); ++t)
        if (*t == "..") return false;
    return true;
}
// The folder test comes first, so the disk is not probed for a path outside; such a file simply
// appears to be missing.
bool FileExistsInside(const std::string& path, void* folder) {
    return Inside(path, folder) && tinygltf::FileExists(path, nullptr);
}
// tinygltf reads the model file itself through this callback too, not just its external buffers,
// so the model's own path must also pass Inside.
bool ReadInside(std::vector<unsigned char>* out, std::string* err, const std::string& path,
                void* folder) {
    if (!Inside(path, folder)) {
        if (err) *err += "'" + path + "' lies outside the model's folder\n";
        return false;
    }
    return tinygltf::ReadWholeFile(out, err, path, nullptr);
}
// Fills the write slot of the file callbacks; returning false makes any attempted write count as
// failed.
bool WriteNothing(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
    if (err) *err += "models are read-only here\n";
    return false;
}

// Reads accessors with bounds checks, so that a damaged file fails with a message instead of
// reading past its buffers.
class Reader {
public:
    // Both arguments are kept as references, so the model and the file name must outlive the
    // Reader. In Read all three are locals, declared in that order.
    Reader(const tinygltf::Model& model, const std::string& file) : m_(model), file_(file) {}

    // Since this never returns, code after a failed check can rely on the checked condition. The
    // exception leaves ModelData::Read, and the half-built model is released on the way out.
    [[noreturn]] void Fail(const std::string& problem) const {
        throw AssetError(file_ + ": " + problem);
    }

    // `components` floats per element; normalised integers become [0, 1] or [-1, 1].
    std::vector<float> Floats(int index, int components, const std::string& what) const {
        const tinygltf::Accessor& a = Accessor(index, what);
        if (tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type)) != components)
            Fail(what + ": expected " + std::to_string(components) + " components per element");
        // Check has to come before the allocation below, because a.count is only a number claimed
        // by the file until then.
        const Layout layout = Check(a, what);
        std::vector<float> out(a.count * static_cast<std::size_t>(components));
        // The result is flat, with component c of an element at element * components + c.
        // Component 1 of element 2 in a three-component accessor lands at 2 * 3 + 1 = 7.
        Each(a, layout, [&](std::size_t element, int c, double v) {
            out[element * components + c] = static_cast<float>(v);
        });
        return out;
    }

    std::vector<std::uint32_t> UInts(int index, int components, const std::string& what) const {
        const tinygltf::Accessor& a = Accessor(index, what);
        if (tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type)) != components)
            Fail(what + ": expected " + std::to_string(components) + " components per element");
        // Indices and joints are stored unsigned; a signed or floating value could be negative
        // or beyond 32 bits, which no cast to unsigned turns into an index.
        const int type = a.componentType;
        // Normalised data is refused as well because Component would scale it first: a stored byte
        // of 200 would become about 0.78 and then be cut to index 0.
        if ((type != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE &&
             type != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT &&
             type != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT) ||
            a.normalized)
            Fail(what + ": expected unsigned integers");
        const Layout layout = Check(a, what);
        std::vector<std::uint32_t> out(a.count * static_cast<std::size_t>(components));
        // The values travel as double, which holds every 32-bit unsigned integer exactly, so large
        // indices survive the round trip.
        Each(a, layout, [&](std::size_t element, int c, double v) {
            out[element * components + c] = static_cast<std::uint32_t>(v);
        });
        return out;
    }

    std::size_t Count(int index, const std::string& what) const {
        return Accessor(index, what).count;
    }

private:
    // Resolves an index from the file, where a negative one means that nothing was referenced.
    // Sparse accessors are refused because Each reads just the base elements and would silently
    // miss the replaced ones.
    const tinygltf::Accessor& Accessor(int index, const std::string& what) const {
        if (index < 0 || static_cast<std::size_t>(index) >= m_.accessors.size())
            Fail(what + ": no accessor " + std::to_string(index));
        const tinygltf::Accessor& a = m_.accessors[index];
        if (a.sparse.isSparse) Fail(what + ": sparse accessors are not supported");
        return a;
    }

    // Where an accessor's elements lie; `data` is null for an accessor without a buffer view,
    // whose elements are all zeros.
    struct Layout {
        // Points at the first element, with the view's and the accessor's offsets already added.
        const unsigned char* data = nullptr;
        // Bytes from the start of one element to the start of the next; it stays 0 when data is
        // null.
        std::size_t stride = 0;
        int components = 0;
        // Bytes in one component, such as 4 for a float.
        int size = 0;
    };

    // Checks the accessor's declared count and placement against its buffer before anything
    // is sized from that count, so a damaged count fails here instead of allocating for it.
    Layout Check(const tinygltf::Accessor& a, const std::string& what) const {
        // Take ten elements of three floats in a view at offset 100 with length 120 and no stride.
        // An element is 12 bytes, start is 100 and last is 100 + 9 * 12 + 12 = 220, exactly the
        // view's end. An eleventh element would give 232 and fail.
        Layout l;
        l.components = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type));
        l.size = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType));
        if (l.components <= 0 || l.size <= 0) Fail(what + ": unknown accessor type");
        // An empty accessor needs no storage, and Each then makes no calls. Leaving early also
        // keeps a.count - 1 below from wrapping around.
        if (a.count == 0) return l;
        if (a.bufferView < 0) {
            // All zeros, as glTF defines it; no real model needs more of them than this.
            if (a.count > kMaxZeroElements)
                Fail(what + ": " + std::to_string(a.count) +
                     " elements declared without a buffer view");
            return l;
        }
        if (static_cast<std::size_t>(a.bufferView) >= m_.bufferViews.size())
            Fail(what + ": no buffer view " + std::to_string(a.bufferView));
        const tinygltf::BufferView& view = m_.bufferViews[a.bufferView];
        if (view.buffer < 0 || static_cast<std::size_t>(view.buffer) >= m_.buffers.size())
            Fail(what + ": no buffer " + std::to_string(view.buffer));
        const std::vector<unsigned char>& data = m_.buffers[view.buffer].data;
        const std::size_t element = static_cast<std::size_t>(l.components) * l.size;
        // A stride of 0 means the elements are tightly packed, so the distance between them is the
        // element's own size.
        l.stride = view.byteStride ? view.byteStride : element;
        if (l.stride < element) Fail(what + ": byte stride smaller than an element");
        // Every term is checked against the buffer's size before it is multiplied or added,
        // so nothing below can wrap around.
        const std::size_t viewEnd = view.byteOffset + view.byteLength;
        // viewEnd is used only after this test has passed, so a sum that wrapped is never relied
        // on. Subtracting the offset from the buffer size, once the offset is known to fit, avoids
        // the overflow that adding offset and length could cause.
        if (view.byteOffset > data.size() || view.byteLength > data.size() - view.byteOffset ||
            a.byteOffset > view.byteLength || a.count > data.size() ||
            l.stride > data.size())
            Fail(what + ": " + std::to_string(a.count) + " elements run past the buffer's " +
                 std::to_string(data.size()) + " bytes");
        const std::size_t start = view.byteOffset + a.byteOffset;
        // The last element needs just its own bytes, not a full stride, which matters for
        // interleaved data. Three 12-byte elements with a stride of 32 take 2 * 32 + 12 = 76
        // bytes, not 96.
        const std::size_t last = start + (a.count - 1) * l.stride + element;
        if (last > viewEnd)
            Fail(what + ": " + std::to_string(a.count) + " elements run past the buffer's " +
                 std::to_string(data.size()) + " bytes");
        l.data = data.data() + start;
        return l;
    }

    // Calls fn(element, component, value) for each component in element order. The layout must
    // come from Check on the same accessor, because no bounds are tested here.
    template <class Fn>
    void Each(const tinygltf::Accessor& a, const Layout& l, Fn&& fn) const {
        for (std::size_t e = 0; e < a.count; ++e) {
            if (!l.data) {
                for (int c = 0; c < l.components; ++c) fn(e, c, 0.0);
                continue;
            }
            const unsigned char* p = l.data + e * l.stride;
            for (int c = 0; c < l.components; ++c) fn(e, c, Component(p + c * l.size, a));
        }
    }

    // Counts elements, not bytes: at 16 floats per element the cap still allows 64 MiB of zeros.
    static constexpr std::size_t kMaxZeroElements = std::size_t{1} << 20;

    static double Component(const unsigned char* p, const tinygltf::Accessor& a) {
        // The argument's value is irrelevant; its type selects how many bytes are read and how
        // they are interpreted. memcpy is used because p need not be aligned for that type.
        auto load = [&](auto sample) {
            std::memcpy(&sample, p, sizeof(sample));
            return sample;
        };
        switch (a.componentType) {
            case TINYGLTF_COMPONENT_TYPE_FLOAT:
                return load(float{});
            case TINYGLTF_COMPONENT_TYPE_DOUBLE:
                return load(double{});
            case TINYGLTF_COMPONENT_TYPE_BYTE: {
                const double v = load(std::int8_t{});
                // Signed bytes reach -128, and -128 / 127 is about -1.008, so the result is
                // clamped to keep it within [-1, 1].
                return a.normalized ? std::max(v / 127.0, -1.0) : v;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: {
                const double v = load(std::uint8_t{});
                return a.normalized ? v / 255.0 : v;
            }
            case TINYGLTF_COMPONENT_TYPE_SHORT: {
                const double v = load(std::int16_t{});
                // The same clamp as for bytes: -32768 / 32767 falls just below -1.
                return a.normalized ? std::max(v / 32767.0, -1.0) : v;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                const double v = load(std::uint16_t{});
                return a.normalized ? v / 65535.0 : v;
            }
            case TINYGLTF_COMPONENT_TYPE_INT:
                return load(std::int32_t{});
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
                return load(std::uint32_t{});
            // Each does not get here with real data, since Check has already refused component
            // types of unknown size.
            default:
                return 0.0;
        }
    }

    const tinygltf::Model& m_;
    const std::string& file_;
};

// Packs N consecutive floats into each vector. Callers pass the same N that they gave to Floats,
// so the division leaves no remainder.
template <class V, int N>
std::vector<V> Group(const std::vector<float>& flat) {
    std::vector<V> out(flat.size() / N);
    for (std::size_t i = 0; i < out.size(); ++i)
        for (int c = 0; c < N; ++c) out[i][c] = flat[i * N + c];
    return out;
}

void ReadNodes(const tinygltf::Model& m, const Reader& r, ModelData& out) {
    // Sized up front so that children can be linked by index in either direction, whatever order
    // the file lists them in.
    out.nodes.resize(m.nodes.size());
    for (std::size_t i = 0; i < m.nodes.size(); ++i) {
        const tinygltf::Node& n = m.nodes[i];
        ModelData::Node& node = out.nodes[i];
        node.name = n.name;
        node.mesh = n.mesh;
        node.skin = n.skin;
        // The size is cast to int so that -1, meaning no mesh, compares as a negative number.
        // Compared as unsigned it would become huge and be rejected.
        if (n.mesh >= static_cast<int>(m.meshes.size()) || n.mesh < -1)
            r.Fail("node '" + n.name + "': no mesh " + std::to_string(n.mesh));
        if (n.skin >= static_cast<int>(m.skins.size()) || n.skin < -1)
            r.Fail("node '" + n.name + "': no skin " + std::to_string(n.skin));
        // A matrix takes precedence over separate translation, rotation and scale. It is
        // decomposed in double precision, and skew and perspective are dropped because Node has no
        // place for them.
        if (n.matrix.size() == 16) {
            glm::dmat4 matrix = glm::make_mat4(n.matrix.data());
            glm::dvec3 scale(1.0), translation(0.0), skew(0.0);
            glm::dvec4 perspective(0.0);
            glm::dquat rotation(1.0, 0.0, 0.0, 0.0);
            if (!glm::decompose(matrix, scale, rotation, translation, skew, perspective))
                r.Fail("node '" + n.name + "': its matrix cannot be decomposed");
            node.translation = glm::vec3(translation);
            node.rotation = glm::quat(rotation);
            node.scale = glm::vec3(scale);
        } else {
            // A property the file leaves out has an empty array here, so the node keeps its
            // default: no offset, no rotation, or a scale of 1.
            if (n.translation.size() == 3)
                node.translation = glm::vec3(n.translation[0], n.translation[1], n.translation[2]);
            // glTF stores x, y, z, w while this glm constructor takes w first, so element 3 leads.
            // The identity [0, 0, 0, 1] becomes quat(1, 0, 0, 0).
            if (n.rotation.size() == 4)
                node.rotation =
                    glm::quat(static_cast<float>(n.rotation[3]), static_cast<float>(n.rotation[0]),
                              static_cast<float>(n.rotation[1]), static_cast<float>(n.rotation[2]));
            if (n.scale.size() == 3) node.scale = glm::vec3(n.scale[0], n.scale[1], n.scale[2]);
        }
    }
    for (std::size_t i = 0; i < m.nodes.size(); ++i) {
        // Besides range errors and a node listing itself, this catches a child claimed twice, by
        // two parents or twice by one, because its parent is already set. Each node therefore ends
        // up with at most one parent.
        for (int child : m.nodes[i].children) {
            if (child < 0 || static_cast<std::size_t>(child) >= out.nodes.size() ||
                out.nodes[child].parent >= 0 || child == static_cast<int>(i))
                r.Fail("node '" + m.nodes[i].name + "': bad child " + std::to_string(child));
            out.nodes[child].parent = static_cast<int>(i);
            out.nodes[i].children.push_back(child);
        }
    }
    // A cycle leaves nodes without a root above them.
    for (std::size_t i = 0; i < out.nodes.size(); ++i) {
        // A chain without a cycle visits each node at most once. If nodes 0 and 1 are each other's
        // parent, both pass the checks above, but the walk from 0 takes a third step with two
        // nodes and fails.
        std::size_t steps = 0;
        for (int p = static_cast<int>(i); p >= 0; p = out.nodes[p].parent)
            if (++steps > out.nodes.size()) r.Fail("the node hierarchy has a cycle");
    }
    // Without a declared default scene the first one is used, and -1 stands for a file with no
    // scenes.
    const int scene = m.defaultScene >= 0 ? m.defaultScene : (m.scenes.empty() ? -1 : 0);
    if (scene >= 0 && static_cast<std::size_t>(scene) < m.scenes.size()) {
        for (int n : m.scenes[scene].nodes)
            if (n >= 0 && static_cast<std::size_t>(n) < out.nodes.size()) out.roots.push_back(n);
    } else {
        // With no usable scene, every node without a parent becomes a root, so the hierarchy stays
        // reachable.
        for (std::size_t i = 0; i < out.nodes.size(); ++i)
            if (out.nodes[i].parent < 0) out.roots.push_back(static_cast<int>(i));
    }
}

// Appends the primitives one after another. Each per-vertex array that is used at all must stay as
// long as positions, so primitives lacking an attribute contribute zeros.
void ReadMesh(const tinygltf::Mesh& src, const Reader& r, ModelData::Mesh& mesh) {
    mesh.name = src.name;
    const std::string where = "mesh '" + src.name + "'";
    std::vector<std::string> targetNames;
    if (src.extras.Has("targetNames") && src.extras.Get("targetNames").IsArray()) {
        const tinygltf::Value& names = src.extras.Get("targetNames");
        // An entry that is not a string is kept as an empty name, so later names stay lined up
        // with their targets.
        for (std::size_t i = 0; i < names.ArrayLen(); ++i)
            targetNames.push_back(names.Get(static_cast<int>(i)).IsString()
                                      ? names.Get(static_cast<int>(i)).Get<std::string>()
                                      : std::string());
    }
    std::size_t targetCount = 0;
    // Primitives may have different numbers of targets; the mesh gets as many shapes as the
    // largest.
    for (const auto& p : src.primitives) targetCount = std::max(targetCount, p.targets.size());
    mesh.blendShapes.resize(targetCount);
    for (std::size_t t = 0; t < targetCount; ++t)
        mesh.blendShapes[t].name = t < targetNames.size() && !targetNames[t].empty()
                                       ? targetNames[t]
                                       : "shape" + std::to_string(t);

    // These flags cover the whole mesh and must be settled before merging, since a later primitive
    // may be the first with an attribute. If 4 vertices without normals precede 3 with them,
    // normals still gets 7 entries, the first 4 zero.
    bool anyNormals = false, anyUvs = false, anySkin = false, anyTargetNormals = false;
    for (const auto& p : src.primitives) {
        anyNormals |= p.attributes.count("NORMAL") > 0;
        anyUvs |= p.attributes.count("TEXCOORD_0") > 0;
        anySkin |= p.attributes.count("JOINTS_0") > 0 && p.attributes.count("WEIGHTS_0") > 0;
        for (const auto& target : p.targets) anyTargetNormals |= target.count("NORMAL") > 0;
    }
    if (anyTargetNormals)
        for (auto& shape : mesh.blendShapes) shape.normalDeltas.clear();

    for (std::size_t pi = 0; pi < src.primitives.size(); ++pi) {
        const tinygltf::Primitive& p = src.primitives[pi];
        const std::string what = where + " primitive " + std::to_string(pi);
        // A mode of -1 means that none was set, which glTF treats as triangles.
        if (p.mode != TINYGLTF_MODE_TRIANGLES && p.mode != -1)
            r.Fail(what + ": only triangle lists are supported");
        auto position = p.attributes.find("POSITION");
        if (position == p.attributes.end()) r.Fail(what + ": no POSITION attribute");
        const std::vector<glm::vec3> positions =
            Group<glm::vec3, 3>(r.Floats(position->second, 3, what + " POSITION"));
        // Where this primitive's vertices start in the merged list; its indices are shifted by
        // this amount below.
        const std::size_t base = mesh.positions.size();
        const std::size_t count = positions.size();
        if (base + count > std::numeric_limits<std::uint32_t>::max())
            r.Fail(what + ": too many vertices");
        mesh.positions.insert(mesh.positions.end(), positions.begin(), positions.end());

        // Returns the attribute's floats, or zeros when the primitive lacks it. A count differing
        // from POSITION is an error, since it would shift the data of all following vertices.
        auto attribute = [&](const char* name, int components) -> std::vector<float> {
            auto it = p.attributes.find(name);
            if (it == p.attributes.end()) return std::vector<float>(count * components, 0.0f);
            std::vector<float> values = r.Floats(it->second, components, what + " " + name);
            if (values.size() != count * components)
                r.Fail(what + ": " + name + " has a different vertex count than POSITION");
            return values;
        };
        if (anyNormals) {
            auto normals = Group<glm::vec3, 3>(attribute("NORMAL", 3));
            mesh.normals.insert(mesh.normals.end(), normals.begin(), normals.end());
        }
        if (anyUvs) {
            auto uvs = Group<glm::vec2, 2>(attribute("TEXCOORD_0", 2));
            mesh.uvs.insert(mesh.uvs.end(), uvs.begin(), uvs.end());
        }
        if (anySkin) {
            // A primitive without joints in a skinned mesh gets joint 0, and any primitive without
            // WEIGHTS_0 gets zero weights.
            std::vector<std::uint32_t> joints(count * 4, 0);
            if (auto it = p.attributes.find("JOINTS_0"); it != p.attributes.end()) {
                joints = r.UInts(it->second, 4, what + " JOINTS_0");
                if (joints.size() != count * 4)
                    r.Fail(what + ": JOINTS_0 has a different vertex count");
            }
            auto weights = Group<glm::vec4, 4>(attribute("WEIGHTS_0", 4));
            for (std::size_t v = 0; v < count; ++v) {
                glm::u16vec4 j;
                for (int c = 0; c < 4; ++c) {
                    // Joints are stored in 16 bits, so a larger index would be cut to a different
                    // joint: 65536 would become 0.
                    if (joints[v * 4 + c] > 0xffff) r.Fail(what + ": joint index out of range");
                    j[c] = static_cast<std::uint16_t>(joints[v * 4 + c]);
                }
                mesh.joints.push_back(j);
            }
            mesh.weights.insert(mesh.weights.end(), weights.begin(), weights.end());
        }
        // Runs over the mesh's shapes rather than this primitive's targets. Missing targets or
        // attributes add zero deltas, so delta i still belongs to vertex i.
        for (std::size_t t = 0; t < targetCount; ++t) {
            ModelData::BlendShape& shape = mesh.blendShapes[t];
            std::vector<glm::vec3> deltas(count, glm::vec3(0.0f)), normals(count, glm::vec3(0.0f));
            if (t < p.targets.size()) {
                const auto& target = p.targets[t];
                if (auto it = target.find("POSITION"); it != target.end()) {
                    deltas =
                        Group<glm::vec3, 3>(r.Floats(it->second, 3, what + " target POSITION"));
                    if (deltas.size() != count) r.Fail(what + ": blend shape vertex count differs");
                }
                if (auto it = target.find("NORMAL"); it != target.end()) {
                    normals = Group<glm::vec3, 3>(r.Floats(it->second, 3, what + " target NORMAL"));
                    if (normals.size() != count)
                        r.Fail(what + ": blend shape vertex count differs");
                }
            }
            shape.positionDeltas.insert(shape.positionDeltas.end(), deltas.begin(), deltas.end());
            if (anyTargetNormals)
                shape.normalDeltas.insert(shape.normalDeltas.end(), normals.begin(), normals.end());
        }

        ModelData::SubMesh sub;
        // Taken before this primitive's indices are appended; indexCount is the growth measured
        // from here.
        sub.firstIndex = static_cast<std::uint32_t>(mesh.indices.size());
        sub.material = p.material;
        if (p.indices >= 0) {
            const std::vector<std::uint32_t> indices = r.UInts(p.indices, 1, what + " indices");
            // Indices in the file count from the primitive's own first vertex, so they are checked
            // against count before being shifted. With base 4, index 2 is stored as 6.
            for (std::uint32_t i : indices) {
                if (i >= count)
                    r.Fail(what + ": index " + std::to_string(i) + " past the vertices");
                mesh.indices.push_back(static_cast<std::uint32_t>(base + i));
            }
        } else {
            for (std::size_t i = 0; i < count; ++i)
                mesh.indices.push_back(static_cast<std::uint32_t>(base + i));
        }
        sub.indexCount = static_cast<std::uint32_t>(mesh.indices.size()) - sub.firstIndex;
        if (sub.indexCount % 3 != 0) r.Fail(what + ": index count is not a multiple of 3");
        mesh.subMeshes.push_back(sub);
    }
}

void ReadSkins(const tinygltf::Model& m, const Reader& r, ModelData& out) {
    for (const tinygltf::Skin& s : m.skins) {
        ModelData::Skin skin;
        skin.name = s.name;
        skin.skeleton = s.skeleton;
        for (int j : s.joints) {
            if (j < 0 || static_cast<std::size_t>(j) >= m.nodes.size())
                r.Fail("skin '" + s.name + "': no joint node " + std::to_string(j));
            skin.joints.push_back(j);
        }
        // Starts as identity, which glTF prescribes for a skin without matrices, and keeps this
        // vector parallel to joints.
        skin.inverseBindMatrices.assign(skin.joints.size(), glm::mat4(1.0f));
        if (s.inverseBindMatrices >= 0) {
            const std::vector<float> m16 =
                r.Floats(s.inverseBindMatrices, 16, "skin '" + s.name + "' inverse bind matrices");
            // Too few matrices would make the loop below read past the data; surplus ones are
            // ignored.
            if (m16.size() / 16 < skin.joints.size())
                r.Fail("skin '" + s.name + "': fewer inverse bind matrices than joints");
            for (std::size_t j = 0; j < skin.joints.size(); ++j)
                skin.inverseBindMatrices[j] = glm::make_mat4(m16.data() + j * 16);
        }
        out.skins.push_back(std::move(skin));
    }
}

void ReadAnimations(const tinygltf::Model& m, const Reader& r, ModelData& out) {
    for (const tinygltf::Animation& a : m.animations) {
        ModelData::Animation anim;
        anim.name = a.name;
        const std::string where = "animation '" + a.name + "'";
        for (const tinygltf::AnimationChannel& c : a.channels) {
            ModelData::Channel channel;
            // Translation and scale have three components per value, rotation four; the output
            // accessor must match.
            int components = 3;
            if (c.target_path == "translation")
                channel.property = ModelData::Channel::Property::Translation;
            else if (c.target_path == "rotation") {
                channel.property = ModelData::Channel::Property::Rotation;
                components = 4;
            } else if (c.target_path == "scale")
                channel.property = ModelData::Channel::Property::Scale;
            else
                continue;  // morph weights and extensions are not animated here
            if (c.target_node < 0 || static_cast<std::size_t>(c.target_node) >= m.nodes.size())
                r.Fail(where + ": channel targets no node");
            if (c.sampler < 0 || static_cast<std::size_t>(c.sampler) >= a.samplers.size())
                r.Fail(where + ": channel has no sampler");
            const tinygltf::AnimationSampler& s = a.samplers[c.sampler];
            channel.node = c.target_node;
            // Anything else leaves the channel's default, Linear.
            if (s.interpolation == "STEP")
                channel.interpolation = ModelData::Channel::Interpolation::Step;
            else if (s.interpolation == "CUBICSPLINE")
                channel.interpolation = ModelData::Channel::Interpolation::CubicSpline;
            channel.times = r.Floats(s.input, 1, where + " key times");
            // Equal neighbouring times are accepted. The negated comparison also rejects a NaN
            // next to another key, which a plain less-than test would let through.
            for (std::size_t i = 1; i < channel.times.size(); ++i)
                if (!(channel.times[i] >= channel.times[i - 1]))
                    r.Fail(where + ": key times are not ascending");
            const std::vector<float> flat = r.Floats(s.output, components, where + " key values");
            const std::size_t perKey =
                channel.interpolation == ModelData::Channel::Interpolation::CubicSpline ? 3 : 1;
            // Five keys need 5 values, or 15 for CUBICSPLINE, where each key has an in-tangent, a
            // value and an out-tangent.
            if (flat.size() / components != channel.times.size() * perKey)
                r.Fail(where + ": key values do not match the key times");
            // The zero fill leaves w at 0 for three-component properties. Rotations keep the
            // file's x, y, z, w order, unlike the constructor call in ReadNodes.
            channel.values.resize(flat.size() / components, glm::vec4(0.0f));
            for (std::size_t i = 0; i < channel.values.size(); ++i)
                for (int k = 0; k < components; ++k)
                    channel.values[i][k] = flat[i * components + k];
            // The times ascend, so the last is this channel's greatest, and the animation lasts as
            // long as its longest channel.
            if (!channel.times.empty())
                anim.duration = std::max(anim.duration, channel.times.back());
            anim.channels.push_back(std::move(channel));
        }
        out.animations.push_back(std::move(anim));
    }
}

}  // namespace

// A linear scan in file order, so the first of several equal names wins. FindAnimation and
// FindMesh work the same way.
int ModelData::FindNode(std::string_view name) const {
    for (std::size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].name == name) return static_cast<int>(i);
    return -1;
}

int ModelData::FindAnimation(std::string_view name) const {
    for (std::size_t i = 0; i < animations.size(); ++i)
        if (animations[i].name == name) return static_cast<int>(i);
    return -1;
}

int ModelData::FindMesh(std::string_view name) const {
    for (std::size_t i = 0; i < meshes.size(); ++i)
        if (meshes[i].name == name) return static_cast<int>(i);
    return -1;
}

std::shared_ptr<ModelData> ModelData::Read(const std::filesystem::path& file) {
    const std::string fileName = file.string();
    tinygltf::TinyGLTF loader;
    // The image loader and file callbacks must be set before loading starts, as tinygltf calls
    // them while it parses.
    loader.SetImageLoader(SkipImage, nullptr);
    // The callbacks receive this string's address, so it has to stay alive until loading is done.
    std::string folder = std::filesystem::absolute(file).parent_path().string();
    loader.SetFsCallbacks(
        {FileExistsInside, tinygltf::ExpandFilePath, ReadInside, WriteNothing, &folder});
    tinygltf::Model model;
    std::string error, warning;
    const bool binary = file.extension() == ".glb";
    // Inside compares component by component, so the file must be absolute like folder. A relative
    // "models/a.glb" would not match "/game/models" and the load would be refused.
    const std::string absolute = std::filesystem::absolute(file).string();
    const bool ok = binary ? loader.LoadBinaryFromFile(&model, &error, &warning, absolute)
                           : loader.LoadASCIIFromFile(&model, &error, &warning, absolute);
    if (!ok) throw AssetError(fileName + ": not a readable glTF model: " + error);
    Reader r(model, fileName);
    auto out = std::make_shared<ModelData>();
    ReadNodes(model, r, *out);
    // The mesh is added first and filled in place, so its large arrays are not copied.
    for (const tinygltf::Mesh& mesh : model.meshes) {
        out->meshes.emplace_back();
        ReadMesh(mesh, r, out->meshes.back());
    }
    ReadSkins(model, r, *out);
    for (const tinygltf::Material& mat : model.materials) {
        ModelData::Material material;
        material.name = mat.name;
        const auto& factor = mat.pbrMetallicRoughness.baseColorFactor;
        // Without a full four-component factor the material keeps its default white.
        if (factor.size() == 4)
            material.baseColor = glm::vec4(factor[0], factor[1], factor[2], factor[3]);
        // The colour texture is reached in two steps, from texture to image. A broken link leaves
        // the name empty instead of failing the load.
        const int texture = mat.pbrMetallicRoughness.baseColorTexture.index;
        if (texture >= 0 && static_cast<std::size_t>(texture) < model.textures.size()) {
            const int image = model.textures[texture].source;
            if (image >= 0 && static_cast<std::size_t>(image) < model.images.size())
                material.baseColorTexture = model.images[image].uri.empty()
                                                ? model.images[image].name
                                                : model.images[image].uri;
        }
        out->materials.push_back(std::move(material));
    }
    // Possible only now that the material count is known. The cast to int lets -1, a sub-mesh
    // without a material, pass.
    for (const auto& mesh : out->meshes)
        for (const auto& sub : mesh.subMeshes)
            if (sub.material >= static_cast<int>(out->materials.size()))
                r.Fail("mesh '" + mesh.name + "': no material " + std::to_string(sub.material));
    ReadAnimations(model, r, *out);
    return out;
}

// The model depends on the file alone, so the asset path is ignored and errors from Read pass
// straight to the caller.
std::shared_ptr<ModelData> AssetTraits<ModelData>::Load(const std::filesystem::path& file,
                                                        std::string_view /*assetPath*/) {
    return ModelData::Read(file);
}

}  // namespace engine
