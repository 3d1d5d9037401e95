/*
 * Tests the popularity popup and the grouping of visitor wishes behind its rows. The fixture gives
 * a visitor manager a pool of wishes, Hold ties some of them to living guests, and Show opens the
 * popup on the current popularity record. Wishes with a living holder become rows, one per kind,
 * largest group first. Clicking a row's shop button sends messages over the bus, which the fixture
 * writes down in order. A test must set the level and hold its wishes before Show, because the
 * popup reads them as it is filled.
 */
#include "features/visitors/PopularityPopups.h"

#include "features/products/ShopWindowAction.h"
#include "features/visitors/VisitorManager.h"
#include "kernel/messages/Navigate.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/messages/StandardNotificationData.h"
#include "park/popularity/IPopularityManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "ui/testing/UiRig.h"
#include "world/entities/GameEntity.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace mirelon::features {
namespace {

// Holds the record the popup shows; nothing else is asked of it.
class Popularity : public park::IPopularityManager {
public:
    park::VOPopularityLevel GetPopularityLevelForValue(std::int64_t) const override { return {}; }
    std::int64_t GetPopularityForLevel(std::int32_t) const override { return 0; }
    std::int64_t GetTotalPopularityForInstance(const world::IEntityManager&, bool) const override {
        return 0;
    }
    std::int32_t GetPopularityForEnclosure(const world::IEnclosureContainerModule&, bool) const override {
        return 0;
    }
    std::int32_t GetPopularity(const park::ParkObjectDataProvider&, bool) const override { return 0; }
    void AddPopularityOfEntity(world::GameEntity&) override {}
    void RemovePopularityForEntity(world::GameEntity&) override {}
    void SetNewPopularity() override {}
    // Hands out the address of the stub's own record, so a test can change the level before
    // opening the popup and can check that a row points at this very object.
    const park::VOPopularityLevel* PopularityLevel() const override { return &level; }
    park::VOPopularityLevel level;
};

TEST(PopularityPopupsTest, WishesGroupByKindLargestFirstAndTiesInFirstSeenOrder) {
    const VisitorWishTemplate animals(VisitorWishType::Animals, {}, 0.5f);
    const VisitorWishTemplate stores(VisitorWishType::Stores, {}, 0.2f);
    const VisitorWishTemplate toilets(VisitorWishType::Toilets, {}, 0.5f);
    auto wish = [](const VisitorWishTemplate& t) { return std::make_shared<VisitorWish>(t); };
    struct Case {
        const char* what;
        std::vector<const VisitorWishTemplate*> wishes;
        std::vector<std::pair<VisitorWishType, std::size_t>> groups;
    };
    // In the second case both kinds have two wishes, and Stores leads because it was seen first.
    // In the third, Toilets is seen first but has one wish against two for Animals and three for
    // Stores, so size outranks order of appearance.
    const std::vector<Case> cases = {
        {"none", {}, {}},
        {"a tie keeps the first seen first",
         {&stores, &animals, &animals, &stores},
         {{VisitorWishType::Stores, 2}, {VisitorWishType::Animals, 2}}},
        {"the largest first, then the tie in order",
         {&toilets, &animals, &stores, &stores, &animals, &stores},
         {{VisitorWishType::Stores, 3}, {VisitorWishType::Animals, 2}, {VisitorWishType::Toilets, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::shared_ptr<VisitorWish>> held;
        for (const VisitorWishTemplate* t : c.wishes) {
            held.push_back(wish(*t));
        }
        std::vector<std::pair<VisitorWishType, std::size_t>> seen;
        for (const VisitorWishGroup& group : GroupWishesByKind(held)) {
            // Group sizes alone would not reveal a wish filed under the wrong kind, so each member
            // is compared with the first one, whose template also names the group below.
            for (const auto& member : group) {
                EXPECT_EQ(member->Template, group.front()->Template) << "one kind per group";
            }
            seen.emplace_back(group.front()->Template->WishType, group.size());
        }
        EXPECT_EQ(seen, c.groups);
    }
}

// The popup made from its shipped template, as the popup manager makes it, over a visitor manager
// whose pool holds four wishes of each kind for 64 visitors.
struct PopularityPopupTest : ::testing::Test, ui::testing::UiRig {
    PopularityPopupTest() {
        graph.SetTemplateFolder(std::string(MIRELON_DATA_DIR) + "/ui");
        RegisterPopularityPopupViews(graph.Components());
        locator.Provide<VisitorManager>(&visitors);
        locator.Provide<park::IPopularityManager>(&popularity);
        // The cap comes before the refresh because the number of wishes in the pool depends on it.
        visitors.CurrentMaxVisitorCount(64);
        visitors.RefreshVisitorWishes();
        // The tokens are stored in the fixture so that the subscriptions last through the test. As
        // the last member, the token list is also destroyed before the sent list that the handlers
        // write to.
        tokens.push_back(bus.Subscribe<kernel::Navigate>([this](const kernel::Navigate& m) {
            // The suffix is added just for a shop action that asks for categories, so one string
            // shows both the target window and the typed action that came with it.
            const auto* action = dynamic_cast<const ShopWindowAction*>(m.TypedWindowAction.get());
            sent.push_back(m.WindowType +
                           (action != nullptr && action->UseCategories ? " by categories" : ""));
        }));
        tokens.push_back(bus.Subscribe<kernel::CloseCurrentPopupMessage>(
            [this](const kernel::CloseCurrentPopupMessage&) { sent.push_back("close popup"); }));
    }

    // Hands the first free wishes of the kind to new visitors.
    void Hold(VisitorWishType type, int count) {
        // Wishes refer to their visitor weakly, and the guests list is what keeps the new visitors
        // alive. A wish whose visitor is alive is passed over, so repeated calls take further
        // wishes. If fewer than count are free, the loop simply ends with fewer held.
        for (const auto& wish : visitors.WishPool().Wishes()) {
            if (count > 0 && wish->Template->WishType == type && wish->Visitor.expired()) {
                wish->Visitor = guests.emplace_back(world::GameEntity::Create());
                --count;
            }
        }
    }

    PopularityNotification& Show() {
        platform::SceneObject* object = graph.Instantiate("Prefabs/UI/Notifications/PopularityNotification");
        EXPECT_NE(object, nullptr);
        auto* popup = object->GetComponent<PopularityNotification>();
        auto data = std::make_shared<kernel::StandardNotificationData>(
            kernel::NotificationConfig("PopularityNotification", {}), "popularity_notification_header",
            "popularity_notification_max_visitor_reached", true, "", kernel::PopupPriority::PRIORITY_STANDARD,
            false);
        // The data goes in before the popup opens, and one short frame then runs before the caller
        // looks at the result.
        popup->SetData(data);
        popup->Open();
        loop.Step(0.05f);
        return *popup;
    }

    Popularity popularity;
    VisitorManager visitors{bus,
                            kernel::Later<park::IPopularityManager>(),
                            kernel::Later<park::IInstanceManager>(),
                            kernel::Later<kernel::IGameConstants>(),
                            nullptr,
                            kernel::Later<IVisitorBodies>()};
    std::vector<std::shared_ptr<world::GameEntity>> guests;
    std::vector<std::string> sent;
    std::vector<kernel::MessageSubscriptionToken> tokens;
};

TEST_F(PopularityPopupTest, TheTopLevelShowsAFullSliderAndOneRowPerHeldKind) {
    // The four values are the level, the popularity reached, the lower bound of the level and the
    // bound of the next one. The 0 at the end marks the top level, and it comes back as the
    // slider's MaxValue.
    popularity.level = {40, 900, 800, 0};
    Hold(VisitorWishType::Animals, 1);
    Hold(VisitorWishType::Stores, 3);
    Hold(VisitorWishType::Toilets, 1);
    PopularityNotification& popup = Show();

    ASSERT_NE(popup._slider, nullptr);
    EXPECT_EQ(popup._slider->MinValue(), 800.0f);
    EXPECT_EQ(popup._slider->MaxValue(), 0.0f) << "no next level";
    EXPECT_EQ(popup._levelLabel->Text(), "40");
    EXPECT_EQ(popup._advisorImage->Sprite(), PopularityNotification::AdvisorSprite);
    // Five held wishes of three kinds make three rows: Stores with 3, then Animals and Toilets
    // with 1 each, their tie settled by pool order.
    ASSERT_EQ(popup.Rows().size(), 3u);
    const VisitorWishViewModel& first = *popup.Rows()[0];
    EXPECT_EQ(first._labelAmount->Text(), "3");
    EXPECT_EQ(first._labelWish->Text(), "visitor_wish_type_Stores_name");
    EXPECT_EQ(first._icon->Sprite(), VisitorWishIcon(VisitorWishType::Stores));
    EXPECT_EQ(first.PopularityInfo, &popularity.level);
    EXPECT_EQ(popup.Rows()[1]->_labelWish->Text(), "visitor_wish_type_Animals_name")
        << "animals and toilets tie; animals come first in the pool";

    ASSERT_NE(first._shopButton, nullptr);
    first._shopButton->OnClick().Invoke();
    // The order matters here as well as the content: the shop request goes out first and the popup
    // closes after it.
    EXPECT_EQ(sent, (std::vector<std::string>{"ShopWindow by categories", "close popup"}));
}

TEST_F(PopularityPopupTest, ReopenedWithoutWishesTheListIsEmpty) {
    popularity.level = {10, 150, 100, 200};
    Hold(VisitorWishType::Decorations, 2);
    PopularityNotification& popup = Show();
    EXPECT_EQ(popup.Rows().size(), 1u);
    EXPECT_EQ(popup._slider->Value(), 150.0f);
    EXPECT_EQ(popup._slider->MaxValue(), 200.0f);

    // Dropping the guests expires the weak links in the wishes, so the two Decorations wishes
    // count as free again without any call to the visitor manager.
    guests.clear(); // the visitors holding them are gone
    popup.SetData(popup.GetData());
    // The row list is already empty when SetData returns, but the children of the scene object are
    // counted after one more frame step.
    EXPECT_TRUE(popup.Rows().empty());
    loop.Step(0.05f);
    EXPECT_EQ(popup._wishList->ChildCount(), 0u) << "the old rows went";
}

} // namespace
} // namespace mirelon::features
