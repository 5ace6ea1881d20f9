#pragma once

// JSON for the whole project goes through nlohmann-json; ordered_json keeps the field order
// in which records and templates are written.
#include <nlohmann/json.hpp>

namespace engine {
using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;
}  // namespace engine
