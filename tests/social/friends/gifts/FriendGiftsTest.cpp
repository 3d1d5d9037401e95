/*
 * Tests friend gifts from the command payloads up to the two popups that send them. The base
 * fixture joins a real batch manager and product manager to fake services, so a command's entry
 * can be read from the sent batches while its effect on stock, funds and pending gifts is read
 * locally. Answers are given by calling ActionDone directly on a command that has already been
 * executed. The derived fixture adds a scene graph and opens the popups from templates, so that
 * clicks run through the same commands.
 */
#include "features/products/ProductManager.h"
#include "features/products/ProductService.h"
#include "features/products/ProductViews.h"
#include "features/products/VOProduct.h"
#include "features/products/VOWarehouseProduct.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/services/MessageBus.h"
#include "kernel/values/MongoIdGenerator.h"
#include "park/PaymentFakes.h"
#include "platform/loop/FrameLoop.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "platform/ui/UiRegistry.h"
#include "server/account/AccountFakes.h"
#include "server/account/IUser.h"
#include "server/commands/BatchFakes.h"
#include "server/commands/BatchManager.h"
#include "server/commands/ExecutionBatchResult.h"
#include "server/seams/IStorePaymentManager.h"
#include "server/wallet/Balance.h"
#include "social/friends/FriendGiftPopups.h"
#include "social/friends/FriendWindow.h"
#include "social/friends/gifts/FriendGiftCommands.h"
#include "social/friends/gifts/FriendGiftPopupViews.h"
#include "support/FakeServiceLocator.h"
#include "support/RecordedStatistics.h"
#include "support/RecordingRemote.h"
#include "ui/UiViews.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace mirelon::social {
namespace {

using nlohmann::json;

// GiftA and GiftB are the two gifts pending in the player's record; a test that needs a gift that
// is not pending uses another id.
constexpr const char* GiftA = "6c00000000000000000000b1";
constexpr const char* GiftB = "6c00000000000000000000b2";
constexpr const char* Relation = "6a00000000000000000000a1";

// Counts both ways of opening the payment window in one number, so a test need not care which of
// them a popup uses.
class Store : public server::IStorePaymentManager {
public:
    bool PaymentModuleInitialized() const override { return true; }
    void OpenPaymentWindow() override { ++opened; }
    void OpenPaymentWindow(const kernel::Navigate&) override { ++opened; }
    int opened = 0;
};

VOGift Gift(const char* id, std::vector<std::string> products) {
    VOGift gift;
    gift.Id = kernel::MongoId(id);
    gift.ProductIds = std::move(products);
    return gift;
}

// Builds one sender's gift. Warehouse ids end in c0, c1 and so on, with a single digit left for
// the number, so at most ten templates fit a 24-character id. Numbering restarts with each call,
// so gifts from two senders repeat the same ids.
ReceivedFriendGifts Received(const char* from, std::vector<std::string> templates) {
    ReceivedFriendGifts gift;
    gift.InviteId = kernel::MongoId(Relation);
    gift.FriendName = from;
    int n = 0;
    for (std::string& t : templates) {
        ReceivedFriendProducts product;
        product.WarehouseMongoId = kernel::MongoId("6b00000000000000000000c" + std::to_string(n++));
        product.ProductTemplateId = std::move(t);
        gift.ReceivedProducts.push_back(std::move(product));
    }
    return gift;
}

// A catalogue of three products, a warehouse, a player record with two pending gifts, a wallet and
// a batch whose entries the tests answer.
class FriendGiftsTest : public ::testing::Test {
protected:
    FriendGiftsTest() {
        locator.Provide<kernel::IMessageBus>(&bus);
        locator.Provide<server::IBatchManager>(&batches);
        locator.Provide<server::IBalanceProvider>(&wallet);
        locator.Provide<server::IPaymentManager>(&wallet);
        locator.Provide<server::IStatistics>(&statistics);
        locator.Provide<server::IUserManager>(&users);
        locator.Provide<features::ProductManager>(&products);
        locator.Provide<server::IStorePaymentManager>(&store);
        locator.Provide<platform::TweenManager>(&tweens);
        // The managers start after the services above are provided, and the catalogue is answered
        // after products has started.
        batches.Initialize();
        products.Initialize();
        remote.Reply(
            "getProducts",
            {{"templates", json::array({{{"_id", "hay"}, {"Skin", "hay_icon"}},
                                        {{"_id", "product_deco_bench"}, {"Skin", "bench_icon"}},
                                        {{"_id", "product_deco_flower_red"}, {"Skin", "flower_icon"}}})}});
        // An empty warehouse is loaded explicitly, so every unit a test counts was added by that
        // test.
        products.RefreshWarehouseProducts(json::array());
        // Popups requested over the bus are only recorded here. Popup tests open theirs directly
        // from a template.
        popups = bus.Subscribe<kernel::ShowPopupMessage>(
            [this](const kernel::ShowPopupMessage& message) { shown.push_back(message); });
    }

