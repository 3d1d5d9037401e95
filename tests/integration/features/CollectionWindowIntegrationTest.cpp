/*
 * Runs the started client against the local server and checks that an action in the collections
 * window or the DNA popup changes both sides. The fixture's constructor steps the client until the
 * loading screen is hidden and the park is complete, so a test body starts with a usable
 * navigator. Open asks for a window over the message bus and waits for it to appear, and
 * ServerRecord copies out the player's record as the server holds it. Client state is checked
 * right after an action, while the server's is polled with StepUntil because the command needs
 * further steps to arrive.
 */
#include "app/GameClient.h"
#include "features/products/ProductManager.h"
#include "features/products/VOProduct.h"
#include "features/products/VOWarehouseProduct.h"
#include "features/products/collections/ProductCollectionManager.h"
#include "features/products/collections/ProductCollectionWindow.h"
#include "features/products/dna/DnaNotification.h"
#include "features/products/dna/DnaWindow.h"
#include "kernel/messages/LoadingScreenMessages.h"
#include "kernel/messages/Navigate.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/startup/Bootstrap.h"
#include "localserver/RpcDispatcher.h"
#include "park/spawning/ParkMessages.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Selectables.h"
#include "support/ClientFixture.h"
#include "ui/windows/Navigator.h"

#include <chrono>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace mirelon::app {
namespace {

// The collections window and the DNA part popup from their templates, against the local server.
class CollectionWindowIntegrationTest : public testing::ClientFixture {
protected:
    CollectionWindowIntegrationTest() {
        pace.pause = std::chrono::microseconds(200);
        // The navigator is looked up in the graph that StartClient returns, so the client has to
        // be started first.
        navigator = ui::Navigator::Instance(StartClient().Graph());
        tokens.push_back(
            Bus().Subscribe<kernel::LoadingScreenHiddenMessage>([this](const auto&) { hidden = true; }));
        tokens.push_back(
            Bus().Subscribe<park::CompleteParkHandledMessage>([this](const auto&) { parkComplete = true; }));
        // Both flags are needed and the messages may come in either order. A gtest ASSERT cannot
        // be used in a constructor, so a timeout is recorded here and the test body still runs.
        EXPECT_TRUE(StepUntil([&] { return hidden && parkComplete; }));
        // The tests need the concrete manager, not the interface; the cast gives null if another
        // class is registered for the service.
        products = dynamic_cast<features::ProductManager*>(
            client->Root().Services().GetService<server::IProductManager>());
    }

    // Returns null after a recorded failure when the window does not appear in time, so callers
    // assert on the result. W and the type name must mean the same window, which the compiler
    // cannot check.
    template <class W> W* Open(const char* type) {
        Bus().Publish(kernel::Navigate(sender, type, kernel::NavigateAction::Show, {}));
        W* found = nullptr;
        EXPECT_TRUE(StepUntil([&] {
            for (platform::SceneObject* child : navigator->Owner().Children()) {
                // Having the component is not enough: a window that is present but inactive does
                // not count as open.
                if (auto* window = child->GetComponent<W>();
                    window != nullptr && child->ActiveInHierarchy()) {
                    found = window;
                }
            }
            return found != nullptr;
        }));
        return found;
    }

    // The record is copied inside the callback, so it can be read afterwards without the server's
    // state. With several accounts the last one visited wins; with none the result is a JSON null,
    // on which value() throws.
    nlohmann::json ServerRecord() {
        nlohmann::json record;
        server.Rpc().WithState([&](localserver::ServerState& state) {
            for (const auto& [id, account] : state.documents["accounts"].items()) {
                record = account["record"];
            }
        });
        return record;
    }

    ui::Navigator* navigator = nullptr;
    features::ProductManager* products = nullptr;
    kernel::MessageSender sender{this};
    std::vector<kernel::MessageSubscriptionToken> tokens;
    bool hidden = false;
    bool parkComplete = false;
};

// The fixture holds one available easy collection whose products both stand in the park: its
// detail shows them done and offers the redeem, which the server grants once.
TEST_F(CollectionWindowIntegrationTest, TheOverviewListsTheCollectionAndItsDetailRedeemsIt) {
    auto* window = Open<features::ProductCollectionWindow>("ProductCollectionWindow");
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->Listed().size(), 1u);
    EXPECT_EQ(window->Listed()[0]->Identifier, "collection_fossils");
    window->OnToggleRarity(static_cast<std::int32_t>(features::ProductCollectionCategory::hard));
    EXPECT_TRUE(window->Listed().empty()) << "no hard collection is available";
    // Easy is chosen again so that the collection is back in the list, which the count after the
    // redeem relies on.
    window->OnToggleRarity(static_cast<std::int32_t>(features::ProductCollectionCategory::easy));

