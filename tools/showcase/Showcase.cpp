/*
 * Builds a demo scene in code and defines the components that animate it. BuildShowcaseScene sets
 * fog, camera and sun, then lays the road spline, which must be rebuilt before walls, barriers and
 * gates can be placed by sampling it at distances along its length. Solid, Label and Figure create
 * the objects, and the small components do their work in Update each frame. The pulse and the
 * choice of clip follow the global clock, while the runner adds up its own distance. Nothing
 * existing is removed first, so a second call in the same world adds a second set of objects.
 */
#include "tools/showcase/Showcase.h"

#include <cmath>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/assets/Assets.h"
#include "engine/assets/ModelData.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/GameObject.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineRoad.h"
#include "engine/time/Time.h"

namespace engine {
namespace {

// Swells and shrinks the figure's muscles one after another and pulses the tint over the
// group that is growing.
class ShowcaseFlex final : public Component {
public:
    void Update() override {
        auto* skin = GetComponentInChildren<SkinnedMeshRenderer>();
        if (!skin || !skin->sharedMesh) return;
        const float t = Time::time();
        static const char* kGroups[4] = {"Arm", "Chest", "Abs", "Leg"};
        for (int g = 0; g < 4; ++g) {
            // The weight runs from 0 to 100 and back in about 4.8 seconds (2 pi / 1.3). Each group
            // trails the one before by 0.6 radians, about 0.46 seconds: at t = 0 the arm is at 0,
            // and the chest reaches its own 0 at t = 0.46.
            const float w = 50.0f - 50.0f * std::cos(t * 1.3f - static_cast<float>(g) * 0.6f);
            skin->SetBlendShapeWeight(skin->sharedMesh->GetBlendShapeIndex(kGroups[g]), w);
        }
        Material& m = skin->material();
        // Held in a member so a loaded texture is asked for once; while the load gives null, it is
        // tried again each frame.
        if (!tint_) tint_ = Assets::Load<Texture2D>("Prefabs/Game/Gates/MuscleTint/Arm");
        if (!m.overlay) return;  // the figure's skin names where its tint goes
        m.SetTexture(m.overlay->texture, tint_);
        // Swings between 0 and 0.6, about once every 1.6 seconds, so the tint fades out fully but
        // never covers the skin completely.
        m.SetFloat(m.overlay->percent, 0.3f + 0.3f * std::sin(t * 4.0f));
    }

private:
    std::shared_ptr<Texture2D> tint_;
};

// Moves its object along the road's spline at a steady speed, looping.
class ShowcaseRunner final : public Component {
public:
    // Not owned: the road object must outlive the runner. While this is null or the spline is
    // unbuilt, the figure stays where it was placed.
    Spline* spline = nullptr;
    // Speed is in units per second. Lane is the sideways offset from the middle of the road,
    // positive to the right of the direction of travel.
    float speed = 4.0f, distance = 6.0f, lane = 1.2f;
    void Update() override {
        if (!spline || !spline->isBuilt()) return;
        distance += speed * Time::deltaTime();
        // Turns back 5 units before the end and restarts 6 units in, so the figure never runs off
        // either end of the spline. The overshoot is dropped, not carried over.
        if (distance > spline->length() - 5) distance = 6;
        const SplineSample s = spline->SampleAtDistance(distance);
        // The tangent turned a quarter turn in the ground plane: a tangent of (0, 0, 1) gives (1,
        // 0, 0). Leaving out y keeps the offset level on a slope, but a vertical tangent would
        // leave nothing to normalise.
        const glm::vec3 right = glm::normalize(glm::vec3(s.tangent.z, 0, -s.tangent.x));
        // Samples are in the spline's own space, so the point goes through its transform. The
        // tangent below is used as it is, which holds while the road object is unrotated.
        transform().SetPosition(spline->transform().TransformPoint(s.position + right * lane));
        // Must follow SetPosition, since the target is one tangent ahead of the position just set.
        transform().LookAt(transform().position() + s.tangent);
    }
};

// Plays the figure's clips in turn, a few seconds each.
class ShowcaseMoves final : public Component {
public:
    void Update() override {
        auto* a = GetComponent<Animator>();
        if (!a || !a->HasController()) return;
        static const char* kStates[] = {"Dance", "Curl", "Cheer1", "Squat", "Cheer2"};
        // Each clip gets 3.2 seconds and the round takes 16. At t = 7, 7 / 3.2 is 2.19, cut to 2,
        // which picks "Cheer1". The 5 must match the length of kStates, and the names must be
        // among the states that Figure writes into its controller.
        const int i = static_cast<int>(Time::time() / 3.2f) % 5;
        // Play is called only when the index changes; calling it each frame would keep asking for
        // the same clip to start.
        if (i != current_) {
            current_ = i;
            a->Play(kStates[i]);
        }
    }

private:
    // No valid index, so the first Update with a controller always starts a clip.
    int current_ = -1;
};

// Paints one tile of a three-lane road, with u running across it. Later tests overwrite the colour
// chosen earlier, so the order of the checks matters.
std::shared_ptr<Texture2D> RoadTexture() {
    constexpr int W = 96, H = 96;
    auto tex = std::make_shared<Texture2D>(W, H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            // Sampled at the pixel's centre, which makes both sides match: with 96 columns the
            // kerb takes columns 0 to 2 and 93 to 95, and the white edge lines the three columns
            // inside each.
            const float u = (x + 0.5f) / W;
            Color c(0.72f, 0.73f, 0.76f);
            if (u < 0.035f || u > 0.965f)
                c = Color(0.55f, 0.57f, 0.62f);  // kerb
            else if (u < 0.06f || u > 0.94f)
                c = Color::white();  // edge lines
            // 28 rows of dash and 20 of gap, twice per tile. The height of 96 is a whole multiple
            // of 48, so the pattern carries on without a jump where the texture repeats.
            const bool dash = (y % 48) < 28;
            if (dash && (std::abs(u - 1.0f / 3) < 0.012f || std::abs(u - 2.0f / 3) < 0.012f))
                c = Color(0.97f, 0.97f, 0.97f);
            tex->SetPixel(x, y, c);
        }
    tex->wrapMode = TextureWrapMode::Repeat;
    tex->Apply();
    return tex;
}

// Position is in world space. Callers that hang the part under a parent pass zero here and set the
// local position after SetParent. The mesh may be shared between many objects, as the walls do.
GameObject* Solid(const char* name, std::shared_ptr<Mesh> mesh, const Color& color,
                  const glm::vec3& position, const char* shader = "Lit") {
    GameObject* go = GameObject::Create(name);
    go->AddComponent<MeshFilter>()->sharedMesh = std::move(mesh);
    auto* r = go->AddComponent<MeshRenderer>();
    r->material().shader = shader;
    r->material().SetColor(color);
    go->transform().SetPosition(position);
    return go;
}

// With a parent, the point is local to it; without one, it is in world space.
TextMesh* Label(const std::string& text, const glm::vec3& at, int px, float size,
                const Color& color, GameObject* parent = nullptr) {
    GameObject* go = GameObject::Create("Label", parent);
    auto* t = go->AddComponent<TextMesh>();
    t->text = text;
    t->fontSize = px;
    t->characterSize = size;
    t->color = color;
    if (parent)
        go->transform().SetLocalPosition(at);
    else
        go->transform().SetPosition(at);
    return t;
}

// A runner figure from the generated model with its three materials and an animator.
GameObject* Figure(const char* look, const glm::vec3& at, float yaw, const char* state) {
    // The look names both the object and its assets: "RunnerA" loads "Models/Runner/RunnerA" and,
    // with a suffix, its materials and clips.
    const std::string base = std::string("Models/Runner/") + look;
    auto model = Assets::Load<ModelData>(base);
    GameObject* go = GameObject::Create(look);
    go->transform().SetPosition(at);
    go->transform().SetEulerAngles({0, yaw, 0});
    if (!model) {
        // Without the generated assets: a capsule stand-in, so the scene still shows.
        GameObject* body = GameObject::Create("Body", go);
        body->AddComponent<MeshFilter>()->sharedMesh = Primitives::Cylinder(0.25f, 1.7f);
        body->transform().SetLocalPosition({0, 0.85f, 0});
        body->AddComponent<MeshRenderer>()->material().SetColor(Color(0.96f, 0.78f, 0.66f));
        return go;
    }
    GameObject* body = GameObject::Create("Body", go);
    body->transform().SetParent(&go->transform(), false);
    // The order of the materials matters, with the skin first. One that fails to load is left out,
    // which moves the later ones up a place.
    auto* skin = body->AddComponent<SkinnedMeshRenderer>();
    for (const char* m : {"_Skin", "_Clothes", "_Dark"})
        if (auto mat = Assets::Load<Material>(base + m)) skin->sharedMaterials.push_back(mat);
    skin->model = model;
    skin->Awake();  // takes the mesh and builds the skeleton now that the model is set

    // Joins one entry per clip with commas, for example {"name": "Run", "clip":
    // "Models/Runner/RunnerA#Run"}. Nothing is escaped, so names must hold no quotes or
    // backslashes, and the starting state must be one of these ten.
    std::string states;
    for (const char* clip : {"Idle", "Run", "Dance", "Hurt", "Cheer1", "Cheer2", "Curl",
                             "BenchPress", "Squat", "Crunch"})
        states += std::string(states.empty() ? "" : ",") + R"({"name": ")" + clip +
                  R"(", "clip": ")" + base + "#" + clip + R"("})";
    const std::string doc =
        std::string(R"({"default": ")") + state + R"(", "states": [)" + states + "]}";
    auto controller = AnimatorController::Parse(doc, "showcase.controller.json", "Showcase");
    go->AddComponent<Animator>()->SetController(controller);

    // The soft round shadow under the figure.
    if (auto blob = Assets::Load<Texture2D>("Models/Shadow/Blob")) {
        GameObject* shadow = GameObject::Create("Shadow", go);
        shadow->transform().SetParent(&go->transform(), false);
        // Lifted slightly so the shadow does not share a plane with a surface at the figure's
        // feet, where the two would flicker.
        shadow->transform().SetLocalPosition({0, 0.02f, 0});
        shadow->AddComponent<MeshFilter>()->sharedMesh = Primitives::Plane(1.1f);
        auto* r = shadow->AddComponent<MeshRenderer>();
        r->material().shader = "UnlitTransparent";
        r->material().SetMainTexture(blob);
    }
    return go;
}

}  // namespace

