/*
 * Checks the plain functions behind the invite windows, which need no scene or server: row order
 * and padding, the counter under an application message, the look of a guild tile, and an action
 * held back until a popup closes. Most tests feed in small values and compare the whole result.
 * Only the counter needs a service, the localization, and the held action needs a message bus.
 */
#include "social/guild/invites/GuildInviteLists.h"

#include "kernel/services/MessageBus.h"
#include "support/FakeServiceLocator.h"
#include "ui/popups/PopupMessages.h"
#include "ui/testing/FakeTexts.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace mirelon::social {
namespace {

VOApplicantGuildInvite Applicant(const std::string& guild, bool byGuild) {
    VOApplicantGuildInvite invite;
    invite.GuildName = guild;
    invite.Data.CreatedByGuild = byGuild;
    return invite;
}

VOGuildInvite Invite(const std::string& user, bool byGuild) {
    VOGuildInvite invite;
    invite.Username = user;
    invite.Data.CreatedByGuild = byGuild;
    return invite;
}

std::vector<std::string> Names(const std::vector<std::optional<VOApplicantGuildInvite>>& rows) {
    std::vector<std::string> names;
    for (const auto& row : rows) {
        // A padded row has no invite and is listed as "-". GuildName is optional too, so each
        // invite used here must have one.
        names.push_back(row ? *row->GuildName : "-");
    }
    return names;
}

TEST(GuildInviteListsTest, ThePlayersRowsPutInvitationsFirstAndPadToTheLimit) {
    EXPECT_EQ(Names(ApplicantInviteRows({Applicant("Own", false)}, 3)),
              (std::vector<std::string>{"Own", "-", "-"}));
    // With four entries and a limit of 3 there is no padding and no cut. I1 to I3 keep their
    // order, and the application A1 moves from first to last.
    EXPECT_EQ(Names(ApplicantInviteRows({Applicant("A1", false), Applicant("I1", true), Applicant("I2", true),
                                         Applicant("I3", true)},
                                        3)),
              (std::vector<std::string>{"I1", "I2", "I3", "A1"}));
}

// The opposite order to the player's rows: here what the guild didn't create comes first. Within
// both groups the incoming order stays, so the sort has to be stable.
TEST(GuildInviteListsTest, TheGuildsRowsPutApplicationsFirst) {
    const auto rows = GuildInviteRows(
        {Invite("sent1", true), Invite("applied1", false), Invite("sent2", true), Invite("applied2", false)});
    std::vector<std::string> names;
    for (const VOGuildInvite& row : rows) {
        names.push_back(*row.Username);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"applied1", "applied2", "sent1", "sent2"}));
}

TEST(GuildInviteListsTest, TheMessageCounterNamesWhatIsMissingOrLeft) {
    mirelon::testing::FakeServiceLocator locator;
    ui::testing::FakeTexts texts;
    locator.Provide<content::ILocalization>(&texts);
    struct Case {
        std::string text;
        bool send;
        std::string counter;
    };
    // The bounds are 10 and 200. Below the minimum the counter names what is missing, counted
    // without outer spaces: "abcd" lacks 6 with or without padding, and twelve spaces lack all 10.
    // From the minimum on it names what is left: 200 - 151 = 49. The colour tag is also used when
    // 50 or fewer are left, so 150 characters get it and 149, with 51 left, don't.
    const std::vector<Case> cases = {
        {"abcd", false, "<color=#FE3957>T(guild_notification_application_characters_min|amount=6)"},
        {"   abcd   ", false, "<color=#FE3957>T(guild_notification_application_characters_min|amount=6)"},
        {std::string(12, ' '), false,
         "<color=#FE3957>T(guild_notification_application_characters_min|amount=10)"},
        {std::string(151, 'x'), true,
         "<color=#FE3957>T(guild_notification_application_characters|amount=49)"},
        {std::string(150, 'x'), true,
         "<color=#FE3957>T(guild_notification_application_characters|amount=50)"},
        {std::string(149, 'x'), true, "T(guild_notification_application_characters|amount=51)"},
    };
    for (const Case& c : cases) {
        const ApplicationMessageState state = ApplicationMessage(c.text, 10, 200);
        EXPECT_EQ(state.SendEnabled, c.send) << c.text.size();
        EXPECT_EQ(state.CounterText, c.counter) << c.text.size();
    }
    // The first function keeps the trailing space; the second strips both ends, line breaks
    // included.
    EXPECT_EQ(TrimLeadingWhitespace("  \thello "), "hello ");
    EXPECT_EQ(TrimWhitespace("  hello \n"), "hello");
}

TEST(GuildInviteListsTest, TilesAreJoinableOnlyWhenSearchingAndNotFull) {
    struct Case {
        bool searching;
        int members;
        bool joinable;
        const char* memberImage;
    };
    // With 20 places, 19 members leave one free and 20 make the guild full. A guild that isn't
    // searching shows the same member image whether it is full or not, so searching is decided
    // before the count.
    const std::vector<Case> cases = {
        {true, 19, true, "icon_search_guild_accepts"},
        {true, 20, false, "icon_search_guild_full"},
        {false, 5, false, "icon_search_guild_accepts_not"},
        {false, 20, false, "icon_search_guild_accepts_not"},
    };
    for (const Case& c : cases) {
        GuildSuggestionResult guild;
        guild.Searching = c.searching;
        guild.CurrentMembers = c.members;
        guild.MaxMembers = 20;
        const GuildSuggestionLook look = LookOf(guild);
        EXPECT_EQ(look.Joinable, c.joinable) << c.searching << " " << c.members;
        EXPECT_EQ(look.MemberImage, c.memberImage) << c.searching << " " << c.members;
        EXPECT_EQ(look.LevelImage,
                  c.joinable ? "icon_guild_level_progress_btn" : "icon_guild_level_progress_btn_red");
    }
}

TEST(GuildInviteListsTest, AConfirmedActionWaitsForTheStandardPopupToClose) {
    kernel::MessageBus bus;
    auto sender = std::make_shared<int>(0);
    int runs = 0;
    PopupClosedAction action;
    // Arming alone runs nothing. A popup of another type is ignored, the first standard popup to
    // close runs the action, and the second close finds it disarmed.
    action.Arm(bus, [&] { ++runs; });
    bus.Publish(ui::PopupClosedMessage(sender, "GuildInfoNotification"));
    EXPECT_EQ(runs, 0);
    bus.Publish(ui::PopupClosedMessage(sender, "StandardNotification"));
    bus.Publish(ui::PopupClosedMessage(sender, "StandardNotification"));
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(action.Armed());
}

} // namespace
} // namespace mirelon::social
