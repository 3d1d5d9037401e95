/*
 * Builds the ordered list of news pages from one snapshot of counts and flags, and maps page types
 * to short names. Each check appends its pages in turn, so the order of the checks is the page
 * order, and the greeting is there even when nothing else applies.
 */
#include "social/news/NewsDigest.h"

namespace mirelon::social {

namespace {

VONews Page(NewsType type) {
    VONews page;
    page.Type = type;
    return page;
}

} // namespace

std::vector<VONews> BuildNewsDigest(const NewsSources& sources) {
    std::vector<VONews> pages{Page(NewsType::Dialog)};
    if (sources.HasChestBuilding && sources.SecondsToNextChest < 1) {
        pages.push_back(Page(NewsType::Lottery));
    }
    // Ten points count as one chest, rounded down: 9 points add none, 10 add one. The cast keeps
    // the sum signed; with a 64-bit size_t, -10 points would otherwise wrap to a huge count.
    if (static_cast<std::int64_t>(sources.FriendChests) + sources.FriendPoints / 10 > 0 ||
        sources.ReceivedGifts > 0) {
        pages.push_back(Page(NewsType::Friends));
    }
    if (sources.DoneBreedingSlots > 0) {
        pages.push_back(Page(NewsType::Breeding));
    }
    // Calling an empty std::function throws, so without one the staff pages are left out.
    if (sources.EmployeeXp) {
        for (const server::EmployeeType type :
             {server::EmployeeType::Gardener, server::EmployeeType::Garbageman,
              server::EmployeeType::Zookeeper}) {
            for (const bool team : {false, true}) {
                if (sources.EmployeeXp(type, team) > 0) {
                    pages.push_back(VONews{NewsType::Employee, nullptr, type, team, {}});
                }
            }
        }
    }
    if (sources.CollectionReady) {
        pages.push_back(Page(NewsType::Collection));
    }
    if (sources.GuildHasNews) {
        for (const std::string& applicant : sources.GuildApplicants) {
            pages.push_back(
                VONews{NewsType::Guild, nullptr, server::EmployeeType::Gardener, false, applicant});
        }
    }
    return pages;
}

std::string NewsTypeName(NewsType type) {
    switch (type) {
    case NewsType::Lottery:
        return "chest";
    case NewsType::Breeding:
        return "breeding";
    case NewsType::Employee:
        return "staff";
    case NewsType::Friends:
        return "friends";
    case NewsType::Dialog:
        return "greeting";
    case NewsType::Collection:
        return "collection";
    case NewsType::Guild:
        return "guild";
    case NewsType::None:
        break;
    }
    return "none";
}

} // namespace mirelon::social
