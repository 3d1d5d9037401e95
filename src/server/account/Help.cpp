#include "server/account/Help.h"

#include "platform/json/Reader.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>

namespace mirelon::server {

std::vector<VOHelp> ReadHelpTemplates(const nlohmann::json& tips) {
    std::vector<VOHelp> read;
    platform::json::Read(tips, read);
    return read;
}

std::vector<HelpCategory> OfferedHelpCategories(const std::vector<VOHelp>& tips) {
    std::vector<HelpCategory> offered;
    for (const auto& member : platform::json::EnumNames<HelpCategory>::Members) {
        const bool hasTip = std::any_of(tips.begin(), tips.end(),
                                        [&](const VOHelp& tip) { return tip.Category == member.value; });
        if (member.value != HelpCategory::None && hasTip) {
            offered.push_back(member.value);
        }
    }
    return offered;
}

std::vector<VOHelp> TipsOfCategory(const std::vector<VOHelp>& tips, HelpCategory category) {
    std::vector<VOHelp> found;
    std::copy_if(tips.begin(), tips.end(), std::back_inserter(found),
                 [category](const VOHelp& tip) { return tip.Category == category; });
    return found;
}

std::string HelpCategoryTitleKey(HelpCategory category) {
    std::string name;
    for (const auto& member : platform::json::EnumNames<HelpCategory>::Members) {
        if (member.value == category) {
            name = member.name;
        }
    }
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return "help_category_" + name + "_name";
}

} // namespace mirelon::server
