#pragma once

#include "park/records/VOParkObjectTemplate.h"

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace mirelon::park {

class VOParkTemplate;

// The building templates of the prototypes answer. A template whose "building_type" names no
// kind is logged and left out, so one new kind on the server does not cost the whole answer.
struct KnownBuildingKindsOnly {
    void Read(const nlohmann::json& j, std::vector<VOBuildingTemplate>& out) const;
    void Write(nlohmann::json& j, const std::vector<VOBuildingTemplate>& value) const;
};

// The prototypes answer: every template the server knows, one list per kind.
struct GetGamePrototypesResponse {
    bool ChecksumMatches = false;
    std::string Checksum;
    // VOParkTemplate is complete only where an answer is read or destroyed: those files include it.
    std::vector<VOParkTemplate> Parks;
    std::vector<VOAnimalTemplate> Animals;
    std::vector<VOEnclosureTemplate> Enclosures;
    std::vector<VOEnclosureDecorationTemplate> EnclosureDecorations;
    std::vector<VOBuildingTemplate> Buildings;
    std::vector<VODecorationTemplate> Decorations;
    std::vector<VOEnclosureObjectTemplate> EnclosureObjects;
    std::vector<VOGroundTemplate> Grounds;
    std::vector<VOEmployeeTemplate> Employees;

    template <class V> void Visit(V& v) {
        v("checksum_matches", ChecksumMatches);
        v("checksum", Checksum);
        v("parks", Parks);
        v("animals", Animals);
        v("enclosures", Enclosures);
        v("enclosure_decos", EnclosureDecorations);
        v("buildings", Buildings, KnownBuildingKindsOnly{});
        v("decorations", Decorations);
        v("enclosure_objects", EnclosureObjects);
        v("grounds", Grounds);
        v("employees", Employees);
    }
};

} // namespace mirelon::park
