/*
 * Plays scripted taps on the HUD into the whole client against the local server and checks where
 * they lead. Each ButtonCase may first change the player on the server; the fixture then starts
 * the client, and the test plays the script and compares the touch log, the top window and the top
 * popup with the case. The `extra` value selects one deeper check, such as the server's balance or
 * the amount the bank was asked for. Navigation requests are recorded from the bus while the
 * script runs, because the screen alone does not show that amount.
 */
#include "app/GameClient.h"
#include "app/TouchScreen.h"
#include "features/buildings/advisor/AdvisorModule.h"
#include "features/products/ProductViews.h"
#include "features/products/VOProduct.h"
#include "guidance/popups/LevelPreviewNotification.h"
#include "kernel/messages/Navigate.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/startup/Bootstrap.h"
#include "localserver/RpcDispatcher.h"
#include "platform/loop/FrameLoop.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Graphics.h"
#include "support/ClientFixture.h"
#include "ui/menus/ContextMenuManager.h"
#include "ui/popups/ActionViewModel.h"
#include "ui/popups/PopupManager.h"
#include "ui/windows/Navigator.h"
#include "ui/windows/WindowActions.h"
#include "world/entities/GameEntity.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace mirelon::app {
namespace {

// What a case checks besides the window, the popup and the log.
enum class Extra {
    None,
    AdvisorMenu,  // the open context menu is the advisor's
    LevelPreview, // the preview shows level 5 of the fixture: its rewards and its new shop products
    FuelBought,   // the server took 20 premium for 50 fuel
    BankNeeds,    // the bank was asked for the coins the card's product misses
};

// One script of taps into the whole client against the local server, with the player's state
// the server starts from, and what must hold after it.
struct ButtonCase {
    // Becomes part of the gtest name, so it must be unique among the cases and hold only letters,
    // digits and underscores.
    const char* name;
    // An empty function leaves the fixture player as it is; the constructor tests for that before
    // calling it.
    std::function<void(nlohmann::json& player)> player; // changes to the fixture player, or none
    std::string script;
    std::optional<std::string> window; // the window on top, or none
    std::optional<std::string> popup;  // the popup on top, or none
    // Pieces of the touch log that must appear in this order; other text may stand between them.
    std::vector<std::string> loggedChanges;
    Extra extra = Extra::None;
};

// The shop's decorations on their special tab, whose first card is the plain bench (25 coins, one
// purchase left) and whose second, at the point the gold bench tour drags from, the gold bench
// (15 premium, five left).
const std::string ToTheBenches = "tap @UIRoot/HUD/Main/BottomMenu/Bar/Shop\nwait 2s\n"
                                 "tap @UIRoot/Windows/ShopWindow/MainButtons/Decorations\nwait 2s\n"
                                 "tap @UIRoot/Windows/ShopWindow/Tabs/Decorations/Special\nwait 1s\n";

// gtest names a failing case by its name instead of its bytes.
void PrintTo(const ButtonCase& c, std::ostream* out) {
    *out << c.name;
}

class HudButtonsIntegrationTest : public testing::ClientFixture,
                                  public ::testing::WithParamInterface<ButtonCase> {
protected:
    HudButtonsIntegrationTest() {
        // Has to come before the client starts, so that the client starts with the changed
        // balance. The parameter can already be read here because gtest sets it before it builds
        // the fixture.
        if (GetParam().player) {
            server.Rpc().WithState(
                [](localserver::ServerState& state) { GetParam().player(state.documents["player"]); });
        }
        EXPECT_TRUE(StartClientForTaps()) << "the loading screen was not left";
        screen = std::make_unique<TouchScreen>(client->Graph(), client->Root().Services());
        // Keeps a copy of each request to show a window, in order. Other navigation actions are
        // left out, so the last entry is the last window asked for.
        navigations = Bus().Subscribe<kernel::Navigate>([this](const kernel::Navigate& m) {
            if (m.Action == kernel::NavigateAction::Show) {
                requests.push_back(m);
            }
        });
    }
    // Released in the destructor's body, ahead of the other members and of the base fixture that
    // holds the client.
    ~HudButtonsIntegrationTest() override { screen.reset(); }

    void Play(const std::string& script) {
        std::istringstream in(script);
        screen->Player().Load(in);
        // Feeding happens inside the condition, so the script moves on each time the loop polls
        // it. A script that does not finish fails the expectation, but the checks after it still
        // run and print the log.
        EXPECT_TRUE(StepUntil([this] {
            screen->Feed();
            return screen->Player().Finished();
        }));
        screen->Feed(); // the last line's log
        screen->End();
    }

    nlohmann::json ServerBalance() {
        nlohmann::json balance;
        // The balance is copied out, so nothing points into the server's state once the callback
        // returns. With several accounts the last one visited would win; with none the result
        // stays null.
        server.Rpc().WithState([&](localserver::ServerState& state) {
            for (const auto& [id, account] : state.documents["accounts"].items()) {
                balance = account["record"]["balance"];
            }
        });
        return balance;
    }

    std::unique_ptr<TouchScreen> screen;
    kernel::MessageSubscriptionToken navigations;
    std::vector<kernel::Navigate> requests;
};

TEST_P(HudButtonsIntegrationTest, ATapLeadsWhereThePlayerWasPromised) {
    const ButtonCase& c = GetParam();
    Play(c.script);
    // Joined into one text so that a change can be searched for from any position and the whole
    // log can be printed with a failure.
    std::string log;
    for (const std::string& line : screen->Lines()) {
        log += line + "\n";
    }
    // Checked first, because a line the player refused would make the later mismatches misleading.
    EXPECT_EQ(screen->Player().RefusedLines(), 0) << log;
    // `at` moves past each match, which enforces the order and stops one piece of text from
    // serving two entries: a 35-character change found at 100 makes the next search start at 135.
    std::size_t at = 0;
    for (const std::string& change : c.loggedChanges) {
        const std::size_t found = log.find(change, at);
        ASSERT_NE(found, std::string::npos) << "'" << change << "' missing (in order) from\n" << log;
        at = found + change.size();
    }
    ui::Navigator* navigator = ui::Navigator::Instance(client->Graph());
    ASSERT_NE(navigator, nullptr);
    // With no window open the left side is nullopt, which equals a case that expects none. The
    // type is asked for only when a window is open.
    EXPECT_EQ(navigator->IsAnyWindowOpen() ? navigator->CurrentBaseWindowType() : std::nullopt, c.window)
        << log;
    ui::PopupManager* popups = ui::PopupManager::Instance(client->Graph());
    ASSERT_NE(popups, nullptr);
    // Without an expected popup none may be active at all; with one, only the top popup is
    // compared, and others may lie under it.
    if (c.popup) {
        ASSERT_FALSE(popups->ActivePopups().empty()) << log;
        EXPECT_EQ(popups->ActivePopups().back().first, *c.popup) << log;
    } else {
        EXPECT_FALSE(popups->IsAnyPopupActive(true)) << log;
    }

    switch (c.extra) {
    case Extra::None:
        break;
    case Extra::AdvisorMenu: {
        auto* menus = client->Graph().FindComponent<ui::ContextMenuManager>(true);
        ASSERT_NE(menus, nullptr);
        // The entity behind the menu identifies it: it must carry the advisor's module. ASSERT
        // comes first because the next line uses the pointer.
        ASSERT_NE(menus->CurrentEntity(), nullptr) << log;
        EXPECT_NE(menus->CurrentEntity()->GetModule<features::AdvisorModule>(), nullptr);
        break;
    }
    case Extra::LevelPreview: {
        // back() relies on the popup check above, which has already stopped the test if the list
        // is empty. A case with this extra must therefore name its popup.
        platform::SceneObject* object = popups->ActivePopups().back().second.Get();
        ASSERT_NE(object, nullptr);
        auto* preview = object->GetComponent<guidance::LevelPreviewNotification>();
        ASSERT_NE(preview, nullptr);
        EXPECT_EQ(object->FindChild("Window/Title")->GetComponent<platform::TextLabel>()->Text(),
                  "Coming at level 5");
        const std::string message =
            object->FindChild("Window/Message")->GetComponent<platform::TextLabel>()->Text();
        // Only the ending is compared, so the test does not depend on how much XP the fixture
        // player still needs.
        EXPECT_TRUE(message.ends_with(" XP more to reach level 5.")) << message;
        // Level 5 grants coins, premium and two hay; the trex in blue and the transport building
        // come to the shop with it.
        ASSERT_NE(preview->Rewards(), nullptr);
        // Rows without an action are not counted, so spare rows in the list do no harm. The two
        // hay are one reward, which makes three.
        std::size_t rewards = 0;
        for (const ui::ActionViewModel* row : preview->Rewards()->GetComponents()) {
            rewards += row->Action() != nullptr ? 1 : 0;
        }
        EXPECT_EQ(rewards, 3u);
        ASSERT_NE(preview->Unlocks(), nullptr);
        std::vector<std::string> unlocks;
        // Cards without a product are skipped. The ids are compared as a list, so their order
        // counts as well as their number.
        for (const features::ProductViewModel* card : preview->Unlocks()->GetComponents()) {
            if (card->Product() != nullptr) {
                unlocks.push_back(card->Product()->Id().ToString());
            }
        }
        EXPECT_EQ(unlocks,
                  (std::vector<std::string>{"product_animal_trex_blue", "product_building_transport"}));
        EXPECT_TRUE(preview->_unlockLabel->ActiveSelf());
        break;
    }
    case Extra::FuelBought:
        // Polled, because the purchase may reach the server some frames after the tap. 55 is the
        // 50 fuel bought on top of 5, and the 20 premium below is what a price of 20 leaves of 40.
        // A missing entry reads as 0.
        EXPECT_TRUE(StepUntil([&] { return ServerBalance().value("balance_fuel", 0) == 55; }))
            << ServerBalance().dump();
        EXPECT_EQ(ServerBalance().value("balance_premium", 0), 20);
        break;
    case Extra::BankNeeds: {
        // The taps also lead through the shop, so the bank's request is taken from the end of the
        // list. The cast gives null if the request carried no action or one of another type.
        ASSERT_FALSE(requests.empty());
        const kernel::Navigate& bank = requests.back();
        ASSERT_EQ(bank.WindowType, "BankWindow");
        const auto* action = dynamic_cast<const ui::BankWindowAction*>(bank.TypedWindowAction.get());
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->NeededAmount, 15) << "the bench's 25 coins less the 10 in the wallet";
        break;
    }
    }
}

