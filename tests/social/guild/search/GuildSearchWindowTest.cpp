/*
 * Runs the guild search window on the guild view rig, with a recorded remote in place of the
 * server. Each test opens the window, answers getGuildSuggestions by hand and compares the
 * request's parameters with what the window shows and what its session has collected. Replies must
 * be given before the shown list is checked, since the window waits until one arrives. The last
 * test adds a tween manager and follows the search button's scale over time.
 */
#include "../GuildViewRig.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Selectables.h"

#include <gtest/gtest.h>

namespace mirelon::social {
namespace {

using nlohmann::json;
using testing::GuildViewRig;

// Capacity is fixed at 10, so passing 10 members makes a full guild and 3 an open one.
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
    // The DE guild stays in the session though it is not shown, so three are collected against two
    // shown.
    EXPECT_EQ(window.Session()->Collected().size(), 3u);
    auto* tile = window.Owner().FindChild("List/Page1/Slot0")->GetComponent<GuildSuggestionViewModel>();
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->_name->Text().find("<b>"), std::string::npos) << "guild names are shown as text";
    // Slots follow the filtered list: with Drachen left out, the third guild received lands in the
    // second slot.
    auto* full = window.Owner().FindChild("List/Page1/Slot1")->GetComponent<GuildSuggestionViewModel>();
    EXPECT_EQ(full->_memberImage->Sprite(), "icon_search_guild_full");

    // The search button with nothing changed sends nothing; text alone neither; a filter does.
    window.SearchForGuild();
    window._searchField->SetText("fern");
    EXPECT_EQ(rig.Count("getGuildSuggestions"), 1u);
    // One call turns showFull from true to false. The text typed above travels with this request,
    // because the filter sends the whole current search.
    window.SetShowFull();
    ASSERT_EQ(rig.Count("getGuildSuggestions"), 2u);
    EXPECT_EQ(rig.remote.Params("getGuildSuggestions")[1],
              json::array({"fern", "EN", 0, 0, false, true, 0, 9}));
    // The old results are dropped when the new search is sent, before its answer arrives.
    EXPECT_TRUE(window.Shown().empty());
}

json Page(int count) {
    json page = json::array();
    for (int i = 0; i < count; ++i) {
        page.push_back(Suggestion("Guild " + std::to_string(i), "EN", true, 3));
    }
    return page;
}

TEST(GuildSearchWindowTest, ToNextPageAsksFromTheCollectedCountAndItsAnswerReplacesTheList) {
    GuildViewRig rig;
    rig.StartInGuild(GuildViewRig::OwnGuild("Member"));
    GuildSearchWindow& window = rig.Open<GuildSearchWindow>("GuildSearchWindow");
    // Nine results are one more than the page of eight, so the next page starts at 9 rather than
    // 8.
    rig.remote.Reply("getGuildSuggestions", Page(9));
    rig.Advance(0.1f);
    ASSERT_EQ(window.Shown().size(), 9u);

    // Typed text goes with the next page and counts as sent.
    window._searchField->SetText("fern");
    window.ToNextPage();
    ASSERT_EQ(rig.Count("getGuildSuggestions"), 2u);
    EXPECT_EQ(rig.remote.Params("getGuildSuggestions")[1],
              json::array({"fern", "EN", 0, 0, true, true, 9, 8}));
    EXPECT_TRUE(window.Waiting());
    EXPECT_EQ(window.Session()->Last().SearchText, "fern");
    // The session is emptied once the request is built: the request still carries 9 as its start,
    // and the answer then fills an empty list.
    EXPECT_TRUE(window.Session()->Collected().empty());
    window.SearchForGuild();
    EXPECT_EQ(rig.Count("getGuildSuggestions"), 2u) << "the search was sent with the page";

    rig.remote.Reply("getGuildSuggestions", Page(2));
    rig.Advance(0.1f);
    EXPECT_EQ(window.Shown().size(), 2u) << "the page replaces the nine";
    EXPECT_FALSE(window.Waiting());

    // With nothing collected the page is the first: one result more.
    window.ToNextPage();
    // No answer comes between the two calls. The first starts at the 2 collected guilds and
    // empties the session, so the second finds nothing collected and asks from 0 for nine.
    window.ToNextPage();
    EXPECT_EQ(rig.remote.Params("getGuildSuggestions")[2][6], 2);
    EXPECT_EQ(rig.remote.Params("getGuildSuggestions")[3],
              json::array({"fern", "EN", 0, 0, true, true, 0, 9}));
}

TEST(GuildSearchWindowTest, TheSearchWobbleStartsAgainFromTheNormalSize) {
    GuildViewRig rig;
    platform::TweenManager tweens{rig.loop};
    // The tween manager is provided before the window opens; the wobble check depends on it being
    // there.
    rig.locator.Provide<platform::TweenManager>(&tweens);
    rig.StartInGuild(GuildViewRig::OwnGuild("Member"));
    GuildSearchWindow& window = rig.Open<GuildSearchWindow>("GuildSearchWindow");
    ASSERT_NE(window._searchButton, nullptr);
    platform::SceneObject& button = window._searchButton->Owner();

    window.UpdateSearchWobble();
    rig.Advance(0.3f);
    EXPECT_NE(button.LocalScale().x, 1.0f) << "shaking";
    // An odd size is forced on the button so that the restart has something to undo; otherwise a
    // shake beginning from the current size could pass unnoticed.
    button.SetLocalScale({1.5f, 1.5f, 1.5f});
    window.UpdateSearchWobble();
    EXPECT_EQ(button.LocalScale().x, 1.0f);
    EXPECT_EQ(tweens.ActiveCount(), 1u) << "the running shake was stopped";
    // By now 0.6 s have passed since the first start but 0.3 s since the second, so a shake timed
    // from the first would already be over.
    rig.Advance(0.3f);
    EXPECT_EQ(tweens.ActiveCount(), 1u) << "0.5 s from the second start";
    rig.Advance(0.3f);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
    EXPECT_EQ(button.LocalScale().x, 1.0f) << "it ends where it started";
}

} // namespace
} // namespace mirelon::social
