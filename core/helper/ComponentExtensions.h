#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Material.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

// Operations over a component's object tree (its own object and every descendant, depth-first
// from the object itself; includeInactive decides whether switched-off objects count) and over
// lists of animators and particle systems. The list operations skip entries that no longer
// exist and return the list they were given, so that calls chain.
class ComponentExtensions {
public:
    // Whether `component` is a script: one of the game's own components or one of the UI's
    // behaviours (texts, images, buttons, toggles, layout groups, the event system). The
    // engine's other parts (transforms, renderers, colliders, bodies, animators, particles, the
    // canvas and the hidden dispose-on-destroy helper) are not scripts. Pausing disables the
    // scripts of a tree, and a list element is passed on as its first script.
    static bool IsScript(const engine::Component& component);

    using Animators = std::vector<engine::Ref<engine::Animator>>;
    using Particles = std::vector<engine::Ref<engine::ParticleSystem>>;

    // The first object of the tree named exactly `name`, or nullptr.
    static engine::GameObject* FindDeep(const engine::Component& component, std::string_view name,
                                        bool includeInactive = false);
    // The materials of every renderer in the tree: the shared ones, or the renderers' own
    // instances. Duplicates are kept.
    static std::vector<std::shared_ptr<engine::Material>> FindMaterials(
        const engine::Component& component, bool includeInactive = false,
        bool sharedMaterial = false);
    // Moves the tree to the named layer, skipping objects whose layer is named in ignoreLayerName.
    static void SetLayer(const engine::Component& component, std::string_view layerName,
                         bool includeInactive = false,
                         const std::vector<std::string>* ignoreLayerName = nullptr);
    static void SetTag(const engine::Component& component, std::string_view tagName,
                       bool includeInactive = false,
                       const std::vector<std::string>* ignoreTagName = nullptr);

    static bool HasParameter(const engine::Animator& animator, std::string_view paramName);
    // These four act on an animator that exists, is active and enabled, has a graph and has the
    // parameter; others are skipped silently.
    static Animators& SetBool(Animators& list, std::string_view key, bool result);
    static Animators& SetTrigger(Animators& list, std::string_view key);
    static Animators& ResetTrigger(Animators& list, std::string_view key);
    static Animators& SetFloat(Animators& list, std::string_view key, float value);
    // These two act on an animator that exists and is active and enabled.
    static Animators& SetSpeed(Animators& list, float speed);
    static Animators& PlayBackTime(Animators& list, float time);
    // Acts on an animator that exists and has a graph, active or not: layer 0 from `time`.
    static Animators& PlayAtTime(Animators& list, std::string_view stateName, float time);
    // Pauses (with children) or plays (with children) every system that exists.
    static Particles& SetPause(Particles& list, bool isPause);
};