    // Flattens the batches into one list in the order sent, so tests can count entries however
    // they were grouped.
    std::vector<json> Sent() const {
        std::vector<json> all;
        for (const auto& batch : batchService.sent) {
            for (const json& entry : batch.payloads) {
                all.push_back(entry);
            }
        }
        return all;
    }
    std::int32_t Units(const std::string& product) const { return products.GetProductCount(product); }
    // Reads the player's record and not a command's gift, which shows whether a choice really
    // removed the gift there.
    std::vector<std::string> PendingIds() const {
        std::vector<std::string> ids;
        for (const json& gift : users.User()->Gifts()) {
            ids.push_back(gift.at("_id"));
        }
        return ids;
    }

    mirelon::testing::FakeServiceLocator locator;
    kernel::MessageBus bus;
    mirelon::testing::FakeBatchService batchService;
    // Takes references to the bus and the batch service, so both are declared above it and outlive
    // it.
    server::BatchManager batches{bus, &batchService};
    mirelon::testing::Wallet wallet;
    mirelon::testing::RecordedStatistics statistics;
    mirelon::testing::RecordingRemote remote;
    mirelon::testing::FakeUserManager users{
        json{{"pending_friend_gifts",
              {{{"_id", GiftA}, {"level", 1}, {"product_ids", {"hay", "product_deco_bench"}}},
               {{"_id", GiftB}, {"level", 2}, {"product_ids", {"product_deco_flower_red"}}}}}}};
    std::int64_t nowSeconds = 1'700'000'000;
    // The clock lambda reads nowSeconds, which is therefore declared first. It returns
    // milliseconds: 1,700,000,000 seconds become 1,700,000,000,000.
    kernel::MongoIdGenerator ids{[this] { return nowSeconds * 1000; }, "device"};
    features::ProductService productService{remote};
    features::ProductManager products{productService, bus, nullptr, &ids};
    Store store;
    platform::FrameLoop loop;
    platform::TweenManager tweens{loop};
    std::vector<kernel::ShowPopupMessage> shown;
    // Declared after shown, so the subscription goes away before the vector its handler fills.
    kernel::MessageSubscriptionToken popups;
};

TEST_F(FriendGiftsTest, EachCommandSendsItsPayloadAtOnceWithItsLocalEffect) {
    // The second argument is the premium balance, here 5, enough for the reroll priced at 1.
    wallet.balance = server::Balance(0, 5, 0, 0, 0, 0);
    auto choose = std::make_shared<ChooseFriendGiftCommand>(Gift(GiftA, {"hay", "product_deco_bench"}), "hay",
                                                            FriendGiftServices{&products, &users, nullptr});
    choose->Execute();
    // Checked before the other two commands run, so the single entry can only be the choice.
    ASSERT_EQ(Sent().size(), 1u) << "sent at once";
    auto reroll = std::make_shared<RerollFriendGiftsCommand>(std::make_shared<VOGift>(Gift(GiftB, {"x"})),
                                                             server::VOPrice(1, server::Currency::Premium));
    reroll->Execute();
    auto collect = std::make_shared<CollectFriendGiftsCommand>(
        std::vector<ReceivedFriendGifts>{Received("Neighbour", {"hay", "hay"}),
                                         Received("Fern", {"product_deco_bench"})},
        &products);
    collect->Execute();
    // Reroll and collect are checked by their batch type; for the choice, the entry counted above
    // already shows that it was sent.
    for (const auto* command : {static_cast<server::AbstractCommand*>(reroll.get()),
                                static_cast<server::AbstractCommand*>(collect.get())}) {
        EXPECT_EQ(command->GetBatchType(), server::AbstractCommand::BatchType::Instant);
    }

    const features::VOWarehouseProduct* hay = products.FindStack("hay", nullptr, false, true);
    ASSERT_NE(hay, nullptr);
    // One unit comes from the choice. The two units of hay in the collect command are not in stock
    // yet.
    EXPECT_EQ(hay->StackCount, 1);
    // The stack id created on the device is sent along as user_product_id, so the local stack and
    // the server's record carry the same id without waiting for an answer.
    EXPECT_EQ(Sent()[0], (json{{"command_name", "chooseFriendGift"},
                               {"id", GiftA},
                               {"chosen_product", "hay"},
                               {"user_product_id", hay->StackId.ToString()}}));
    EXPECT_EQ(PendingIds(), std::vector<std::string>{GiftB}) << "the chosen gift leaves the record";
    EXPECT_EQ(json::parse(reroll->TransferText()),
              (json{{"command_name", "rerollFriendGifts"}, {"price_payed", 1}, {"id", GiftB}}));
    // The price of 1 is taken when the command executes, before any answer arrives.
    EXPECT_EQ(wallet.funds, 999);
    const json sentCollect = json::parse(collect->TransferText());
    EXPECT_EQ(sentCollect.at("command_name"), "collectFriendGifts");
    const json& gifts = sentCollect.at("received_gifts");
    ASSERT_EQ(gifts.size(), 2u) << "every held gift in one command";
    EXPECT_EQ(gifts[0].at("invite_id"), Relation);
    EXPECT_EQ(gifts[0].at("user_name"), "Neighbour");
    // Two products of the same template stay two entries, each with its own warehouse id, and are
    // not merged into a count.
    EXPECT_EQ(gifts[0].at("product_ids"),
              (json{{{"mongo_id", "6b00000000000000000000c0"}, {"template_id", "hay"}},
                    {{"mongo_id", "6b00000000000000000000c1"}, {"template_id", "hay"}}}));
    EXPECT_EQ(gifts[1].at("user_name"), "Fern");
    EXPECT_EQ(Units("hay"), 1) << "collecting adds nothing before the answer";
}

TEST_F(FriendGiftsTest, AChoiceIsRefusedForAGiftNoLongerPendingOrAProductNotOffered) {
    struct Case {
        const char* gift;
        std::vector<std::string> offer;
        const char* product;
    };
    // The first case offers the product but names a gift that is not pending. In the second the
    // gift is pending and the player's record even lists the bench, but the gift handed to the
    // command offers only hay, so the command's own offer decides.
    for (const Case& c :
         {Case{"6c00000000000000000000ff", {"hay"}, "hay"}, Case{GiftA, {"hay"}, "product_deco_bench"}}) {
        SCOPED_TRACE(std::string(c.gift) + " " + c.product);
        std::make_shared<ChooseFriendGiftCommand>(Gift(c.gift, c.offer), c.product,
                                                  FriendGiftServices{&products, &users, nullptr})
            ->Execute();
        // A refusal leaves no trace: nothing sent, no unit added and both gifts still pending.
        // That is also why the second case can run on the same fixture without a reset.
        EXPECT_TRUE(Sent().empty());
        EXPECT_EQ(Units(c.product), 0);
        EXPECT_EQ(PendingIds().size(), 2u);
    }
}

TEST_F(FriendGiftsTest, ARerollAnswerReplacesTheOfferAndOnlyANonEmptyOneComesBackAsAPopup) {
    wallet.balance = server::Balance(0, 5, 0, 0, 0, 0);
    struct Case {
        json answer;
        std::vector<std::string> offer;
        bool popup;
    };
    // Two answers to the same reroll: two new products replace the offer and bring a popup, while
    // an empty list empties the offer and brings none.
    for (const Case& c :
         {Case{{{"Result", 0}, {"data", {"hay", "product_deco_bench"}}}, {"hay", "product_deco_bench"}, true},
          Case{{{"Result", 0}, {"data", json::array()}}, {}, false}}) {
        SCOPED_TRACE(c.answer.dump());
        shown.clear();
        // The gift is shared with the command, so the test sees the new offer through its own
        // pointer once the answer is handled.
        auto gift = std::make_shared<VOGift>(Gift(GiftB, {"product_deco_flower_red"}));
        auto command =
            std::make_shared<RerollFriendGiftsCommand>(gift, server::VOPrice(1, server::Currency::Premium));
        command->Execute();
        // Stands in for the server's answer. It comes after Execute, as it would in play.
        command->ActionDone(server::ExecutionBatchResult("rerollFriendGifts", true, c.answer));
        EXPECT_EQ(gift->ProductIds, c.offer);
        ASSERT_EQ(shown.size(), c.popup ? 1u : 0u);
        if (c.popup) {
            EXPECT_EQ(shown[0].Type(), "GiftSelectionNotification");
            EXPECT_FLOAT_EQ(shown[0].Delay(), 0.5f);
            // The message carries its data by base type. The cast proves that the popup gets the
            // gift data it needs, and the assertion stops the test before a null pointer is read.
            const auto* data = dynamic_cast<const GiftSelectionNotificationData*>(shown[0].Data().get());
            ASSERT_NE(data, nullptr);
            EXPECT_EQ(data->Gift.ProductIds, c.offer);
            EXPECT_EQ(data->Title, "choose_friend_gift_title");
        }
    }
}

TEST_F(FriendGiftsTest, CollectingAddsOneUnitPerReceivedProductIntoTheRecordTheAnswerNames) {
    auto command = std::make_shared<CollectFriendGiftsCommand>(
        std::vector<ReceivedFriendGifts>{
            Received("Neighbour", {"product_deco_flower_red", "product_deco_flower_red"}),
            Received("Fern", {"product_deco_bench", "unknown_product"})},
        &products);
    command->Execute();
    // The answer maps each product template to the id of a warehouse record. It gives no amounts;
    // those come from the command's own list of received products.
    command->ActionDone(server::ExecutionBatchResult("collectFriendGifts", true,
                                                     {{"product_deco_flower_red", "6d0000000000000000000001"},
                                                      {"product_deco_bench", "6d0000000000000000000002"}}));
    struct Expected {
        const char* product;
        const char* stack;
        std::int32_t units;
    };
    // Two red flowers from Neighbour give a stack of 2, and one bench from Fern a stack of 1. The
    // stack ids are those of the answer and not the 6b ids of the received products.
    for (const Expected& e : {Expected{"product_deco_flower_red", "6d0000000000000000000001", 2},
                              Expected{"product_deco_bench", "6d0000000000000000000002", 1}}) {
        const features::VOWarehouseProduct* stack = products.FindStack(e.product, nullptr, false, true);
        ASSERT_NE(stack, nullptr) << e.product;
        EXPECT_EQ(stack->StackId.ToString(), e.stack);
        EXPECT_EQ(stack->StackCount, e.units) << e.product;
    }
    EXPECT_EQ(Units("unknown_product"), 0) << "a template the answer does not name adds nothing";
}

// The two popups from their templates.
class FriendGiftPopupsTest : public FriendGiftsTest {
protected:
    // Every view type a template may name is registered before a popup is instantiated, as the
    // graph creates components through this registry.
    FriendGiftPopupsTest() {
        graph.SetTemplateFolder(std::string(MIRELON_DATA_DIR) + "/ui");
        platform::RegisterUiComponents(graph.Components());
        ui::RegisterUiViews(graph.Components());
        features::RegisterProductViews(graph.Components());
        RegisterFriendViews(graph.Components());
    }
    // Activates the popup and steps a frame before handing over the data, then opens it and steps
    // once more, so the returned popup has had a frame to show its content. The object belongs to
    // the graph, so the reference is valid only while the graph keeps it.
    template <class T> T& Popup(const char* name, std::shared_ptr<kernel::INotificationData> data) {
        platform::SceneObject* root = graph.Instantiate(std::string("Prefabs/UI/Notifications/") + name);
        EXPECT_NE(root, nullptr);
        root->SetActive(true);
        loop.Step(0.02f);
        T& popup = *root->GetComponent<T>();
        popup.SetData(std::move(data));
        popup.Open();
        loop.Step(0.02f);
        return popup;
    }
    // Always uses GiftA, which is pending in the player's record, so that a choice made in the
    // popup is not refused for its gift.
    GiftSelectionNotification& Selection(std::vector<std::string> offer) {
        return Popup<GiftSelectionNotification>(
            "GiftSelectionNotification", std::make_shared<GiftSelectionNotificationData>(
                                             kernel::NotificationConfig("GiftSelectionNotification", {}), "t",
                                             "d", Gift(GiftA, std::move(offer))));
    }
    // Uses the base fixture's loop, which is built before this member and destroyed after it.
    platform::SceneGraph graph{loop};
};

TEST_F(FriendGiftPopupsTest, TheOfferShowsKnownProductsAndTwoQuickTapsTakeOnlyTheFirst) {
    GiftSelectionNotification& popup = Selection({"product_deco_bench", "unknown", "hay"});
    ASSERT_EQ(popup.Products().size(), 2u) << "an id the catalogue does not know is not offered";
    EXPECT_EQ(popup.Products()[0]->Id().ToString(), "product_deco_bench");
    std::vector<features::GiftProductViewModel*> cards;
    for (auto* card : popup.Owner().GetComponentsInChildren<features::GiftProductViewModel>()) {
        // The template may hold more cards than there are offers; those without a product are left
        // out, so cards[0] is the bench and cards[1] the hay.
        if (card->Product() != nullptr) {
            cards.push_back(card);
        }
    }
    ASSERT_EQ(cards.size(), 2u);
    // The label joins the reroll price of 1 with the text key of the button.
    EXPECT_EQ(popup._buttonText->Text(), "1  btn_reroll");
    // No frame is stepped between the two clicks, so the first must block the second at once and
    // not after an animation. Hay stays at 0 units because its tap came second.
    cards[0]->OnPointerClick();
    cards[1]->OnPointerClick();
    const std::vector<json> sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].at("chosen_product"), "product_deco_bench");
    EXPECT_TRUE(popup.Selected());
    EXPECT_EQ(Units("hay"), 0);
}

