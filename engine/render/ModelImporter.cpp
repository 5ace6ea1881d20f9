/*
 * Builds engine meshes, materials and object trees from loaded model data. Instantiate copies the
 * whole node tree, while SetUp fills one existing skinned renderer and creates joint objects below
 * it; both take meshes from GetMesh, which calls Build only when its cache has no live entry. Bone
 * lists, bind poses and the vertices' bone indices all follow the order of the skin's joint list,
 * and that shared order is what ties a skin together.
 */
#include "engine/render/ModelImporter.h"

#include <functional>
#include <map>

#include "engine/platform/ProcessState.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine::ModelImporter {
namespace {

// Built meshes, keyed by model address, mesh index and skin index. The skin belongs in the key
// because bind poses are stored on the mesh, so one source mesh shown with two skins needs two
// engine meshes. The weak pointer lets a model be freed while its entry remains.
struct MeshCache {
    struct Entry {
        std::weak_ptr<const ModelData> model;
        std::shared_ptr<Mesh> mesh;
    };
    std::map<std::tuple<const ModelData*, int, int>, Entry> entries;
};

std::shared_ptr<Mesh> Build(const ModelData& model, int meshIndex, int skin) {
    const ModelData::Mesh& src = model.meshes.at(static_cast<std::size_t>(meshIndex));
    auto mesh = std::make_shared<Mesh>(src.name);
    // Positions go in first, since the triangle and blend shape calls below are checked against
    // the vertex count.
    mesh->SetVertices(src.positions);
    if (src.normals.size() == src.positions.size()) mesh->SetNormals(src.normals);
    if (src.uvs.size() == src.positions.size()) mesh->SetUV(src.uvs);
    if (src.subMeshes.empty()) {
        mesh->SetTriangles(src.indices);
    } else {
        mesh->SetSubMeshCount(static_cast<int>(src.subMeshes.size()));
        for (std::size_t s = 0; s < src.subMeshes.size(); ++s) {
            const auto& sm = src.subMeshes[s];
            // Checked before the iterators are formed: a submesh with firstIndex 6 and indexCount
            // 6 needs at least 12 indices.
            if (sm.firstIndex + sm.indexCount > src.indices.size())
                throw AssetError("model mesh '" + src.name + "': submesh " + std::to_string(s) +
                                 " runs past its indices");
            mesh->SetTriangles(
                std::vector<std::uint32_t>(src.indices.begin() + sm.firstIndex,
                                           src.indices.begin() + sm.firstIndex + sm.indexCount),
                static_cast<int>(s));
        }
    }
    // Has to wait until the triangles are in, because the normals are summed from them.
    if (src.normals.size() != src.positions.size()) mesh->RecalculateNormals();
    for (const auto& bs : src.blendShapes) {
        // Normal deltas of the wrong length are replaced by none, which leaves the normals
        // unchanged under this shape.
        BlendShape shape{bs.name, bs.positionDeltas,
                         bs.normalDeltas.size() == src.positions.size() ? bs.normalDeltas
                                                                        : std::vector<glm::vec3>{}};
        // Caught here so the caller gets an AssetError naming the mesh, not the
        // std::invalid_argument of AddBlendShape.
        if (shape.deltaVertices.size() != src.positions.size())
            throw AssetError("model mesh '" + src.name + "': blend shape '" + bs.name +
                             "' does not match the vertex count");
        mesh->AddBlendShape(std::move(shape));
    }
    if (src.joints.size() == src.positions.size() && src.weights.size() == src.positions.size()) {
        std::vector<BoneWeight> w(src.positions.size());
        for (std::size_t i = 0; i < w.size(); ++i)
            for (int k = 0; k < 4; ++k) {
                w[i].boneIndex[k] = src.joints[i][k];
                w[i].weight[k] = src.weights[i][k];
            }
        mesh->SetBoneWeights(std::move(w));
    }
    if (skin >= 0 && static_cast<std::size_t>(skin) < model.skins.size()) {
        const auto& sk = model.skins[static_cast<std::size_t>(skin)];
        std::vector<glm::mat4> bind = sk.inverseBindMatrices;
        // Makes exactly one matrix per joint, filling gaps with the identity: three joints and no
        // matrices give three identities.
        bind.resize(sk.joints.size(), glm::mat4(1.0f));
        mesh->SetBindposes(std::move(bind));
    }
    return mesh;
}

void Place(GameObject& go, const ModelData::Node& n) {
    go.transform().SetLocalPosition(n.translation);
    go.transform().SetLocalRotation(n.rotation);
    go.transform().SetLocalScale(n.scale);
}

// The node that shows `meshIndex` with a skin, for the skin index (-1 when rigid).
int SkinOfMesh(const ModelData& model, int meshIndex) {
    // The first match in node order decides when several nodes show the mesh with different skins.
    for (const auto& n : model.nodes)
        if (n.mesh == meshIndex && n.skin >= 0) return n.skin;
    return -1;
}

}  // namespace

