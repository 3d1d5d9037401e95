/*
 * Drives a MenuWidget through a real message bus and compares what it publishes, as short text
 * lines, with what each test expects. The fixture provides the services, wires a dropdown, a bar
 * and six buttons, and activates the bar last, so the widget first wakes up fully connected.
 * Messages published by the tests or the widget reach the fixture's handlers, which append to one
 * shared log; Take hands that log over and empties it. Highlights appear only after a delay, so a
 * test must run frames with Step before it looks for a start line. Pending pointers live in the
 * key-value store and unlocks in a plain set, both of which the tests edit directly.
 */
#include "ui/hud/MenuWidget.h"

#include "kernel/messages/Navigate.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/messages/StandardNotificationData.h"
#include "kernel/services/MessageBus.h"
#include "platform/scene/SceneObject.h"
#include "platform/storage/MemoryKeyValueStore.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Selectables.h"
#include "server/seams/IUnlockManager.h"
#include "support/FakeServiceLocator.h"
#include "support/UiFixture.h"
#include "ui/hud/MenuViews.h"
#include "ui/hud/UnlockMessages.h"
#include "ui/windows/EndHighlightMessage.h"
#include "ui/windows/StartHighlightMessage.h"

#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace mirelon::ui {
namespace {

using server::UnlockFeature;

// An unlock manager that is nothing but a set. Tests also change the set directly, which publishes
// nothing, so the widget reacts to such a change only when a message or a click makes it ask
// again.
class Unlocks : public server::IUnlockManager {
public:
    bool IsFeatureUnlocked(server::UnlockFeature feature) const override {
        return unlocked.count(feature) > 0;
    }
    // True only when the feature was not in the set before; unlocking the same feature twice
    // returns false the second time.
    bool UnlockFeature(server::UnlockFeature feature) override { return unlocked.insert(feature).second; }
    void LockFeature(server::UnlockFeature feature) override { unlocked.erase(feature); }
    // Starts with menubuttons alone, so the bar may show while the features behind the six buttons
    // are still locked.
    std::set<server::UnlockFeature> unlocked{server::UnlockFeature::menubuttons};
};

// What the bar published, one line a message: "start Warehouse", "start Shop key=shop",
// "end Warehouse key=warehouse", "end none", "toggle open", "navigate ShopWindow nonmodal history-cleared",
// "popup icon_dna 90".
class MenuWidgetTest : public ::testing::Test {
protected:
    MenuWidgetTest() {
        // The services and the log handlers are in place before the bar is activated below, so the
        // widget finds the services, and whatever it publishes on waking is logged too.
        locator.Provide<kernel::IMessageBus>(&bus);
        locator.Provide<server::IUnlockManager>(&unlocks);
        locator.Provide<platform::IKeyValueStore>(&store);
        locator.Provide<platform::TweenManager>(&tweens);
        tokens.push_back(bus.Subscribe<StartHighlightMessage>([this](const StartHighlightMessage& m) {
            std::string line = "start " + Name(m.Target());
            // The key is optional and is added to the line only when present. This is how the
            // tests tell a highlight on opening, "start Shop", from a tutorial pointer, "start
            // Shop key=shop".
            if (m.PlayerPrefKey()) {
                line += " key=" + *m.PlayerPrefKey();
            }
            // Being inside the handler, these two checks hold for each start highlight in each
            // test, not just for one scenario.
            EXPECT_TRUE(m.IsOnUi());
            EXPECT_EQ(m.LifeTime(), -1.0f);
            log.push_back(line);
        }));
        tokens.push_back(bus.Subscribe<EndHighlightMessage>([this](const EndHighlightMessage& m) {
            std::string line = "end " + Name(m.Target());
            if (m.PlayerPrefKey()) {
                line += " key=" + *m.PlayerPrefKey();
            }
            EXPECT_FALSE(m.Destroy());
            log.push_back(line);
        }));
        tokens.push_back(bus.Subscribe<kernel::ToggleMenuMessage>([this](const kernel::ToggleMenuMessage& m) {
            // Open and Close below publish with the fixture's own sender. Dropping those messages
            // leaves only the toggles that other code publishes, such as the "toggle open" caused
            // by a tutorial pointer.
            if (m.Sender() != sender.Ref().lock()) {
                log.push_back(m.Action == kernel::MenuAction::Open ? "toggle open" : "toggle close");
            }
        }));
        tokens.push_back(bus.Subscribe<kernel::Navigate>([this](const kernel::Navigate& m) {
            log.push_back("navigate " + m.WindowType +
                          (m.Mode == kernel::WindowMode::NonModal ? " nonmodal" : " modal") +
                          (m.DeleteHistory ? " history-cleared" : ""));
        }));
        tokens.push_back(bus.Subscribe<kernel::ShowPopupMessage>([this](const kernel::ShowPopupMessage& m) {
            const auto* data = dynamic_cast<const kernel::StandardNotificationData*>(m.Data().get());
            // The cast gives null for any other payload. ASSERT_NE then returns from this handler,
            // so data is not dereferenced below.
            ASSERT_NE(data, nullptr);
            log.push_back("popup " + data->ImageName + " " + std::to_string(data->Priority));
        }));

        platform::SceneObject& dropdownObject = screen.graph.CreateObject("Menu");
        dropdown = &dropdownObject.AddComponent<MenuDropdown>();
        platform::SceneObject& bar = screen.graph.CreateObject("Bar", &dropdownObject);
        // Inactive while the widget and its buttons are added and wired. Were the bar active here,
        // the widget could wake up with null button pointers.
        bar.SetActive(false);
        menu = &bar.AddComponent<MenuWidget>();
        menu->MenuDropdown_ = dropdown;
        // Pairs a scene object name with the widget field that will point to its button. The name
        // is what shows up in the log, so a highlight on the trade button would read "start DNA".
        const std::pair<const char*, MenuButtonViewModel * MenuWidget::*> buttons[] = {
            {"Shop", &MenuWidget::_shopButton},       {"Warehouse", &MenuWidget::_warehouseButton},
            {"DNA", &MenuWidget::_tradeButton},       {"Achievements", &MenuWidget::_achievementsButton},
            {"Friends", &MenuWidget::_friendsButton}, {"Booster", &MenuWidget::_boosterButton},
        };
        // Matched to the table above by index: entry 2 gives the "DNA" button the trade feature.
        // Both arrays must keep the same order and length.
        const UnlockFeature features[] = {UnlockFeature::shop,    UnlockFeature::warehouse,
                                          UnlockFeature::trade,   UnlockFeature::achievements,
                                          UnlockFeature::friends, UnlockFeature::booster};
        for (std::size_t i = 0; i < std::size(buttons); ++i) {
            platform::SceneObject& object = screen.graph.CreateObject(buttons[i].first, &bar);
            object.AddComponent<platform::Button>();
            auto& button = object.AddComponent<MenuButtonViewModel>();
            button.UnlockFeature = features[i];
            // Writes through the pointer to member, so one loop fills six different fields of the
            // widget.
            menu->*(buttons[i].second) = &button;
        }
        // The widget's first activation, with all its references set.
        bar.SetActive(true);
    }

