#pragma once

#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/platform/Json.h"

namespace Project {

// A saved record type: default-constructible with its defaults, named by its full type name
// (the key it is stored under), and listing its serialised fields in declaration order through
// a static Fields(self, visit) that calls visit(name, field) for each.
template <class T>
concept Record = std::default_initializable<T> && requires {
    { T::typeName } -> std::convertible_to<std::string_view>;
};

// A record text that cannot be read (not JSON, a field of the wrong type or out of range) or a
// record that cannot be written (a float that is not finite, a string that is not UTF-8). The
// message names the field: "Project.LocalData.stage: expected an integer, got string".
struct RecordFormatError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The records' JSON: compact, members in declaration order, integers and floats as numbers
// (a float as the shortest text that reads back as the same single-precision value), bools as
// true/false, strings as strings (an absent optional string as null), lists as arrays, nested
// records as objects. Reading fills the fields present over the record's defaults and ignores
// members it does not know, so texts written by other versions keep what they share.
class RecordJson {
public:
    RecordJson() = delete;

    template <Record T>
    static std::string Write(const T& record) {
        std::string out;
        WriteValue(out, record, std::string(T::typeName));
        return out;
    }

    template <Record T>
    static T Read(std::string_view text) {
        const engine::Json json = Parse(text, T::typeName);
        T record{};
        ReadValue(json, record, std::string(T::typeName));
        return record;
    }

    // Like Read, but a top-level field that cannot be read keeps its default and its problem
    // is appended to `damaged`, so one bad field does not cost the others. Throws
    // RecordFormatError only when the text as a whole is unusable (not JSON, not an object).
    template <Record T>
    static T ReadFieldByField(std::string_view text, std::vector<std::string>& damaged) {
        const engine::Json json = Parse(text, T::typeName);
        const std::string path(T::typeName);
        if (!json.is_object()) Wrong(path, "an object", json);
        T record{};
        std::vector<std::string> failed;
        T::Fields(record, [&](std::string_view name, auto& field) {
            const auto it = json.find(std::string(name));
            if (it == json.end()) return;
            try {
                ReadValue(*it, field, path + "." + std::string(name));
            } catch (const RecordFormatError& e) {
                failed.emplace_back(name);
                damaged.push_back(e.what());
            }
        });
        for (const std::string& name : failed) ResetField(record, name);
        return record;
    }

    // Sets the field `name` of `record` back to its default value.
    template <Record T>
    static void ResetField(T& record, std::string_view name) {
        const T defaults{};
        T::Fields(record, [&](std::string_view field, auto& value) {
            if (field != name) return;
            T::Fields(defaults, [&](std::string_view other, const auto& original) {
                if constexpr (std::same_as<std::remove_cvref_t<decltype(original)>,
                                           std::remove_cvref_t<decltype(value)>>)
                    if (other == name) value = original;
            });
        });
    }

private:
    template <class V>
    struct IsVector : std::false_type {};
    template <class E>
    struct IsVector<std::vector<E>> : std::true_type {};

    static engine::Json Parse(std::string_view text, std::string_view typeName);
    static void WriteFloat(std::string& out, float value, const std::string& path);
    static void WriteString(std::string& out, const std::string& value, const std::string& path);
    [[noreturn]] static void Wrong(const std::string& path, std::string_view expected,
                                   const engine::Json& got);
    static std::int32_t ReadInt(const engine::Json& json, const std::string& path);
    static float ReadFloat(const engine::Json& json, const std::string& path);

    template <class V>
    static void WriteValue(std::string& out, const V& value, const std::string& path) {
        if constexpr (std::same_as<V, bool>) {
            out += value ? "true" : "false";
        } else if constexpr (std::same_as<V, std::int32_t>) {
            out += std::to_string(value);
        } else if constexpr (std::same_as<V, float>) {
            WriteFloat(out, value, path);
        } else if constexpr (std::same_as<V, std::string>) {
            WriteString(out, value, path);
        } else if constexpr (std::same_as<V, std::optional<std::string>>) {
            if (value)
                WriteString(out, *value, path);
            else
                out += "null";
        } else if constexpr (IsVector<V>::value) {
            out += '[';
            for (std::size_t i = 0; i < value.size(); ++i) {
                if (i) out += ',';
                WriteValue(out, value[i], path + "[" + std::to_string(i) + "]");
            }
            out += ']';
        } else if constexpr (Record<V>) {
            out += '{';
            bool first = true;
            V::Fields(value, [&](std::string_view name, const auto& field) {
                if (!first) out += ',';
                first = false;
                out += '"';
                out += name;  // field names are plain identifiers: nothing to escape
                out += "\":";
                WriteValue(out, field, path + "." + std::string(name));
            });
            out += '}';
        } else {
            static_assert(sizeof(V) == 0, "no JSON form for this field type");
        }
    }

    template <class V>
    static void ReadValue(const engine::Json& json, V& value, const std::string& path) {
        if constexpr (std::same_as<V, bool>) {
            if (!json.is_boolean()) Wrong(path, "true or false", json);
            value = json.get<bool>();
        } else if constexpr (std::same_as<V, std::int32_t>) {
            value = ReadInt(json, path);
        } else if constexpr (std::same_as<V, float>) {
            value = ReadFloat(json, path);
        } else if constexpr (std::same_as<V, std::string>) {
            if (!json.is_string()) Wrong(path, "a string", json);
            value = json.get<std::string>();
        } else if constexpr (std::same_as<V, std::optional<std::string>>) {
            if (json.is_null())
                value.reset();
            else if (json.is_string())
                value = json.get<std::string>();
            else
                Wrong(path, "a string or null", json);
        } else if constexpr (IsVector<V>::value) {
            if (!json.is_array()) Wrong(path, "an array", json);
            V items;
            items.reserve(json.size());
            for (std::size_t i = 0; i < json.size(); ++i) {
                typename V::value_type item{};
                ReadValue(json[i], item, path + "[" + std::to_string(i) + "]");
                items.push_back(std::move(item));
            }
            value = std::move(items);
        } else if constexpr (Record<V>) {
            if (!json.is_object()) Wrong(path, "an object", json);
            V::Fields(value, [&](std::string_view name, auto& field) {
                const auto it = json.find(std::string(name));
                if (it != json.end()) ReadValue(*it, field, path + "." + std::string(name));
            });
        } else {
            static_assert(sizeof(V) == 0, "no JSON form for this field type");
        }
    }
};

}  // namespace Project
