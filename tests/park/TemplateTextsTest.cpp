#include "content/localisation/ILocalization.h"
#include "park/records/VOParkObjectTemplate.h"
#include "park/records/VOParkTemplate.h"
#include "platform/json/Reader.h"
#include "support/FakeServiceLocator.h"

#include <gtest/gtest.h>
#include <map>
#include <string>

namespace mirelon::park {
namespace {

// A text table whose language a test switches by replacing its texts.
class SwitchableTexts : public content::ILocalization {
public:
    std::map<std::string, std::string, std::less<>> texts;

    const std::vector<std::pair<content::LanguageId, std::string>>& AvailableLanguages() const override {
        return _languages;
    }
    std::string GetString(std::string_view key) const override {
        const auto it = texts.find(key);
        return it != texts.end() ? it->second : std::string(key);
    }
    void GetStringLazyInit(std::unique_ptr<content::ITranslationPropertyReference>) override {}
    std::optional<content::TokenDictionary>
    ConvertParamsToDict(const std::vector<std::string>&) const override {
        return std::nullopt;
    }
    std::string GetStringWithReplaceableKeys(std::string_view key,
                                             const std::optional<content::TokenDictionary>&) const override {
        return GetString(key);
    }
    std::string GetReplaceableKey(std::string_view, std::string_view) const override { return {}; }
    bool HasKey(std::string_view key) const override { return texts.find(key) != texts.end(); }

private:
    std::vector<std::pair<content::LanguageId, std::string>> _languages;
};

class TemplateTexts : public ::testing::Test {
protected:
    void SetUp() override { locator.Provide<content::ILocalization>(&texts); }
    testing::FakeServiceLocator locator;
    SwitchableTexts texts;
};

TEST_F(TemplateTexts, StageTextsAreKeptFromTheirFirstUse) {
    const auto stage = platform::json::ReadText<VOUpgradeTemplate>(R"({"Id": "store_stage_2"})");
    texts.texts = {{"store_stage_2_name", "Bigger till"}, {"store_stage_2_description", "Holds more"}};
    EXPECT_EQ(stage.Translation(), "Bigger till");
    EXPECT_EQ(stage.DescriptionTranslation(), "Holds more");
    texts.texts = {{"store_stage_2_name", "Größere Kasse"}, {"store_stage_2_description", "Fasst mehr"}};
    EXPECT_EQ(stage.Translation(), "Bigger till");
    EXPECT_EQ(stage.DescriptionTranslation(), "Holds more");
}

TEST_F(TemplateTexts, ParkNameIsLookedUpOnEveryCallAndFallsBackToTheKey) {
    const auto park = platform::json::ReadText<VOParkTemplate>(R"({"_id": {"$oid": "park_jurassic"}})");
    EXPECT_EQ(park.LocalizedName(), "park_jurassic_name");
    texts.texts = {{"park_jurassic_name", "Jurassic Valley"}};
    EXPECT_EQ(park.LocalizedName(), "Jurassic Valley");
}

} // namespace
} // namespace mirelon::park