TEST_F(FriendGiftPopupsTest, ARerollIsBoughtAtAPremiumBalanceOfOneAndOpensTheStoreAtZero) {
    struct Case {
        std::int64_t premium;
        std::size_t sent;
        int storeOpened;
    };
    // With a premium balance of 0 nothing is sent and the store opens once. With 1, exactly the
    // price, one command is sent and the store stays closed.
    for (const Case& c : {Case{0, 0, 1}, Case{1, 1, 0}}) {
        SCOPED_TRACE(c.premium);
        // Both cases share the fixture, so the counter and the sent batches are cleared first;
        // otherwise the second case would count the store opened in the first.
        store.opened = 0;
        batchService.sent.clear();
        // Balance and funds are set to the same amount, so the check and the payment agree however
        // the wallet is asked.
        wallet.balance = server::Balance(0, c.premium, 0, 0, 0, 0);
        wallet.funds = c.premium;
        GiftSelectionNotification& popup = Selection({"hay"});
        popup._rerollButton->OnClick().Invoke();
        EXPECT_EQ(Sent().size(), c.sent);
        EXPECT_EQ(store.opened, c.storeOpened);
        // After a paid reroll the popup closes, as the new offer arrives in a popup of its own.
        EXPECT_EQ(popup.IsOpen(), c.premium == 0) << "the popup stays open while the store is shown";
    }
}

