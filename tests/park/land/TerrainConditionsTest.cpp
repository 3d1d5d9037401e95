/*
 * Tests two park tasks that count terrain: one follows a statistic of edited terrain, the other
 * the number of terrain kinds in the player's own park. The first reads a fake statistics source
 * and recounts on statistic messages. The second reads a terrain manager set up by TerrainMap and
 * recounts when a park message or the payment of a terrain command arrives on the bus. The tests
 * change the data first and publish second, so the count in between shows which message caused a
 * recount. The last test checks the task texts.
 */
#include "park/land/TerrainConditions.h"

#include "content/localisation/ILocalization.h"
#include "park/land/ChangeTerrainCommand.h"
#include "park/land/TerrainFixture.h"
#include "park/records/ParkType.h"
#include "park/spawning/ParkMessages.h"
#include "platform/codec/Codec.h"
#include "server/account/IStatistics.h"
#include "server/account/StatisticsMessages.h"
#include "server/wallet/PaymentSuccessMessage.h"
#include "support/RecordedStatistics.h"
#include "world/seams/IParkInstanceView.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace mirelon::park {
namespace {

using json = nlohmann::json;

std::string Base64(const std::vector<std::uint8_t>& bytes) {
    return platform::codec::Base64Encode(std::string(bytes.begin(), bytes.end()));
}
// One rectangle of w x h map cells at map (x, y).
std::string Rect(std::uint8_t x, std::uint8_t y, std::uint8_t w, std::uint8_t h) {
    // The bytes are a leading 0, the number of rectangles in four bytes, low byte first, then x
    // and y in two bytes each and w and h in one each. The high bytes of x and y are fixed at 0,
    // so the corner stays below 256.
    return Base64({0, 1, 0, 0, 0, x, 0, y, 0, w, h});
}

using FakeStats = mirelon::testing::RecordedStatistics;

// Plays the view of the current park; a test clears own to act as a visitor in a friend's park.
class Instances : public world::IParkInstanceView {
public:
    bool IsOwn() const override { return own; }
    world::IEntityManager* CurrentEntityManager() const override { return nullptr; }
    bool own = true;
};

TEST(TerrainEditedConditionTest, CountsTheStatisticOfAllKindsOrOfOneKind) {
    struct Case {
        json record;
        const char* field;
        std::int32_t progress;
        const char* icon;
        const char* additionalIcon;
    };
    const std::vector<Case> cases = {
        {json::object(), "type_terrain_edited", 7, "icon_terrain_editor", ""},
        {{{"terrain_template_id", ""}}, "type_terrain_edited", 7, "icon_terrain_editor", ""},
        {{{"terrain_template_id", "terrain_water"}},
         "terrain_water_terrain_edited",
         2,
         "icon_terrain_water",
         "icon_terrain_editor"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        kernel::MessageBus bus;
        kernel::MessageSender sender{&bus};
        FakeStats stats;
        // 7.9 is expected to count as 7: the fraction is dropped, not rounded.
        stats.stats = {{"type_terrain_edited", 7.9f}, {"terrain_water_terrain_edited", 2}};
        auto condition = platform::json::Read<TerrainEditedCondition>(c.record);
        condition.Init(bus, stats);
        EXPECT_EQ(condition.StatisticField(), c.field);
        EXPECT_EQ(condition.Progress(), c.progress);
        EXPECT_EQ(condition.GetIcon(), c.icon);
        EXPECT_EQ(condition.GetAdditionalIcon(), c.additionalIcon);

        // Only the condition's own statistic recounts it.
        stats.stats = {{"type_terrain_edited", 20}, {"terrain_water_terrain_edited", 20}};
        // The stored values are already 20 here, so a recount would show. The sand statistic is
        // ignored even by the condition that counts all kinds, because that one follows
        // type_terrain_edited.
        bus.Publish(server::StatisticChangedMessage(sender, "terrain_sand_terrain_edited", 1, 0));
        EXPECT_EQ(condition.Progress(), c.progress);
        bus.Publish(server::StatisticChangedMessage(sender, c.field, 20, 0));
        EXPECT_EQ(condition.Progress(), 20);
        condition.DeInit();
        // The values are emptied and the condition's own statistic is published, so a subscription
        // that survived DeInit would move the progress off 20.
        stats.stats = {};
        bus.Publish(server::StatisticChangedMessage(sender, c.field, 0, 20));
        EXPECT_EQ(condition.Progress(), 20);
    }
}

// TerrainMap is a base class, so its bus and terrain exist before condition is built and are still
// there when it is destroyed.
class TerrainInParkTest : public ::testing::Test, protected testing::TerrainMap {
protected:
    void Start() { condition.Init(bus, instances, terrain); }
    // Tells the condition about the park that SetPark put in place, so it has to come after
    // SetPark.
    void Loaded() { bus.Publish(ParkMessage(sender, park)); }
    Instances instances;
    TerrainInParkCondition condition;
    kernel::MessageSender sender{this};
};

TEST_F(TerrainInParkTest, CountsTheKindsOfTheOwnParkWithTheBase) {
    SetPark();
    Start();
    // A park without terrain entries still has one kind, the base that fills the map.
    EXPECT_EQ(condition.Progress(), 1);

    SetPark({{"terrain_water", Rect(30, 30, 2, 2)}, {"terrain_sand", Rect(40, 40, 4, 2)}});
    Loaded();
    EXPECT_EQ(condition.Progress(), 3);
}

TEST_F(TerrainInParkTest, AFriendsParkLeavesTheCountAlone) {
    SetPark({{"terrain_water", Rect(30, 30, 2, 2)}});
    Start();
    ASSERT_EQ(condition.Progress(), 2);

    instances.own = false;
    SetPark({{"terrain_water", Rect(30, 30, 2, 2)},
             {"terrain_sand", Rect(40, 40, 4, 2)},
             {"terrain_rock", Rect(50, 50, 2, 2)}});
    Loaded();
    // Three entries and the base would make 4, so the 2 shows that the message was ignored.
    EXPECT_EQ(condition.Progress(), 2);
}

TEST_F(TerrainInParkTest, APaidTerrainEditRecountsAndOtherPaymentsDoNot) {
    SetPark();
    Start();
    terrain.SetTerrainAt(10, 30, terrain.GetTemplate("terrain_rock"));
    // The count of kinds is taken when the edit is serialised for sending.
    terrain.GetSerializedTerrainData();

    ChangeTerrainCommand other(terrain, nullptr, {}, 0, {});
    // The terrain manager already counts the rock by now; the count stays at 1 because this
    // payment carries no terrain command.
    bus.Publish(server::PaymentSuccessMessageOf<server::IPaymentRequest*>(sender, nullptr));
    EXPECT_EQ(condition.Progress(), 1);
    // Despite its name, other is the terrain command that triggers the recount: grass and rock
    // make 2.
    bus.Publish(server::PaymentSuccessMessage(sender, &other));
    EXPECT_EQ(condition.Progress(), 2);
}

TEST(TerrainInParkConditionTest, TextsNameTheTarget) {
    TerrainInParkCondition condition;
    condition.Target(4);
    // Returns keys in place of texts and appends each token as name=value, so an expected string
    // shows both the key that was asked for and what was filled in.
    struct Texts : public content::ILocalization {
        const std::vector<std::pair<content::LanguageId, std::string>>& AvailableLanguages() const override {
            return languages;
        }
        std::string GetString(std::string_view key) const override { return std::string(key); }
        void GetStringLazyInit(std::unique_ptr<content::ITranslationPropertyReference>) override {}
        std::optional<content::TokenDictionary>
        ConvertParamsToDict(const std::vector<std::string>&) const override {
            return std::nullopt;
        }
        std::string
        GetStringWithReplaceableKeys(std::string_view key,
                                     const std::optional<content::TokenDictionary>& t) const override {
            std::string text(key);
            for (const auto& [token, value] : t.value_or(content::TokenDictionary{})) {
                text += " " + token + "=" + value;
            }
            return text;
        }
        std::string GetReplaceableKey(std::string_view, std::string_view) const override { return {}; }
        bool HasKey(std::string_view) const override { return true; }
        std::vector<std::pair<content::LanguageId, std::string>> languages;
    } texts;
    EXPECT_EQ(condition.GetTaskText(texts), "task_terrain_in_park_text amount=4");
    auto edited = platform::json::Read<TerrainEditedCondition>(json{{"terrain_template_id", "terrain_sand"}});
    // The token holds the terrain's name key, which is its id with _name appended.
    EXPECT_EQ(edited.GetTaskText(texts), "terrain_type_edited_condition_text terrain=terrain_sand_name");
    EXPECT_EQ(TerrainEditedCondition().GetTaskText(texts), "terrain_edited_condition_text");
}

} // namespace
} // namespace mirelon::park
