/*
 * Parses a template document into a flat list of nodes and builds object trees from it. The Prefab
 * constructor runs Parser over the JSON, which appends nodes depth-first and keeps pointers into
 * the stored document for the component fields. PrefabBuilder then walks a range of nodes in fixed
 * passes: objects, components, fields, origins. The first build makes the prototype, with the
 * check for unknown fields switched on; scene copies call prototype() first and so start from a
 * document that passed. The origins recorded in the AssetStore lead from a live object back to its
 * node, which is how an existing object is copied from the document.
 */
#include "engine/assets/Prefab.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "engine/assets/AssetStore.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldReader.h"
#include "engine/assets/JsonFile.h"
#include "engine/loop/World.h"
#include "engine/platform/TypeName.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

namespace engine {

namespace {

// The root has depth 0, so 64 levels below it are accepted. The limit bounds the recursion of
// ParseNode, turning extreme nesting into an error instead of a stack overflow.
constexpr int kMaxDepth = 64;

// Parses the object tree into nodes, depth-first, checking every key.
class Parser {
public:
    Parser(const std::string& file, std::vector<Prefab::Node>& nodes)
        : file_(file), nodes_(nodes) {}

    void ParseNode(const Json& j, int parent, int depth) {
        // The parent's path: messages about this object before it has a name point there.
        const std::string where = parent < 0 ? std::string() : nodes_[parent].path;
        if (depth > kMaxDepth) Fail(where, "children", "objects are nested too deeply");
        if (!j.is_object())
            Fail(where, parent < 0 ? "" : "children",
                 "expected an object, got " + std::string(j.type_name()));
        auto nameIt = j.find("name");
        if (nameIt == j.end() || !nameIt->is_string() ||
            nameIt->get_ref<const std::string&>().empty())
            Fail(where, parent < 0 ? "name" : "children",
                 "every object needs a non-empty \"name\" string");
        const std::string& name = nameIt->get_ref<const std::string&>();
        if (name.find('/') != std::string::npos) Fail(where, "name", "a name cannot contain '/'");

        // The index stands for this node from here on. Parsing children appends to nodes_ and may
        // move its storage, so a reference kept across that would dangle.
        const int index = static_cast<int>(nodes_.size());
        nodes_.emplace_back();
        {
            Prefab::Node& node = nodes_.back();
            node.name = name;
            node.parent = parent;
            // The root keeps the empty path and its name is left out of the others: a child of the
            // root is "Body", and a child of that is "Body/Head".
            if (parent >= 0) node.path = where.empty() ? name : where + "/" + name;
            if (index == 0) rootName_ = name;
        }
        const std::string path = nodes_[index].path;
        const Json* children = nullptr;
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            const Json& v = *it;
            Prefab::Node& node = nodes_[index];
            // Checked above already; the empty branch keeps the key from being reported as
            // unknown.
            if (key == "name") {
            } else if (key == "active") {
                if (!v.is_boolean())
                    Fail(path, key, "expected true or false, got " + std::string(v.type_name()));
                node.active = v.get<bool>();
            } else if (key == "layer") {
                // The range is tested in 64 bits before narrowing, so 4294967296 is refused rather
                // than wrapped to 0. A value written as 3.0 is refused too, being a float to the
                // JSON library.
                if (!v.is_number_integer() || v.get<std::int64_t>() < 0 ||
                    v.get<std::int64_t>() > 31)
                    Fail(path, key, "expected a whole number from 0 to 31");
                node.layer = v.get<int>();
            } else if (key == "tag") {
                if (!v.is_string())
                    Fail(path, key, "expected a string, got " + std::string(v.type_name()));
                node.tag = v.get<std::string>();
            } else if (key == "transform") {
                ParseTransform(v, node, path);
            } else if (key == "components") {
                if (!v.is_array()) Fail(path, key, "expected an array of components");
                for (std::size_t i = 0; i < v.size(); ++i) ParseComponent(v[i], index, i);
            } else if (key == "children") {
                if (!v.is_array()) Fail(path, key, "expected an array of objects");
                // Children wait until the loop is done, so this object's own keys are all checked
                // first and the result doesn't depend on where "children" stands among them.
                children = &v;
            } else {
                Fail(path, key,
                     "unknown key (expected name, active, layer, tag, transform, "
                     "components or children)");
            }
        }
        if (children)
            for (const Json& child : *children) ParseNode(child, index, depth + 1);
        // The whole subtree has been appended by now, so it occupies the indices from this node up
        // to end. For a root with children A and B, where A has one child, the order is root 0, A
        // 1, its child 2, B 3; the ends are 4, 3, 3 and 4.
        nodes_[index].end = nodes_.size();
    }