// The function at the end makes each case's name the last part of its test name, so one case can
// be run alone with a filter. In the premium case two taps on Plus raise the amount from 1 to 3
// gold benches: 3 times 15 is 45, more than the 40 premium the player has, while two benches at 30
// would still be affordable.
INSTANTIATE_TEST_SUITE_P(
    Taps, HudButtonsIntegrationTest,
    ::testing::Values(
        ButtonCase{"TheAdvisorButtonOpensTheAdvisorsMenu",
                   {},
                   "tap @UIRoot/HUD/Main/TopBar/Advisor\nwait 1s\n",
                   std::nullopt,
                   std::nullopt,
                   {"hit UIRoot/HUD/Main/TopBar/Advisor; opened context menu"},
                   Extra::AdvisorMenu},
        // The level's right half: the park-level and task buttons lie over its left half.
        ButtonCase{"TheLevelShowsThePreviewOfTheNextLevel",
                   {},
                   "tap 300 1763\nwait 1s\n",
                   std::nullopt,
                   std::string("LevelPreviewNotification"),
                   {"hit UIRoot/HUD/Main/Status/Level; opened popup LevelPreviewNotification"},
                   Extra::LevelPreview},
        ButtonCase{"TheFuelGaugeOpensTheFuelShopWhoseBuyBuysFuel",
                   {},
                   "tap @UIRoot/HUD/Main/BottomMenu/Bar/Warehouse\nwait 1s\n"
                   "tap @UIRoot/Windows/WarehouseWindow/Tabs/Bulldozer\nwait 1s\n"
                   "tap @UIRoot/GroundButtons/Fuel\nwait 1s\n"
                   "tap @UIRoot/Windows/FuelShopWindow/Content/Medium/Buy\nwait 2s\n",
                   std::string("FuelShopWindow"),
                   std::nullopt,
                   {"opened window FuelShopWindow", "hit UIRoot/Windows/FuelShopWindow/Content/Medium/Buy"},
                   Extra::FuelBought},
        ButtonCase{"NotEnoughPremiumOpensThePaymentWindow",
                   {},
                   ToTheBenches + "tap 400 1089\nwait 2s\n"
                                  "tap @PopupCanvas/BuyProductNotification/Window/Plus\nwait 10\n"
                                  "tap @PopupCanvas/BuyProductNotification/Window/Plus\nwait 10\n"
                                  "tap @PopupCanvas/BuyProductNotification/Window/Insufficient\nwait 1s\n",
                   std::string("PaymentWindow"),
                   std::nullopt,
                   {"opened popup BuyProductNotification",
                    "hit PopupCanvas/BuyProductNotification/Window/Insufficient; closed popup "
                    "BuyProductNotification, opened window PaymentWindow"}},
        ButtonCase{"NotEnoughCoinsWithSomePremiumOffersTheBank",
                   [](nlohmann::json& player) { player["balance"]["balance_default"] = 10; },
                   ToTheBenches +
                       "tap @UIRoot/Windows/ShopWindow/ProductBar/Cards/Page1/Card\nwait 2s\n"
                       "tap @PopupCanvas/BuyProductNotification/Window/Insufficient\nwait 1s\n"
                       "tap @PopupCanvas/InsufficientCurrencyNotification/Window/Buttons/NotificationButton\n"
                       "wait 1s\n",
                   std::string("BankWindow"),
                   std::nullopt,
                   {"opened popup BuyProductNotification", "opened popup InsufficientCurrencyNotification",
                    "opened window BankWindow"},
                   Extra::BankNeeds},
        ButtonCase{"NotEnoughCoinsAndNoPremiumOffersTheStore",
                   [](nlohmann::json& player) {
                       // 10 coins do not cover the bench's 25, so the buy popup offers its
                       // Insufficient button. Premium stays as in the fixture, and the same taps
                       // as in the case before end at the payment window instead of the bank.
                       player["balance"]["balance_default"] = 10;
                       player["balance"]["balance_premium"] = 0;
                   },
                   ToTheBenches +
                       "tap @UIRoot/Windows/ShopWindow/ProductBar/Cards/Page1/Card\nwait 2s\n"
                       "tap @PopupCanvas/BuyProductNotification/Window/Insufficient\nwait 1s\n"
                       "tap @PopupCanvas/InsufficientCurrencyNotification/Window/Buttons/NotificationButton\n"
                       "wait 1s\n",
                   std::string("PaymentWindow"),
                   std::nullopt,
                   {"opened popup BuyProductNotification", "opened popup InsufficientCurrencyNotification",
                    "opened window PaymentWindow"}}),
    [](const ::testing::TestParamInfo<ButtonCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace mirelon::app
