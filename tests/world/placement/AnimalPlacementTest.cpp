/*
 * Checks the rules for placing an animal in a park: whether placement may start, which cells
 * accept the animal, what a commit stores and when the player is asked first. AnimalRules puts one
 * zebra with an AnimalPlaceableModule into a small park and gives the module a services object
 * whose answers the tests set. The module's reactions come back as popups, focus moves, reopen
 * requests and started placements, recorded by bus handlers and that object. SetUp rebuilds park,
 * zebra and records, so the table test can call it before each row. The purchase limit is checked
 * apart, on plain offer values.
 */
#include "PlacementFixture.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/messages/StandardNotificationData.h"
#include "kernel/messages/WindowMessages.h"
#include "world/factories/placement/AnimalPlaceableModule.h"
#include "world/factories/placement/PlacementMessages.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace mirelon::world {
namespace {

using namespace placement_fixtures;

// The tests write the public fields and the module reads them on its next call, so a value changed
// after SetUp still takes effect. What the module sends back is kept in askedType, which is
// mutable because the lookup is const, and in started.
class FakeAnimalServices : public IAnimalPlacementServices {
public:
    std::optional<EnclosureOffer> FindEnclosureOffer(std::string_view type) const override {
        askedType = std::string(type);
        return offer;
    }
    std::int32_t PlayerLevel() const override { return level; }
    void StartEnclosurePlacement(const EnclosureOffer& placing) override { started.push_back(placing); }
    float CameraZoom() const override { return zoom; }
    Vector3 CameraFocusPoint() const override { return focus; }
    std::optional<Vector3> ScenePosition(const GameEntity& entity) const override {
        const auto found = positions.find(&entity);
        return found != positions.end() ? std::optional<Vector3>(found->second) : std::nullopt;
    }

    std::optional<EnclosureOffer> offer;
    std::int32_t level = 10;
    float zoom = 0.25f;
    Vector3 focus;
    std::map<const GameEntity*, Vector3> positions;
    std::vector<EnclosureOffer> started;
    mutable std::string askedType;
};

struct Popup : kernel::INotification {
    void Close() override { ++closed; }
    int closed = 0;
};

class AnimalRules : public ::testing::Test {
protected:
    // Called by the test framework before a test, and again by the table test before each row. The
    // services object is assigned over, not replaced, so its address stays the same and the test
    // and the new module share it. The records must be cleared too, because the tests compare
    // exact counts.
    void SetUp() override {
        parkHolder = std::make_unique<SmallPark>(bus);
        services = FakeAnimalServices();
        popups.clear();
        focused.clear();
        reopened = 0;
        zebra = park().make.Animal(At(100, 100));
        zebraData = std::make_shared<FakeAnimalData>("an2", "zebra", "savanna");
        zebra->AddModule(zebraData);
        module = std::make_shared<AnimalPlaceableModule>(*zebra, park().Context(), services);
        zebra->AddModule(module);
        park().own.AddEntity(zebra, false);
        // Assigning a new token has to end the subscription of the token it replaces: with two
        // handlers alive, one popup would be recorded twice and the checks for a size of 1 would
        // fail after a second SetUp.
        popupToken = bus.Subscribe<kernel::ShowPopupMessage>([this](const kernel::ShowPopupMessage& message) {
            popups.push_back(std::dynamic_pointer_cast<kernel::StandardNotificationData>(message.Data()));
        });
        focusToken = bus.Subscribe<FocusTransformMessage>(
            [this](const FocusTransformMessage& message) { focused.push_back(message); });
        reopenToken = bus.Subscribe<kernel::ReopenWindowMessage>(
            [this](const kernel::ReopenWindowMessage&) { ++reopened; });
    }

    // Builds an offer whose allowance at level 10 is 1 + (10 - 5) / 5 = 2, below the cap of 3. In
    // the stack the first number is what lies in the warehouse and the second what was bought
    // already; an offer without a stack can still be bought.
    static EnclosureOffer Offer(std::optional<EnclosureOfferStack> stack) {
        EnclosureOffer offer;
        offer.EnclosureTemplateId = "enc_savanna";
        offer.MinLevel = 5;
        offer.BuyLimitStart = 1;
        offer.BuyLimitIncrease = 5;
        offer.BuyLimitIncreaseAmount = 1;
        offer.BuyLimitMax = 3;
        offer.Stack = stack;
        return offer;
    }

