/*
 * Gives park templates their display texts and answers in which parks an animal is native. The
 * texts come from Loca under keys built from the template's id and a suffix. An upgrade template
 * keeps each text after its first lookup, while a park template looks its name up on every call.
 */
#include "content/localisation/Loca.h"
#include "park/records/AnimalNeedInfo.h"
#include "park/records/BreedingRecords.h"
#include "park/records/EmployeeRecords.h"
#include "park/records/VOParkObjectTemplate.h"
#include "park/records/VOParkTemplate.h"

#include <algorithm>

namespace mirelon::park {

std::string VOParkTemplate::LocalizedName() const {
    return content::Loca::Get(std::string(_id.Value().value_or("")) + "_name");
}

const std::string& VOUpgradeTemplate::Translation() const {
    // The first call fills the cache although the method is const. Later calls return the same
    // string, so a change of Id or of the Loca texts after that does not show.
    if (!_translation) {
        _translation = content::Loca::Get(Id + "_name");
    }
    return *_translation;
}

const std::string& VOUpgradeTemplate::DescriptionTranslation() const {
    if (!_descriptionTranslation) {
        _descriptionTranslation = content::Loca::Get(Id + "_description");
    }
    return *_descriptionTranslation;
}

// Defaulted in this source instead of the class body, so the members are created, copied and
// destroyed where the record headers included above are known.
VOBuildingTemplate::VOBuildingTemplate() = default;
VOBuildingTemplate::VOBuildingTemplate(const VOBuildingTemplate& other) = default;
VOBuildingTemplate::VOBuildingTemplate(VOBuildingTemplate&& other) = default;
VOBuildingTemplate& VOBuildingTemplate::operator=(const VOBuildingTemplate& other) = default;
VOBuildingTemplate& VOBuildingTemplate::operator=(VOBuildingTemplate&& other) = default;
VOBuildingTemplate::~VOBuildingTemplate() = default;

VOAnimalTemplate::VOAnimalTemplate() = default;
VOAnimalTemplate::VOAnimalTemplate(const VOAnimalTemplate& other) = default;
VOAnimalTemplate::VOAnimalTemplate(VOAnimalTemplate&& other) = default;
VOAnimalTemplate& VOAnimalTemplate::operator=(const VOAnimalTemplate& other) = default;
VOAnimalTemplate& VOAnimalTemplate::operator=(VOAnimalTemplate&& other) = default;
VOAnimalTemplate::~VOAnimalTemplate() = default;

// A linear search; an animal with no buffed parks is native nowhere.
bool VOAnimalTemplate::IsNativeIn(ParkType type) const {
    return std::find(BuffedParks.begin(), BuffedParks.end(), type) != BuffedParks.end();
}

} // namespace mirelon::park
