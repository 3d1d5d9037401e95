/*
 * Runs the started client against the local server and checks the warehouse, the DNA lab and their
 * popups from both ends. The fixture steps frames until the loading screen is hidden and the park
 * is handled; each test then opens a window through the navigator and works directly on its cards,
 * popups or commands. The finders of cards, popups and stacks return null when nothing matches, so
 * they serve as conditions inside StepUntil as well as for checks of absence. Results are compared
 * with the server's own documents, which are read under WithState.
 */
#include "app/GameClient.h"
#include "features/products/ProductManager.h"
#include "features/products/ProductViews.h"
#include "features/products/VOWarehouseProduct.h"
#include "features/products/dna/DnaNotification.h"
#include "features/products/dna/DnaParts.h"
#include "features/products/dna/DnaTradeNotification.h"
#include "features/products/dna/DnaWindow.h"
#include "features/products/warehouse/SellWarehouseProductNotification.h"
#include "features/products/warehouse/WarehouseWindow.h"
#include "input/hints/AdvisorHintMessages.h"
#include "kernel/messages/LoadingScreenMessages.h"
#include "kernel/messages/Navigate.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/seams/ILoca.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/startup/Bootstrap.h"
#include "localserver/RpcDispatcher.h"
#include "localserver/handlers/Numbers.h"
#include "park/spawning/ParkMessages.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "server/account/LocaText.h"
#include "server/seams/IUnlockManager.h"
#include "server/wallet/IBalanceProvider.h"
#include "server/wallet/IPaymentManager.h"
#include "support/ClientFixture.h"
#include "ui/popups/BaseNotification.h"
#include "ui/windows/Navigator.h"

#include <chrono>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace mirelon::app {
namespace {

// The whole client against the local server: the warehouse and the DNA lab open from their
// templates over the player fixture's stacks, and a DNA part is completed on both sides.
class WarehouseDnaIntegrationTest : public testing::ClientFixture {
protected:
    // The subscriptions need the started client and must stand before the first StepUntil, or a
    // message published while stepping would be missed. A constructor cannot use the ASSERT
    // macros, so a failed start is reported by EXPECT and the tests go on to check their pointers.
    WarehouseDnaIntegrationTest() {
        pace.pause = std::chrono::microseconds(200);
        navigator = ui::Navigator::Instance(StartClient().Graph());
        tokens.push_back(
            Bus().Subscribe<kernel::LoadingScreenHiddenMessage>([this](const auto&) { hidden = true; }));
        tokens.push_back(
            Bus().Subscribe<park::CompleteParkHandledMessage>([this](const auto&) { parkComplete = true; }));
        EXPECT_TRUE(StepUntil([&] { return hidden && parkComplete; }));
        products = dynamic_cast<features::ProductManager*>(
            client->Root().Services().GetService<server::IProductManager>());
    }

    // Asks for the window by message, then steps frames until a direct child of the navigator
    // carries a W and is itself active; a window that exists but is inactive does not count. If
    // the wait runs out, the expectation fails and null is returned, so callers assert the pointer
    // first.
    template <class W> W* Open(const char* type) {
        Bus().Publish(kernel::Navigate(sender, type, kernel::NavigateAction::Show, {}));
        W* found = nullptr;
        EXPECT_TRUE(StepUntil([&] {
            for (platform::SceneObject* child : navigator->Owner().Children()) {
                if (auto* window = child->GetComponent<W>(); window != nullptr && child->ActiveSelf()) {
                    found = window;
                }
            }
            return found != nullptr;
        }));
        return found;
    }

    // Looks through the warehouse of each account and copies the stack out, so the result stays
    // valid after WithState returns. An unknown id gives null JSON. Calling value() on that null
    // throws, so the waits on a count rely on an emptied stack staying listed.
    nlohmann::json ServerStack(const std::string& stackId) {
        nlohmann::json found;
        server.Rpc().WithState([&](localserver::ServerState& state) {
            for (const auto& [id, account] : state.documents["accounts"].items()) {
                for (const auto& stack : account["record"].value("warehouse", nlohmann::json::array())) {
                    if (stack.value("_id", "") == stackId) {
                        found = stack;
                    }
                }
            }
        });
        return found;
    }

    // Finds the card by the id of the stack it shows. Cards without a view model or a product are
    // passed over.
    features::WarehouseBarCard* CardOf(features::WarehouseWindow& warehouse, const std::string& stackId) {
        for (auto* card : warehouse.Bar()->Owner().GetComponentsInChildren<features::WarehouseBarCard>()) {
            const features::VOWarehouseProduct* stack =
                card->CardVM() != nullptr ? card->CardVM()->WarehouseProduct() : nullptr;
            if (stack != nullptr && stack->StackId.ToString() == stackId) {
                return card;
            }
        }
        return nullptr;
    }

