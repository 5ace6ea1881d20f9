/*
 * Reads the sound catalogue from its data asset: the registrar ties the type name to a reader of
 * the two lists, and ReadFields fills one entry of such a list.
 */
#include "core/sound/SoundLocalAssets.h"

namespace Tavel::Core::Sound {

void ReadFields(AudioFile& file, engine::FieldReader& reader) {
    reader.Read("audioName", file.audioName)
        .Read("audioClip", file.audioClip)
        .Read("volume", file.volume)
        .Read("isLooping", file.isLooping);
}

namespace {
const engine::DataAssetRegistrar<SoundLocalAssets> registrar(
    "SoundLocalAssets", [](SoundLocalAssets& assets, engine::FieldReader& reader) {
        reader.Read("musicLocalFiles", assets.musicLocalFiles)
            .Read("soundLocalFiles", assets.soundLocalFiles);
    });
}  // namespace

}  // namespace Tavel::Core::Sound