    [[noreturn]] void Fail(const std::string& path, std::string_view field,
                           const std::string& problem) const {
        std::string object = rootName_;
        if (!path.empty()) object += (object.empty() ? "" : "/") + path;
        std::string message = file_;
        if (!object.empty()) message += ": object '" + object + "'";
        if (!field.empty())
            message +=
                std::string(object.empty() ? ": " : ", ") + "field '" + std::string(field) + "'";
        message += ": " + problem;
        throw AssetError(message);
    }

private:
    void ParseTransform(const Json& v, Prefab::Node& node, const std::string& path) {
        if (!v.is_object()) Fail(path, "transform", "expected an object");
        for (auto it = v.begin(); it != v.end(); ++it) {
            glm::vec3 value;
            // The field's name is made only for a message.
            const auto field = [&] { return "transform." + it.key(); };
            // The value is checked before the key, so a misspelt key holding a bad value is
            // reported for its value first. Keys that are absent leave the node's defaults in
            // place.
            if (!ReadVec3(*it, value))
                Fail(path, field(), "expected [x, y, z], got " + std::string(it->type_name()));
            if (it.key() == "position")
                node.position = value;
            else if (it.key() == "rotation")
                node.rotation = QuatFromEuler(value);
            else if (it.key() == "scale")
                node.scale = value;
            else
                Fail(path, field(), "unknown key (expected position, rotation or scale)");
        }
    }

    // Whole numbers are accepted as well as floats. On false, out may be partly written, so the
    // caller must not use it.
    static bool ReadVec3(const Json& j, glm::vec3& out) {
        if (!j.is_array() || j.size() != 3) return false;
        for (int i = 0; i < 3; ++i) {
            if (!j[i].is_number()) return false;
            out[i] = j[i].get<float>();
        }
        return true;
    }

    void ParseComponent(const Json& c, int index, std::size_t position) {
        const std::string& path = nodes_[index].path;
        // The field's name is made only for a message.
        const auto field = [position] { return "components[" + std::to_string(position) + "]"; };
        if (!c.is_object()) Fail(path, field(), "expected a component object {\"type\": ...}");
        auto type = c.find("type");
        if (type == c.end() || !type->is_string())
            Fail(path, field() + ".type", "every component needs a \"type\" string");
        const std::string& typeName = type->get_ref<const std::string&>();
        const ComponentType* found = ComponentRegistry::Instance().Find(typeName);
        if (!found) Fail(path, field() + ".type", "unknown component type '" + typeName + "'");
        // The entry points at the JSON object instead of copying it, so it is valid only while the
        // document stays in place. Fields other than type and enabled are not looked at until
        // ReadFields.
        Prefab::ComponentEntry entry{found, &c, true};
        if (auto enabled = c.find("enabled"); enabled != c.end()) {
            if (!enabled->is_boolean()) Fail(path, field() + ".enabled", "expected true or false");
            entry.enabled = enabled->get<bool>();
        }
        nodes_[index].components.push_back(entry);
    }

    // Both references are to members of the Prefab being constructed; the Parser is a local of
    // that constructor and doesn't outlive them.
    const std::string& file_;
    std::vector<Prefab::Node>& nodes_;
    std::string rootName_;
};

}  // namespace

// Builds one copy (or the prototype) of a template's subtree.
class PrefabBuilder final : public FieldReader::Resolver {
public:
    // Covers the nodes from first up to the end of its subtree. An original is given when an
    // existing object is copied, and first may then be any node; otherwise first is 0 and the
    // range is the whole template.
    PrefabBuilder(Prefab& prefab, int first, const GameObject* original)
        : prefab_(prefab),
          first_(first),
          end_(static_cast<int>(prefab.nodes_[first].end)),
          original_(original) {}

