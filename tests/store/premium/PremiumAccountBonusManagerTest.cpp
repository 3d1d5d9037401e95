/*
 * Checks how premium account bonuses are read from JSON templates, narrowed to a player's level
 * and handed out. The first group of tests runs the free functions: ReadBonusLines parses the
 * lines, BonusesUpToLevel and BonusesFromLevel pick steps from them, and ActiveLevel limits a
 * level by tier. The second group drives PremiumAccountBonusManager, which combines the same kind
 * of templates with the user's record and the feature lock and has no bonus to give until
 * InitializeTemplates has run. The last test reaches the manager only through the message bus.
 * Small JSON builders and fakes at file scope feed the tests, and each test builds its own
 * objects.
 */
#include "store/premium/PremiumAccountBonusManager.h"

#include "kernel/seams/ILoca.h"
#include "kernel/services/MessageBus.h"
#include "park/objects/TriggerPremiumAccountEffectMessage.h"
#include "platform/json/JsonError.h"
#include "presentation/texts/TextEffectMessages.h"
#include "server/account/AccountFakes.h"
#include "server/seams/IUnlockManager.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::store {
namespace {

using nlohmann::json;

// One entry of a line's "definitions": the level at which the bonus is reached, and the bonus
// record itself.
json Step(int level, json bonus) {
    return {{"level", level}, {"bonus", std::move(bonus)}};
}
// The source is json rather than int because a record may give it as a number or as a name. The
// default 2 is the same source as "ConstructionTime".
json Duration(int percent, json source = 2) {
    return {{"type", "PremiumAccountDurationBonus"},
            {"source", std::move(source)},
            {"duration_percent", percent}};
}
json Xp(int percent, json source, json habitat = nullptr) {
    json bonus{{"type", "PremiumAccountXpBonus"}, {"source", std::move(source)}, {"xp_percent", percent}};
    // A null habitat leaves the key out entirely, so the record reads as a bonus without an
    // enclosure type instead of one with a null value.
    if (!habitat.is_null()) {
        bonus["enclosure_type"] = std::move(habitat);
    }
    return bonus;
}

// Tells Percent which concrete bonus class to look for, since a source number such as 1 occurs in
// more than one class.
enum class Class { Balance, Xp, Duration };

// The percent of the first bonus of that class and source.
std::optional<std::int32_t> Percent(const std::vector<BonusPtr>& bonuses, Class kind, std::int32_t source) {
    for (const BonusPtr& bonus : bonuses) {
        // The cast gives null for any other class, so a bonus counts only when its real type, the
        // requested kind and the numeric value of its source all agree.
        if (const auto* b = dynamic_cast<const PremiumAccountBalanceBonus*>(bonus.get());
            b != nullptr && kind == Class::Balance && static_cast<std::int32_t>(b->BalanceSource) == source) {
            return b->BalancePercent;
        }
        if (const auto* x = dynamic_cast<const PremiumAccountXpBonus*>(bonus.get());
            x != nullptr && kind == Class::Xp && static_cast<std::int32_t>(x->XpSource) == source) {
            return x->XpPercent;
        }
        if (const auto* d = dynamic_cast<const PremiumAccountDurationBonus*>(bonus.get());
            d != nullptr && kind == Class::Duration &&
            static_cast<std::int32_t>(d->DurationSource) == source) {
            return d->DurationPercent;
        }
    }
    // Nothing found is kept apart from a bonus of 0 %, so a case can state that no bonus is
    // expected.
    return std::nullopt;
}

TEST(PremiumAccountBonusesTest, EachKindTakesItsStrongestStepReachedFromTheFirstLineThatHasIt) {
    // The steps are listed as 10, 1, 5 on purpose: the result must depend on their levels and not
    // on their place in the array. The middle step names its source while the others use the
    // number 2, and all three must still count as one kind.
    const auto lines = ReadBonusLines(json::array({
        {{"_id", "construction"},
         {"definitions",
          {Step(10, Duration(15)), Step(1, Duration(5)), Step(5, Duration(10, "ConstructionTime"))}}},
        {{"_id", "second"}, {"definitions", {Step(1, Duration(50)), Step(3, Xp(7, "WaterPlant"))}}},
    }));
    struct Case {
        std::uint32_t level;
        std::optional<std::int32_t> construction;
        std::optional<std::int32_t> water;
    };
    // Level 0 lies below every step and yields nothing. Level 4 has passed only the construction
    // step at 1 (5 %) and the water step at 3 (7 %). Level 5 already includes the step at 5, so
    // the bound is inclusive, and 7 keeps that 10 % until the step at 10 is reached.
    for (const Case& c : {Case{0, std::nullopt, std::nullopt}, Case{1, 5, std::nullopt}, Case{4, 5, 7},
                          Case{5, 10, 7}, Case{7, 10, 7}, Case{12, 15, 7}}) {
        SCOPED_TRACE(c.level);
        const auto bonuses = BonusesUpToLevel(lines, c.level);
        EXPECT_EQ(Percent(bonuses, Class::Duration, 2), c.construction)
            << "the second line's 50 % is the same kind and never wins";
        EXPECT_EQ(Percent(bonuses, Class::Xp, 1), c.water);
    }
}

// Steps at 1 (+5 %), 5 (+10 %) and 10 (+15 %) of one kind.
TEST(PremiumAccountBonusesTest, StepsUpToFromAndAtALevel) {
    const auto lines = ReadBonusLines(json::array(
        {{{"definitions", {Step(1, Duration(5)), Step(5, Duration(10)), Step(10, Duration(15))}}}}));
    struct Case {
        const char* what;
        std::vector<BonusPtr> bonuses;
        std::optional<std::int32_t> percent;
    };
    // Both bounds include the level given: from 10 still finds the step at 10, while from 11 finds
    // none. From 8 skips the steps at 1 and 5 and leaves only the 15 % one.
    const Case cases[] = {
        {"up to 7", BonusesUpToLevel(lines, 7), 10},
        {"from 8", BonusesFromLevel(lines, 8), 15},
        {"from 10", BonusesFromLevel(lines, 10), 15},
        {"from 11", BonusesFromLevel(lines, 11), std::nullopt},
        {"up to 0", BonusesUpToLevel(lines, 0), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Percent(c.bonuses, Class::Duration, 2), c.percent);
    }
}

TEST(PremiumAccountBonusesTest, HabitatsMakeKindsAndUnknownClassesAreLeftOut) {
    // All steps sit at level 1, so level cannot separate them. Sand and ice share class and source
    // but differ in enclosure type, which makes them two kinds, while the two ice steps are one
    // kind and the earlier one is kept.
    const auto lines = ReadBonusLines(json::array(
        {{{"definitions",
           {Step(1, Xp(10, 0, "sand")), Step(1, Xp(20, 0, "ice")), Step(1, Xp(30, 0, "ice")),
            Step(1, {{"type", "PremiumAccountBreedingBonus"}, {"source", "twins"}, {"chance_percent", 5}}),
            Step(1, {{"type", "MysteryBonus"}}),
            Step(1, {{"type", "PremiumAccountBalanceBonus"},
                     {"source", "TicketOffice"},
                     {"balance_percent", 5}})}}}}));
    // These sizes are asserted, not just expected, because the lines below index into the vectors.
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_EQ(lines[0].Steps.size(), 5u) << "the unknown step is not read";
    const auto bonuses = BonusesUpToLevel(lines, 1);
    ASSERT_EQ(bonuses.size(), 4u) << "sand, ice (the first ice step), twins and the ticket office";
    // Index 1 is the ice bonus, as the order of the steps is kept. It holds 20 and not 30, so
    // among equal levels the first step wins over the larger percentage. The reference cast throws
    // if another class stands there.
    EXPECT_EQ(dynamic_cast<const PremiumAccountXpBonus&>(*bonuses[1]).XpPercent, 20);
    EXPECT_EQ(Percent(bonuses, Class::Balance, 1), 5);
}

TEST(PremiumAccountBonusesTest, MalformedLinesAreRefusedWhole) {
    // In order: the top level is an object and not an array, a step lacks its level, a source
    // number is out of range, a source name is unknown, and a percentage is text. Unlike an
    // unknown bonus type, which is merely skipped, each of these makes the whole read throw.
    for (const json& bad : {json::object(), json::array({{{"definitions", {{{"bonus", Duration(5)}}}}}}),
                            json::array({{{"definitions", {Step(1, Duration(5, 9))}}}}),
                            json::array({{{"definitions", {Step(1, Duration(5, "Forever"))}}}}),
                            json::array({{{"definitions",
                                           {Step(1, {{"type", "PremiumAccountDurationBonus"},
                                                     {"source", 2},
                                                     {"duration_percent", "lots"}})}}}})}) {
        SCOPED_TRACE(bad.dump());
        EXPECT_THROW(ReadBonusLines(bad), platform::json::JsonError);
    }
}

TEST(PremiumAccountBonusesTest, ALowerTierCapsTheActiveLevelAtItsTopLevel) {
    // The tiers are listed out of order, so the next tier has to be found by its first level and
    // not by its position.
    const std::vector<PremiumAccountTier> tiers{
        {"pma_tier_silver", 10}, {"pma_tier_bronze", 0}, {"pma_tier_gold", 20}};
    struct Case {
        const char* tier;
        std::uint32_t level;
        std::uint32_t active;
    };
    // A tier reaches up to one below the first level of the next: bronze ends at 10 - 1 = 9 and
    // silver at 20 - 1 = 19. Gold has no tier above it and is bounded by the last level, 30. An
    // empty or unlisted tier gives level 0, at which no step is reached.
    for (const Case& c : {Case{"pma_tier_bronze", 15, 9}, Case{"pma_tier_silver", 15, 15},
                          Case{"pma_tier_silver", 25, 19}, Case{"pma_tier_gold", 25, 25},
                          Case{"pma_tier_gold", 20, 20}, Case{"", 25, 0}, Case{"pma_tier_platinum", 25, 0}}) {
        SCOPED_TRACE(std::string(c.tier) + " " + std::to_string(c.level));
        EXPECT_EQ(ActiveLevel(c.tier, c.level, tiers, 30), c.active);
    }
    // Level 18 lies below gold's first level of 20 and stays 18: the tier only caps a level and
    // does not raise it.
    EXPECT_EQ(ActiveLevel("pma_tier_gold", 18, {{"pma_tier_gold", 20}}, 30), 18u)
        << "the highest tier below its own first level is capped at the last level";
}

// Supplies one text with a $percent$ placeholder and echoes other keys, so a test can tell from
// the text which key was looked up.
class Loca : public kernel::ILoca {
public:
    std::string Get(std::string_view key) const override {
        return key == "premium_account_duration_bonus_texteffect" ? "-$percent$ % time" : std::string(key);
    }
};

// Reports only the premium account feature as unlocked, and only while the public flag is set, so
// asking about another feature would show up as a missing bonus. Locking and unlocking do nothing
// here.
class Unlocks : public server::IUnlockManager {
public:
    bool IsFeatureUnlocked(server::UnlockFeature feature) const override {
        return unlocked && feature == server::UnlockFeature::premiumaccount;
    }
    bool UnlockFeature(server::UnlockFeature) override { return false; }
    void LockFeature(server::UnlockFeature) override {}
    bool unlocked = true;
};

// A full answer in the shape InitializeTemplates takes. Duration has steps at 1 and 12, on either
// side of bronze's top level of 9, so the tier decides which one a level 15 player gets.
json Templates() {
    return {
        {"bonus_templates",
         {{{"_id", "line"},
           {"definitions",
            {Step(1, Duration(25)), Step(12, Duration(40)),
             Step(1, {{"type", "PremiumAccountBalanceBonus"}, {"source", 0}, {"balance_percent", 5}}),
             Step(2, Xp(10, "CollectWaste"))}}}}},
        {"tier_templates",
         {{{"_id", "pma_tier_bronze"}, {"min_level", 0}}, {{"_id", "pma_tier_silver"}, {"min_level", 10}}}},
        {"level_templates", {{{"level", 1}}, {{"level", 20}}}}};
}

TEST(PremiumAccountBonusManagerTest, TheRecordsTierAndLevelChooseTheActiveBonuses) {
    kernel::MessageBus bus;
    Loca loca;
    Unlocks unlocks;
    struct Case {
        const char* name;
        json record;
        bool unlocked;
        std::optional<std::int32_t> construction;
        std::optional<std::int32_t> xp;
    };
    // Bronze at 15 counts as 9, which misses the duration step at 12 and stays at 25 %, while
    // silver at 15 reaches it and gets 40 %. The XP step at 2 is reached in both. The remaining
    // records lack a tier, hold an unreadable level or meet a locked feature, and must give no
    // bonus without throwing.
    const Case cases[] = {
        {"bronze at 15, capped at 9",
         {{"current_tier", "pma_tier_bronze"}, {"current_level", 15}},
         true,
         25,
         10},
        {"silver at 15", {{"current_tier", "pma_tier_silver"}, {"current_level", 15}}, true, 40, 10},
        {"no tier", {{"current_level", 15}}, true, std::nullopt, std::nullopt},
        {"feature locked",
         {{"current_tier", "pma_tier_silver"}, {"current_level", 15}},
         false,
         std::nullopt,
         std::nullopt},
        {"the fixture's record", {{"level", 0}}, true, std::nullopt, std::nullopt},
        {"a broken level",
         {{"current_tier", "pma_tier_silver"}, {"current_level", "high"}},
         true,
         std::nullopt,
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::FakeUserManager users(json{{"premium_account", c.record}});
        // The same Unlocks object serves all cases, so the flag has to be set anew each time or a
        // locked case would leak into the next.
        unlocks.unlocked = c.unlocked;
        // The fakes are declared before the manager, so they are destroyed after it.
        PremiumAccountBonusManager manager(&bus, kernel::Later<server::IUserManager>(users),
                                           kernel::Later<server::IUnlockManager>(unlocks),
                                           kernel::Later<kernel::ILoca>(loca));
        EXPECT_FALSE(manager.GetActiveDurationBonus(park::PremiumDurationBonusType::ConstructionTime))
            << "no templates yet";
        manager.InitializeTemplates(Templates());
        const auto construction =
            manager.GetActiveDurationBonus(park::PremiumDurationBonusType::ConstructionTime);
        // Turning the result into an optional percentage lets one comparison cover both a missing
        // bonus and a wrong amount.
        EXPECT_EQ(construction ? std::optional(construction->DurationPercent) : std::nullopt, c.construction);
        // The templates hold no duration bonus for breeding and no XP bonus for the water plant,
        // so an active bonus of the same class must not answer for another source.
        EXPECT_FALSE(manager.GetActiveDurationBonus(park::PremiumDurationBonusType::Breeding));
        const auto xp = manager.GetActiveXpBonus(park::PremiumXpBonusType::CollectWaste);
        EXPECT_EQ(xp ? std::optional(xp->XpPercent) : std::nullopt, c.xp);
        EXPECT_FALSE(manager.GetActiveXpBonus(park::PremiumXpBonusType::WaterPlant));
    }
}

// The breeding rows handed to the breeding views carry the bonus's own icon and its named amount,
// active ones and those above the player's level alike.
TEST(PremiumAccountBonusManagerTest, BreedingBonusesCarryTheirIconAndNamedAmount) {
    kernel::MessageBus bus;
    Loca loca;
    Unlocks unlocks;
    testing::FakeUserManager users(
        json{{"premium_account", {{"current_tier", "pma_tier_silver"}, {"current_level", 2}}}});
    PremiumAccountBonusManager manager(&bus, kernel::Later<server::IUserManager>(users),
                                       kernel::Later<server::IUnlockManager>(unlocks),
                                       kernel::Later<kernel::ILoca>(loca));
    // Only the steps of the first line are replaced. The tiers stay, so silver at level 2 is
    // active at 2: the twins step at 1 counts as reached and the one at 15 as above.
    json templates = Templates();
    templates["bonus_templates"][0]["definitions"] = {
        Step(1, {{"type", "PremiumAccountBreedingBonus"}, {"source", "twins"}, {"chance_percent", 5}}),
        Step(15, {{"type", "PremiumAccountBreedingBonus"}, {"source", "twins"}, {"chance_percent", 9}}),
        Step(1, Duration(30, 0))};
    manager.InitializeTemplates(templates);

    const auto active = manager.GetActiveBreedingBonuses();
    ASSERT_EQ(active.size(), 1u);
    EXPECT_EQ(active[0].Icon, "icon_pma_bonus_breeding_twins");
    EXPECT_EQ(active[0].Description, "pma_bonus_breeding_twins_name");
    // Twins is already active with 5 %, yet the higher step of the same kind must still be listed
    // here with its own 9 %.
    const auto above = manager.GetMaxPossibleBonusesAboveActiveLevelOfType();
    ASSERT_EQ(above.size(), 1u);
    EXPECT_EQ(above[0].ChancePercent, 9);
    EXPECT_EQ(above[0].Icon, "icon_pma_bonus_breeding_twins");
    const auto duration = manager.GetActiveDurationBonus(park::PremiumDurationBonusType::Breeding);
    ASSERT_TRUE(duration.has_value());
    // Searching backwards from position 0 can match only at the start, so this tests a prefix. The
    // rest of the name is left open.
    EXPECT_EQ(duration->Icon.rfind("icon_pma_bonus_duration_", 0), 0u) << duration->Icon;
    EXPECT_EQ(duration->Description.rfind("+30% pma_bonus_duration_", 0), 0u) << duration->Description;
}

TEST(PremiumAccountBonusManagerTest, AnUnreadableAnswerKeepsTheTemplatesItHad) {
    kernel::MessageBus bus;
    testing::FakeUserManager users(
        json{{"premium_account", {{"current_tier", "pma_tier_bronze"}, {"current_level", 3}}}});
    PremiumAccountBonusManager manager(&bus, kernel::Later<server::IUserManager>(users), {}, {});
    manager.InitializeTemplates(Templates());
    json broken = Templates();
    // One wrong field deep in the tiers is enough to make the answer unreadable, although its
    // bonus lines are still well formed.
    broken["tier_templates"][0]["min_level"] = "zero";
    // The second call must neither throw nor clear anything: bronze at level 3 still gets the 5 %
    // store bonus loaded by the first call.
    manager.InitializeTemplates(broken);
    const auto bonus = manager.GetActiveBalanceBonus(park::PremiumBalanceBonusType::Store);
    ASSERT_TRUE(bonus) << "no unlock manager counts as unlocked";
    EXPECT_EQ(bonus->BalancePercent, 5);
}

TEST(PremiumAccountBonusManagerTest, AnAppliedBonusFloatsItsPercentageOverTheCell) {
    kernel::MessageBus bus;
    Loca loca;
    testing::FakeUserManager users;
    PremiumAccountBonusManager manager(&bus, kernel::Later<server::IUserManager>(users), {},
                                       kernel::Later<kernel::ILoca>(loca));
    std::vector<presentation::TextEffectData> shown;
    std::vector<std::string> texts;
    // Subscribed before anything is published, and the token is held to the end of the test. The
    // texts are checked straight after publishing, so the effects must be sent while Publish runs.
    auto token = bus.Subscribe<presentation::ShowTextEffectMessageMessage>(
        [&](const presentation::ShowTextEffectMessageMessage& m) {
            shown.push_back(m.Data);
            texts.push_back(m.Text);
        });
    auto sender = std::make_shared<int>(0);
    bus.Publish(park::TriggerPremiumAccountEffectMessage(sender, park::PremiumAccountDurationBonus{25},
                                                         "duration_bonus_construction_time", 7, 9));
    bus.Publish(park::TriggerPremiumAccountEffectMessage(sender, park::PremiumAccountXpBonus{10},
                                                         "xp_bonus_collect_waste", 1, 2));
    // The duration text has its placeholder filled with 25. The XP key has no text in the fake, so
    // the key itself comes back, which shows that each bonus class looks up its own key.
    ASSERT_EQ(texts, (std::vector<std::string>{"-25 % time", "premium_account_xp_bonus_texteffect"}));
    // State is tested first because the next line dereferences it. The cell comes from the last
    // two arguments of the message, 7 and 9.
    ASSERT_TRUE(shown[0].State);
    EXPECT_EQ(shown[0].State->Cell(), world::Cell::GetCell(7, 9));
    EXPECT_EQ(shown[0].StartColor, (platform::HtmlColor{1.0f, 0.58f, 0.9f, 1.0f}));
}

} // namespace
} // namespace mirelon::store
