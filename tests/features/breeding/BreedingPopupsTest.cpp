#include "features/breeding/ui/BreedingBonusPopup.h"
#include "features/breeding/ui/BreedingEventVariantsPopup.h"
#include "features/breeding/ui/BreedingVariantsPopup.h"
#include "features/breeding/ui/RarityPopup.h"
#include "features/products/VOProduct.h"
#include "kernel/messages/NotificationConfig.h"
#include "kernel/messages/StandardNotificationData.h"
#include "kernel/seams/ILoca.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Graphics.h"
#include "ui/settings/IPremiumAccountManager.h"
#include "ui/testing/PopupRig.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <string_view>

namespace mirelon::features {
namespace {

// Keys stand for their texts, so the test reads which texts were put together.
std::string Key(const std::string& key) {
    // Only the description has a token to fill in; any other key comes back unchanged, which is
    // how the extra random-chance line can be recognised in the legendary case.
    return key == "breeding_variants_description" ? "a %%RARITY%% baby" : key;
}

// Parent matches are weighed before the random chance. With random at 10, two matching parents
// still give Common and one gives Epic; the chance decides only when neither parent has the
// variant's id, where 150 gives Rare and 0 gives Legendary.
TEST(BreedingVariantCellTest, TheRarityFollowsTheParentsAndTheRandomChance) {
    struct Case {
        const char* name;
        bool variant;
        const char* male;
        const char* female;
        std::int32_t random;
        ProductRarity rarity;
        const char* description;
    };
    // A parent counts only if its id equals the variant's: "animal_trex_red" in the fourth case is
    // a variant too, yet it is treated like no match. The last case also expects a second text
    // after a <br>, which none of the others may have.
    const Case cases[] = {
        {"the plain species", false, "animal_trex_blue", "animal_trex_blue", 0, ProductRarity::Common,
         "a <color=#9E9E9E>common</color> baby"},
        {"both parents carry it", true, "animal_trex_blue", "animal_trex_blue", 10, ProductRarity::Common,
         "a <color=#9E9E9E>common</color> baby"},
        {"one parent carries it", true, "animal_trex_blue", "", 10, ProductRarity::Epic,
         "a <color=#9B59B6>epic</color> baby"},
        {"neither, a random chance", true, "", "animal_trex_red", 150, ProductRarity::Rare,
         "a <color=#3498DB>rare</color> baby"},
        {"neither, no random chance", true, "", "", 0, ProductRarity::Legendary,
         "a <color=#F39C12>legendary</color> baby<br>breeding_variants_random_chance_description"},
    };
    for (const Case& c : cases) {
        VOBreedingVariantInformation info;
        if (c.variant) {
            // The plain species case leaves Variant unset, and that alone must make it Common,
            // although both parent ids are filled in.
            info.Variant = park::AnimalVariant{"animal_trex_blue", c.random, 5};
        }
        info.MaleVariantId = c.male;
        info.FemaleVariantId = c.female;
        const BreedingVariantCellLook look = DescribeBreedingVariantCell(info, Key);
        EXPECT_EQ(look.Rarity, c.rarity) << c.name;
        EXPECT_EQ(look.Description, c.description) << c.name;
    }
    // No parent ids are assigned and the random chance is 0, so this takes the same path as the
    // last table row; here the frame sprite is checked instead of the text.
    VOBreedingVariantInformation legendary;
    legendary.Variant = park::AnimalVariant{"animal_trex_blue", 0, 0};
    EXPECT_EQ(DescribeBreedingVariantCell(legendary, Key).Frame, "cardimage_parts_bg_legendary");
    // A cell with nothing set falls back to the common frame, in line with the plain species being
    // Common.
    EXPECT_EQ(DescribeBreedingVariantCell({}, Key).Frame, "cardimage_parts_bg_common");
}

// The chance doubles as a label: giving every row a different number lets a test tell which input
// row ended up at which index.
BreedingBonusViewmodelData Row(std::int32_t chance) {
    BreedingBonusViewmodelData row;
    row.Type = BreedingBonusType::PremiumAccountBreedingBonus;
    row.ChancePercent = chance;
    return row;
}

// A page holds four rows. Five active rows are padded with three placeholders to eight, which
// makes two pages, and the two inactive rows follow at indexes 8 and 9, for ten in total.
TEST(BreedingBonusRowsTest, ActiveRowsFillWholePagesAndTheInactiveOnesStartANewPage) {
    const BreedingBonusRows five =
        LayOutBreedingBonusRows({Row(1), Row(2), Row(3), Row(4), Row(5)}, {Row(10), Row(11)});
    // An ASSERT is used because the checks below index up to 8; a shorter list would be read past
    // its end.
    ASSERT_EQ(five.Rows.size(), 10u);
    EXPECT_EQ(five.ActivePages, 2);
    // Padding sits at indexes 5 to 7, directly after the last active row and before the inactive
    // ones.
    for (std::size_t i = 5; i < 8; ++i) {
        EXPECT_TRUE(five.Rows[i].Placeholder) << i;
    }
    EXPECT_FALSE(five.Rows[4].Placeholder);
    EXPECT_EQ(five.Rows[8].ChancePercent, 10) << "the first inactive row opens the third page";

    // Four active rows fill their page exactly, so the inactive row comes straight after at index
    // 4. Padding must not add an empty page when the count is already a multiple of four.
    const BreedingBonusRows four = LayOutBreedingBonusRows({Row(1), Row(2), Row(3), Row(4)}, {Row(10)});
    EXPECT_EQ(four.ActivePages, 1);
    EXPECT_EQ(four.Rows.size(), 5u) << "a full page needs no padding";

    // With no active rows there is nothing to pad: the inactive row is first, and ActivePages
    // stays 0 rather than counting an empty page.
    const BreedingBonusRows none = LayOutBreedingBonusRows({}, {Row(10)});
    EXPECT_EQ(none.ActivePages, 0) << "the first page is already the inactive one";
    ASSERT_EQ(none.Rows.size(), 1u);
    EXPECT_FALSE(none.Rows[0].Placeholder);
}

TEST(BreedingBonusRowsTest, PremiumRowsListBreedingBonusesThenDurationThenCooldown) {
    park::PremiumAccountBreedingBonus twins;
    twins.ChancePercent = 15;
    twins.ChanceSource = park::PremiumBreedingBonusType::Twins;
    twins.Icon = "icon_twins";
    twins.Description = "+15% twins";
    // This type carries a DurationPercent, yet the row built from it has only ChancePercent to
    // show it in, so the 20 is expected there below.
    park::PremiumAccountDurationBonus cooldown;
    cooldown.DurationPercent = 20;
    cooldown.Icon = "icon_cooldown";
    cooldown.Description = "+20% cooldown";
    // Position decides the row type here: the duration bonus is the second argument and the
    // cooldown the third, so the same bonus passed in the other slot would describe something
    // else.
    const auto rows = PremiumBreedingBonusRows({twins}, std::nullopt, cooldown);
    ASSERT_EQ(rows.size(), 2u) << "an absent duration bonus is skipped";
    EXPECT_EQ(rows[0].Type, BreedingBonusType::PremiumAccountBreedingBonus);
    EXPECT_EQ(rows[0].Source, park::PremiumBreedingBonusType::Twins);
    EXPECT_EQ(rows[0].ChancePercent, 15);
    EXPECT_EQ(rows[1].Type, BreedingBonusType::PremiumAccountDurationBonusBreedingCooldown);
    EXPECT_EQ(rows[1].ChancePercent, 20);
    EXPECT_EQ(rows[0].Icon, "icon_twins") << "each row shows its bonus's own icon and text";
    EXPECT_EQ(rows[0].Description, "+15% twins");
    EXPECT_EQ(rows[1].Icon, "icon_cooldown");
    EXPECT_EQ(rows[1].Description, "+20% cooldown");
}

// Texts of the row keys, with the tokens they carry.
struct RowTexts : kernel::ILoca {
    // The two bonus texts carry $chance$ and $park$ tokens that the row must replace. The park's
    // name needs a second lookup, with "_name" appended to the park id.
    std::string Get(std::string_view key) const override {
        if (key == "bonus_breeding_event_triplets") {
            return "+$chance$% triplets in the event";
        }
        if (key == "bonus_breeding_park") {
            return "+$chance$% in $park$";
        }
        if (key == "park_jurassic_name") {
            return "Jurassic Park";
        }
        // Unknown keys are echoed, so a row that asks for the wrong key shows that key in the
        // failed comparison.
        return std::string(key);
    }
};

// Event and park rows build their icon and text and ignore the row's own, while premium rows
// always keep their own text. Among premium rows, Twins borrows the event icon, Park uses a
// general one and Enclosure keeps its own. For the two duration types the source has no effect:
// Twins there still yields "own_icon".
TEST(BreedingBonusRowsTest, EachKindOfRowDrawsItsOwnIconBackgroundAndText) {
    using Type = BreedingBonusType;
    using Source = park::PremiumBreedingBonusType;
    struct Case {
        const char* name;
        Type type;
        Source source;
        const char* icon;
        const char* background;
        const char* description;
    };
    const Case cases[] = {
        {"event triplets", Type::Event, Source::Triplets, "icon_event_breeding_triplets", "btn_events_s",
         "+7% triplets in the event"},
        {"park", Type::Park, Source::Park, "icon_park_jurassic", "btn_events_s", "+7% in Jurassic Park"},
        {"premium twins take the event's icon", Type::PremiumAccountBreedingBonus, Source::Twins,
         "icon_event_breeding_twins", "btn_events_breeding_yellow_n", "own text"},
        {"premium enclosure keeps its own icon", Type::PremiumAccountBreedingBonus, Source::Enclosure,
         "own_icon", "btn_events_breeding_yellow_n", "own text"},
        {"premium park source", Type::PremiumAccountBreedingBonus, Source::Park, "icon_breeding",
         "btn_events_breeding_yellow_n", "own text"},
        {"breeding duration", Type::PremiumAccountDurationBonusBreeding, Source::Twins, "own_icon",
         "btn_events_breeding_yellow_n", "own text"},
        {"cooldown", Type::PremiumAccountDurationBonusBreedingCooldown, Source::Enclosure, "own_icon",
         "btn_events_breeding_yellow_n", "own text"},
    };
    const RowTexts texts;
    for (const Case& c : cases) {
        // The 7 is what replaces $chance$ in the expected texts; no expected value contains
        // "grass".
        BreedingBonusViewmodelData row(c.type, c.source, 7, "grass");
        // Own icon and text are set on every row, even where they should be ignored, so using them
        // by mistake shows up as "own_icon" or "own text".
        row.Icon = "own_icon";
        row.Description = "own text";
        EXPECT_EQ(row.GetIcon("park_jurassic"), c.icon) << c.name;
        EXPECT_EQ(row.GetBackground(), c.background) << c.name;
        EXPECT_EQ(row.GetDescription(&texts, "park_jurassic"), c.description) << c.name;
    }
}

// The premium account's manager, counting requests for its main window.
struct PremiumWindows : ui::IPremiumAccountManager {
    const ui::IPremiumAccount* GetPremiumAccount() const override { return nullptr; }
    bool IsFeatureUnlocked() const override { return true; }
    bool IsAccountEnabled() const override { return true; }
    void SetQuestTimeStamp() override {}
    // A reference cannot be null, so there is nothing harmless to return; throwing makes an
    // unexpected use fail the test loudly.
    ui::IPremiumAccountLevelManager& GetLevelManager() override { throw std::logic_error("unused"); }
    void ShowMainWindow() override { ++shown; }
    int shown = 0;
};

// The bonus popup's premium button closes it and opens the premium account's main window.
TEST(BreedingBonusPopupTest, ThePremiumButtonClosesThePopupAndOpensThePremiumAccountWindow) {
    ui::testing::PopupRig rig;
    PremiumWindows premium;
    rig.locator.Provide<ui::IPremiumAccountManager>(&premium);
    // The registered name has to match the "class" entry in the template, and the keys under
    // "fields" are the popup's members, tied to child objects by name.
    platform::RegisterComponent<BreedingBonusNotification>(rig.graph.Components(),
                                                           "BreedingBonusNotification");
    rig.AddTemplate("BreedingBonusNotification",
                    R"({"active": false, "components": [{"class": "BreedingBonusNotification",
        "fields": {"_btnPrefab": "PopupButton", "_buttonsContainer": "Buttons",
          "_titel": {"object": "Title", "class": "TextLabel"},
          "_description": {"object": "Description", "class": "TextLabel"},
          "_closeButton": {"object": "Close", "class": "Button"}, "_premiumAccountButton": "Premium"}}],
        "children": [{"name": "Title", "components": [{"class": "TextLabel"}]},
                     {"name": "Description", "components": [{"class": "TextLabel"}]},
                     {"name": "Close", "components": [{"class": "Button"}]}, {"name": "Buttons"},
                     {"name": "Premium"}]})");
    // The popup is opened under the id "BreedingBonus", while the config names the template. View
    // and Open use the id. The plain notification data brings no bonus rows, which is the
    // situation the button check needs.
    rig.Show("BreedingBonus", std::make_shared<kernel::StandardNotificationData>(
                                  kernel::NotificationConfig("BreedingBonusNotification", {}),
                                  "breeding_bonus_notification_title", "", true, "",
                                  kernel::PopupPriority::PRIORITY_STANDARD, false));
    auto* popup = dynamic_cast<BreedingBonusNotification*>(rig.View("BreedingBonus"));
    // The cast gives null if the view is of another class, so the test stops here before
    // dereferencing it.
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(rig.Open(), "BreedingBonus");
    EXPECT_TRUE(popup->_premiumAccountButton->ActiveSelf()) << "no active bonus: the first page offers more";

    // The handler is called directly instead of through a simulated click. Time is then advanced
    // by a second before the checks, so that closing can finish; an empty string from Open means
    // no popup is left.
    popup->OnPremiumAccountButton();
    rig.Advance(1.0f);
    EXPECT_EQ(premium.shown, 1);
    EXPECT_EQ(rig.Open(), "");
}

