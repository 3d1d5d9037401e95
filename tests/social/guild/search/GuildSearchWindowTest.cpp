#include "../GuildViewRig.h"
#include "platform/ui/Controls.h"

#include <gtest/gtest.h>

namespace mirelon::social {
namespace {

using nlohmann::json;
using testing::GuildViewRig;

json Suggestion(const std::string& name, const std::string& language, bool searching, int members) {
    return {{"_id", "5f00000000000000000000d1"},
            {"name", name},
            {"max_members", 10},
            {"current_members", members},
            {"language_code", language},
            {"current_level", 2},
            {"searching", searching}};
}

TEST(GuildSearchWindowTest, OpeningAsksOnePageMoreAndShowsTheChosenLanguageOnly) {
    GuildViewRig rig;
    rig.StartInGuild(GuildViewRig::OwnGuild("Member"));
    GuildSearchWindow& window = rig.Open<GuildSearchWindow>("GuildSearchWindow");
    ASSERT_EQ(rig.Count("getGuildSuggestions"), 1u);
    // [name, language, sortXp, sortMembers, showFull, showNotSearching, start, count]
    EXPECT_EQ(rig.remote.Params("getGuildSuggestions")[0], json::array({"", "EN", 0, 0, true, true, 0, 9}));
    EXPECT_TRUE(window.Waiting());

    rig.remote.Reply("getGuildSuggestions",
                     json::array({Suggestion("<b>Ferns</b>", "EN", true, 3),
                                  Suggestion("Drachen", "DE", true, 3), Suggestion("Full", "EN", true, 10)}));
    rig.Advance(0.1f);
    EXPECT_FALSE(window.Waiting());
    ASSERT_EQ(window.Shown().size(), 2u);
    EXPECT_EQ(window.Session()->Collected().size(), 3u);
    auto* tile = window.Owner().FindChild("List/Page1/Slot0")->GetComponent<GuildSuggestionViewModel>();
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->_name->Text().find("<b>"), std::string::npos) << "guild names are shown as text";
    auto* full = window.Owner().FindChild("List/Page1/Slot1")->GetComponent<GuildSuggestionViewModel>();
    EXPECT_EQ(full->_memberImage->Sprite(), "icon_search_guild_full");

    // The search button with nothing changed sends nothing; text alone neither; a filter does.
    window.SearchForGuild();
    window._searchField->SetText("fern");
    EXPECT_EQ(rig.Count("getGuildSuggestions"), 1u);
    window.SetShowFull();
    ASSERT_EQ(rig.Count("getGuildSuggestions"), 2u);
    EXPECT_EQ(rig.remote.Params("getGuildSuggestions")[1],
              json::array({"fern", "EN", 0, 0, false, true, 0, 9}));
    EXPECT_TRUE(window.Shown().empty());
}

} // namespace
} // namespace mirelon::social
