/*
 * Loads the portal texts for one language from a JSON object keyed by upper-case language code,
 * and holds the process-wide events that announce portal views.
 */
#include "services/portal/PortalPopups.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>

namespace mirelon::services::portal {

PortalTexts PortalTexts::FromJson(const std::string& json, const std::string& language) {
    const nlohmann::json asset = nlohmann::json::parse(json, nullptr, false);
    if (!asset.is_object()) {
        return {};
    }
    std::string code = language;
    std::transform(code.begin(), code.end(), code.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    auto entry = asset.find(code);
    // A missing or malformed language falls back to "EN": "de" looks up "DE" first. Without a
    // usable "EN" entry the table stays empty.
    if (entry == asset.end() || !entry->is_object()) {
        entry = asset.find("EN");
    }
    if (entry == asset.end() || !entry->is_object()) {
        return {};
    }
    std::map<std::string, std::string> texts;
    for (const auto& [name, text] : entry->items()) {
        if (text.is_string()) {
            texts.emplace(name, text.get<std::string>());
        }
    }
    return PortalTexts(std::move(texts));
}

std::string PortalTexts::Get(const std::string& name) const {
    const auto it = _texts.find(name);
    // An unknown name is returned as it is, so a missing text shows its key.
    return it == _texts.end() ? name : it->second;
}

platform::Event<IPortalView&>& IPortalView::Woke() {
    // Created on first use and shared by all callers.
    static platform::Event<IPortalView&> event;
    return event;
}

platform::Event<IPortalView&>& IPortalView::Gone() {
    static platform::Event<IPortalView&> event;
    return event;
}

} // namespace mirelon::services::portal
