/*
 * Does the work behind RecordJson that needs no templates: parsing a whole text, and writing or
 * checking single values. The class's templates walk a record's fields and pass each value here
 * with its path, such as Project.LocalData.stage, which then opens the error message. Because a
 * bad value leaves as RecordFormatError, ReadFieldByField can catch it per field and keep the
 * rest.
 */
#include "app/RecordJson.h"

#include <charconv>
#include <system_error>

namespace Project {

engine::Json RecordJson::Parse(std::string_view text, std::string_view typeName) {
    try {
        return engine::Json::parse(text);
    } catch (const engine::Json::parse_error& e) {
        // The position only: the text itself may be anything and does not belong in a log.
        throw RecordFormatError(std::string(typeName) +
                                ": the stored text is not JSON (error at byte " +
                                std::to_string(e.byte) + ")");
    }
}

void RecordJson::WriteFloat(std::string& out, float value, const std::string& path) {
    // JSON has no NaN or infinity; writing null would turn the record into damage when read.
    if (!std::isfinite(value))
        throw RecordFormatError(path + ": " + std::to_string(value) +
                                " is not a finite number and cannot be saved");
    // Longer than the shortest form of any float, sign and exponent included; 0.1f takes three
    // characters.
    char buf[32];
    // Without a format, to_chars gives the shortest text that reads back as the same float.
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    if (ec != std::errc()) throw RecordFormatError(path + ": cannot format a float");
    out.append(buf, end);
}

void RecordJson::WriteString(std::string& out, const std::string& value, const std::string& path) {
    try {
        // dump adds the quotes and escapes, and throws type_error on ill-formed UTF-8.
        out += engine::Json(value).dump();
    } catch (const engine::Json::type_error&) {
        throw RecordFormatError(path + ": the text is not valid UTF-8 and cannot be saved");
    }
}

void RecordJson::Wrong(const std::string& path, std::string_view expected,
                       const engine::Json& got) {
    throw RecordFormatError(path + ": expected " + std::string(expected) + ", got " +
                            got.type_name());
}

std::int32_t RecordJson::ReadInt(const engine::Json& json, const std::string& path) {
    constexpr auto lo = std::numeric_limits<std::int32_t>::min();
    constexpr auto hi = std::numeric_limits<std::int32_t>::max();
    // Parsed integers that are not negative are held as unsigned and must be checked as such:
    // 18446744073709551615 read as a signed 64-bit value would become -1 and pass the range check
    // below.
    if (json.is_number_unsigned()) {
        const auto v = json.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(hi))
            throw RecordFormatError(path + ": " + std::to_string(v) + " is out of range");
        return static_cast<std::int32_t>(v);
    }
    // A number written with a fraction or exponent is refused even when whole, such as 5.0.
    if (!json.is_number_integer()) Wrong(path, "an integer", json);
    const auto v = json.get<std::int64_t>();
    if (v < lo || v > hi)
        throw RecordFormatError(path + ": " + std::to_string(v) + " is out of range");
    return static_cast<std::int32_t>(v);
}

float RecordJson::ReadFloat(const engine::Json& json, const std::string& path) {
    if (!json.is_number()) Wrong(path, "a number", json);
    const double v = json.get<double>();
    // Checked as a double before narrowing: 1e39 is finite here but beyond the largest float,
    // about 3.4e38, and converting it would be undefined.
    if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max())
        throw RecordFormatError(path + ": " + json.dump() + " is out of range for a float");
    return static_cast<float>(v);
}

}  // namespace Project
