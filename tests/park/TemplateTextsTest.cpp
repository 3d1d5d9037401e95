/*
 * Checks two ways of translating templates read from JSON by swapping the text table between
 * calls: an upgrade stage keeps the texts it found first, while a park template looks its name up
 * anew.
 */
#include "park/records/ParkType.h"
#include "park/records/VOParkObjectTemplate.h"
#include "park/records/VOParkTemplate.h"
#include "platform/json/Reader.h"
#include "support/FakeServiceLocator.h"
#include "support/TableTexts.h"

#include <gtest/gtest.h>
#include <string>

namespace mirelon::park {
namespace {

class TemplateTexts : public ::testing::Test {
protected:
    void SetUp() override { locator.Provide<content::ILocalization>(&texts); }
    testing::FakeServiceLocator locator;
    testing::TableTexts texts;
};

TEST_F(TemplateTexts, StageTextsAreKeptFromTheirFirstUse) {
    const auto stage = platform::json::ReadText<VOUpgradeTemplate>(R"({"Id": "store_stage_2"})");
    texts.texts = {{"store_stage_2_name", "Bigger till"}, {"store_stage_2_description", "Holds more"}};
    EXPECT_EQ(stage.Translation(), "Bigger till");
    EXPECT_EQ(stage.DescriptionTranslation(), "Holds more");
    // After the table changes, the stage must still return the first texts, which proves they are
    // stored and not looked up again.
    texts.texts = {{"store_stage_2_name", "Größere Kasse"}, {"store_stage_2_description", "Fasst mehr"}};
    EXPECT_EQ(stage.Translation(), "Bigger till");
    EXPECT_EQ(stage.DescriptionTranslation(), "Holds more");
}

TEST_F(TemplateTexts, ParkNameIsLookedUpOnEveryCallAndFallsBackToTheKey) {
    const auto park = platform::json::ReadText<VOParkTemplate>(R"({"_id": {"$oid": "park_jurassic"}})");
    // The table is still empty, so the key itself is returned. That fallback must not be
    // remembered, or the text added next would never appear.
    EXPECT_EQ(park.LocalizedName(), "park_jurassic_name");
    texts.texts = {{"park_jurassic_name", "Jurassic Valley"}};
    EXPECT_EQ(park.LocalizedName(), "Jurassic Valley");
}

} // namespace
} // namespace mirelon::park
