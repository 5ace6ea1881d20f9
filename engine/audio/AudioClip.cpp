/*
 * Keeps 16-bit PCM samples in memory, converts them from and to WAV bytes, and uploads them to
 * OpenAL on demand. Loading reads the file's bytes and passes them to FromWav, which walks the
 * chunks and builds the clip through the checking constructor. BufferFor uploads the samples once
 * per device and records the buffer in uploads_, and the destructor goes through the same records
 * to free buffers on devices that are still open.
 */
#include "engine/audio/AudioClip.h"

#include "engine/audio/AudioDevice.h"
#include "engine/platform/FileBytes.h"

#include <AL/al.h>

#include <bit>
#include <cstring>
#include <fstream>
#include <optional>
#include <stdexcept>

namespace engine {

// The device pointer doesn't keep the device alive, so the token must be checked before it is
// followed. Once the token has expired, the same address may even belong to a newer device.
struct AudioClip::Upload {
    AudioDevice* device;
    std::weak_ptr<const void> token;
    ALuint buffer;
};

namespace {

// Builds the number from single bytes, lowest first, so neither host byte order nor alignment
// matters: 44 AC 00 00 gives 44100. The casts come before the shifts because a high top byte
// shifted by 24 would overflow an int.
std::uint32_t ReadU32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t ReadU16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void PutU16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void PutTag(std::vector<std::uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}

std::vector<std::uint8_t> ReadWav(const std::filesystem::path& file) {
    std::optional<std::vector<std::uint8_t>> bytes = ReadFileBytes(file);
    if (!bytes) throw AssetError(file.string() + ": cannot be read");
    return std::move(*bytes);
}

}  // namespace

AudioClip::AudioClip(std::string name, std::vector<std::int16_t> samples, int channels,
                     int frequency)
    : name_(std::move(name)),
      data_(std::move(samples)),
      channels_(channels),
      frequency_(frequency) {
    // Checked before the modulo below, which would divide by zero for 0 channels. The messages use
    // name_ because the parameter has already been moved from.
    if (channels_ != 1 && channels_ != 2)
        throw std::invalid_argument("audio clip '" + name_ + "': " + std::to_string(channels_) +
                                    " channels (1 or 2 supported)");
    if (frequency_ <= 0)
        throw std::invalid_argument("audio clip '" + name_ + "': sample rate must be positive");
    if (data_.size() % static_cast<std::size_t>(channels_) != 0)
        throw std::invalid_argument("audio clip '" + name_ + "': sample count " +
                                    std::to_string(data_.size()) + " is not a whole number of " +
                                    std::to_string(channels_) + "-channel frames");
}

AudioClip::~AudioClip() {
    for (auto& u : uploads_) {
        if (u->token.expired()) continue;  // the device closed and freed it
        // alDeleteBuffers works on the current context, so the device has to be bound first.
        if (u->device->Bind()) alDeleteBuffers(1, &u->buffer);
        u->device->ForgetBuffer(u->buffer);
    }
}

std::shared_ptr<AudioClip> AudioClip::FromWav(const std::vector<std::uint8_t>& bytes,
                                              std::string_view source, std::string name) {
    const std::string where(source);
    // Throws on every call; the return type is there just so that callers can write return
    // fail(...) and leave at once.
    auto fail = [&](const std::string& what) -> std::shared_ptr<AudioClip> {
        throw AssetError(where + ": " + what);
    };
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return fail("not a RIFF/WAVE file");
    int channels = 0, rate = 0, bits = 0;
    bool haveFormat = false;
    const std::uint8_t* data = nullptr;
    std::size_t dataSize = 0;
    std::size_t pos = 12;
    // Stops when fewer than 8 bytes, a chunk header, are left. Chunks may come in any order,
    // unknown ones are skipped, and a repeated format or data chunk replaces the earlier one.
    while (pos + 8 <= bytes.size()) {
        const std::uint8_t* chunk = bytes.data() + pos;
        const std::size_t size = ReadU32(chunk + 4);
        const std::size_t body = pos + 8;
        // Subtracting keeps a huge size from wrapping around, and the loop condition ensures that
        // body isn't past the end.
        if (size > bytes.size() - body) {
            // Some writers leave the data size unset or too large: take what is there.
            if (std::memcmp(chunk, "data", 4) != 0) return fail("chunk runs past the file's end");
        }
        const std::size_t avail = std::min(size, bytes.size() - body);
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (avail < 16) return fail("format chunk too short");
            std::uint16_t format = ReadU16(chunk + 8);
            // In the extensible form the real format tag is the first two bytes of the subformat,
            // at offset 24 of the chunk's body, hence the 26 bytes required.
            if (format == 0xFFFE && avail >= 26) format = ReadU16(chunk + 8 + 24);  // extensible
            if (format != 1) return fail("not PCM (format tag " + std::to_string(format) + ")");
            channels = ReadU16(chunk + 10);
            rate = static_cast<int>(ReadU32(chunk + 12));
            bits = ReadU16(chunk + 22);
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            data = chunk + 8;
            dataSize = avail;
        }
        // A 5-byte chunk advances by 6 past its header.
        pos = body + avail + (avail & 1);  // chunks are padded to even sizes
    }
    if (!haveFormat) return fail("no format chunk");
    if (!data) return fail("no data chunk");
    if (bits != 16) return fail(std::to_string(bits) + "-bit samples (16-bit supported)");
    if (channels != 1 && channels != 2)
        return fail(std::to_string(channels) + " channels (mono or stereo supported)");
    if (rate <= 0) return fail("sample rate 0");
    const std::size_t frameBytes = static_cast<std::size_t>(channels) * 2;
    // Rounds down to whole frames: 10 bytes of stereo hold two 4-byte frames, and the last 2 bytes
    // are dropped. The constructor's check for whole frames therefore holds.
    const std::size_t frames = dataSize / frameBytes;
    std::vector<std::int16_t> samples(frames * static_cast<std::size_t>(channels));
    if constexpr (std::endian::native == std::endian::little) {
        // WAV samples are little-endian: on such a host they are copied as they are.
        std::memcpy(samples.data(), data, samples.size() * sizeof(std::int16_t));
    } else {
        for (std::size_t i = 0; i < samples.size(); ++i)
            samples[i] = static_cast<std::int16_t>(ReadU16(data + 2 * i));
    }
    return std::make_shared<AudioClip>(std::move(name), std::move(samples), channels, rate);
}

