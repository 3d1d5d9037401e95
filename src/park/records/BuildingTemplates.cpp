/*
 * Filters the building templates one by one before they are read, so that an unknown kind costs
 * its own template and not the list. KindMember finds the kind, BuildingType::IsKnown judges it,
 * and the templates that remain go to the generic reader in one call. Writing applies no filter.
 */
#include "park/records/BreedingRecords.h"
#include "park/records/EmployeeRecords.h"
#include "park/records/GetGamePrototypesResponse.h"
#include "platform/core/Log.h"
#include "platform/json/Reader.h"
#include "platform/json/Writer.h"

#include <cctype>

namespace mirelon::park {

namespace {
// The member the reader would take for the kind: the exact key, else one in another letter case.
const nlohmann::json* KindMember(const nlohmann::json& item) {
    if (!item.is_object()) {
        return nullptr;
    }
    if (auto it = item.find("building_type"); it != item.end()) {
        return &*it;
    }
    for (auto it = item.begin(); it != item.end(); ++it) {
        const std::string& key = it.key();
        constexpr std::string_view wanted = "building_type";
        // The lengths must match first: std::equal takes its length from the key alone and could
        // run past the end of wanted.
        if (key.size() == wanted.size() &&
            std::equal(key.begin(), key.end(), wanted.begin(),
                       [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; })) {
            return &*it;
        }
    }
    return nullptr;
}
} // namespace

void KnownBuildingKindsOnly::Read(const nlohmann::json& j, std::vector<VOBuildingTemplate>& out) const {
    if (!j.is_array()) {
        platform::json::Read(j, out);
        return;
    }
    nlohmann::json known = nlohmann::json::array();
    for (const nlohmann::json& item : j) {
        const nlohmann::json* kind = KindMember(item);
        // Only a text that names no kind is dropped; a missing, null or non-text kind stays in for
        // the reader to judge.
        if (kind != nullptr && kind->is_string() &&
            !BuildingType::IsKnown(kind->get_ref<const std::string&>())) {
            const auto id = item.find("_id");
            platform::EngineLog::Warning(
                "Building template " +
                (id != item.end() && id->is_string() ? id->get<std::string>() : "(no id)") +
                " left out: Cannot cast " + kind->get<std::string>() + " to BuildingType");
            continue;
        }
        known.push_back(item);
    }
    platform::json::Read(known, out);
}

void KnownBuildingKindsOnly::Write(nlohmann::json& j, const std::vector<VOBuildingTemplate>& value) const {
    j = platform::json::ToJson(value);
}

} // namespace mirelon::park