    GameObject* FindObject(std::string_view path) override {
        const int node = prefab_.FindNode(path);
        if (node < 0) return nullptr;
        // References inside the copied range lead to the new objects, so a copy points at its own
        // parts and not at those of the original.
        if (node >= first_ && node < end_) return objects_[node - first_];
        if (!original_) return nullptr;
        // Outside the copied subtree: the original's own tree, as it stands.
        const GameObject* root = original_;
        // Climbs one live parent for each level that node first_ lies below the template's root:
        // two for "Body/Head". If the original has since been moved to where the parents run out,
        // the reference resolves to null.
        for (int k = first_; prefab_.nodes_[k].parent >= 0; k = prefab_.nodes_[k].parent) {
            root = root->parent();
            if (!root) return nullptr;
        }
        // The root's path is empty, so there is nothing to search for. The cast is needed because
        // the original arrives as const while references are plain pointers.
        if (node == 0) return const_cast<GameObject*>(root);
        Transform* t = root->transform().Find(path);
        return t ? &t->gameObject() : nullptr;
    }

    // Builds the objects and components, then reads every field.
    GameObject* Build(GameObject* parent, bool worldPositionStays, bool asPrototype) {
        const auto& nodes = prefab_.nodes_;
        const int count = end_ - first_;
        objects_.assign(count, nullptr);
        const Prefab::Node& top = nodes[first_];

        GameObject* root = nullptr;
        if (asPrototype) {
            // Stored in the template before any field is read. If reading fields leads back to
            // this template, prototype() finds it set and returns it instead of starting a second
            // build.
            prefab_.prototype_ = GameObject::CreateDetached(top.name);
            root = prefab_.prototype_.get();
            if (!top.active) root->SetActive(false);
        } else {
            // With worldPositionStays the copy starts without a parent, so the local placement set
            // below is also its world placement. It is attached to the parent at the end.
            root = GameObject::Create(original_ ? original_->name : top.name,
                                      worldPositionStays ? nullptr : parent);
            root->SetActive(false);  // nothing runs until the whole copy is set
        }
        objects_[0] = root;
        try {
            Place(*root, top);
            // The original's present values replace the authored ones just placed, on the copy's
            // root alone; objects below it keep what the document says.
            if (original_) {
                root->tag = original_->tag;
                root->layer = original_->layer;
                const Transform& t = original_->transform();
                root->transform().SetLocalPosition(t.localPosition());
                root->transform().SetLocalRotation(t.localRotation());
                root->transform().SetLocalScale(t.localScale());
            }
            // Parents come before children in the node list, so the parent's slot is already
            // filled. Slots count from first_: with first_ 2, node 3 under node 2 looks up slot 0.
            for (int i = first_ + 1; i < end_; ++i) {
                GameObject* o =
                    GameObject::Create(nodes[i].name, objects_[nodes[i].parent - first_]);
                Place(*o, nodes[i]);
                if (!nodes[i].active) o->SetActive(false);
                objects_[i - first_] = o;
            }
            if (asPrototype) {
                // Published before the fields are read, so PrototypeObject already answers for a
                // template that is loaded meanwhile and refers back here.
                prefab_.prototypeObjects_ = objects_;
                // From here on other templates may refer to the prototype's objects.
            }
            // Components are added after all objects exist, and fields are read after all
            // components exist, so a reference may point forward as well as back in the tree.
            components_.clear();
            for (int i = first_; i < end_; ++i)
                for (const auto& entry : nodes[i].components) {
                    Component* c = entry.type->add(*objects_[i - first_]);
                    if (!entry.enabled) c->SetEnabled(false);
                    components_.push_back(c);
                }
            ReadFields(asPrototype);
            RecordOrigins(asPrototype);
        } catch (...) {
            // A failed prototype is kept (detached, inactive): another template may already
            // point at its objects.
            if (!asPrototype) DestroyImmediate(root);
            throw;
        }
        // The prototype stops here: it is neither attached to a parent nor activated.
        if (asPrototype) return root;
        if (parent && worldPositionStays) root->SetParent(parent, true);
        const bool active = original_ ? original_->activeSelf() : top.active;
        if (active) root->SetActive(true);  // Awake and OnEnable of the whole copy, parents first
        return root;
    }

private:
    static void Place(GameObject& o, const Prefab::Node& node) {
        o.layer = node.layer;
        // The default tag is skipped, which leaves whatever tag the object was created with.
        if (node.tag != "Untagged") o.tag = node.tag;
        o.transform().SetLocalPosition(node.position);
        o.transform().SetLocalRotation(node.rotation);
        o.transform().SetLocalScale(node.scale);
    }

