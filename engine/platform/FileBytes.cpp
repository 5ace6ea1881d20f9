#include "engine/platform/FileBytes.h"

#include <fstream>
#include <system_error>

namespace engine {
namespace {

template <class Buffer>
std::optional<Buffer> ReadWhole(const std::filesystem::path& file) {
    std::error_code ec;
    // Fails for a directory or a device as well as for a missing file: only a regular file
    // has a size to read up to.
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    Buffer bytes(static_cast<std::size_t>(size), typename Buffer::value_type{});
    if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()),
                             static_cast<std::streamsize>(size)))
        return std::nullopt;  // shorter than its size said (cut while it was read) or unreadable
    return bytes;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> ReadFileBytes(const std::filesystem::path& file) {
    return ReadWhole<std::vector<std::uint8_t>>(file);
}

std::optional<std::string> ReadFileText(const std::filesystem::path& file) {
    return ReadWhole<std::string>(file);
}

}  // namespace engine