    // Counts the sale popup as shown while it is active in the hierarchy, so an inactive one under
    // the canvas reads as no popup. Without a canvas the loop runs over an empty list. The tests
    // use it both to wait for the popup and to assert that none came.
    features::SellWarehouseProductNotification* SellPopup() {
        platform::SceneObject* canvas = client->Graph().Find("PopupCanvas");
        for (auto* shown : canvas != nullptr
                               ? canvas->GetComponentsInChildren<features::SellWarehouseProductNotification>()
                               : std::vector<features::SellWarehouseProductNotification*>{}) {
            if (shown->Owner().ActiveInHierarchy()) {
                return shown;
            }
        }
        return nullptr;
    }

    // The component searched for is a common base, so the object's name has to tell one popup from
    // another.
    ui::BaseNotification* ShownPopup(const std::string& type) {
        platform::SceneObject* canvas = client->Graph().Find("PopupCanvas");
        for (auto* shown : canvas != nullptr ? canvas->GetComponentsInChildren<ui::BaseNotification>()
                                             : std::vector<ui::BaseNotification*>{}) {
            if (shown->Owner().ActiveInHierarchy() && shown->Owner().Name() == type) {
                return shown;
            }
        }
        return nullptr;
    }

    // The ids of the own park's teams of a template, as the server keeps them (the fixture's park
    // until a call has changed it).
    std::vector<std::string> ServerTeamIds(const std::string& templateId) {
        std::vector<std::string> ids;
        server.Rpc().WithState([&](localserver::ServerState& state) {
            for (const auto& [id, account] : state.documents["accounts"].items()) {
                // An account without a park object of its own is read through the shared document,
                // so a count taken before a change and one taken after it may come from different
                // places.
                const nlohmann::json& park = account.contains("park") && account["park"].is_object()
                                                 ? account["park"]
                                                 : state.documents["complete_park"];
                for (const auto& team : park.value("employee_teams", nlohmann::json::array())) {
                    if (team.value("employee_team_id", "") == templateId) {
                        ids.push_back(team.value("_id", ""));
                    }
                }
            }
        });
        return ids;
    }

    // Starts at -1, so a state without accounts cannot pass for zero XP. With several accounts the
    // last one wins, so the value is meaningful for a server that holds one player.
    double ServerXp() {
        double xp = -1;
        server.Rpc().WithState([&](localserver::ServerState& state) {
            for (const auto& [id, account] : state.documents["accounts"].items()) {
                xp = localserver::HeldPlayerXp(account["record"]);
            }
        });
        return xp;
    }

    // Gives -1 without an account and also when the balance has no balance_default, which keeps a
    // missing entry apart from zero coins.
    std::int64_t ServerCoins() {
        std::int64_t coins = -1;
        server.Rpc().WithState([&](localserver::ServerState& state) {
            for (const auto& [id, account] : state.documents["accounts"].items()) {
                coins = account["record"]["balance"].value("balance_default", std::int64_t{-1});
            }
        });
        return coins;
    }

