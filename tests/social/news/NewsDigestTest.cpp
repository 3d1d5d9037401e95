/*
 * Checks which news pages are built from a set of pending things, and in which order. Each case
 * fills a NewsSources, BuildNewsDigest turns it into pages, and the pages are flattened into one
 * line of text, so a missing, extra or misplaced page shows up as a text difference.
 */
#include "social/news/NewsDigest.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace mirelon::social {
namespace {

// Pages are joined by spaces. A staff page adds its type number and t for team or s for single, a
// guild page its applicant: Gardener's team page reads staff0t.
std::string Pages(const NewsSources& sources) {
    std::string shown;
    for (const VONews& page : BuildNewsDigest(sources)) {
        shown += (shown.empty() ? "" : " ") + NewsTypeName(page.Type);
        if (page.Type == NewsType::Employee) {
            shown += std::to_string(static_cast<int>(page.EmployeeType)) + (page.EmployeeTeam ? "t" : "s");
        }
        if (page.Type == NewsType::Guild) {
            shown += ":" + page.GuildApplicationSender;
        }
    }
    return shown;
}

TEST(NewsDigestTest, PagesInTheirOrderForWhatIsPending) {
    struct Case {
        const char* name;
        NewsSources sources;
        std::string pages;
    };
    NewsSources everything;
    everything.HasChestBuilding = true;
    everything.FriendPoints = 25;
    everything.DoneBreedingSlots = 1;
    // Gardener has XP both single and as a team, Garbageman none, and any other type just as a
    // team. That gives staff0s, staff0t and staff2t.
    everything.EmployeeXp = [](server::EmployeeType type, bool team) {
        return type == server::EmployeeType::Garbageman           ? 0
               : (type == server::EmployeeType::Gardener || team) ? 5
                                                                  : 0;
    };
    everything.CollectionReady = true;
    everything.GuildHasNews = true;
    everything.GuildApplicants = {"Ann", "Ben", "Cid"};
    NewsSources guildWithoutNews;
    // Applicants alone raise no page: without GuildHasNews both names are left out.
    guildWithoutNews.GuildApplicants = {"Ann", "Ben"};
    NewsSources chestWithoutBuilding;
    chestWithoutBuilding.SecondsToNextChest = 0;
    NewsSources ninePoints;
    // Nine points stay below what a friends page needs when there is no gift or chest either.
    ninePoints.FriendPoints = 9;
    NewsSources gifts;
    gifts.ReceivedGifts = 1;
    NewsSources chest;
    chest.FriendChests = 1;
    const Case cases[] = {
        {"nothing pending", NewsSources{}, "greeting"},
        {"everything at once", everything,
         "greeting chest friends breeding staff0s staff0t staff2t collection guild:Ann guild:Ben guild:Cid"},
        {"a guild without news", guildWithoutNews, "greeting"},
        {"a due chest without its building", chestWithoutBuilding, "greeting"},
        {"9 hearts, no chest, no gift", ninePoints, "greeting"},
        {"a received gift", gifts, "greeting friends"},
        {"an unopened friend chest", chest, "greeting friends"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Pages(c.sources), c.pages) << c.name;
    }
}

} // namespace
} // namespace mirelon::social
