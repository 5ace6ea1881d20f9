#pragma once

#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "engine/scene/Ref.h"

class Character;

// The roster: one Character per runner template, in roster order. An authored data asset at
// kPath whose entries refer to the runner templates ({"prefab": ...}).
struct CharacterStorage {
    static constexpr const char* kPath = "Prefabs/Game/Runner/CharacterStorage";

    std::vector<engine::Ref<Character>> characters;
};

template <>
struct engine::AssetTraits<CharacterStorage> : engine::DataAssetTraits<CharacterStorage> {};
