#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/scene/Component.h"

namespace engine {
class Sprite;
}

// A roster character's identity, on the same object as its runner template's RunnerView and
// RunnerStats.
class Character final : public engine::Component {
public:
    std::int32_t characterSequenceNumber = 0;   // its number in the stored unlocked list
    std::string characterName;                  // display name; upper case on every copy
    std::shared_ptr<engine::Sprite> avatar;     // portrait for the win photo frame
    std::shared_ptr<engine::Sprite> beforePic;  // the before picture beside the win photo

    // Whether the stored unlocked list holds this character's sequence number.
    bool IsUnlocked() const;
    // Adds the sequence number to the stored unlocked list and saves, unless it is already
    // there. Returns true either way.
    bool Unlock();

    // A copy of the figure shows its name in upper case.
    void Awake() override;
};