TEST_F(FriendGiftPopupsTest, AReceivedGiftOfThreeProductsListsThreeItemsWithTheEscapedSenderAndCollectsAll) {
    auto& popup = Popup<FriendsGiftRewardNotification>(
        "FriendsGiftRewardNotification",
        std::make_shared<FriendsGiftRewardNotificationData>(
            kernel::NotificationConfig("FriendsGiftRewardNotification", {}), "t", "d",
            std::vector<ReceivedFriendGifts>{
                Received("<b>Rex</b>", {"hay", "product_deco_bench", "nothing_known"})}));
    // The unknown template still counts as an item, unlike in the selection popup, where an
    // unknown id is dropped. The player has already received it, so it must be listed and
    // collected.
    ASSERT_EQ(popup.ShownItems().size(), 3u);
    EXPECT_EQ(popup.ShownItems()[0].ProductSprite, "hay_icon");
    EXPECT_EQ(popup.ShownItems()[2].ProductSprite, "") << "an unknown template is listed without a picture";
    std::vector<std::string> names;
    for (auto* item : popup.Owner().GetComponentsInChildren<FriendsGiftViewModel>()) {
        // Inactive rows are skipped, as they are not shown and would add names to the count.
        if (item->Owner().ActiveInHierarchy()) {
            names.push_back(item->_friendNameText->Text());
        }
    }
    ASSERT_EQ(names.size(), 3u);
    // One gift with three products gives three rows, and each repeats the sender's name.
    EXPECT_EQ(names[0], names[2]);
    EXPECT_EQ(names[0].find("<b>"), std::string::npos) << names[0];
    popup._collectButton->OnClick().Invoke();
    const std::vector<json> sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    // One press sends a single command holding all three products, the unknown one included, and
    // closes the popup without waiting for an answer.
    EXPECT_EQ(sent[0].at("received_gifts")[0].at("product_ids").size(), 3u);
    EXPECT_FALSE(popup.IsOpen());
}

} // namespace
} // namespace mirelon::social
