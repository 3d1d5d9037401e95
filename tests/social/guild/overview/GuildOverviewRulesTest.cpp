/*
 * Checks the rules of the guild overview as plain calls from values to a result, without a scene
 * or a server. They cover the description with its character count, saving, the list of languages
 * and the apply button. Where several conditions work together, the cases mostly change one at a
 * time, so a failure points at the condition concerned.
 */
#include "social/guild/overview/GuildOverviewRules.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace mirelon::social {
namespace {

// Without a text table a key comes back as it is.
constexpr const char* Remaining = "guild_notification_application_characters";

TEST(GuildOverviewRules, TheRemainingCharactersTurnRedAtFiftyLeft) {
    // The limit is inclusive: 200 - 150 leaves 50 and is red, while 200 - 149 leaves 51 and stays
    // plain.
    EXPECT_EQ(GuildOverviewRules::RemainingCharactersText(200, 150),
              std::string("<color=#FF0000>") + Remaining);
    EXPECT_EQ(GuildOverviewRules::RemainingCharactersText(200, 149), Remaining);
}

TEST(GuildOverviewRules, OnlyTheLeadEditsAndSeesAnEmptyFieldWithoutDescription) {
    struct Case {
        GuildMemberRole role;
        const char* description;
        bool edits;
        const char* shown;
    };
    // The placeholder is for readers who cannot edit. The lead gets the truly empty text, so the
    // placeholder never lands in the field being edited.
    const Case cases[] = {
        {GuildMemberRole::Lead, "", true, ""},
        {GuildMemberRole::CoLead, "", false, "guild_info_description_no_description"},
        {GuildMemberRole::Member, "", false, "guild_info_description_no_description"},
        {GuildMemberRole::Member, "Ferns", false, "Ferns"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GuildOverviewRules::CanEdit(c.role), c.edits);
        EXPECT_EQ(GuildOverviewRules::DescriptionText(c.description, c.role), c.shown);
    }
}

TEST(GuildOverviewRules, SavingIsOfferedOnlyForAChange) {
    EXPECT_FALSE(GuildOverviewRules::SaveEnabled("Ferns", "Ferns", "EN", "EN")) << "the old text typed back";
    EXPECT_TRUE(GuildOverviewRules::SaveEnabled("Ferns!", "Ferns", "EN", "EN"));
    EXPECT_TRUE(GuildOverviewRules::SaveEnabled("Ferns", "Ferns", "DE", "EN"));
}

TEST(GuildOverviewRules, TheGuildsLanguageComesFirstAndOnlyOfferedOnesAreListed) {
    // The guild's DE moves to the front, the others keep their order and the second EN is dropped.
    // IT is not on offer, so it is not added.
    EXPECT_EQ(GuildOverviewRules::LanguageOptions("DE", {"EN", "FR", "DE", "EN"}),
              (std::vector<std::string>{"DE", "EN", "FR"}));
    EXPECT_EQ(GuildOverviewRules::LanguageOptions("IT", {"EN", "DE"}),
              (std::vector<std::string>{"EN", "DE"}));
}

} // namespace
} // namespace mirelon::social

namespace mirelon::social {
namespace {

TEST(GuildOverviewRules, TheApplyButtonNeedsASearchingGuildRoomAndNoApplicationThere) {
    GuildInfoResult info;
    info.Id = kernel::MongoId("5f1a2b3c4d5e6f7a8b9c1a01");
    info.Searching = true;
    VOApplicantGuildInvite there;
    there.Data.GuildId = info.Id;
    VOApplicantGuildInvite elsewhere;
    elsewhere.Data.GuildId = kernel::MongoId("5f1a2b3c4d5e6f7a8b9c1a02");
    const std::string id = info.Id.ToString();

    EXPECT_TRUE(GuildOverviewRules::ShowApply(info, true, {elsewhere}, id));
    // One matching entry is enough, wherever it stands in the list.
    EXPECT_FALSE(GuildOverviewRules::ShowApply(info, true, {elsewhere, there}, id)) << "applied or invited";
    EXPECT_FALSE(GuildOverviewRules::ShowApply(info, false, {}, id)) << "no more applications allowed";
    // Switched off last, because the checks above need a searching guild. With applications
    // allowed and an empty list, this flag alone hides the button.
    info.Searching = false;
    EXPECT_FALSE(GuildOverviewRules::ShowApply(info, true, {}, id));
}

} // namespace
} // namespace mirelon::social
