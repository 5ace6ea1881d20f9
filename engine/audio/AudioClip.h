#pragma once

#include "engine/assets/AssetTraits.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AudioDevice;

// A sound asset: interleaved 16-bit PCM, mono or stereo, at any sample rate. Read from and
// written to RIFF/WAVE files. The OpenAL buffer is made on first play per device, so a clip
// can be shared by several Worlds (each with its own device).
class AudioClip {
public:
    // Throws std::invalid_argument for a channel count other than 1 or 2, a rate of 0 or a
    // sample count that is not a whole number of frames.
    AudioClip(std::string name, std::vector<std::int16_t> samples, int channels, int frequency);
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    // Parses a WAV file's bytes; AssetError names `source` and what is wrong with them.
    static std::shared_ptr<AudioClip> FromWav(const std::vector<std::uint8_t>& bytes,
                                              std::string_view source, std::string name);
    // AssetError when the file cannot be read or is not a 16-bit PCM mono/stereo WAV.
    static std::shared_ptr<AudioClip> LoadWav(const std::filesystem::path& file);
    std::vector<std::uint8_t> EncodeWav() const;
    // Throws std::runtime_error naming the file when it cannot be written.
    void SaveWav(const std::filesystem::path& file) const;

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    // Sample frames per channel.
    int samples() const { return static_cast<int>(data_.size()) / channels_; }
    // Duration in seconds.
    float length() const { return static_cast<float>(samples()) / static_cast<float>(frequency_); }
    const std::vector<std::int16_t>& data() const { return data_; }

    // The OpenAL buffer holding this clip on `device`, made on first use (engine internal).
    unsigned BufferFor(AudioDevice& device);

private:
    std::string name_;
    std::vector<std::int16_t> data_;
    int channels_;
    int frequency_;
    struct Upload;
    std::vector<std::unique_ptr<Upload>> uploads_;  // one buffer per device that played it
};

template <>
struct AssetTraits<AudioClip> {
    // A damaged sound is logged once and left silent where another asset refers to it, so one
    // bad file does not cost every sound of the catalogue naming it.
    static constexpr bool kSkipWhenMalformed = true;
    static std::vector<std::string> Extensions() { return {".wav"}; }
    static std::shared_ptr<AudioClip> Load(const std::filesystem::path& file,
                                           std::string_view assetPath);
};

}  // namespace engine