    void ReadFields(bool check) {
        FieldReader::Context context;
        context.file = prefab_.fileName_;
        context.rootName = prefab_.nodes_[0].name;
        context.resolver = this;
        context.checkUnknown = check;
        context.isComponent = true;
        // Pairs components with entries purely by position, so these loops must visit nodes and
        // entries in the same order as the loops in Build that filled components_.
        std::size_t next = 0;
        for (int i = first_; i < end_; ++i) {
            context.nodePath = prefab_.nodes_[i].path;
            for (const auto& entry : prefab_.nodes_[i].components) {
                Component* c = components_[next++];
                context.owner = entry.type->name;
                FieldReader reader(*entry.fields, context);
                if (entry.type->read) entry.type->read(*c, reader);
                // Must follow read, as the reader can tell what was left over only after the
                // component has asked for its fields. It also runs for types that have no read
                // function.
                reader.CheckAllRead();
            }
        }
    }

    void RecordOrigins(bool asPrototype) {
        AssetStore& store = AssetStore::Current();
        // lock() gives null when the template is not held by a shared_ptr. The pointer made below
        // shares ownership with an empty one, so it yields the template's address but holds no
        // count. Scene copies normally record the real owner.
        std::shared_ptr<Prefab> owner = prefab_.weak_from_this().lock();
        // The prototype belongs to the template: its entries must not keep the template alive.
        if (asPrototype || !owner)
            owner = std::shared_ptr<Prefab>(std::shared_ptr<Prefab>(), &prefab_);
        // The index recorded is the one in the whole template, not the slot in objects_, because a
        // later copy uses it as its first node.
        for (int i = first_; i < end_; ++i) store.RecordOrigin(*objects_[i - first_], owner, i);
    }

    Prefab& prefab_;
    int first_, end_;
    const GameObject* original_;
    // One slot per node of the range, with slot 0 for node first_.
    std::vector<GameObject*> objects_;
    std::vector<Component*> components_;
};

Prefab::Prefab(std::string assetPath, std::filesystem::path file, Json document)
    : assetPath_(std::move(assetPath)),
      file_(std::move(file)),
      fileName_(file_.string()),
      document_(std::move(document)) {
    // Parses the member, not the argument it was moved from, since the component entries keep
    // pointers into it. A malformed document throws here and no Prefab comes into being.
    Parser parser(fileName_, nodes_);
    parser.ParseNode(document_, -1, 0);
    // emplace leaves an existing key alone, so of two siblings with one name the lower index stays
    // reachable by path.
    for (std::size_t i = 0; i < nodes_.size(); ++i)
        byPath_.emplace(nodes_[i].path, static_cast<int>(i));
}

Prefab::~Prefab() = default;

int Prefab::FindNode(std::string_view path) const {
    // Both spellings mean the root, which is stored under the empty path.
    if (path == "." || path == "/") path = {};
    auto it = byPath_.find(std::string(path));
    return it == byPath_.end() ? -1 : it->second;
}

GameObject& Prefab::prototype() {
    // Tested before prototype_, because a failed build leaves its half-finished prototype in place
    // and must not hand it out as a good one.
    if (!error_.empty()) throw AssetError(error_);
    if (!prototype_) {
        try {
            PrefabBuilder(*this, 0, nullptr).Build(nullptr, false, true);
        } catch (const AssetError& e) {
            error_ = e.what();
            throw;
        }
    }
    return *prototype_;
}

GameObject* Prefab::PrototypeObject(int node) {
    // Called for its effect: it builds the prototype on first use, or throws the remembered error.
    // An index outside the template gives null.
    prototype();
    if (node < 0 || static_cast<std::size_t>(node) >= prototypeObjects_.size()) return nullptr;
    return prototypeObjects_[node];
}