    ui::Navigator* navigator = nullptr;
    features::ProductManager* products = nullptr;
    kernel::MessageSender sender{this};
    std::vector<kernel::MessageSubscriptionToken> tokens;
    bool hidden = false;
    bool parkComplete = false;
};

// The fixture player also owns rex parts, which the bar must leave out. The list is asserted to be
// non-empty first, or the loop would pass without checking anything.
TEST_F(WarehouseDnaIntegrationTest, TheWarehouseListsTheStoredObjectsWithoutPartsOrEmptyStacks) {
    auto* warehouse = Open<features::WarehouseWindow>("WarehouseWindow");
    ASSERT_NE(warehouse, nullptr);
    ASSERT_NE(products, nullptr);
    const auto& shown = warehouse->Bar()->Shown();
    ASSERT_FALSE(shown.empty());
    for (const features::VOWarehouseProduct* stack : shown) {
        EXPECT_GT(stack->StackCount, 0) << stack->Product_id;
        EXPECT_NE(stack->Product_id, "dna_animal_trex") << "DNA parts live in the DNA lab";
    }
    EXPECT_EQ(warehouse->BulldozerUnlockLevel() > 0, true);
}

// While selling is locked the first card of the page points the tutorial finger at itself, and
// only that card.
TEST_F(WarehouseDnaIntegrationTest, TheFirstCardPointsTheWayWhileSellingIsLocked) {
    auto* warehouse = Open<features::WarehouseWindow>("WarehouseWindow");
    ASSERT_NE(warehouse, nullptr);
    auto* unlocks = client->Root().Services().GetService<server::IUnlockManager>();
    ASSERT_NE(unlocks, nullptr);
    // Read from the unlock service and not assumed, so the expected number of pointers is 1 or 0
    // according to the player's state.
    const bool sellLocked = !unlocks->IsFeatureUnlocked(server::UnlockFeature::sell);
    std::vector<features::WarehouseProductViewModel*> cards;
    for (auto* card :
         warehouse->Bar()->Owner().GetComponentsInChildren<features::WarehouseProductViewModel>()) {
        if (card->WarehouseProduct() != nullptr) {
            cards.push_back(card);
        }
    }
    // With a single card, one pointer would not show that the other cards stay without one.
    ASSERT_GE(cards.size(), 2u);
    int pointing = 0;
    for (const auto* card : cards) {
        pointing += card->ShowTutorialPointer ? 1 : 0;
        EXPECT_EQ(card->TutorialPointerRunning(), card->ShowTutorialPointer);
    }
    EXPECT_EQ(pointing, sellLocked ? 1 : 0);
}

// A tap on a card opens the sale of its stack: sold and freed units together stay within the units
// held, and the confirmation reaches the server, which pays the coins and grants the XP the popup
// showed. A frozen animal opens none.
TEST_F(WarehouseDnaIntegrationTest, ACardTapSellsItsStackAndAFrozenAnimalOpensNoSale) {
    auto* warehouse = Open<features::WarehouseWindow>("WarehouseWindow");
    ASSERT_NE(warehouse, nullptr);
    const std::string frozen = "5f1a2b3c4d5e6f7a8b9c0d33";
    const std::string pair = "5f1a2b3c4d5e6f7a8b9c0d34"; // two level-2 animals
    features::WarehouseBarCard* frozenCard = CardOf(*warehouse, frozen);
    features::WarehouseBarCard* pairCard = CardOf(*warehouse, pair);
    ASSERT_NE(frozenCard, nullptr);
    ASSERT_NE(pairCard, nullptr);

    frozenCard->OnClicked();
    int frames = 0;
    // Absence cannot be waited for, so this lets frames pass: the condition is false for 30
    // evaluations and true on the 31st. The result is ignored because the elapsed frames are all
    // that matters.
    StepUntil([&] { return ++frames > 30; });
    EXPECT_EQ(SellPopup(), nullptr) << "a frozen animal is not for sale";

    pairCard->OnClicked();
    features::SellWarehouseProductNotification* popup = nullptr;
    ASSERT_TRUE(StepUntil([&] { return (popup = SellPopup()) != nullptr; }));
    EXPECT_EQ(popup->Counts().Sell, 0);
    EXPECT_FALSE(popup->CountButtons().Confirm) << "nothing chosen yet";
    ASSERT_NE(popup->_freeContainer, nullptr);
    EXPECT_TRUE(popup->_freeContainer->ActiveSelf()) << "an animal may be set free";
    // The stack holds 2. The first two calls bring sell to 1 and free to 1; the third and fourth
    // would each need another unit and change nothing. This order takes both counters to the limit
    // once.
    popup->IncreaseSellCount();
    popup->IncreaseFreeCount();
    popup->IncreaseFreeCount();
    popup->IncreaseSellCount();
    EXPECT_EQ(popup->Counts().Sell, 1) << "one sold and one freed use up the pair";
    EXPECT_EQ(popup->Counts().Free, 1);
    // Text that is not a number leaves the chosen count as it was.
    popup->OnChangedSellCount("x");
    EXPECT_EQ(popup->Counts().Sell, 1);
    ASSERT_GT(popup->UnitPrice(), 0);
    // One unit is sold, so the total equals one unit price; the freed animal adds no coins. Total
    // and XP are read before the sale is confirmed, to be compared with the server's books
    // afterwards.
    const std::int64_t paid = popup->Total();
    EXPECT_EQ(paid, popup->UnitPrice());
    const std::int64_t xp = popup->Xp();
    EXPECT_GT(xp, 0);

    const std::int64_t coinsBefore = ServerCoins();
    const double xpBefore = ServerXp();
    popup->SellAndFree();
    // The default of 2 makes a stack without a count read as unsold. The coins and XP are then
    // checked without another wait, so the server must have booked them by the time the count is
    // 0.
    EXPECT_TRUE(StepUntil([&] { return ServerStack(pair).value("count", 2) == 0; }))
        << "the server sold one and freed the other";
    EXPECT_EQ(ServerCoins(), coinsBefore + paid) << "the server paid what the popup showed";
    EXPECT_EQ(ServerXp(), xpBefore + static_cast<double>(xp)) << "and granted the XP it showed";
}

// A staff voucher's card hires its team for its days into the free slot: the free-hire popup's yes
// reaches the server, which takes the voucher's unit and puts a team into the slot.
TEST_F(WarehouseDnaIntegrationTest, AVoucherCardHiresItsTeamIntoTheFreeSlotOnTheServer) {
    auto* warehouse = Open<features::WarehouseWindow>("WarehouseWindow");
    ASSERT_NE(warehouse, nullptr);
    const std::string voucher = "5f1a2b3c4d5e6f7a8b9c0d3d"; // 7 days of gardeners
    features::WarehouseBarCard* card = CardOf(*warehouse, voucher);
    ASSERT_NE(card, nullptr) << "a voucher not hidden from the warehouse shows as a card";
    // Compared as a difference, so the gardeners the park already has do not matter.
    const std::size_t teamsBefore = ServerTeamIds("team_gardeners").size();

    card->OnClicked();
    ui::BaseNotification* popup = nullptr;
    ASSERT_TRUE(StepUntil([&] { return (popup = ShownPopup("BigImageStandardNotification")) != nullptr; }));
    const auto* data = dynamic_cast<const kernel::StandardNotificationData*>(popup->GetData().get());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->ImageName, "icon_add_employee") << "the free hire's confirmation, not a slot warning";
    EXPECT_EQ(SellPopup(), nullptr) << "a voucher is not sold";
    ASSERT_FALSE(popup->Buttons().empty());
    // The last button is the yes. Its handler is called directly, without any pointer input.
    popup->Buttons().back()->OnClickHandler();