// The card popup with its frame, DNA mark and ice block.
struct RarityRig : ui::testing::PopupRig {
    // Image and Frame have Image components because their sprites are read, whereas Dna and Frozen
    // are bare objects that are only switched on or off.
    RarityRig() {
        platform::RegisterComponent<RarityNotification>(graph.Components(), "RarityNotification");
        AddTemplate("RarityNotification", R"({"active": false, "components": [{"class": "RarityNotification",
            "fields": {"_btnPrefab": "PopupButton", "_buttonsContainer": "Buttons",
              "_titel": {"object": "Title", "class": "TextLabel"},
              "_description": {"object": "Description", "class": "TextLabel"},
              "_closeButton": {"object": "Close", "class": "Button"},
              "_image": {"object": "Image", "class": "Image"},
              "_rarityFrame": {"object": "Frame", "class": "Image"}, "_dnaIcon": "Dna", "_frozenImage": "Frozen"}}],
            "children": [{"name": "Title", "components": [{"class": "TextLabel"}]},
                         {"name": "Description", "components": [{"class": "TextLabel"}]},
                         {"name": "Close", "components": [{"class": "Button"}]}, {"name": "Buttons"},
                         {"name": "Image", "components": [{"class": "Image"}]},
                         {"name": "Frame", "components": [{"class": "Image"}]},
                         {"name": "Dna"}, {"name": "Frozen"}]})");
    }
    // The product goes in by address, so the caller has to keep it alive while the card uses it.
    // The returned card is the rig's own view and must not be used after the rig is gone.
    RarityNotification& ShowCard(const VOProduct& product, bool frozen) {
        Show("Rarity", std::make_shared<RarityNotificationData>(
                           kernel::NotificationConfig(RarityNotificationData::PopupType, {}),
                           "booster_popup_bonus_title", "booster_popup_bonus_text", &product, frozen));
        return *dynamic_cast<RarityNotification*>(View("Rarity"));
    }
};