void BuildShowcaseScene() {
    RenderSettings& rs = RenderSettings::Current();
    rs.fog = true;
    // Fog is full at 95, well inside the far plane at 200, so distant parts fade out before they
    // are clipped. The road's last node, at z = 144, lies beyond it too.
    rs.fogStartDistance = 30.0f;
    rs.fogEndDistance = 95.0f;

    GameObject* camObj = GameObject::Create("Main Camera");
    camObj->tag = "MainCamera";
    auto* cam = camObj->AddComponent<Camera>();
    cam->fieldOfView = 60.0f;
    cam->farClipPlane = 200.0f;
    camObj->transform().SetPosition({0, 3.0f, -5.0f});
    camObj->transform().LookAt({0, 1.2f, 3.0f});

    GameObject* sun = GameObject::Create("Sun");
    auto* light = sun->AddComponent<Light>();
    light->color = Color(1.0f, 0.95f, 0.86f);
    light->intensity = 0.85f;
    sun->transform().SetEulerAngles({50, 25, 0});

    // The road: a spline curving left and right, with a textured strip and darker walls.
    GameObject* roadObj = GameObject::Create("Road");
    auto* spline = roadObj->AddComponent<Spline>();
    const float xs[] = {0, 0, 3, -4, 5, -2, 6, 0};
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 p(xs[i], 0, -10.0f + static_cast<float>(i) * 22.0f);
        // Each node's second point leans a quarter of the way towards the next node's x. Node 2 at
        // x = 3 with the next at -4 gives an offset of (-1.75, 0, 7). The last node has no next
        // and points straight ahead.
        const float nx = i + 1 < 8 ? xs[i + 1] : xs[i];
        spline->AddNode({p, p + glm::vec3((nx - xs[i]) * 0.25f, 0, 7.0f)});
    }
    roadObj->AddComponent<MeshFilter>();
    auto* roadRenderer = roadObj->AddComponent<MeshRenderer>();
    roadRenderer->material().SetMainTexture(RoadTexture());
    roadObj->AddComponent<SplineRoad>();
    // Comes after all nodes are added and before the first length or sample below, which need the
    // built curve.
    spline->Rebuild();
    auto wall = Primitives::Box({0.4f, 0.5f, 2.2f});
    // Pieces 2.2 long every 2.4 units leave small gaps. Sampled positions serve directly as world
    // positions here because the road object stays at the origin.
    for (float d = 0; d < spline->length(); d += 2.4f) {
        const SplineSample s = spline->SampleAtDistance(d);
        const glm::vec3 right = glm::normalize(glm::vec3(s.tangent.z, 0, -s.tangent.x));
        for (float side : {-1.0f, 1.0f}) {
            GameObject* w = Solid("Wall", wall, Color(0.42f, 0.47f, 0.6f),
                                  s.position + right * (side * 3.2f) + glm::vec3(0, 0.0f, 0));
            w->transform().LookAt(w->transform().position() + s.tangent);
        }
    }
    // Ground far below the road, so the fog has something to hide.
    Solid("Ground", Primitives::Plane(400.0f), Color(0.55f, 0.82f, 0.6f), {0, -1.5f, 60});

    // Lit boxes: striped barriers along the road.
    auto barrier = Primitives::Box({2.4f, 0.8f, 0.5f});
    // Slightly taller and deeper than the barrier, so each stripe stands 0.01 proud of the front
    // and back faces instead of flickering against them.
    auto stripe = Primitives::Box({0.35f, 0.82f, 0.52f});
    for (int i = 0; i < 4; ++i) {
        const SplineSample s = spline->SampleAtDistance(40.0f + static_cast<float>(i) * 16.0f);
        const glm::vec3 right = glm::normalize(glm::vec3(s.tangent.z, 0, -s.tangent.x));
        // Barriers stand at 40, 56, 72 and 88 along the road, alternating left and right. At 2.4
        // wide, one centred on -1.5 covers -2.7 to -0.3 and leaves the other side open.
        const float lane = (i % 2 == 0) ? -1.5f : 1.5f;
        GameObject* b = Solid("Barrier", barrier, Color(1.0f, 0.62f, 0.1f),
                              s.position + right * lane + glm::vec3(0, 0.4f, 0));
        b->transform().LookAt(b->transform().position() + s.tangent);
        for (float sx : {-0.8f, 0.0f, 0.8f}) {
            GameObject* st = Solid("Stripe", stripe, Color(0.08f, 0.08f, 0.1f), {0, 0, 0});
            st->transform().SetParent(&b->transform(), false);
            st->transform().SetLocalPosition({sx, 0, 0});
            st->transform().SetLocalEulerAngles({0, 0, 30});
        }
    }
    // A pair of gates: translucent panels, blue for a gain and red for a loss, with labels.
    {
        const SplineSample s = spline->SampleAtDistance(26.0f);
        const glm::vec3 right = glm::normalize(glm::vec3(s.tangent.z, 0, -s.tangent.x));
        for (int g = 0; g < 2; ++g) {
            const float side = g == 0 ? -1.5f : 1.5f;
            GameObject* gate = GameObject::Create(g == 0 ? "GateGain" : "GateLoss");
            gate->transform().SetPosition(s.position + right * side);
            gate->transform().LookAt(gate->transform().position() + s.tangent);
            auto post = Primitives::Box({0.15f, 2.4f, 0.15f});
            for (float px : {-1.45f, 1.45f}) {
                GameObject* p = Solid("Post", post, Color::white(), {0, 0, 0});
                p->transform().SetParent(&gate->transform(), false);
                p->transform().SetLocalPosition({px, 1.2f, 0});
            }
            GameObject* panel =
                Solid("Panel", Primitives::Box({2.8f, 2.0f, 0.05f}),
                      g == 0 ? Color(0.2f, 0.55f, 1.0f, 0.55f) : Color(1.0f, 0.25f, 0.25f, 0.55f),
                      {0, 0, 0}, "Transparent");
            panel->transform().SetParent(&gate->transform(), false);
            panel->transform().SetLocalPosition({0, 1.2f, 0});
            // Labels face the approaching runner: turned round towards -z.
            TextMesh* value =
                Label(g == 0 ? "+10" : "-10", {0, 1.55f, -0.1f}, 96, 0.09f, Color::white(), gate);
            value->transform().SetLocalEulerAngles({0, 0, 0});
            // Local -z is the side runners come from. At -0.1 the text floats clear of the panel,
            // whose near face is at -0.025.
            Label(g == 0 ? "ARM" : "LEG", {0, 0.85f, -0.1f}, 64, 0.08f, Color::white(), gate);
        }
    }

    // The figures.
    GameObject* hero = Figure("RunnerA", {0, 0, 2.5f}, 180.0f, "Dance");
    hero->AddComponent<ShowcaseFlex>();
    hero->AddComponent<ShowcaseMoves>();
    GameObject* runner = Figure("RunnerB", {1.2f, 0, 8.0f}, 0.0f, "Run");
    auto* move = runner->AddComponent<ShowcaseRunner>();
    // From the first update the spline decides where this figure stands, replacing the position
    // given above.
    move->spline = spline;

    // Confetti over the hero.
    GameObject* fx = GameObject::Create("Confetti");
    fx->transform().SetPosition({0, 2.4f, 3.2f});
    // Tips the local z axis to point straight up.
    fx->transform().SetEulerAngles({-90, 0, 0});
    auto* ps = fx->AddComponent<ParticleSystem>();
    ps->startLifetime = {1.2f, 2.0f};
    ps->startSpeed = {2.5f, 4.5f};
    ps->startSize = {0.08f, 0.16f};
    ps->startColor = Color(1.0f, 0.3f, 0.5f);
    ps->startColorMax = Color(0.3f, 0.8f, 1.0f);
    ps->gravityModifier = 0.6f;
    // With lifetimes of 1.2 to 2 seconds, this settles at between 48 and 80 live particles.
    ps->rateOverTime = 40.0f;
    ps->shape.angle = 35.0f;
    ps->shape.radius = 0.2f;
    ps->simulationSpace = ParticleSpace::World;

    // World text over the road.
    Label("FLEXRUN", {0, 4.3f, 9.0f}, 128, 0.12f, Color(1.0f, 0.85f, 0.2f));
    Label("Day 1", {0, 3.25f, 9.0f}, 96, 0.07f, Color::white());

    // A second camera films the hero from the side into a picture shown on a board.
    auto target = std::make_shared<RenderTexture>(256, 256);
    GameObject* photoCam = GameObject::Create("Photo Camera");
    auto* pc = photoCam->AddComponent<Camera>();
    // The camera and the picture's material share this one texture, so the board shows what the
    // camera draws.
    pc->targetTexture = target;
    pc->fieldOfView = 40.0f;
    pc->clearFlags = CameraClearFlags::SolidColor;
    pc->backgroundColor = Color(1.0f, 0.86f, 0.9f);
    photoCam->transform().SetPosition({2.6f, 1.4f, 0.6f});
    photoCam->transform().LookAt({0, 1.0f, 2.5f});
    GameObject* board = GameObject::Create("PhotoBoard");
    board->transform().SetPosition({-2.2f, 1.9f, 4.5f});
    board->transform().SetEulerAngles({0, 20, 0});
    GameObject* frame =
        Solid("Frame", Primitives::Box({1.5f, 1.5f, 0.06f}), Color::white(), {0, 0, 0});
    frame->transform().SetParent(&board->transform(), false);
    // Puts the frame's front face at 0.01, just behind the picture at 0; any nearer and it would
    // cover the picture.
    frame->transform().SetLocalPosition({0, 0, 0.04f});
    GameObject* picture =
        Solid("Picture", Primitives::Quad(1.3f), Color::white(), {0, 0, 0}, "Unlit");
    picture->transform().SetParent(&board->transform(), false);
    picture->GetComponent<MeshRenderer>()->material().SetMainTexture(target);
    GameObject* legs =
        Solid("Stand", Primitives::Box({0.08f, 1.3f, 0.08f}), Color(0.3f, 0.3f, 0.35f), {0, 0, 0});
    legs->transform().SetParent(&board->transform(), false);
    legs->transform().SetLocalPosition({0, -1.3f, 0.08f});
}

}  // namespace engine