    EXPECT_TRUE(StepUntil([&] { return ServerStack(voucher).value("count", 1) == 0; }))
        << "the server took the voucher's unit";
    // Read without waiting: the team has to be in the park by the time the voucher's unit is gone.
    EXPECT_EQ(ServerTeamIds("team_gardeners").size(), teamsBefore + 1) << "one team of gardeners more";
}

// The DNA card's popup over the fixture's 7 of 10 rare rex parts: the result's text, the slider and
// its rarity look, how many rexes were bought, and the advisor's hints on opening and closing.
TEST_F(WarehouseDnaIntegrationTest, TheDnaPopupShowsThePartsProgressAndTheAdvisorsHints) {
    auto* dna = Open<features::DNAWindow>("DNAWindow");
    ASSERT_NE(dna, nullptr);
    ASSERT_EQ(dna->VisibleProducts().size(), 1u);
    const features::VOWarehouseProduct* part = dna->VisibleProducts()[0];
    ASSERT_NE(part, nullptr);
    std::vector<std::string> hints;
    // Subscribed after the lab has opened, so the list begins with the popup's own hint and can be
    // compared as a whole.
    tokens.push_back(Bus().Subscribe<input::ShowAdvisorHintMessage>(
        [&](const input::ShowAdvisorHintMessage& message) { hints.push_back(message.Config.HintType); }));
    // The data carries a title key and the stack's id. The amounts, the rarity look and the
    // result's text checked below have to be found by the popup from that id.
    Bus().Publish(kernel::ShowPopupMessage(
        sender, "DNANotification",
        std::make_shared<features::DNANotificationData>(kernel::NotificationConfig("DNANotification", {}),
                                                        "dna_notification_title", part->StackId.ToString())));
    features::DNANotification* popup = nullptr;
    ASSERT_TRUE(StepUntil([&] {
        platform::SceneObject* canvas = client->Graph().Find("PopupCanvas");
        for (auto* shown : canvas != nullptr ? canvas->GetComponentsInChildren<features::DNANotification>()
                                             : std::vector<features::DNANotification*>{}) {
            if (shown->Owner().ActiveInHierarchy()) {
                popup = shown;
            }
        }
        return popup != nullptr;
    }));
    EXPECT_EQ(hints, std::vector<std::string>{"advisor_hint_dna_notification"});
    ASSERT_NE(popup->_slider, nullptr);
    EXPECT_EQ(popup->_slider->MaxValue(), 10.0f);
    EXPECT_EQ(popup->_slider->Value(), 7.0f);
    ASSERT_NE(popup->_sliderAmount, nullptr);
    EXPECT_EQ(popup->_sliderAmount->Text(), "7/10");
    ASSERT_GE(popup->_fillSprites.size(), 2u);
    // Index 1 is the rare entry in the sprites and in the outline materials alike; the size check
    // above guards the sprite index.
    EXPECT_EQ(popup->_sliderFill->Sprite(), popup->_fillSprites[1]) << "the rare look";
    EXPECT_EQ(popup->_sliderAmount->FontMaterial(), popup->_outlineMaterials[1]);
    ASSERT_NE(popup->_fullItemAmount, nullptr);
    EXPECT_EQ(popup->_fullItemAmount->Text(),
              std::to_string(products->GetWarehouseProductBuyCount("product_animal_trex")) + "x");
    ASSERT_NE(popup->_description, nullptr);
    EXPECT_EQ(popup->_description->Text(),
              server::LocaText(client->Root().Services().GetService<kernel::ILoca>(),
                               "product_animal_trex_info_text"))
        << "the result's text, not the part's";
    EXPECT_TRUE(popup->_tradeSaleBadge->ActiveSelf()) << "the fixture's booster event runs";

    std::vector<std::string> hidden;
    // Each hide is recorded as its hint type, with the word forced added when ForceHide is set, so
    // one string checks both.
    tokens.push_back(
        Bus().Subscribe<input::HideAdvisorHintMessage>([&](const input::HideAdvisorHintMessage& message) {
            hidden.push_back(message.HintType.value_or("") + (message.ForceHide ? " forced" : ""));
        }));
    popup->OnClickTrade(); // 7 parts: the trade popup
    // No frame is stepped between the click and this check, so the hint has to be published within
    // OnClickTrade itself.
    EXPECT_EQ(hints.back(), "advisor_hint_dna_window") << "the lab's hint back once the popup closed";
    features::TradeDNANotification* trade = nullptr;
    ASSERT_TRUE(StepUntil([&] {
        platform::SceneObject* canvas = client->Graph().Find("PopupCanvas");
        for (auto* shown : canvas != nullptr
                               ? canvas->GetComponentsInChildren<features::TradeDNANotification>()
                               : std::vector<features::TradeDNANotification*>{}) {
            if (shown->Owner().ActiveInHierarchy()) {
                trade = shown;
            }
        }
        return trade != nullptr;
    }));
    EXPECT_EQ(hidden, std::vector<std::string>{"advisor_hint_dna_window forced"})
        << "the trade popup hides the lab's hint";
    // The number is taken because the last hint is already the lab's: the one extra entry is what
    // proves that closing the trade popup brought it up again.
    const std::size_t shownBefore = hints.size();
    trade->Close();
    ASSERT_EQ(hints.size(), shownBefore + 1);
    EXPECT_EQ(hints.back(), "advisor_hint_dna_window");
}

