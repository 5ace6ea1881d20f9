/*
 * Copies the fields into a map of std::any values, with both keys present.
 */
#include "app/StageResultData.h"

namespace Project {

std::map<std::string, std::any> StageResultData::ToDictionary() const {
    std::map<std::string, std::any> map;
    map["stageID"] = stageID ? std::any(*stageID) : std::any();
    map["results"] = std::any(results);
    return map;
}

}  // namespace Project
