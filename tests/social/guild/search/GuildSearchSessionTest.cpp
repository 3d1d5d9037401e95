/*
 * Drives a guild search session through its cycle without a window: Send builds a request, Receive
 * stores the answer and returns the guilds of one language. Send(true) stands for the search
 * button and yields nothing while the current search equals the last one sent; Send(false) asks
 * for results regardless. The start index comes from how many guilds are collected, so the order
 * of Send and Receive decides the numbers. Pages hold four guilds here.
 */
#include "social/guild/search/GuildSearchSession.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace mirelon::social {
namespace {

GuildSuggestionResult Suggestion(const std::string& name, const std::string& language) {
    GuildSuggestionResult guild;
    guild.Name = name;
    guild.LanguageCode = language;
    return guild;
}

// Names restart at G0 on each call, so two pages built here carry the same names.
std::vector<GuildSuggestionResult> Page(int count, const std::string& language = "EN") {
    std::vector<GuildSuggestionResult> page;
    for (int i = 0; i < count; ++i) {
        page.push_back(Suggestion("G" + std::to_string(i), language));
    }
    return page;
}

TEST(GuildSearchSessionTest, RequestsStartFromWhatIsCollected) {
    GuildSearchSession session(4, DefaultGuildSearch("EN"));
    // Opening: the first page asks one more than a page, from 0.
    auto first = session.Send(false);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->StartIndex, 0);
    EXPECT_EQ(first->Count, 5);
    EXPECT_TRUE(first->Search.ShowFull);
    EXPECT_TRUE(first->Search.ShowNonSearching);

    // The search button right after opening changes nothing and sends nothing.
    EXPECT_FALSE(session.Send(true));
}

TEST(GuildSearchSessionTest, ControlChangesSendAtOnceFromZeroButTextAloneDoesNot) {
    struct Case {
        const char* change;
        // A captureless lambda converts to this plain function pointer, so each case can edit the
        // session's current search in place.
        void (*apply)(GuildSearchData&);
    };
    const std::vector<Case> cases = {
        {"language", [](GuildSearchData& s) { s.LanguageCode = "DE"; }},
        {"sort by xp",
         [](GuildSearchData& s) {
             s.SortXpState = static_cast<std::int32_t>(GuildSearchButtonState::Ascending);
         }},
        {"full guilds", [](GuildSearchData& s) { s.ShowFull = false; }},
    };
    for (const Case& c : cases) {
        GuildSearchSession session(4, DefaultGuildSearch("EN"));
        session.Send(false);
        // Five guilds are collected before the change, so a start of 0 afterwards proves that the
        // changed search discards them rather than continuing from 5.
        session.Receive(Page(5), "EN");
        c.apply(session.Current());
        const auto request = session.Send(true);
        ASSERT_TRUE(request) << c.change;
        EXPECT_EQ(request->StartIndex, 0) << c.change;
        EXPECT_EQ(request->Count, 5) << c.change;
        EXPECT_TRUE(session.Collected().empty()) << c.change;
    }

    // Typing changes the current search without sending; the search button then sends it.
    GuildSearchSession session(4, DefaultGuildSearch("EN"));
    session.Send(false);
    session.Current().SearchText = "rang";
    // The last sent search still holds the old text; this difference is what lets the button send
    // below.
    EXPECT_EQ(session.Last().SearchText, "");
    const auto typed = session.Send(true);
    ASSERT_TRUE(typed);
    EXPECT_EQ(typed->Search.SearchText, "rang");
    // Sending made the typed text the last search, so pressing again finds no difference.
    EXPECT_FALSE(session.Send(true));
}

TEST(GuildSearchSessionTest, PagingAsksAPageFromTheCollectedCountAndShowsOneLanguage) {
    GuildSearchSession session(4, DefaultGuildSearch("EN"));
    session.Send(false);
    std::vector<GuildSuggestionResult> mixed = Page(3);
    mixed.push_back(Suggestion("Drachen", "DE"));
    mixed.push_back(Suggestion("Ferns", "EN"));
    const auto shown = session.Receive(mixed, "EN");
    // Of the five received, G0, G1, G2 and Ferns are EN and Drachen is DE, which leaves four to
    // show.
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown.back().Name, "Ferns");
    EXPECT_EQ(session.Collected().size(), 5u) << "other languages are kept";

    // On page 0 with 5 collected the page after it (up to 8) is still missing.
    ASSERT_TRUE(session.NeedsPageAfter(0));
    const auto next = session.Send(false);
    ASSERT_TRUE(next);
    // The start counts all five collected guilds, the hidden DE one included; counting the four
    // shown would fetch one result again.
    EXPECT_EQ(next->StartIndex, 5);
    EXPECT_EQ(next->Count, 4);
    session.Receive(Page(3), "EN");
    // 5 + 3 = 8 collected guilds fill page 0 and the page after it at four each.
    EXPECT_FALSE(session.NeedsPageAfter(0));

    GuildSearchSession empty(4, DefaultGuildSearch("EN"));
    empty.Send(false);
    EXPECT_TRUE(empty.Receive({}, "EN").empty());
}

TEST(GuildSearchSessionTest, SortButtonsCycleAndSearchesCompareEveryField) {
    EXPECT_EQ(NextSortState(GuildSearchButtonState::Off), GuildSearchButtonState::Ascending);
    EXPECT_EQ(NextSortState(GuildSearchButtonState::Ascending), GuildSearchButtonState::Descending);
    EXPECT_EQ(NextSortState(GuildSearchButtonState::Descending), GuildSearchButtonState::Off);
    // The number matters because the search data stores sort states as plain integers, as the -1
    // assigned below does.
    EXPECT_EQ(static_cast<int>(GuildSearchButtonState::Descending), -1);

    const GuildSearchData base = DefaultGuildSearch("EN");
    GuildSearchData other = base;
    EXPECT_TRUE(base == other);
    other.ShowNonSearching = false;
    EXPECT_FALSE(base == other);
    other = base;
    other.SortFreeSlotsState = -1;
    EXPECT_FALSE(base == other);
}

} // namespace
} // namespace mirelon::social
