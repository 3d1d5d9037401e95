#pragma once

#include "platform/json/EnumNames.h"

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace mirelon::server {

// None marks an empty tile and is never offered.
enum class HelpCategory {
    Animals = 0,
    Visitors = 1,
    Decoration = 2,
    Booster = 3,
    Employee = 4,
    Enclosure = 5,
    Friends = 6,
    Money = 7,
    General = 8,
    Guild = 9,
    PremiumAccount = 10,
    None = 11,
};

// One page of a tip's popup.
struct VOHelpStep {
    std::string StepId;
    std::string Image;

    bool operator==(const VOHelpStep&) const = default;

    template <class V> void Visit(V& v) {
        v("step_id", StepId);
        v("image", Image);
    }
};

// A tip of the help window, from "getTips"; its id starts its text keys.
struct VOHelp {
    std::string Id;
    HelpCategory Category = HelpCategory::None;
    std::string Type;
    std::vector<VOHelpStep> Steps;

    template <class V> void Visit(V& v) {
        v("_id", Id);
        v("category", Category);
        v("type", Type);
        v("steps", Steps);
    }
};

// The tips as the player service keeps them (the raw "getTips" reply). platform::json::JsonError
// for a reply that is not a list of tips.
std::vector<VOHelp> ReadHelpTemplates(const nlohmann::json& tips);
// Every category but None that at least one tip has, in ascending order.
std::vector<HelpCategory> OfferedHelpCategories(const std::vector<VOHelp>& tips);
// The tips of one category, in their order.
std::vector<VOHelp> TipsOfCategory(const std::vector<VOHelp>& tips, HelpCategory category);
// "help_category_<name in lower case>_name".
std::string HelpCategoryTitleKey(HelpCategory category);

} // namespace mirelon::server

template <> struct mirelon::platform::json::EnumNames<mirelon::server::HelpCategory> {
    using E = mirelon::server::HelpCategory;
    static constexpr EnumMember<E> Members[] = {{E::Animals, "Animals"},
                                                {E::Visitors, "Visitors"},
                                                {E::Decoration, "Decoration"},
                                                {E::Booster, "Booster"},
                                                {E::Employee, "Employee"},
                                                {E::Enclosure, "Enclosure"},
                                                {E::Friends, "Friends"},
                                                {E::Money, "Money"},
                                                {E::General, "General"},
                                                {E::Guild, "Guild"},
                                                {E::PremiumAccount, "PremiumAccount"},
                                                {E::None, "None"}};
};