std::shared_ptr<AudioClip> AudioClip::LoadWav(const std::filesystem::path& file) {
    return FromWav(ReadWav(file), file.string(), file.stem().string());
}

std::vector<std::uint8_t> AudioClip::EncodeWav() const {
    const auto dataBytes = static_cast<std::uint32_t>(data_.size() * 2);
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // The RIFF size leaves out its own tag and size field: 44 header bytes less 8 is 36, plus the
    // samples.
    PutU32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutU32(out, 16);
    PutU16(out, 1);
    PutU16(out, static_cast<std::uint16_t>(channels_));
    PutU32(out, static_cast<std::uint32_t>(frequency_));
    // Bytes per second, followed by bytes per frame: 44100 Hz stereo gives 176400 and 4.
    PutU32(out, static_cast<std::uint32_t>(frequency_ * channels_ * 2));
    PutU16(out, static_cast<std::uint16_t>(channels_ * 2));
    PutU16(out, 16);
    PutTag(out, "data");
    PutU32(out, dataBytes);
    for (std::int16_t s : data_) PutU16(out, static_cast<std::uint16_t>(s));
    return out;
}

void AudioClip::SaveWav(const std::filesystem::path& file) const {
    const std::vector<std::uint8_t> bytes = EncodeWav();
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error(file.string() + ": cannot be written");
}

// Returns 0 when the device can't be bound or OpenAL reports an error. Nothing is recorded then,
// so a later call tries again.
unsigned AudioClip::BufferFor(AudioDevice& device) {
    for (auto& u : uploads_)
        if (u->device == &device && !u->token.expired()) return u->buffer;
    // Entries of closed devices are dropped here without deleting their buffers, which went with
    // the device.
    std::erase_if(uploads_, [](const auto& u) { return u->token.expired(); });
    if (!device.Bind()) return 0;
    ALuint buffer = 0;
    // Clears an error left by earlier calls, which would otherwise be taken for a failure of
    // alGenBuffers.
    alGetError();
    alGenBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR) return 0;
    alBufferData(buffer, channels_ == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, data_.data(),
                 static_cast<ALsizei>(data_.size() * sizeof(std::int16_t)), frequency_);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        return 0;
    }
    device.TrackBuffer(buffer);
    // Recorded only after a successful upload, so that each entry names a filled buffer.
    uploads_.push_back(std::make_unique<Upload>(Upload{&device, device.lifeToken(), buffer}));
    return buffer;
}

std::shared_ptr<AudioClip> AssetTraits<AudioClip>::Load(const std::filesystem::path& file,
                                                        std::string_view assetPath) {
    std::string name(assetPath);
    // Names the clip after the last part of the asset path, so "Sounds/Hit" becomes "Hit"; a path
    // without a slash is used whole.
    if (auto slash = name.rfind('/'); slash != std::string::npos) name = name.substr(slash + 1);
    return AudioClip::FromWav(ReadWav(file), file.string(), std::move(name));
}

}  // namespace engine