    window->EnableDetailCollectionsView("collection_fossils");
    ASSERT_TRUE(window->DetailShown());
    ASSERT_NE(window->SelectedCollection(), nullptr);
    // One card is expected for each product id of the collection. A grid child without the view
    // model gives a null entry here, which the loop below catches.
    std::vector<features::CollectionProductViewModel*> cards;
    for (platform::SceneObject* child : window->productGridContainer->Children()) {
        cards.push_back(child->GetComponent<features::CollectionProductViewModel>());
    }
    ASSERT_EQ(cards.size(), window->SelectedCollection()->ProductIds.size());
    for (const auto* card : cards) {
        ASSERT_NE(card, nullptr);
        EXPECT_TRUE(card->ShownDone()) << card->Product()->Id().ToString();
    }
    EXPECT_TRUE(window->_redeemButton->Owner().ActiveSelf());

    // A second detail of the same collection reuses the cards.
    window->EnableDetailCollectionsView("collection_fossils");
    // This compares addresses, so a new card with the same content would fail.
    EXPECT_EQ(window->productGridContainer->Children()
                  .front()
                  ->GetComponent<features::CollectionProductViewModel>(),
              cards.front());

    // The window returns to the overview without a step in between; the server's grant comes later
    // and is waited for.
    window->OnRedeemCollection();
    EXPECT_FALSE(window->DetailShown()) << "back to the overview";
    EXPECT_TRUE(StepUntil([&] {
        const nlohmann::json record = ServerRecord();
        // The empty array stands in while the record has no redeemed_collections field, so the
        // search finds nothing and the wait goes on.
        const auto redeemed = record.value("redeemed_collections", nlohmann::json::array());
        return std::find(redeemed.begin(), redeemed.end(), "collection_fossils") != redeemed.end();
    })) << "the server granted the collection";
    ASSERT_EQ(window->Listed().size(), 1u) << "the redeemed collection stays listed while not hidden";
    window->_hideClosedToggle->SetIsOn(true);
    EXPECT_TRUE(window->Listed().empty());
}

// A tap on the DNA card opens its popup over the stack; milling one part there takes it from the
// stack on both sides.
TEST_F(CollectionWindowIntegrationTest, TheDnaCardsPopupMillsOnePartOfItsStack) {
    auto* dna = Open<features::DNAWindow>("DNAWindow");
    ASSERT_NE(dna, nullptr);
    ASSERT_EQ(dna->VisibleProducts().size(), 1u);
    const features::VOWarehouseProduct* part = dna->VisibleProducts()[0];
    ASSERT_NE(part, nullptr);
    // Id and count are copied before the milling, because the checks afterwards need the old count
    // and look the stack up again by its id.
    const std::string stackId = part->StackId.ToString();
    const std::int32_t before = part->StackCount;
    features::DNAViewModel* card = nullptr;
    for (auto* view : dna->Owner().GetComponentsInChildren<features::DNAViewModel>()) {
        if (view->Product() == part) {
            card = view;
        }
    }
    ASSERT_NE(card, nullptr);
    card->OnPointerClick();
    features::DNANotification* popup = nullptr;
    // The canvas may not exist yet during the first steps; the empty vector then makes the loop do
    // nothing and the wait continues.
    ASSERT_TRUE(StepUntil([&] {
        platform::SceneObject* canvas = client->Graph().Find("PopupCanvas");
        for (auto* shown : canvas != nullptr ? canvas->GetComponentsInChildren<features::DNANotification>()
                                             : std::vector<features::DNANotification*>{}) {
            popup = shown;
        }
        return popup != nullptr;
    }));
    EXPECT_TRUE(popup->Offer().Trade);
    // The text is the stack's size over ten, so a stack of 3 reads 3/10.
    EXPECT_EQ(popup->Offer().PartCount, std::to_string(before) + "/10");
    popup->TradeForAmber();
    EXPECT_EQ(products->GetWarehouseProductByMongoId(stackId)->StackCount, before - 1);
    EXPECT_TRUE(StepUntil([&] {
        for (const auto& stack : ServerRecord().value("warehouse", nlohmann::json::array())) {
            if (stack.value("_id", "") == stackId) {
                // A missing count is read as the old one, so it cannot end the wait by mistake.
                // The stack must also still be listed on the server, since a removed entry never
                // matches.
                return stack.value("count", before) == before - 1;
            }
        }
        return false;
    })) << "the server milled the part";
}

} // namespace
} // namespace mirelon::app