TEST(RarityPopupTest, TheCardShowsTheRarityFrameTheDnaMarkAndTheIceBlock) {
    struct Case {
        const char* name;
        ProductRarity rarity;
        bool dna;
        bool frozen;
        const char* frame;
    };
    // The frame's name ends in the rarity in lower case, and None has a frame of its own instead
    // of an empty one. The DNA mark and the ice block are each seen both on and off.
    const Case cases[] = {
        {"a legendary DNA part", ProductRarity::Legendary, true, false, "cardimage_parts_bg_legendary"},
        {"a frozen common animal", ProductRarity::Common, false, true, "cardimage_parts_bg_common"},
        {"no rarity", ProductRarity::None, false, false, "cardimage_parts_bg_none"},
    };
    for (const Case& c : cases) {
        // A fresh rig per case keeps a sprite or active flag left by the previous card from
        // satisfying the next check.
        RarityRig rig;
        VOProduct product;
        product.Skin("skin_card");
        product.Rarity(c.rarity);
        if (c.dna) {
            // An empty ConvertibleInfo is enough: the mark depends on the data being present, not
            // on what it holds.
            product.ConvertibleData(ConvertibleInfo{});
        }
        RarityNotification& card = rig.ShowCard(product, c.frozen);
        EXPECT_EQ(card._rarityFrame->Sprite(), c.frame) << c.name;
        EXPECT_EQ(card._image->Sprite(), "skin_card") << c.name;
        // The right sprite alone does not prove the picture is visible, so the object that owns it
        // must be active too.
        EXPECT_TRUE(card._image->Owner().ActiveSelf()) << c.name;
        EXPECT_EQ(card._dnaIcon->ActiveSelf(), c.dna) << c.name;
        EXPECT_EQ(card._frozenImage->ActiveSelf(), c.frozen) << c.name;
    }
}

// Variants win outright: with both lists filled, "animal_trex" does not appear at all. Either way
// "product_" is put before the id, and the species keep the order they were given in.
TEST(BreedingEventVariantsPopupTest, CardsAreTheVariantsWhenGivenElseTheSpecies) {
    park::AnimalVariant blue;
    // Only VariantId is set, so the card's product id can come from nothing else in the variant.
    blue.VariantId = "animal_stego_blue";
    const BreedingEventVariantsNotificationData variants("t", {blue}, {"animal_trex"});
    EXPECT_EQ(BreedingEventProductIds(variants), std::vector<std::string>{"product_animal_stego_blue"});
    const BreedingEventVariantsNotificationData species("t", {}, {"animal_trex", "animal_stego"});
    EXPECT_EQ(BreedingEventProductIds(species),
              (std::vector<std::string>{"product_animal_trex", "product_animal_stego"}));
}

} // namespace
} // namespace mirelon::features