TEST_F(WarehouseDnaIntegrationTest, TheDnaLabListsThePartAndCompletingItReachesTheServer) {
    auto* dna = Open<features::DNAWindow>("DNAWindow");
    ASSERT_NE(dna, nullptr);
    ASSERT_NE(products, nullptr);
    ASSERT_EQ(dna->VisibleProducts().size(), 1u);
    const features::VOWarehouseProduct* part = dna->VisibleProducts()[0];
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->Product_id, "dna_animal_trex");
    // Id and count are copied out before the completion, because the list that the part came from
    // is rebuilt by it.
    const std::string stackId = part->StackId.ToString();
    const std::int32_t before = part->StackCount;

    // 3 parts missing: the player's 3 amber are short, the premium route pays 3 × 3, of which the
    // fixture's running booster event leaves 80 %: floor(7.2) = 7, on both sides.
    auto* mutablePart = products->GetWarehouseProductByMongoId(stackId);
    auto complete = std::make_shared<features::CompletePartsCommand>(*mutablePart, true);
    EXPECT_EQ(complete->Price().Price(), 7u);
    auto* payments = client->Root().Services().GetService<server::IPaymentManager>();
    ASSERT_NE(payments, nullptr);
    payments->ExecuteRequest(*complete);
    // The client books at once: the command counts as executed and the parts are used up before a
    // frame is stepped, so without waiting for the server.
    ASSERT_TRUE(complete->Executed());
    EXPECT_EQ(products->GetWarehouseProductByMongoId(stackId)->StackCount, 0);
    EXPECT_EQ(dna->VisibleProducts().size(), 1u);
    EXPECT_EQ(dna->VisibleProducts()[0], nullptr) << "the list is rebuilt: one empty card";
    // The default is the count from before the completion, so a stack without a count reads as
    // untouched and the wait goes on.
    EXPECT_TRUE(StepUntil([&] { return ServerStack(stackId).value("count", before) == 0; }))
        << "the server priced and accepted the completion";
    EXPECT_FALSE(ServerStack(complete->ResultId()).is_null())
        << "the rex went into the stack the client named";
}

} // namespace
} // namespace mirelon::app
