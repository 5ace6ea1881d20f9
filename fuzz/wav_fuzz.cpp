// Feeds outside bytes to the WAV reader. Every input must either give a clip or fail with
// AssetError; a clip read must write back as a WAV that reads as the same clip.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/audio/AudioClip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<std::uint8_t> bytes(data, data + size);
    std::shared_ptr<engine::AudioClip> clip;
    try {
        clip = engine::AudioClip::FromWav(bytes, "Fuzz.wav", "Fuzz");
    } catch (const engine::AssetError&) {
        return 0;
    }
    if (!clip) std::abort();
    const auto again = engine::AudioClip::FromWav(clip->EncodeWav(), "Fuzz.wav", "Fuzz");
    if (again->data() != clip->data() || again->channels() != clip->channels() ||
        again->frequency() != clip->frequency())
        std::abort();
    return 0;
}
