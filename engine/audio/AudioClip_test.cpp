/*
 * Checks the WAV encoder and parser against each other in memory and through one temporary file,
 * then feeds the parser damaged input. Most damaged cases begin as a valid encoding with one
 * header field overwritten, so a rejection can be pinned to that field. None of the tests asks a
 * clip for an OpenAL buffer.
 */
#include "engine/audio/AudioClip.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace engine {
namespace {

// Patches fixed offsets of the encoded header. The fields at 20, 22 and 34 are 16-bit
// little-endian, so writing the low byte is enough for values below 256.
std::vector<std::uint8_t> Wav(int channels, int bits, int format, bool withData = true) {
    AudioClip clip("t", std::vector<std::int16_t>(8, 100), 2, 22050);
    std::vector<std::uint8_t> bytes = clip.EncodeWav();
    bytes[20] = static_cast<std::uint8_t>(format);
    bytes[22] = static_cast<std::uint8_t>(channels);
    bytes[34] = static_cast<std::uint8_t>(bits);
    // Renaming the chunk id leaves its size valid, so the parser can step over it and run out of
    // chunks.
    if (!withData) std::memcpy(bytes.data() + 36, "junk", 4);
    return bytes;
}

TEST(AudioClip, WavRoundTripKeepsSamplesAndFormat) {
    // Includes both ends of the 16-bit range; six samples divide evenly into mono and stereo
    // frames.
    const std::vector<std::int16_t> samples = {0, 1, -1, 32767, -32768, 1234};
    for (int channels : {1, 2}) {
        AudioClip clip("c", samples, channels, 44100);
        auto back = AudioClip::FromWav(clip.EncodeWav(), "mem", "c");
        EXPECT_EQ(back->data(), samples);
        EXPECT_EQ(back->channels(), channels);
        EXPECT_EQ(back->frequency(), 44100);
        EXPECT_EQ(back->samples(), 6 / channels);
    }
    const auto file = std::filesystem::temp_directory_path() / "flexrun_clip_test.wav";
    AudioClip("c", samples, 1, 8000).SaveWav(file);
    auto loaded = AudioClip::LoadWav(file);
    EXPECT_EQ(loaded->name(), "flexrun_clip_test");
    EXPECT_FLOAT_EQ(loaded->length(), 6.0f / 8000.0f);
    std::filesystem::remove(file);
}

TEST(AudioClip, SkipsUnknownChunksAndOddPadding) {
    AudioClip clip("c", {5, 6, 7}, 1, 44100);
    std::vector<std::uint8_t> bytes = clip.EncodeWav();
    // A 3-byte "LIST" chunk (padded to 4) between the format and data chunks.
    const std::vector<std::uint8_t> list = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
    // Offset 36 is 12 bytes of RIFF header plus the 24-byte format chunk.
    bytes.insert(bytes.begin() + 36, list.begin(), list.end());
    EXPECT_EQ(AudioClip::FromWav(bytes, "mem", "c")->data(), clip.data());
}

TEST(AudioClip, MalformedFilesNameTheFileAndTheFault) {
    struct Case {
        std::vector<std::uint8_t> bytes;
        const char* fault;
    };
    const Case cases[] = {
        {{'R', 'I', 'F', 'F'}, "not a RIFF/WAVE file"},
        {Wav(2, 8, 1), "8-bit samples"},
        {Wav(3, 16, 1), "3 channels"},
        {Wav(2, 16, 3), "not PCM"},
        {Wav(2, 16, 1, false), "no data chunk"},
    };
    for (const Case& c : cases) {
        try {
            AudioClip::FromWav(c.bytes, "Sounds/bad.wav", "bad");
            // Reached only when the parser did not throw.
            ADD_FAILURE() << "accepted: " << c.fault;
        } catch (const AssetError& e) {
            EXPECT_NE(std::string(e.what()).find("Sounds/bad.wav"), std::string::npos);
            EXPECT_NE(std::string(e.what()).find(c.fault), std::string::npos) << e.what();
        }
    }
    EXPECT_THROW(AudioClip::LoadWav("/nonexistent/x.wav"), AssetError);
    // Three samples cannot form whole stereo frames.
    EXPECT_THROW(AudioClip("odd", {1, 2, 3}, 2, 44100), std::invalid_argument);
}

}  // namespace
}  // namespace engine
