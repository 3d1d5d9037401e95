/*
 * Drives the booster window and the key purchase popup, built from their UI templates, through the
 * same calls a player's taps make. A test fills the player's boosters and keys with Start, shows
 * the window with Open, then taps, steps the clock with Wait and plays the server with Answer.
 * Results are read from the views, the manager, the commands in Sent and the recorded popups and
 * navigations. Order matters: Start comes before Open, and timed effects need frames to pass
 * before they can be checked. The last two tests check the pack saving and purchase routing
 * functions without any window.
 */
#include "boosters/BoosterWindow.h"

#include "boosters/BoosterFixture.h"
#include "boosters/BuyBoosterKeyNotification.h"
#include "features/breeding/ui/RarityPopup.h"
#include "features/products/VOProduct.h"
#include "features/products/VOWarehouseProduct.h"
#include "kernel/messages/MenuMessages.h"
#include "platform/loop/FrameLoop.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/UiRegistry.h"
#include "server/seams/EffectMessage.h"
#include "server/wallet/Balance.h"
#include "tasks/actions/ItemGrantActions.h"
#include "ui/UiViews.h"
#include "ui/binding/BubblingAction.h"
#include "ui/popups/ActionViewModel.h"

#include <algorithm>
#include <set>

namespace mirelon::boosters {
namespace {

using testing::json;
using testing::OpenedBooster;

constexpr const char* BoosterA = "5f1a2b3c4d5e6f7a8b9c0f01";

// Meant as the second argument of Start. Keys(0) still holds a key record, with a count of 0,
// which differs from passing no record. In the braces, the outermost pair is the array's list, the
// next one the object and the inner ones its fields.
json Keys(int count) {
    return json::array(
        {{{"_id", "5f1a2b3c4d5e6f7a8b9c0d99"}, {"product_id", "product_booster_key"}, {"count", count}}});
}

// The booster window from its template, over the real manager, warehouse and batch, with a stepped
// clock for its tweens.
class BoosterWindowTest : public testing::BoosterFixture {
protected:
    // Services and view types are registered in the constructor so that they are in place before
    // any test instantiates a template.
    BoosterWindowTest() {
        locator.Provide<platform::TweenManager>(&tweens);
        locator.Provide<BoosterManager>(&manager);
        locator.Provide<features::ProductManager>(&products);
        locator.Provide<kernel::MirelontasticRandomNumbers>(&random);
        graph.SetTemplateFolder(std::string(MIRELON_DATA_DIR) + "/ui");
        platform::RegisterUiComponents(graph.Components());
        ui::RegisterUiViews(graph.Components());
        RegisterBoosterViews(graph.Components());
    }