    // Declared first so that it outlives the park and the subscriptions, which are destroyed
    // before it in reverse order of declaration.
    kernel::MessageBus bus;
    std::unique_ptr<SmallPark> parkHolder;
    SmallPark& park() { return *parkHolder; }
    FakeAnimalServices services;
    GameEntityPtr zebra;
    std::shared_ptr<FakeAnimalData> zebraData;
    std::shared_ptr<AnimalPlaceableModule> module;
    std::vector<std::shared_ptr<kernel::StandardNotificationData>> popups;
    std::vector<FocusTransformMessage> focused;
    int reopened = 0;
    kernel::MessageSubscriptionToken popupToken, focusToken, reopenToken;
};

// The allowance grows by one amount for each full increase of levels above the minimum. With start
// 1, increase 5, minimum 5 and level 17, 12 / 5 gives 2 full steps, so 1 + 2 = 3. An increase of 0
// means no growth and must not reach the division. The floor of 1 applies after the sum.
TEST(EnclosureOfferBuyLimit, GrowsWithTheLevelAboveTheMinimumCappedAndNeverBelowOne) {
    struct Case {
        std::int32_t start, increase, amount, max, minLevel, level, allowance;
    };
    const Case cases[] = {
        {1, 5, 1, 3, 5, 17, 3},                            // 1 + 12 / 5 = 3
        {1, 5, 1, 9, 5, 17, 3},   {1, 0, 1, 99, 5, 17, 1}, // increase 0: no growth
        {1, 1, 1, 99, 5, 17, 13}, {0, 5, 1, 3, 5, 5, 1},   // raw 0 becomes 1
        {2, 5, 1, 9, 5, 1, 2},                             // -4 / 5 truncates to 0
        {1, 2, 1, 9, 5, 1, 1},                             // -4 / 2 = -2, raw -1 becomes 1
    };
    for (const Case& c : cases) {
        EnclosureOffer offer;
        offer.BuyLimitStart = c.start;
        offer.BuyLimitIncrease = c.increase;
        offer.BuyLimitIncreaseAmount = c.amount;
        offer.BuyLimitMax = c.max;
        offer.MinLevel = c.minLevel;
        EXPECT_EQ(world::BuyLimit(offer, c.level), c.allowance)
            << c.start << " " << c.increase << " " << c.level;
    }
    EnclosureOffer offer;
    offer.BuyLimitStart = 1;
    offer.BuyLimitMax = 3;
    offer.Stack = EnclosureOfferStack{0, 4, 1};
    // The remaining count is not held at 0: more bought than allowed gives a negative number, so a
    // caller has to test for greater than 0, not for unequal to 0.
    EXPECT_EQ(RemainingBuyCount(offer, 1), -2);
}

// Read together, the rows show how the answers rank. One connected enclosure that can host is
// enough to start. An enclosure still being built gets a focus move and no popup, even when
// another could be bought. Among offers the warehouse comes before the level, and the level before
// the purchase popup. With nothing to offer, the refusal is silent.
TEST_F(AnimalRules, MayStartPlacementDecisions) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        bool mayStart;
        const char* title; // null: no popup
        int priority;
        const char* button;
        int focusMoves;
    };
    const Case cases[] = {
        {"a suiting, connected enclosure that can host",
         [&] { park().enclosure1->AddModule(std::make_shared<FakeEntrance>(true)); }, true, nullptr, 0,
         nullptr, 0},
        {"one connected, one not",
         [&] {
             park().enclosure2->AddModule(std::make_shared<FakeEntrance>(true));
             park().enclosure1->AddModule(std::make_shared<FakeEntrance>(false));
         },
         true, nullptr, 0, nullptr, 0},
        {"all cut off from the entrance", [&] {}, false,
         "T:popup_animal_placement_no_connected_enclosure_title", 0, "T:alert_button_ok", 1},
        {"no enclosure of the type, one in the warehouse",
         [&] {
             zebraData->allowedType = "arctic";
             services.offer = Offer(EnclosureOfferStack{1, 0, 0});
         },
         false, "T:popup_animal_placement_no_enclosure_title", 90, "T:alert_button_yes", 0},
        {"full enclosures, one holds the species, one can be bought",
         [&] {
             // Both containers refuse even with the entrance left out of account, which marks them
             // as full rather than cut off. At level 10 two enclosures may be bought and none has
             // been, so the popup offers a purchase.
             park().container1->canHostIgnoringEntrance = false;
             park().container2->canHostIgnoringEntrance = false;
             services.offer = Offer(std::nullopt);
         },
         false, "T:popup_animal_placement_enclosure_too_small_title", 90, "T:button_buy_enclosure", 0},
        {"level below the enclosure's minimum, none in the warehouse",
         [&] {
             zebraData->allowedType = "arctic";
             services.offer = Offer(EnclosureOfferStack{0, 0, 0});
             services.level = 4;
         },
         false, "T:popup_animal_placement_enclosure_insufficient_level_title", 0, "T:alert_button_ok", 0},
        {"in the warehouse the level does not matter",
         [&] {
             zebraData->allowedType = "arctic";
             services.offer = Offer(EnclosureOfferStack{2, 0, 0});
             services.level = 1;
         },
         false, "T:popup_animal_placement_no_enclosure_title", 90, "T:alert_button_yes", 0},
        {"the only one of the type is being built",
         [&] {
             // Enclosure 2 is full and enclosure 1 could host, so only the one being built is
             // left. The offer could be bought, yet no popup appears: waiting for the building
             // comes before buying.
             park().enclosure1->AddModule(std::make_shared<FakeConstruction>(true));
             park().container2->canHostIgnoringEntrance = false;
             services.offer = Offer(std::nullopt);
         },
         false, nullptr, 0, nullptr, 1},
        {"nothing left to buy and nothing in the warehouse",
         [&] {
             zebraData->allowedType = "arctic";
             services.offer = Offer(EnclosureOfferStack{0, 2, 0}); // allowance 2 at level 10
         },
         false, nullptr, 0, nullptr, 0},
        {"more bought than allowed leaves nothing to buy",
         [&] {
             zebraData->allowedType = "arctic";
             services.offer = Offer(EnclosureOfferStack{0, 5, 1});
         },
         false, nullptr, 0, nullptr, 0},
        {"no enclosure of the type to offer", [&] { zebraData->allowedType = "arctic"; }, false, nullptr, 0,
         nullptr, 0},
    };
    for (const Case& c : cases) {
        SetUp();
        c.arrange();
        EXPECT_EQ(module->MayStartPlacement(), c.mayStart) << c.what;
        EXPECT_EQ(focused.size(), static_cast<std::size_t>(c.focusMoves)) << c.what;
        if (c.title == nullptr) {
            EXPECT_TRUE(popups.empty()) << c.what;
            continue;
        }
        ASSERT_EQ(popups.size(), 1u) << c.what;
        ASSERT_NE(popups[0], nullptr) << c.what;
        EXPECT_EQ(popups[0]->Title, c.title) << c.what;
        EXPECT_EQ(popups[0]->Priority, c.priority) << c.what;
        ASSERT_EQ(popups[0]->Config.NotificationButtons.size(), 1u) << c.what;
        EXPECT_EQ(popups[0]->Config.NotificationButtons[0].Label, c.button) << c.what;
    }
}