std::shared_ptr<Prefab> AssetTraits<Prefab>::Load(const std::filesystem::path& file,
                                                  std::string_view assetPath) {
    const std::string fileName = file.string();
    Json document = ReadJsonFile(file);
    auto prefab = std::make_shared<Prefab>(std::string(assetPath), file, std::move(document));
    // Without a World the document is parsed but no prototype is built, so errors in component
    // fields surface at the first call of prototype() instead.
    if (World::CurrentOrNull()) {
        // Cached before its prototype is built, so that templates referring back to it find it.
        const std::type_index type(typeid(Prefab));
        Assets::Store(type, assetPath, prefab);
        try {
            prefab->prototype();
        } catch (...) {
            // Not cached as an asset (the store remembers the failure instead); kept until
            // the World ends, since templates loaded meanwhile may point into its prototype.
            Assets::Forget(type, assetPath);
            AssetStore::Current().failed.push_back(prefab);
            throw;
        }
    }
    return prefab;
}

GameObject* Instantiate(Prefab& prefab, GameObject* parent, bool worldPositionStays) {
    prefab.prototype();  // checks the whole document once
    return PrefabBuilder(prefab, 0, nullptr).Build(parent, worldPositionStays, false);
}

std::shared_ptr<Prefab> LoadTemplate(std::string_view path) {
    auto prefab = Assets::Load<Prefab>(path);
    if (!prefab) throw AssetError(std::string(path) + " doesn't exist");
    return prefab;
}

GameObject* InstantiateTemplate(std::string_view path, GameObject* parent) {
    // The temporary shared_ptr lives until the end of the full expression, which keeps the
    // template alive throughout the copying.
    return Instantiate(*LoadTemplate(path), parent);
}

void detail::ThrowMissingRootComponent(std::string_view path, const std::type_info& type,
                                       GameObject& copy) {
    // The copy is destroyed before the throw, so a failed typed call leaves no object behind in
    // the scene.
    DestroyImmediate(&copy);
    std::string name = TypeName(type);
    // Cuts the namespace for the message: "engine::GateView" becomes "GateView".
    if (const auto colon = name.rfind("::"); colon != std::string::npos) name.erase(0, colon + 2);
    throw AssetError(std::string(path) + " has no " + name + " on its root");
}

PrefabOrigin OriginOf(const GameObject& object) {
    AssetStore& store = AssetStore::Current();
    auto it = store.origins.find(&object);
    // A dead entry belongs to an earlier object at the same address.
    if (it == store.origins.end() || it->second.token.expired()) return {};
    // The pointer returned does not own the template, so it should be used at once and not stored.
    return {it->second.prefab.get(), it->second.node};
}

GameObject* Instantiate(const GameObject& original, GameObject* parent, bool worldPositionStays) {
    const PrefabOrigin origin = OriginOf(original);
    if (!origin.prefab)
        throw std::logic_error("Instantiate: '" + original.Path() +
                               "' was not made from a template and cannot be copied");
    // Throws the remembered error if the template's prototype failed, before any object is created
    // in the scene.
    origin.prefab->prototype();
    return PrefabBuilder(*origin.prefab, origin.node, &original)
        .Build(parent, worldPositionStays, false);
}

namespace detail {
engine::Component* CopyComponent(const engine::Component& original, GameObject* parent,
                                 bool worldPositionStays) {
    const GameObject& owner = original.gameObject();
    GameObject* copy = Instantiate(owner, parent, worldPositionStays);
    const auto& mine = owner.components();
    const auto& theirs = copy->components();
    const std::type_info& type = typeid(original);
    // Takes the component at the same index if its exact type matches. Code may have added or
    // removed components since the original was built: if it is now A, X, B and the template has
    // A, B, then index 2 doesn't exist in the copy and the search below finds B by type.
    for (std::size_t i = 0; i < mine.size(); ++i) {
        if (mine[i].get() != &original) continue;
        if (i < theirs.size()) {
            const engine::Component& same = *theirs[i];
            if (typeid(same) == type) return theirs[i].get();
        }
        break;
    }
    for (const auto& c : theirs) {
        const engine::Component& candidate = *c;
        if (typeid(candidate) == type) return c.get();
    }
    // Reached when the copy has no component of that exact type, for instance when code added the
    // original to its object.
    return nullptr;
}
}  // namespace detail

}  // namespace engine