    BoosterWindow& Open(std::shared_ptr<VOBooster> booster) {
        // The window is built once per test. Later calls reuse it and only hand over a new action,
        // which is how a test reopens it or switches to another booster.
        if (root == nullptr) {
            root = graph.Instantiate("Prefabs/UI/Windows/BoosterWindow");
            EXPECT_NE(root, nullptr);
            root->SetActive(true);
            loop.Step(0.02f);
        }
        BoosterWindow& window = *root->GetComponent<BoosterWindow>();
        // The shuffle gets a repeatable sequence instead of real chance. The product wraps at 32
        // bits: the first value is 2654435761, the second 1013904226. The counter lives in the
        // fixture and runs on across calls, so a second layout sees other numbers than the first.
        // It has to be set before the action, because handing over a booster lays out its cards at
        // once.
        window.Random = [this] { return next++ * 2654435761u; };
        // A null booster leads to the buy view, any other to the view that opens or unpacks that
        // booster.
        window.SetWindowAction(std::shared_ptr<features::BoosterWindowAction>(
            std::make_shared<BoosterWindowAction>(std::move(booster))));
        return window;
    }
    // Steps the clock in frames of 1/50 s.
    void Wait(float seconds) {
        // The time is rounded to whole frames, with halves going up: 0.7 s is 35 frames, while
        // 0.15 s is 7.5 and becomes 8 frames, or 0.16 s.
        for (int i = 0, n = static_cast<int>(std::lround(seconds * 50.0f)); i < n; ++i) {
            loop.Step(0.02f);
        }
    }
    // A view without an item yields a dash, so positions in the list still match positions in the
    // row.
    static std::vector<std::string> Ids(const std::vector<BoosterCardView*>& cards) {
        std::vector<std::string> ids;
        for (const auto* card : cards) {
            ids.push_back(card->BoosterItem() != nullptr ? card->BoosterItem()->BoosterItemId.ToString()
                                                         : "-");
        }
        return ids;
    }
    // The face-down row and the result row hold different view types. A vector of derived pointers
    // does not convert to a vector of base pointers, so it is copied element by element.
    template <class T> static std::vector<BoosterCardView*> Cards(const std::vector<T*>& views) {
        return {views.begin(), views.end()};
    }
    // The face-down card showing the booster's card i.
    BoosterRewardRevealViewModel* FaceDownOf(BoosterWindow& window, std::size_t i) {
        // Cards are matched by the address of their item, which finds the right one after any
        // shuffle and even when several cards hold the same product. A booster with cards must be
        // on display, since both pointers are followed unchecked.
        const VOBoosterItem* item = &(*window.CurrentBoosterToUnpack()->Items)[i];
        for (auto* card : window._boosterRewardRevealViewModels) {
            if (card->BoosterItem() == item) {
                return card;
            }
        }
        return nullptr;
    }

