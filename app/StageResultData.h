#pragma once

#include <any>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace Project {

// One stage's result, an element of PlayerData::stageResults.
struct StageResultData {
    static constexpr std::string_view typeName = "Project.StageResultData";

    std::optional<std::string> stageID;  // none until set; stored as null
    std::int32_t results = 0;

    // A new map: "stageID" -> the std::string (an empty std::any while none is set) and
    // "results" -> the std::int32_t.
    std::map<std::string, std::any> ToDictionary() const;

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        visit("stageID", self.stageID);
        visit("results", self.results);
    }

    friend bool operator==(const StageResultData&, const StageResultData&) = default;
};

}  // namespace Project