// Follows an offer through both ways of closing it. Pressing the button starts the enclosure's
// placement and closes the popup, and the OnClose that follows must not reopen the previous
// window. The press is remembered per popup, so the second one, closed without a press, does send
// the reopen message.
TEST_F(AnimalRules, TheOfferButtonPlacesTheEnclosureAndKeepsTheWindowClosed) {
    zebraData->allowedType = "Arctic";
    services.offer = Offer(EnclosureOfferStack{1, 0, 0});
    EXPECT_FALSE(module->MayStartPlacement());
    EXPECT_EQ(services.askedType, "Arctic");
    ASSERT_EQ(popups.size(), 1u);
    Popup popup;
    popups[0]->Config.NotificationButtons[0].OnClick(popup);
    ASSERT_EQ(services.started.size(), 1u);
    EXPECT_EQ(services.started[0].EnclosureTemplateId, "enc_savanna");
    EXPECT_EQ(popup.closed, 1);
    popups[0]->OnClose(popup);
    EXPECT_EQ(reopened, 0);

    // Closed without pressing: the previous window opens again.
    EXPECT_FALSE(module->MayStartPlacement());
    popups[1]->OnClose(popup);
    EXPECT_EQ(reopened, 1);
}

// Two enclosures are being built and the move goes to the first. The vertical offset shrinks as
// the zoom value grows: 1.5 at 0.25 and 0.02 at 2.0. The zoom is read at each call, so the second
// call needs no new module.
TEST_F(AnimalRules, BuildingEnclosureFocusUsesTheZoom) {
    park().enclosure1->AddModule(std::make_shared<FakeConstruction>(true));
    park().enclosure2->AddModule(std::make_shared<FakeConstruction>(true));
    services.zoom = 0.25f;
    EXPECT_TRUE(module->CheckEnclosureUnderConstruction());
    ASSERT_EQ(focused.size(), 1u);
    EXPECT_FLOAT_EQ(focused[0].YOffset, 1.5f);
    EXPECT_FLOAT_EQ(focused[0].Position.x, 12.5f) << "barycenter of the first one's cells";
    services.zoom = 2.0f;
    module->CheckEnclosureUnderConstruction();
    EXPECT_FLOAT_EQ(focused[1].YOffset, 0.02f);
}