std::shared_ptr<Mesh> GetMesh(const std::shared_ptr<const ModelData>& model, int meshIndex,
                              int skin) {
    auto& cache = ProcessState::Current().Get<MeshCache>();
    const auto key = std::make_tuple(model.get(), meshIndex, skin);
    auto it = cache.entries.find(key);
    // An address alone is not proof of identity: a new model may be allocated where a freed one
    // was. The entry counts only if its weak pointer still leads to this very model; otherwise the
    // mesh is built again and the stale entry overwritten.
    if (it != cache.entries.end() && !it->second.model.expired() &&
        it->second.model.lock() == model)
        return it->second.mesh;
    auto mesh = Build(*model, meshIndex, skin);
    cache.entries[key] = {model, mesh};
    return mesh;
}

std::vector<std::shared_ptr<Material>> DefaultMaterials(const ModelData& model, int meshIndex) {
    std::vector<std::shared_ptr<Material>> out;
    const auto& src = model.meshes.at(static_cast<std::size_t>(meshIndex));
    // A mesh without submeshes still draws as one, so it gets one material.
    const std::size_t count = std::max<std::size_t>(src.subMeshes.size(), 1);
    for (std::size_t s = 0; s < count; ++s) {
        auto m = std::make_shared<Material>("Lit");
        // An index of -1 or past the model's list leaves the plain white "Lit" material.
        const int mi = s < src.subMeshes.size() ? src.subMeshes[s].material : -1;
        if (mi >= 0 && static_cast<std::size_t>(mi) < model.materials.size()) {
            const auto& mat = model.materials[static_cast<std::size_t>(mi)];
            m->name = mat.name;
            m->SetColor(Color(mat.baseColor.x, mat.baseColor.y, mat.baseColor.z, mat.baseColor.w));
        }
        out.push_back(std::move(m));
    }
    return out;
}

GameObject* Instantiate(const std::shared_ptr<const ModelData>& model, GameObject* parent,
                        const std::vector<std::shared_ptr<Material>>& materials,
                        const std::string& name) {
    GameObject* holder = nullptr;
    // A model with no roots also gets this object, left empty; with exactly one root `name` is not
    // used.
    if (model->roots.size() != 1) holder = GameObject::Create(name, parent);
    std::vector<GameObject*> objects(model->nodes.size(), nullptr);
    // Nodes in an order where parents come first.
    std::vector<int> order(model->roots.begin(), model->roots.end());
    // Breadth-first: the list grows while it is walked, so the loop goes by index and reads size()
    // each time. Root 0 with children 1 and 2, where 1 has child 3, gives 0, 1, 2, 3.
    for (std::size_t i = 0; i < order.size(); ++i)
        for (int c : model->nodes[static_cast<std::size_t>(order[i])].children) order.push_back(c);
    for (int idx : order) {
        const auto& n = model->nodes[static_cast<std::size_t>(idx)];
        GameObject* up = n.parent >= 0 ? objects[static_cast<std::size_t>(n.parent)]
                                       : (holder ? holder : parent);
        GameObject* go = GameObject::Create(n.name, up);
        go->transform().SetParent(up ? &up->transform() : nullptr, false);
        // Follows the parenting, as the node's translation, rotation and scale are relative to its
        // parent.
        Place(*go, n);
        objects[static_cast<std::size_t>(idx)] = go;
    }
    // A second pass, because a skin may name joints that come later in the order than the node
    // showing the mesh.
    for (int idx : order) {
        const auto& n = model->nodes[static_cast<std::size_t>(idx)];
        if (n.mesh < 0) continue;
        GameObject* go = objects[static_cast<std::size_t>(idx)];
        // Materials passed in are shared by all mesh nodes; the defaults are made anew for each
        // node.
        auto mats = materials.empty() ? DefaultMaterials(*model, n.mesh) : materials;
        if (n.skin >= 0) {
            auto* r = go->AddComponent<SkinnedMeshRenderer>();
            r->sharedMesh = GetMesh(model, n.mesh, n.skin);
            r->sharedMaterials = std::move(mats);
            const auto& sk = model->skins[static_cast<std::size_t>(n.skin)];
            // Kept in joint order, which the vertices' bone indices and the bind poses count by.
            for (int j : sk.joints) r->bones.emplace_back(objects[static_cast<std::size_t>(j)]);
            if (sk.skeleton >= 0) r->rootBone = objects[static_cast<std::size_t>(sk.skeleton)];
        } else {
            go->AddComponent<MeshFilter>()->sharedMesh = GetMesh(model, n.mesh);
            go->AddComponent<MeshRenderer>()->sharedMaterials = std::move(mats);
        }
    }
    if (holder) return holder;
    return model->roots.empty() ? nullptr : objects[static_cast<std::size_t>(model->roots[0])];
}

