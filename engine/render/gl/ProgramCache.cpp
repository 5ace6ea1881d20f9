/*
 * Keeps linked GL program binaries as files, so that a later lookup with the same driver string
 * and sources can return them. Store writes one file as magic, key length, key, format, byte count
 * and bytes, the integers little-endian; Find reads those fields back in that order and gives up
 * at the first mismatch. Both build the key and the file name through the same helpers, so the two
 * sides and the field order must change together. The process-wide folder setting stands apart
 * from an instance, which uses the folder given to its constructor.
 */
#include "engine/render/gl/ProgramCache.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <system_error>
#include <utility>

#include "engine/platform/FileBytes.h"
#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"

namespace engine::gl {
namespace {

constexpr char kMagic[8] = {'F', 'R', 'P', 'R', 'O', 'G', '1', '\n'};

std::filesystem::path& DirectorySetting() {
    static std::filesystem::path dir;
    return dir;
}

// FNV-1a, 64 bits: stable across builds and platforms, which a file name must be.
std::uint64_t Hash(std::string_view text) {
    std::uint64_t h = 14695981039346656037ull;
    for (const char c : text) {
        // The cast keeps bytes above 0x7f from sign-extending where char is signed, which would
        // make the hash differ between platforms.
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    return h;
}

void PutU32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xffu));
}

// Reads a little-endian u32 at `at`, moving past it; false when the data ends first.
bool GetU32(const std::vector<std::uint8_t>& in, std::size_t& at, std::uint32_t& v) {
    // Needs `at` <= in.size(), or the unsigned subtraction wraps; Find ensures it by checking for
    // the whole magic first.
    if (in.size() - at < 4) return false;
    v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(in[at + i]) << (8 * i);
    at += 4;
    return true;
}

}  // namespace

void ProgramCache::SetDirectory(std::filesystem::path dir) {
    DirectorySetting() = std::move(dir);
}

std::filesystem::path ProgramCache::Directory() {
    return DirectorySetting();
}

std::filesystem::path ProgramCache::DefaultDirectory() {
    if (Platform::TestRun()) return {};
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && xdg[0] == '/')
        return std::filesystem::path(xdg) / "flexrun" / "programs";
    const char* home = std::getenv("HOME");
    if (!home || home[0] == '\0') return {};
    return std::filesystem::path(home) / ".cache" / "flexrun" / "programs";
}

ProgramCache::ProgramCache(std::filesystem::path dir, std::string driver)
    : dir_(std::move(dir)), driver_(std::move(driver)) {}

std::string ProgramCache::Key(std::string_view vertex, std::string_view fragment) const {
    std::string key;
    key.reserve(driver_.size() + vertex.size() + fragment.size() + 2);
    // The NUL separators keep the boundaries in the key: "vs" + "fs" and "vsf" + "s" would
    // otherwise both give "vsfs".
    key.append(driver_).push_back('\0');
    key.append(vertex).push_back('\0');
    key.append(fragment);
    return key;
}

std::filesystem::path ProgramCache::FileFor(const std::string& key) const {
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.bin", static_cast<unsigned long long>(Hash(key)));
    return dir_ / name;
}

std::optional<ProgramCache::Binary> ProgramCache::Find(std::string_view vertex,
                                                       std::string_view fragment) const {
    if (dir_.empty()) return std::nullopt;
    const std::string key = Key(vertex, fragment);
    const std::filesystem::path file = FileFor(key);
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    // A missing file, the ordinary miss, ends here through `ec`; the size limit is applied before
    // the contents are loaded.
    if (ec || size > kMaxFileBytes) return std::nullopt;
    const auto data = ReadFileBytes(file);
    if (!data || data->size() < sizeof kMagic ||
        std::memcmp(data->data(), kMagic, sizeof kMagic) != 0)
        return std::nullopt;
    std::size_t at = sizeof kMagic;
    std::uint32_t keySize = 0;
    // The lengths are compared before memcmp so that it stays inside the data.
    if (!GetU32(*data, at, keySize) || keySize != key.size() || data->size() - at < keySize ||
        std::memcmp(data->data() + at, key.data(), key.size()) != 0)
        return std::nullopt;
    at += keySize;
    Binary binary;
    std::uint32_t count = 0;
    // The count must equal what is left, so a file cut short and one with extra bytes both miss.
    // With a 12-byte key and a 300-byte binary the file has 8 + 4 + 12 + 4 + 4 + 300 = 332 bytes.
    if (!GetU32(*data, at, binary.format) || !GetU32(*data, at, count) || count == 0 ||
        data->size() - at != count)
        return std::nullopt;
    binary.bytes.assign(data->begin() + static_cast<std::ptrdiff_t>(at), data->end());
    return binary;
}

void ProgramCache::Store(std::string_view vertex, std::string_view fragment,
                         const Binary& binary) const {
    if (dir_.empty() || binary.bytes.empty()) return;
    const std::string key = Key(vertex, fragment);
    std::string out(kMagic, sizeof kMagic);
    PutU32(out, static_cast<std::uint32_t>(key.size()));
    out += key;
    PutU32(out, binary.format);
    PutU32(out, static_cast<std::uint32_t>(binary.bytes.size()));
    out.append(reinterpret_cast<const char*>(binary.bytes.data()), binary.bytes.size());

    const std::filesystem::path file = FileFor(key);
    std::filesystem::path temp = file;
    // The process id keeps two running processes off each other's temporary file, and staying in
    // the same folder lets rename replace the target in one step.
    temp += ".tmp" + std::to_string(::getpid());
    std::error_code ec;
    std::filesystem::create_directories(dir_, ec);
    bool ok = !ec;
    if (ok) {
        std::ofstream stream(temp, std::ios::binary | std::ios::trunc);
        // Flushing here brings out write errors, such as a full disk, while `ok` can still record
        // them; the stream then closes before the rename.
        ok = stream.write(out.data(), static_cast<std::streamsize>(out.size())) && stream.flush();
    }
    if (ok) {
        std::filesystem::rename(temp, file, ec);
        ok = !ec;
    }
    if (ok) return;
    std::filesystem::remove(temp, ec);
    if (!storeFailed_) {
        storeFailed_ = true;
        Log::Info("GL", "cannot keep compiled shaders in '" + dir_.string() +
                            "': they are compiled again at the next launch");
    }
}

}  // namespace engine::gl