    static std::string Name(const platform::SceneObject* object) {
        return object != nullptr ? object->Name() : "none";
    }
    void Step(float seconds) {
        // Runs whole frames of 0.05 s, so Step(0.4f) is eight frames and Step(0.15f) is three. The
        // small margin keeps a float sum that lands just under the target from adding one more
        // frame.
        for (float done = 0.0f; done < seconds - 1e-4f; done += 0.05f) {
            screen.loop.Step(0.05f);
        }
    }
    // Uses the widget's own key, so the test and the widget agree on where the mark is stored. A
    // stored 0 counts as not pending.
    void Pending(UnlockFeature feature) { store.SetInt(MenuWidget::PendingKey(feature), 1); }
    void Open() { bus.Publish(kernel::ToggleMenuMessage(sender, kernel::MenuAction::Open)); }
    void Close() { bus.Publish(kernel::ToggleMenuMessage(sender, kernel::MenuAction::Close)); }
    // Returns the log and leaves it empty, so each expectation covers only what was published
    // since the previous Take.
    std::vector<std::string> Take() { return std::exchange(log, {}); }

    mirelon::testing::FakeServiceLocator locator;
    mirelon::testing::UiFixture screen;
    kernel::MessageBus bus;
    kernel::MessageSender sender{this};
    Unlocks unlocks;
    platform::MemoryKeyValueStore store;
    // Built on the loop inside screen, so screen has to stay declared above it: members are
    // initialised in declaration order.
    platform::TweenManager tweens{screen.loop};
    // Declared after the bus and therefore destroyed before it, while the bus still exists.
    std::vector<kernel::MessageSubscriptionToken> tokens;
    std::vector<std::string> log;
    MenuDropdown* dropdown = nullptr;
    MenuWidget* menu = nullptr;
};

using Lines = std::vector<std::string>;

TEST_F(MenuWidgetTest, OpeningHighlightsTheFirstPendingPointerHalfASecondLaterAndAClosePutsItAway) {
    // Friends is marked first on purpose of order: the expected warehouse highlight shows that the
    // widget's own order decides, not the order in which marks were stored.
    Pending(UnlockFeature::friends);
    Pending(UnlockFeature::warehouse);
    store.SetInt(MenuWidget::PendingKey(UnlockFeature::shop), 0); // cleared: not pending
    EXPECT_EQ(MenuWidget::PendingKey(UnlockFeature::warehouse), "pending_tutorial_pointer_warehouse");

    Open();
    // Eight frames make 0.4 s, still short of the half second. The three frames below bring it to
    // 0.55 s.
    Step(0.4f);
    EXPECT_EQ(Take(), Lines{});
    Step(0.15f);
    EXPECT_EQ(Take(), Lines{"start Warehouse"}) << "warehouse comes before friends";
    ASSERT_NE(menu->PointerTarget(), nullptr);

    // A close ends the highlight but keeps its target: the next opening shows the same button.
    Close();
    EXPECT_EQ(Take(), Lines{"end Warehouse"});
    // With the warehouse mark gone and friends still pending, a fresh search would pick Friends.
    // Getting Warehouse again shows that the kept target wins.
    store.Delete(MenuWidget::PendingKey(UnlockFeature::warehouse));
    Open();
    Step(0.6f);
    EXPECT_EQ(Take(), Lines{"start Warehouse"});

    // Nothing pending and no target: an opening starts nothing; a close ends nothing in particular.
    menu->VisitWarehouse();
    store.Delete(MenuWidget::PendingKey(UnlockFeature::friends));
    Take();
    Close();
    Open();
    Step(0.6f);
    // The single line comes from Close, which publishes an end even without a target. The opening
    // and its 0.6 s add nothing.
    EXPECT_EQ(Take(), Lines{"end none"});
}

TEST_F(MenuWidgetTest, AUsedButtonClearsItsPointerThenOpensItsWindowOrExplainsTheLock) {
    unlocks.unlocked.insert(UnlockFeature::warehouse);
    Pending(UnlockFeature::warehouse);
    Open();
    Step(0.6f);
    Take();

    menu->VisitWarehouse();
    // The order matters: the pointer ends before the window opens. The end line now carries the
    // key, unlike the one a plain close publishes. The extra parentheses keep the macro from
    // splitting the list at its comma.
    EXPECT_EQ(Take(),
              (Lines{"end Warehouse key=warehouse", "navigate WarehouseWindow nonmodal history-cleared"}));
    EXPECT_EQ(menu->PointerTarget(), nullptr);
    menu->VisitWarehouse();
    EXPECT_EQ(Take(), Lines{"navigate WarehouseWindow nonmodal history-cleared"})
        << "no pointer to end twice";

    // Locked features explain themselves at the move-entity priority; the rest open fully modal.
    struct Case {
        std::function<void(MenuWidget&)> handler;
        std::string line;
    };
    // Only warehouse is unlocked here besides menubuttons, so each of these handlers must publish
    // exactly one popup and no navigation.
    const Case locked[] = {{[](MenuWidget& m) { m.VisitShop(); }, "popup icon_shop 90"},
                           {[](MenuWidget& m) { m.OpenDNA(); }, "popup icon_dna 90"},
                           {[](MenuWidget& m) { m.OpenAchievementWindow(); }, "popup icon_achievements 90"},
                           {[](MenuWidget& m) { m.OpenFriends(); }, "popup icon_friends 90"},
                           {[](MenuWidget& m) { m.OpenBooster(); }, "popup icon_booster 90"}};
    for (const Case& c : locked) {
        c.handler(*menu);
        EXPECT_EQ(Take(), Lines{c.line});
    }
    unlocks.unlocked.insert({UnlockFeature::trade, UnlockFeature::friends});
    menu->OpenDNA();
    menu->OpenFriends();
    // These two windows open modal and keep the history, while the warehouse window above is
    // non-modal and clears it.
    EXPECT_EQ(Take(), (Lines{"navigate DNAWindow modal", "navigate FriendWindow modal"}));
}

TEST_F(MenuWidgetTest, TheTutorialPointerOpensAClosedMenuFirstAndStaysPendingUntilUsed) {
    dropdown->ToggleMenu(); // open
    dropdown->ToggleMenu(); // closed again: the last action is Close
    Take();

    menu->ShowTutorialPointer(UnlockFeature::shop);
    // The toggle is published during the call itself; the highlight follows only after the delay.
    EXPECT_EQ(Take(), Lines{"toggle open"});
    Step(0.6f);
    EXPECT_EQ(Take(), Lines{"start Shop key=shop"});
    EXPECT_EQ(menu->PointerTarget(), menu->_shopButton);

    // Another feature is not the menu's: the target stays.
    menu->ShowTutorialPointer(UnlockFeature::sell);
    Step(0.6f);
    EXPECT_EQ(Take(), Lines{});
    EXPECT_EQ(menu->PointerTarget(), menu->_shopButton);

    // The menu is open now: no second toggle.
    menu->ShowTutorialPointer(UnlockFeature::booster);
    Step(0.6f);
    // Moving the pointer from Shop to Booster publishes a start only, with no end for the shop
    // highlight.
    EXPECT_EQ(Take(), Lines{"start Booster key=booster"});
}

TEST_F(MenuWidgetTest, EveryActivationLeavesOneSetOfHandlers) {
    platform::SceneObject& bar = menu->Owner();
    for (int i = 0; i < 3; ++i) {
        bar.SetActive(false);
        bar.SetActive(true);
        Step(0.5f); // each activation's late initialisation runs the registration again
    }
    Pending(UnlockFeature::achievements);
    Open();
    Step(0.6f);
    // A handler left over from an earlier activation would answer the same opening again and add a
    // second start line.
    EXPECT_EQ(Take(), Lines{"start Achievements"});
}

TEST_F(MenuWidgetTest, TheBarShowsExactlyWhileTheMenuButtonsAreUnlocked) {
    unlocks.unlocked.clear();
    // Makes the widget read the unlocks again; changing the set alone would not hide the bar.
    bus.Publish(ui::SetupFeaturesMessage(sender));
    EXPECT_FALSE(menu->Owner().ActiveSelf());
    Open();
    Step(0.6f);
    // Unlocking another feature updates that feature's flag but must not bring the hidden bar
    // back.
    bus.Publish(ui::UnlockedNewFeatureMessage(sender, UnlockFeature::achievements));
    EXPECT_TRUE(menu->AchievementsUnlocked);
    EXPECT_FALSE(menu->Owner().ActiveSelf());
    // The message alone shows the bar: the set is still empty at this point.
    bus.Publish(ui::UnlockedNewFeatureMessage(sender, UnlockFeature::menubuttons));
    EXPECT_TRUE(menu->Owner().ActiveSelf());
    // The set must hold menubuttons before the next setup message, because setup with an empty set
    // hid the bar above.
    unlocks.unlocked.insert(UnlockFeature::menubuttons);
    bus.Publish(ui::SetupFeaturesMessage(sender));
    EXPECT_TRUE(menu->Owner().ActiveSelf());
}

} // namespace
} // namespace mirelon::ui