TEST_F(AnimalRules, CellsProbeCommitAndConfirmation) {
    std::vector<NotPlaceableReason> reasons;
    zebra->Spatial()->MoveTo(At(5, 50));
    EXPECT_EQ(module->GetInvalidCells(reasons), std::vector<Cell>{At(5, 50)});
    EXPECT_EQ(Keys(reasons),
              std::vector<std::string>{"not_placable_reason_scrollingmessage_no_enclosure_savanna"});

    // A neighbour inside the enclosure is valid for an animal set down where it may not stand.
    zebra->Spatial()->MoveTo(At(10, 41));
    EXPECT_TRUE(module->AnyInvalidCellsAt(At(10, 41), false)) << "on the fence";
    EXPECT_FALSE(module->AnyInvalidCellsAt(At(11, 41), false));
    EXPECT_FALSE(module->AnyInvalidCellsAt(At(13, 43), false)) << "the other animal is ignored";
    park().container1->canHost = false;
    EXPECT_TRUE(module->AnyInvalidCellsAt(At(11, 41), false)) << "the container must host it";

    zebra->Spatial()->MoveTo(At(31, 41));
    // Commit takes the enclosure from where the animal stands now, so the move has to come first.
    // Cell (31, 41) lies in enclosure 2, hence enc2.
    module->PlacementCommit();
    EXPECT_EQ(zebraData->enclosureInstanceId, "enc2");

    int confirmations = 0;
    auto confirm = [&](bool ok) { confirmations += ok ? 1 : 0; };
    module->UserConfirmPlacement(confirm);
    EXPECT_EQ(confirmations, 1) << "enclosure 2 holds no charged object";

    zebra->Spatial()->MoveTo(At(11, 41));
    park().troughData->chargedAnimalId = "zebra";
    module->UserConfirmPlacement(confirm);
    EXPECT_EQ(confirmations, 2) << "charged for this species";
    park().troughData->chargedAnimalId = "lion";
    module->UserConfirmPlacement(confirm);
    EXPECT_EQ(confirmations, 2);
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0]->Title, "T:popup_enclosure_object_charged_animal_change_title");
    Popup popup;
    popups[0]->Config.NotificationButtons[0].OnClick(popup);
    EXPECT_EQ(confirmations, 3);
}

// Connection is a condition on the whole set, not a filter: once enclosure 1 is connected,
// enclosure 2 can be returned although nothing connected it. From (30, 40) enclosure 2 is about 4
// away and enclosure 1 about 17. From (23, 43) both are 10 away, and the earlier one has to win.
TEST_F(AnimalRules, FocusEnclosureIsTheClosestCandidate) {
    services.positions[park().enclosure1.get()] = {13, 0, 43};
    services.positions[park().enclosure2.get()] = {33, 0, 43};
    services.focus = {30, 0, 40};
    EXPECT_EQ(module->GetEnclosureForFocus(), nullptr) << "none connected";
    park().enclosure1->AddModule(std::make_shared<FakeEntrance>(true));
    EXPECT_EQ(module->GetEnclosureForFocus(), park().enclosure2);
    services.focus = {23, 0, 43};
    EXPECT_EQ(module->GetEnclosureForFocus(), park().enclosure1) << "a tie goes to the earlier one";
}

} // namespace
} // namespace mirelon::world