// Needs renderer.model to be set, as it is dereferenced at once. Materials and bones the renderer
// already has are kept; the mesh is replaced each time.
void SetUp(SkinnedMeshRenderer& renderer) {
    const ModelData& model = *renderer.model;
    int meshIndex = -1;
    if (!renderer.meshName.empty()) {
        meshIndex = model.FindMesh(renderer.meshName);
        if (meshIndex < 0) throw AssetError("model has no mesh named '" + renderer.meshName + "'");
    } else {
        for (const auto& n : model.nodes)
            if (n.mesh >= 0 && n.skin >= 0) {
                meshIndex = n.mesh;
                break;
            }
        if (meshIndex < 0 && !model.meshes.empty()) meshIndex = 0;
    }
    if (meshIndex < 0) throw AssetError("model has no mesh");
    const int skin = SkinOfMesh(model, meshIndex);
    renderer.sharedMesh = GetMesh(renderer.model, meshIndex, skin);
    if (renderer.sharedMaterials.empty())
        renderer.sharedMaterials = DefaultMaterials(model, meshIndex);
    // Rigid meshes need no joints, and existing bones mean a repeated call does not build a second
    // skeleton.
    if (skin < 0 || !renderer.bones.empty()) return;
    // Build the joints (and the nodes between them) below this renderer's object.
    const auto& sk = model.skins[static_cast<std::size_t>(skin)];
    std::vector<GameObject*> objects(model.nodes.size(), nullptr);
    std::vector<bool> isJoint(model.nodes.size(), false);
    for (int j : sk.joints) isJoint[static_cast<std::size_t>(j)] = true;
    // `up` is the nearest object above the node: a joint creates its own object and hands that
    // down, while another node passes on the one it was given. It is a std::function so that the
    // lambda can call itself.
    const std::function<void(int, GameObject*)> build = [&](int idx, GameObject* up) {
        const auto& n = model.nodes[static_cast<std::size_t>(idx)];
        GameObject* go = up;
        if (isJoint[static_cast<std::size_t>(idx)]) {
            go = GameObject::Create(n.name, up);
            go->transform().SetParent(&up->transform(), false);
            Place(*go, n);
            objects[static_cast<std::size_t>(idx)] = go;
        }
        for (int c : n.children) build(c, go);
    };
    for (int r : model.roots) build(r, &renderer.gameObject());
    // Filled after the walk, because the tree's order may differ from the joint list's.
    for (int j : sk.joints) renderer.bones.emplace_back(objects[static_cast<std::size_t>(j)]);
    // Without a skeleton node, the first joint in the list becomes the root bone.
    if (sk.skeleton >= 0)
        renderer.rootBone = objects[static_cast<std::size_t>(sk.skeleton)];
    else if (!sk.joints.empty())
        renderer.rootBone = objects[static_cast<std::size_t>(sk.joints[0])];
}

}  // namespace engine::ModelImporter
