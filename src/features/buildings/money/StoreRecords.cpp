/*
 * Turns a building template's shop JSON into a typed record and store types into sprite names.
 */
#include "features/buildings/money/StoreRecords.h"

#include "platform/core/Log.h"
#include "platform/json/Reader.h"

#include <exception>
#include <nlohmann/json.hpp>

namespace mirelon::features {

std::string StoryTypeExtensions::GetIconName(StoreType type) {
    // There is no default case: a number cast to StoreType without a matching member falls through
    // to the empty name.
    switch (type) {
    case StoreType::Drink:
        return "icon_store_type_drink";
    case StoreType::Ice:
        return "icon_store_type_ice";
    case StoreType::Snack:
        return "icon_store_type_snack";
    case StoreType::Souvenir:
        return "icon_store_type_souvenir";
    }
    return {};
}

std::optional<StoreInfoTemplate> StoreInfoTemplate::FromJson(const nlohmann::json& data,
                                                             const std::string& templateId) {
    if (!data.is_object()) {
        platform::EngineLog::Error("[Store] " + templateId + ": store_info is no object");
        return std::nullopt;
    }
    // A failed read is logged and becomes an empty result, so one bad template does not reach the
    // caller as an exception.
    try {
        return platform::json::Read<StoreInfoTemplate>(data);
    } catch (const std::exception& e) {
        platform::EngineLog::Error("[Store] " + templateId + ": unreadable store_info: " + e.what());
        return std::nullopt;
    }
}

} // namespace mirelon::features
