#pragma once
// Shared by the gate and obstacle tests: a straight course and a player's runner built in code.

#include <memory>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "game/course/CourseData.h"
#include "game/runner/RunnerStats.h"
#include "game/runner/RunnerView.h"

namespace gate_test {

// `count` points along +z, point i at z = 2 (i + 1); lane x is world x.
inline std::shared_ptr<const CourseData> StraightCourse(int count) {
    std::vector<CoursePoint> points;
    for (int i = 0; i < count; ++i) points.emplace_back(glm::vec3(0, 0, 2.0f * (i + 1)), 0.0f);
    return std::make_shared<const CourseData>(std::move(points));
}

// A player's runner with one entry per group at 50, a trigger-sized box and a kinematic body.
inline Project::Game::Runner::RunnerView* CodeRunner(const char* name = "Runner") {
    auto* object = engine::GameObject::Create(name);
    object->SetActive(false);
    auto* mesh = object->AddComponent<engine::MeshRenderer>();
    auto* stats = object->AddComponent<RunnerStats>();
    for (MuscleGroup g : {MuscleGroup::Arm, MuscleGroup::Chest, MuscleGroup::Abs, MuscleGroup::Leg})
        stats->muscleDatas.push_back({g, "", 50, 50.0f, 0.0f});
    auto* box = object->AddComponent<engine::BoxCollider>();
    box->size = {0.6f, 1.8f, 0.6f};
    box->center = {0, 0.9f, 0};
    object->AddComponent<engine::Rigidbody>()->isKinematic = true;
    auto* runner = object->AddComponent<Project::Game::Runner::RunnerView>();
    runner->meshes.emplace_back(mesh);
    object->SetActive(true);
    return runner;
}

// An object with a collider and no runner, as a follower is to gates and obstacles.
inline engine::BoxCollider* Bystander() {
    auto* object = engine::GameObject::Create("Follower");
    auto* box = object->AddComponent<engine::BoxCollider>();
    object->AddComponent<engine::Rigidbody>()->isKinematic = true;
    return box;
}

inline int Total(const RunnerStats& stats) {
    int sum = 0;
    for (const auto& m : stats.muscleDatas) sum += m.value;
    return sum;
}

}  // namespace gate_test
