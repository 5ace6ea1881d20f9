/*
 * Starts a run in the current World, in an order that matters: seeding comes first, so that random
 * draws made while the start scene is built already follow from the seed, and the day is written
 * once that scene exists. The bot and the key steering share one object that outlives scene
 * changes.
 */
#include "main/play/GameStart.h"

#include <climits>
#include <random>

#include "app/DataManager.h"
#include "app/LocalData.h"
#include "app/startup/AnalyticsListener.h"
#include "app/startup/Main.h"
#include "engine/platform/Random.h"
#include "engine/scene/GameObject.h"
#include "game/stage/effects/EffectManager.h"
#include "main/play/KeySteering.h"

namespace flexrun {

void GameStart::BuildStartScene() {
    engine::GameObject::Create("Main")->AddComponent<Project::Main>();
    engine::GameObject::Create("AnalyticsListener")->AddComponent<Project::AnalyticsListener>();
    EffectManager::Create(nullptr);
}

std::uint32_t GameStart::RandomSeed() {
    std::random_device device;
    return device();
}

AutoplayBot* GameStart::Open() const {
    engine::Random::InitState(seed);
    BuildStartScene();
    if (day) Project::DataManager<Project::LocalData>::Data().stage = *day;
    auto* object = engine::GameObject::Create("Player");
    engine::DontDestroyOnLoad(object);
    object->AddComponent<KeySteering>();
    auto* bot = object->AddComponent<AutoplayBot>();
    bot->drive = autoplay;
    // INT_MAX keeps a watching bot from ending the run after a set number of days.
    bot->days = autoplay ? days : INT_MAX;
    bot->hitObstacles = autoplay ? hitObstacles : 0;
    bot->onDay = onDay;
    return bot;
}

}  // namespace flexrun
