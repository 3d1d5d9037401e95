/*
 * Turns a construction type into its factory key by lower-casing its JSON name, as in
 * Enclosure_Object to "enclosure_object".
 */
#include "park/records/ConstructionInfo.h"

#include <cctype>

namespace mirelon::park {

std::string FactoryKey(ConstructionType type) {
    // All has a name in the table too, so without this check its key would be "all".
    if (type == ConstructionType::All) {
        return {};
    }
    for (const auto& member : platform::json::EnumNames<ConstructionType>::Members) {
        if (member.value == type) {
            std::string key(member.name);
            for (char& c : key) {
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            }
            return key;
        }
    }
    return {};
}

} // namespace mirelon::park
