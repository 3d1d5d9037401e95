/*
 * Picks a sprite name for a help category or a visitor's mood through plain switches, with no
 * state kept between calls.
 */
#include "ui/widgets/Icons.h"

namespace mirelon::ui {

std::string_view Icons::GetIconForTipCategory(HelpCategory category) {
    switch (category) {
    case HelpCategory::Animals:
        return Quest;
    case HelpCategory::Visitors:
        return Visitor;
    case HelpCategory::Decoration:
        return Deco;
    case HelpCategory::Booster:
        return Booster;
    case HelpCategory::Employee:
        return Employee2;
    case HelpCategory::Enclosure:
        return Enclosure;
    case HelpCategory::Friends:
        return Friends;
    case HelpCategory::Guild:
        return GuildIcon;
    case HelpCategory::PremiumAccount:
        return PremiumAccount;
    // Listed by name although they share the fallback, so the switch covers them openly and they
    // leave for the info icon below.
    case HelpCategory::Money:
    case HelpCategory::General:
    case HelpCategory::None:
        break;
    }
    return Info;
}

std::string_view SmileyIcons::GetSmileyName(Mood mood) {
    switch (mood) {
    case Mood::HAPPY:
        return "Happy_icn";
    case Mood::ANGRY:
        return "Angry_icn";
    }
    // A number cast to Mood that matches neither case ends here.
    return {};
}

} // namespace mirelon::ui