    // The loop is declared first because tweens and graph are built from it: members are
    // initialised in declaration order and destroyed in reverse.
    platform::FrameLoop loop;
    platform::TweenManager tweens{loop};
    platform::SceneGraph graph{loop};
    platform::SceneObject* root = nullptr;
    std::uint32_t next = 1;
};

TEST_F(BoosterWindowTest, TheBuyViewListsTheTemplatesButNeverTheFriendChest) {
    Start(json::array({{{"_id", "5f1a2b3c4d5e6f7a8b9c0f02"}, {"template_id", "booster_ingame"}},
                       {{"_id", "5f1a2b3c4d5e6f7a8b9c0f03"}, {"template_id", "booster_ingame"}},
                       {{"_id", "5f1a2b3c4d5e6f7a8b9c0f04"}, {"template_id", "booster_friend"}}}));
    BoosterWindow& window = Open(nullptr);
    Wait(0.1f);
    ASSERT_EQ(window.BuyViewTemplates().size(), 1u);
    EXPECT_EQ(window.BuyViewTemplates()[0].TemplateID, "booster_ingame");
    EXPECT_TRUE(window.buyBoosterMenu->ActiveSelf());
    EXPECT_FALSE(window.openBoosterMenu->ActiveSelf());

    std::vector<BoosterViewModel*> shown;
    for (auto* card : root->GetComponentsInChildren<BoosterViewModel>()) {
        // The search can also return views that have no template or are hidden, so only those a
        // player would see are counted.
        if (card->BoosterTemplate() != nullptr && card->Owner().ActiveInHierarchy()) {
            shown.push_back(card);
        }
    }
    ASSERT_EQ(shown.size(), 1u);
    // Two unopened boosters: the open button with their count, and it opens the first of them.
    EXPECT_EQ(shown[0]->UnopenedCount(), 2);
    EXPECT_TRUE(shown[0]->_openBoosterButtonContainer->ActiveSelf());
    EXPECT_EQ(shown[0]->HeaderOutline(), "OutlineMaterialRare");
    EXPECT_EQ(shown[0]->_buttonPriceDisplay->VoPrice()->Price(), 400u) << "40 at level 10";
    // With unopened boosters in stock the button navigates instead of buying. The action it sends
    // carries the booster, and the first record in the player's list is expected.
    shown[0]->BuyOrOpenBooster();
    ASSERT_EQ(navigations.size(), 1u);
    const auto* action = dynamic_cast<const BoosterWindowAction*>(lastAction.get());
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->Booster->BoosterID.ToString(), "5f1a2b3c4d5e6f7a8b9c0f02");
}

// The info button's card shows the bonus item itself, so that the rarity popup can draw it.
TEST_F(BoosterWindowTest, TheBonusPopupCarriesTheBoostedProduct) {
    Start(json::array({{{"_id", "5f1a2b3c4d5e6f7a8b9c0f02"}, {"template_id", "booster_ingame"}}}));
    std::shared_ptr<kernel::INotificationData> shownData;
    // The handler keeps a shared pointer to the data, so it can still be examined after the
    // message itself is gone.
    auto token = bus.Subscribe<kernel::ShowPopupMessage>(
        [&](const kernel::ShowPopupMessage& message) { shownData = message.Data(); });
    Open(nullptr);
    Wait(0.1f);
    BoosterViewModel* card = nullptr;
    for (auto* view : root->GetComponentsInChildren<BoosterViewModel>()) {
        if (view->BoosterTemplate() != nullptr && view->Owner().ActiveInHierarchy()) {
            card = view;
        }
    }
    ASSERT_NE(card, nullptr);
    card->ShowBonusPopup();
    ASSERT_EQ(popupTypes.size(), 1u);
    EXPECT_EQ(popupTypes[0], "RarityNotification");
    // The message only carries the notification interface, so the cast is what proves that the
    // concrete type is the one the rarity popup needs.
    const auto* data = dynamic_cast<const features::RarityNotificationData*>(shownData.get());
    ASSERT_NE(data, nullptr) << "the rarity popup refuses any other data";
    ASSERT_NE(data->Product, nullptr);
    EXPECT_EQ(data->Product->Id().ToString(), "dna_rex");
    EXPECT_FALSE(data->Frozen);
}

// A product's source popup asks for the window with the products area's plain request.
TEST_F(BoosterWindowTest, TheProductsAreasRequestOpensTheBuyView) {
    Start(json::array({{{"_id", "5f1a2b3c4d5e6f7a8b9c0f02"}, {"template_id", "booster_ingame"}}}));
    BoosterWindow& window = Open(nullptr);
    // The request goes through the general provider interface and is of the base action type, not
    // the derived one that Open sends. The window must accept it and treat it as a request without
    // a booster.
    ui::IWindowActionProvider& provider = window;
    const auto request = std::make_shared<features::BoosterWindowAction>();
    ASSERT_TRUE(provider.Accepts(request.get()));
    provider.SetWindowAction(request);
    Wait(0.1f);
    EXPECT_TRUE(window.buyBoosterMenu->ActiveSelf());
    EXPECT_FALSE(window.openBoosterMenu->ActiveSelf());
}

// A player whose only booster of a template is opened and unredeemed opens that one.
TEST_F(BoosterWindowTest, TheOpenPathTakesAnOpenedBoosterToo) {
    // Eight cards, two of them already turned. The booster counts as opened but can still be
    // unpacked.
    Start(json::array({OpenedBooster(BoosterA, 8, 2)}));
    // Cleared so that the single navigation expected below can only come from the tap.
    navigations.clear();
    Open(nullptr);
    Wait(0.1f);
    BoosterViewModel* card = nullptr;
    for (auto* c : root->GetComponentsInChildren<BoosterViewModel>()) {
        card = c->BoosterTemplate() != nullptr ? c : card;
    }
    ASSERT_NE(card, nullptr);
    // Zero unopened boosters must not be read as nothing owned: the button still leads to the
    // opened one and no purchase popup appears.
    EXPECT_EQ(card->UnopenedCount(), 0);
    card->BuyOrOpenBooster();
    ASSERT_EQ(navigations.size(), 1u);
    const auto* action = dynamic_cast<const BoosterWindowAction*>(lastAction.get());
    ASSERT_NE(action, nullptr);
    ASSERT_NE(action->Booster, nullptr);
    EXPECT_EQ(action->Booster->BoosterID.ToString(), BoosterA);
    EXPECT_TRUE(popupTypes.empty()) << "nothing to buy";
}

TEST_F(BoosterWindowTest, ABannerThatDoesNotExistFallsBackToTheIngameBanner) {
    Start();
    BoosterWindow& window = Open(nullptr);
    Wait(0.1f);
    BoosterViewModel* card = nullptr;
    for (auto* c : root->GetComponentsInChildren<BoosterViewModel>()) {
        card = c->BoosterTemplate() != nullptr ? c : card;
    }
    ASSERT_NE(card, nullptr);
    // A copy is renamed, so the window's own template list stays as it was. The copy is passed by
    // address and has to live until the last use of the card.
    VOBoosterTemplate summer = window.BuyViewTemplates()[0];
    summer.TemplateID = "booster_summer";
    // Replaced before the template is set, because the banner is chosen as part of setting it.
    card->SpriteExists = [](const std::string& name) { return name == "banner_bg_booster_ingame"; };
    card->BoosterTemplate(&summer);
    EXPECT_EQ(card->_headerBanner->Sprite(), "banner_bg_booster_ingame");
    // Only the banner falls back. The chest keeps the name built from the template id, although
    // the check above denies that sprite too.
    EXPECT_EQ(card->_chestImage->Sprite(), "chest_closed_booster_summer");
    // Nothing owned: the price shows and the button asks before buying.
    EXPECT_FALSE(card->_openBoosterButtonContainer->ActiveSelf());
    card->BuyOrOpenBooster();
    EXPECT_EQ(popupTypes, std::vector<std::string>{"BigImageStandardNotification"});
}

TEST_F(BoosterWindowTest, TheResultRowKeepsTheServersOrderAndTheFaceDownCardsAreShuffledAtEveryLayout) {
    Start(json::array({OpenedBooster(BoosterA, 8, 0)}));
    auto booster = manager.GetCurrentUserBoosters().front();
    std::vector<std::string> serverOrder;
    for (const auto& item : *booster->Items) {
        serverOrder.push_back(item.BoosterItemId.ToString());
    }
    BoosterWindow& window = Open(booster);
    EXPECT_TRUE(window.openBoosterMenu->ActiveSelf());
    // The result row is filled as soon as the booster is handed over, without waiting for a frame,
    // and it is not shuffled.
    EXPECT_EQ(Ids(Cards(window._boosterRewardViewModels)), serverOrder);
    const std::vector<std::string> first = Ids(Cards(window._boosterRewardRevealViewModels));
    // The scripted random numbers make this repeatable; with real chance a shuffle could now and
    // then return the original order.
    EXPECT_NE(first, serverOrder);
    // The four-iterator form also compares lengths, so a lost or doubled card fails here as well
    // as a foreign one.
    EXPECT_TRUE(std::is_permutation(first.begin(), first.end(), serverOrder.begin(), serverOrder.end()));

    // The same booster in the same window. Only the random counter has moved on, which gives the
    // face-down cards a new order while the result row stays put.
    Open(booster);
    const std::vector<std::string> second = Ids(Cards(window._boosterRewardRevealViewModels));
    EXPECT_NE(second, first) << "reopening lays the cards out afresh";
    EXPECT_TRUE(std::is_permutation(second.begin(), second.end(), serverOrder.begin(), serverOrder.end()));
    EXPECT_EQ(Ids(Cards(window._boosterRewardViewModels)), serverOrder);
}

// With three free cards: the first three taps turn at once, the fourth sends the key flying and
// the card turns when the key's punch ends (1 s); each twin flips 0.8 s after its turn.
TEST_F(BoosterWindowTest, TheFourthTapTurnsItsCardWhenTheKeysPunchEnds) {
    Start(json::array({OpenedBooster(BoosterA, 8, 0)}), Keys(1));
    auto booster = manager.GetCurrentUserBoosters().front();
    BoosterWindow& window = Open(booster);
    EXPECT_FALSE(window._redeemButton->ActiveSelf());
    for (std::size_t i = 0; i < 3; ++i) {
        // A free turn marks the item as opened within the tap itself, before the server replies.
        // The reply is then given as a success without a body.
        FaceDownOf(window, i)->SelectItem();
        EXPECT_TRUE((*booster->Items)[i].Opened) << "free turn " << i;
        Answer({{true, nullptr}});
    }
    // The three free turns have not used up the key.
    EXPECT_EQ(manager.GetKeyAmount(), 1);
    EXPECT_FALSE(window._boosterRewardViewModels[0]->Flipped());
    // 35 frames make 0.7 s, short of the 0.8 s flip delay. The next wait adds 8 frames and reaches
    // 0.86 s.
    Wait(0.7f);
    EXPECT_FALSE(window._boosterRewardViewModels[0]->Flipped());
    Wait(0.15f);
    EXPECT_TRUE(window._boosterRewardViewModels[0]->Flipped());
    EXPECT_TRUE(window._redeemButton->ActiveSelf()) << "three turned: redeem shows";
    EXPECT_TRUE(window._photoButton->ActiveSelf());
    EXPECT_TRUE(window._boosterKeysButton->ActiveSelf());
    EXPECT_TRUE(FaceDownOf(window, 5)->Locked()) << "a key is due now";

    // The cards are shuffled, so the fourth tap is aimed at the booster's item 3 and not at the
    // fourth place on screen.
    BoosterRewardRevealViewModel* fourth = FaceDownOf(window, 3);
    fourth->SelectItem();
    EXPECT_TRUE(window._boosterKey->ActiveSelf());
    Wait(0.9f);
    EXPECT_FALSE((*booster->Items)[3].Opened) << "the key is still punching";
    // 45 frames had passed, or 0.9 s; ten more bring it to 1.1 s, past the end of the punch at 1
    // s. Only then is the key spent and the reveal command sent.
    Wait(0.2f);
    EXPECT_TRUE((*booster->Items)[3].Opened);
    EXPECT_EQ(manager.GetKeyAmount(), 0);
    EXPECT_EQ(Sent().back()["command_name"], "revealBoosterItem");
    EXPECT_EQ(Sent().back()["item_id"], (*booster->Items)[3].BoosterItemId.ToString());
    EXPECT_FALSE(window._boosterRewardViewModels[3]->Flipped());
    // At most 0.1 s of the flip delay had passed at the check above. These 43 frames add 0.86 s
    // and carry it past 0.8 s.
    Wait(0.85f);
    EXPECT_TRUE(window._boosterRewardViewModels[3]->Flipped());
    Wait(2.0f);
    EXPECT_FALSE(window._boosterKey->ActiveSelf()) << "the key went home";
}

// Without a key the tap opens the purchase popup and turns nothing; a key bought afterwards makes
// the same card tappable.
TEST_F(BoosterWindowTest, ARefusedTurnLeavesTheCardTappableOnceAKeyArrives) {
    // Three cards are already turned, so the free turns are used up and the next one needs a key.
    Start(json::array({OpenedBooster(BoosterA, 8, 3)}), Keys(0));
    auto booster = manager.GetCurrentUserBoosters().front();
    BoosterWindow& window = Open(booster);
    BoosterRewardRevealViewModel* card = FaceDownOf(window, 4);
    card->SelectItem();
    // Reveal is called directly as well as through the tap, so both ways in are shown to be
    // refused. Each one raises its own popup, hence the count of two.
    card->Reveal();
    EXPECT_FALSE(card->Revealed());
    EXPECT_FALSE((*booster->Items)[4].Opened);
    EXPECT_EQ(popupTypes.size(), 2u);
    EXPECT_EQ(popupTypes.front(), "BuyBoosterKeyNotification");
    EXPECT_TRUE(Sent().empty());

    products.AddWarehouseProduct("product_booster_key", 1, true, std::nullopt, std::nullopt, false, false);
    // The key counter follows the stock at once, with no frame stepped in between.
    EXPECT_EQ(window._boosterKeysText->Text(), "1");
    card->SelectItem();
    // 55 frames, enough for the key's punch of 1 s to end and the card to turn.
    Wait(1.1f);
    EXPECT_TRUE((*booster->Items)[4].Opened);
    EXPECT_EQ(manager.GetKeyAmount(), 0);
}

TEST_F(BoosterWindowTest, RedeemingAddsOnlyTheTurnedCardsAndClosesTheWindow) {
    json record = OpenedBooster(BoosterA, 8, 4);
    // The four unturned cards get another product, so the stacks found afterwards show which cards
    // were added.
    for (int i = 4; i < 8; ++i) {
        record["items"][i]["product_id"] = "dna_raptor";
    }
    Start(json::array({record}));
    auto booster = manager.GetCurrentUserBoosters().front();
    BoosterWindow& window = Open(booster);
    std::vector<server::CollectEffect> flights;
    int menuOpened = 0;
    auto flown = bus.Subscribe<server::EffectMessage>(
        [&flights](const server::EffectMessage& message) { flights.push_back(message.Effect); });
    auto menu =
        bus.Subscribe<kernel::ToggleMenuMessage>([&menuOpened](const kernel::ToggleMenuMessage& message) {
            // Toggle messages with other actions are ignored; only openings count.
            menuOpened += message.Action == kernel::MenuAction::Open ? 1 : 0;
        });
    // Everything below is checked without stepping a frame, so redeeming has to finish within this
    // call.
    window.RedeemProducts();
    // Each turned card flies to the menu's products, which opens once for them.
    ASSERT_EQ(flights.size(), 4u);
    for (const server::CollectEffect& flight : flights) {
        EXPECT_EQ(flight.Amount, 1);
        EXPECT_FALSE(flight.Drop);
        EXPECT_EQ(flight.Target.X, 10);
        EXPECT_EQ(flight.Target.Y, 20);
    }
    EXPECT_EQ(menuOpened, 1);
    const auto* rex = products.FindStack("dna_rex", nullptr, false, true);
    ASSERT_NE(rex, nullptr);
    EXPECT_EQ(rex->StackCount, 4);
    EXPECT_EQ(products.FindStack("dna_raptor", nullptr, false, true), nullptr) << "unturned cards stay out";
    // The test holds its own shared pointer, so the booster can still be read after the window has
    // let go of it.
    EXPECT_TRUE(booster->Redeemed);
    EXPECT_EQ(window.CurrentBoosterToUnpack(), nullptr);
    // The face-down cards are covered again, so the turned ones do not show their faces when the
    // window is next used.
    for (auto* card : window._boosterRewardRevealViewModels) {
        EXPECT_TRUE(card->CoverShown());
    }
}

TEST_F(BoosterWindowTest, OpeningAClosedBoosterWaitsForTheServersCards) {
    // The record has no items, so the window can show only the closed chest until the server sends
    // the cards.
    Start(json::array({{{"_id", BoosterA}, {"template_id", "booster_ingame"}}}));
    auto booster = manager.GetCurrentUserBoosters().front();
    BoosterWindow& window = Open(booster);
    EXPECT_FALSE(window._cardArea->ActiveSelf());
    EXPECT_EQ(window._bigChestImage->Sprite(), "chest_closed_booster_ingame");
    window.OnOpenClicked();
    window.OnOpenClicked(); // a second tap while waiting sends nothing more
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_EQ(Sent()[0]["command_name"], "openBooster");
    Answer({{true, OpenedBooster(BoosterA, 8, 0)}});
    EXPECT_TRUE(window._cardArea->ActiveSelf());
    // The pointer was taken before the reply, so the reply must fill the existing booster and not
    // put a new object in its place.
    EXPECT_EQ(Ids(Cards(window._boosterRewardViewModels))[0], (*booster->Items)[0].BoosterItemId.ToString());
}

// A server seed reseeds the shared generator and rolls the cards of a booster on display that has
// none, on the device only.
TEST_F(BoosterWindowTest, ASeedRollsTheCardsOfABoosterWithoutAny) {
    Start(json::array({{{"_id", BoosterA}, {"template_id", "booster_ingame"}}}));
    auto booster = manager.GetCurrentUserBoosters().front();
    BoosterWindow& window = Open(booster);
    window.GetRandomSeed_OnComplete(1234);
    // Base moves on with each roll from the generator, so its value after the roll serves as a
    // fingerprint of how many numbers were drawn from seed 1234.
    const std::int32_t afterRoll = random.Base();
    EXPECT_NE(afterRoll, 1234) << "the roll drew from the seeded sequence";
    ASSERT_TRUE(booster->HasItems());
    ASSERT_EQ(booster->Items->size(), 8u);
    EXPECT_EQ((*booster->Items)[0].ProductId.ToString(), "dna_rex") << "the boosted item first";
    EXPECT_EQ((*booster->Items)[7].ProductId.ToString(), "dna_raptor") << "the only Common candidate";
    EXPECT_FALSE(booster->Opened);
    EXPECT_TRUE(Sent().empty());

    // A booster that has cards keeps them.
    const std::string first = (*booster->Items)[1].BoosterItemId.ToString();
    // The reseeding takes place even though nothing is rolled: Base stays at exactly 99 because no
    // number was drawn after it.
    window.GetRandomSeed_OnComplete(99);
    EXPECT_EQ((*booster->Items)[1].BoosterItemId.ToString(), first);
    EXPECT_EQ(random.Base(), 99);

    // The same seed restarts the same sequence for the next booster.
    auto second = manager.AddBoosterOfTemplate("booster_ingame");
    ASSERT_NE(second, nullptr);
    Open(second);
    window.GetRandomSeed_OnComplete(1234);
    EXPECT_TRUE(second->HasItems());
    // Equal values mean that the second roll started from the same seed and used up the sequence
    // just as far, whatever was seeded in between.
    EXPECT_EQ(random.Base(), afterRoll);
}

// The popup from its template: each pack's buy option and saving against the key's shop price of
// 10; an affordable pack is bought at once and the popup closes.
TEST_F(BoosterWindowTest, TheKeyPopupPricesItsPacksAndBuysOneAtOnce) {
    Start(json::array(), Keys(1));
    // The single key at 10 is the yardstick for the savings: five keys would cost 50 and are sold
    // for 45, while fifty would cost 500 and are sold for just that, so no saving shows.
    wallet.hourPrices = {{"booster_key_price_1_keys", 10},
                         {"booster_key_price_5_keys", 45},
                         {"booster_key_price_10_keys", 80},
                         {"booster_key_price_50_keys", 500}};
    // Set before the pack is bought, and large enough for the ten-key pack at 80, so the purchase
    // goes straight through.
    wallet.balance = server::Balance(0, 100, 0, 0, 0, 0);
    platform::SceneObject* popupRoot =
        graph.Instantiate("Prefabs/UI/Notifications/BuyBoosterKeyNotification");
    ASSERT_NE(popupRoot, nullptr);
    popupRoot->SetActive(true);
    // One frame passes after activation and before the popup gets its data.
    loop.Step(0.02f);
    auto* popup = popupRoot->GetComponent<BuyBoosterKeyNotification>();
    ASSERT_NE(popup, nullptr);
    popup->SetData(std::make_shared<BuyBoosterKeyNotificationData>(
        kernel::NotificationConfig(BuyBoosterKeyNotificationData::PopupType, {}), "title", "text", true));

    struct Pack {
        BuyBoosterKeyButtonViewModel* button;
        std::uint32_t price;
        // Empty when the pack saves nothing; the discount badge must then be hidden.
        std::optional<std::int32_t> saving;
    };
    ASSERT_NE(popup->_keyViewModel, nullptr);
    const auto* keyCell = dynamic_cast<const tasks::AddProductAction*>(popup->_keyViewModel->Action().get());
    ASSERT_NE(keyCell, nullptr) << "the key shows as a product reward";
    EXPECT_EQ(keyCell->product_id, "product_booster_key");

    const Pack packs[] = {{popup->_buyKeyButton1, 10, std::nullopt},
                          {popup->_buyKeyButton5, 45, 10},
                          {popup->_buyKeyButton10, 80, 19},
                          {popup->_buyKeyButton50, 500, std::nullopt}};
    for (const Pack& p : packs) {
        ASSERT_NE(p.button, nullptr);
        // Adds the pack's key count to any failure inside the loop, which would otherwise not tell
        // which row broke.
        SCOPED_TRACE(p.button->BuyCount());
        ASSERT_NE(p.button->Price(), nullptr);
        EXPECT_EQ(p.button->Price()->Price(), p.price);
        EXPECT_EQ(p.button->DiscountPercent(), p.saving);
        EXPECT_EQ(p.button->_discountContainer->ActiveSelf(), p.saving.has_value());
    }
    EXPECT_EQ(popup->_buyKeyButton10->_discountText->Text(), "-19%");

    const std::int64_t before = wallet.funds;
    // The action is triggered on the object named in the template, so the link from the button to
    // the purchase is tested as well as the purchase itself.
    popupRoot->FindChild("Window/Pack10")->GetComponent<ui::BubblingAction>()->TriggerAction();
    EXPECT_EQ(wallet.funds, before - 80) << "the pack's option, once";
    // The one key held at the start plus the ten from the pack.
    EXPECT_EQ(manager.GetKeyAmount(), 11);
}

TEST(BoosterKeyPacksTest, TheSavingIsFlooredInSinglePrecision) {
    struct Case {
        std::uint32_t pack, single, count;
        std::optional<std::int32_t> expected;
    };
    // Eighty for ten keys at 10 each looks like 20 percent, but the nearest float to 0.8 lies
    // slightly above it, so the saving comes out just under 20 and is floored to 19. A pack that
    // costs as much as single keys or more has no saving, and a single price or count of 0 gives
    // none either, as there is nothing to compare with.
    const Case cases[] = {
        {75, 10, 10, 25}, {80, 10, 10, 19},          {100, 10, 10, std::nullopt}, {120, 10, 10, std::nullopt},
        {45, 10, 5, 10},  {80, 0, 10, std::nullopt}, {80, 10, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KeyPackDiscountPercent(c.pack, c.single, c.count), c.expected)
            << c.pack << " for " << c.count << " at " << c.single;
    }
}

TEST(BoosterKeyPacksTest, AShortfallLeadsToTheStoreOrTheBank) {
    using server::Currency;
    struct Case {
        server::VOPrice price;
        // held is the balance in the price's own currency and premium the premium balance, so the
        // two agree when the price itself is premium.
        std::int64_t held, premium;
        KeyPackRoute expected;
    };
    // Holding exactly the price is enough to buy. A missing premium amount leads straight to the
    // payment window. When Amber runs short, the premium balance decides: even 5 sends the player
    // to the bank, while 0 leads to the payment window. It plays no part once the Amber suffices,
    // as the last row shows.
    const Case cases[] = {
        {server::VOPrice(80, Currency::Premium), 80, 80, KeyPackRoute::Buy},
        {server::VOPrice(80, Currency::Premium), 79, 79, KeyPackRoute::PaymentWindow},
        {server::VOPrice(80, Currency::Amber), 10, 5, KeyPackRoute::ShortageToBank},
        {server::VOPrice(80, Currency::Amber), 10, 0, KeyPackRoute::ShortageToPaymentWindow},
        {server::VOPrice(80, Currency::Amber), 80, 0, KeyPackRoute::Buy},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RouteKeyPackPurchase(c.price, c.held, c.premium), c.expected) << c.held << "/" << c.premium;
    }
}

} // namespace
} // namespace mirelon::boosters
