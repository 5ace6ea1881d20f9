#pragma once

#include "engine/assets/ComponentRegistry.h"
#include "engine/audio/AudioClip.h"

#include <memory>
#include <string>
#include <vector>

namespace Tavel::Core::Sound {

// One named clip of the catalogue.
struct AudioFile {
    std::string audioName;
    std::shared_ptr<engine::AudioClip> audioClip;  // null: the entry has no clip
    float volume = 1.0f;
    bool isLooping = false;
};

void ReadFields(AudioFile& file, engine::FieldReader& reader);

// The catalogue of named music and sounds, a data asset ("type": "SoundLocalAssets") whose
// entries name their clips by asset path.
class SoundLocalAssets {
public:
    std::vector<AudioFile> musicLocalFiles;
    std::vector<AudioFile> soundLocalFiles;

    const std::vector<AudioFile>& MusicLocalFiles() const { return musicLocalFiles; }
    const std::vector<AudioFile>& SoundLocalFiles() const { return soundLocalFiles; }
};

}  // namespace Tavel::Core::Sound

template <>
struct engine::AssetTraits<Tavel::Core::Sound::SoundLocalAssets>
    : engine::DataAssetTraits<Tavel::Core::Sound::SoundLocalAssets> {};
