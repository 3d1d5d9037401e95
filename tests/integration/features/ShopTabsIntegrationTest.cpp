/*
 * Starts a client, waits until the loading screen is hidden and the park is handled, then drives
 * the shop window through its methods, its toggles and bus messages. Each test gets the window
 * from Open, which publishes a navigation message and steps frames until an active shop hangs
 * under the navigator. The tests then let frames pass where the window needs them and compare what
 * the bar shows with product ids from the fixture's catalogue, so that catalogue's contents are
 * part of what the expectations rely on.
 */
#include "app/GameClient.h"
#include "features/products/ProductManager.h"
#include "features/products/ProductViews.h"
#include "features/products/ShopCategoryTabs.h"
#include "features/products/ShopWindow.h"
#include "features/products/VOProduct.h"
#include "features/products/dna/DnaWindow.h"
#include "kernel/messages/LoadingScreenMessages.h"
#include "kernel/messages/Navigate.h"
#include "kernel/messages/WindowMessages.h"
#include "kernel/seams/IInputManager.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/startup/Bootstrap.h"
#include "park/records/ParkType.h"
#include "park/spawning/ParkMessages.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Selectables.h"
#include "support/ClientFixture.h"
#include "ui/windows/Navigator.h"

#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace mirelon::app {
namespace {

// The shop over the player fixture's catalogue: its category strips, tabs, forced tab and the
// reopening after a reusable close, built from the window's template.
class ShopTabsIntegrationTest : public testing::ClientFixture {
protected:
    // StartClient comes first, since the navigator is looked up in the client's graph. Both
    // subscriptions exist before StepUntil runs frames, so messages published during that wait set
    // the flags. The wait uses EXPECT because ASSERT returns from the function, which a
    // constructor does not allow.
    ShopTabsIntegrationTest() {
        pace.pause = std::chrono::microseconds(200);
        navigator = ui::Navigator::Instance(StartClient().Graph());
        tokens.push_back(
            Bus().Subscribe<kernel::LoadingScreenHiddenMessage>([this](const auto&) { hidden = true; }));
        tokens.push_back(
            Bus().Subscribe<park::CompleteParkHandledMessage>([this](const auto&) { parkComplete = true; }));
        EXPECT_TRUE(StepUntil([&] { return hidden && parkComplete; }));
    }

    // Returns the active shop, or null when the wait runs out. ASSERT cannot be used in a function
    // that returns a value, so a failed wait is recorded here and callers assert on the pointer
    // before using it.
    features::ShopWindow* Open(std::shared_ptr<features::ShopWindowAction> action = nullptr) {
        kernel::NavigateOptions options;
        options.TypedWindowAction = std::move(action);
        Bus().Publish(
            kernel::Navigate(sender, "ShopWindow", kernel::NavigateAction::Show, std::move(options)));
        features::ShopWindow* found = nullptr;
        EXPECT_TRUE(StepUntil([&] {
            // A shop can hang here inactive, as after a reusable close, so a child with the
            // component counts only if it is active too.
            for (platform::SceneObject* child : navigator->Owner().Children()) {
                if (auto* window = child->GetComponent<features::ShopWindow>();
                    window != nullptr && child->ActiveInHierarchy()) {
                    found = window;
                }
            }
            return found != nullptr;
        }));
        return found;
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            client->Loop().Step(pace.frame);
        }
    }

    // A set makes the comparisons ignore the order of the cards and any duplicates: it proves
    // which products are listed, not where they stand.
    static std::set<std::string> Shown(const features::ShopWindow& window) {
        std::set<std::string> ids;
        for (const features::VOProduct* product : window.Bar()->Shown()) {
            ids.insert(product->Id().ToString());
        }
        return ids;
    }

    // The tab of the sub-category in the shown strip, on or not.
    static platform::Toggle* Tab(const features::ShopWindow& window, std::int32_t category,
                                 std::int32_t sub) {
        // Gives null when the strip has no tab for the number. The tests use the result at once,
        // so the pair passed in must exist in the window's template; a tab that is merely switched
        // off is still found.
        features::CategoryProvider* strip = window._subCategoryTabManager->ProviderOf(category);
        for (features::SubCategoryProvider* tab : strip->Tabs()) {
            if (tab->SubCategory == sub) {
                return tab->Owner().GetComponent<platform::Toggle>();
            }
        }
        return nullptr;
    }

    ui::Navigator* navigator = nullptr;
    kernel::MessageSender sender{this};
    std::vector<kernel::MessageSubscriptionToken> tokens;
    bool hidden = false;
    bool parkComplete = false;
};

// Each value is a single bit, so a category can be combined with another by OR. Tab compares
// sub-categories for plain equality and needs one of these bits, not a combination.
constexpr std::int32_t Decoration = 8;
constexpr std::int32_t Special = 16384;
constexpr std::int32_t Flower = 1024;
constexpr std::int32_t Tree = 4096;

TEST_F(ShopTabsIntegrationTest, AMainCategoryShowsItsStripWithTheStartTabAndATabSwitchesTheList) {
    features::ShopWindow* shop = Open();
    ASSERT_NE(shop, nullptr);
    ASSERT_NE(shop->_subCategoryTabManager, nullptr);
    EXPECT_EQ(shop->CurrentView(), features::ShopWindow::View::MainMenu);
    EXPECT_FALSE(shop->_subCategoryTabManager->Owner().ActiveSelf());

    shop->ShopInMainCategory(features::ShopCategories::decoration);
    // Entering a category gets two frames to settle before its strip, tab and list are read. The
    // tab switch and the way back to the main menu below are checked with no frame in between.
    Frames(2);
    features::CategoryProvider* strip = shop->_subCategoryTabManager->ProviderOf(Decoration);
    ASSERT_NE(strip, nullptr);
    EXPECT_TRUE(strip->Owner().ActiveInHierarchy());
    EXPECT_FALSE(shop->_subCategoryTabManager->ProviderOf(1)->Owner().ActiveSelf()) << "one strip at a time";
    EXPECT_TRUE(Tab(*shop, Decoration, Special)->IsOn()) << "the start tab";
    EXPECT_FALSE(Tab(*shop, 8, 2048)->Owner().ActiveSelf()) << "no bush in the catalogue";
    EXPECT_EQ(Shown(*shop), (std::set<std::string>{"product_deco_bench", "product_deco_bench_gold"}));

    // Switching the toggle on must replace the two benches with the red flower at once.
    // ForcedSubCategory stays at -1, which means no forced tab: a tab chosen by its toggle is not
    // recorded as one.
    Tab(*shop, Decoration, Flower)->SetIsOn(true);
    EXPECT_EQ(Shown(*shop), (std::set<std::string>{"product_deco_flower_red"}));
    EXPECT_EQ(shop->ForcedSubCategory, -1);

    shop->BackToMainMenu();
    EXPECT_FALSE(strip->Owner().ActiveSelf());
    EXPECT_EQ(shop->CurrentView(), features::ShopWindow::View::MainMenu);
}

// An action's filter with the enclosure-decoration bit still finds the decoration strip and
// selects its tab; the forced tab lasts until another tab is chosen.
TEST_F(ShopTabsIntegrationTest, AnActionSelectsItsTabOnceThenTheStartTabReturns) {
    // The category here is 8 | 128 = 136, so a plain comparison with 8 would miss the decoration
    // strip.
    auto action = std::make_shared<features::ShopWindowAction>(
        true, features::ProductFilter(features::ProductCategory::construction,
                                      static_cast<features::ShopCategories>(Decoration | 128),
                                      features::ShopSubCategories::flower, std::nullopt));
    features::ShopWindow* shop = Open(action);
    ASSERT_NE(shop, nullptr);
    Frames(3);
    EXPECT_TRUE(Tab(*shop, Decoration, Flower)->IsOn());
    EXPECT_FALSE(Tab(*shop, Decoration, Special)->IsOn());
    EXPECT_EQ(Shown(*shop), (std::set<std::string>{"product_deco_flower_red"}));
    EXPECT_EQ(shop->ForcedSubCategory, Flower);

    // Choosing another tab takes the forced value from 1024 back to -1. If it were still set, the
    // second entry below could land on the flower tab again.
    Tab(*shop, Decoration, Tree)->SetIsOn(true);
    EXPECT_EQ(shop->ForcedSubCategory, -1);
    shop->BackToMainMenu();
    shop->ShopInMainCategory(features::ShopCategories::decoration);
    Frames(2);
    EXPECT_TRUE(Tab(*shop, Decoration, Special)->IsOn()) << "the next opening starts on the start tab";
}

TEST_F(ShopTabsIntegrationTest, AReusableCloseAndReopenRestoreTheTabShown) {
    features::ShopWindow* shop = Open();
    ASSERT_NE(shop, nullptr);
    shop->ShopInMainCategory(features::ShopCategories::decoration);
    Frames(2);
    // The flower tab is used because it is not the start tab: if the state were lost, the reopened
    // shop would show the special tab and the checks at the end would fail.
    Tab(*shop, Decoration, Flower)->SetIsOn(true);
    ASSERT_EQ(Shown(*shop), (std::set<std::string>{"product_deco_flower_red"}));

    // With this close the window is switched off but not destroyed, so the same pointer is still
    // used for the checks after the reopening.
    Bus().Publish(kernel::CloseCurrentWindowMessage(sender, true));
    Frames(3);
    EXPECT_FALSE(shop->Owner().ActiveSelf());
    // The message names a product of the flower tab. The shop must come back in its category view,
    // not in the main menu where a plain opening starts.
    Bus().Publish(kernel::ReopenWindowMessage(sender, false, false, std::string("product_deco_flower_red")));
    EXPECT_TRUE(StepUntil([&] { return shop->Owner().ActiveInHierarchy(); }));
    Frames(3);
    EXPECT_EQ(shop->CurrentView(), features::ShopWindow::View::Category);
    EXPECT_TRUE(Tab(*shop, Decoration, Flower)->IsOn());
    EXPECT_FALSE(Tab(*shop, Decoration, Special)->IsOn()) << "the strip kept the reopening's tab";
    EXPECT_EQ(Shown(*shop), (std::set<std::string>{"product_deco_flower_red"}));
}

// The pulse of a card: a second start switches it off unless told not to; the stop message ends
// it on every card.
TEST_F(ShopTabsIntegrationTest, CardsPulseOnRequestAndStopOnTheMessage) {
    features::ShopWindow* shop = Open();
    ASSERT_NE(shop, nullptr);
    shop->ShopInMainCategory(features::ShopCategories::decoration);
    features::ProductViewModel* card = nullptr;
    ASSERT_TRUE(StepUntil([&] {
        for (auto* view : shop->Bar()->Owner().GetComponentsInChildren<features::ProductViewModel>()) {
            if (view->Product() != nullptr) {
                card = view;
            }
        }
        return card != nullptr;
    }));
    Frames(40); // past the card's late start, when it listens for the stop
    // The three calls take the card from off to on, keep it on because the second argument is
    // true, and then switch it off because that argument is false again.
    card->HighlightProduct(true, false);
    EXPECT_TRUE(card->IsHighlighted());
    card->HighlightProduct(true, true);
    EXPECT_TRUE(card->IsHighlighted()) << "dontDisable keeps it";
    card->HighlightProduct(true, false);
    EXPECT_FALSE(card->IsHighlighted());

    // The card is off by now, so this starts the pulse anew. The stop must take effect inside
    // Publish, as no frame runs before the check.
    card->HighlightProduct(true, false);
    Bus().Publish(features::StopProductHighlightMessage(sender));
    EXPECT_FALSE(card->IsHighlighted());
}

// A task's action names object templates: the shop shows their strip and tab and pulses their
// cards.
TEST_F(ShopTabsIntegrationTest, AnActionsHighlightIdsPulseTheirCardsInTheirStrip) {
    auto action = std::make_shared<features::ShopWindowAction>(
        false,
        features::ProductFilter(features::ProductCategory::construction, features::ShopCategories::decoration,
                                features::ShopSubCategories::special, std::nullopt));
    // This is the id of an object template, without the prefix that the bar's product ids carry,
    // so the shop has to find the matching products itself.
    action->ProductTemplateIdsforHighlight = {"deco_bench"};
    features::ShopWindow* shop = Open(action);
    ASSERT_NE(shop, nullptr);
    std::vector<features::ProductViewModel*> pulsing;
    ASSERT_TRUE(StepUntil([&] {
        // Emptied on each pass, so the list holds the cards pulsing at the last check and no
        // leftovers from earlier frames.
        pulsing.clear();
        for (auto* card : shop->Bar()->Owner().GetComponentsInChildren<features::ProductViewModel>()) {
            if (card->IsHighlighted()) {
                pulsing.push_back(card);
            }
        }
        return !pulsing.empty();
    }));
    EXPECT_EQ(shop->CurrentView(), features::ShopWindow::View::Category);
    EXPECT_TRUE(Tab(*shop, Decoration, Special)->IsOn());
    for (const auto* card : pulsing) {
        // rfind at position 0 is a prefix test: it gives 0 for product_deco_bench and for
        // product_deco_bench_gold, and npos for an id that starts differently.
        EXPECT_EQ(card->Product()->Id().ToString().rfind("product_deco_bench", 0), 0u)
            << "only benches pulse";
    }
}

// The bar keeps only what the current park's type allows; a product of no listed type is
// allowed everywhere.
TEST_F(ShopTabsIntegrationTest, TheBarListsOnlyProductsTheCurrentParkAllows) {
    features::ShopWindow* shop = Open();
    ASSERT_NE(shop, nullptr);
    const std::optional<std::int32_t> parkType = features::CurrentParkTypeOf(&client->Root().Services());
    ASSERT_TRUE(parkType.has_value());
    // The service is looked up by its interface, and the cast reaches the concrete manager, whose
    // FindProduct hands out a product the test can change in place.
    auto* products = dynamic_cast<features::ProductManager*>(
        client->Root().Services().GetService<server::IProductManager>());
    ASSERT_NE(products, nullptr);
    features::VOProduct* bench = products->FindProduct("product_deco_bench");
    ASSERT_NE(bench, nullptr);
    const auto own = static_cast<park::ParkType>(*parkType);
    // Sure to differ from the current type: jurassic when the park is main, and main otherwise.
    const auto other = own == park::ParkType::main ? park::ParkType::jurassic : park::ParkType::main;

    shop->ShopInMainCategory(features::ShopCategories::decoration);
    Frames(2);
    ASSERT_EQ(Shown(*shop).count("product_deco_bench"), 1u);
    // The types are changed directly on the product, so the bar is told to build its list again.
    // The gold bench keeps its own types and stays, which shows that the filter works product by
    // product.
    bench->ParkTypes({other});
    shop->Bar()->UpdateSwipeList();
    EXPECT_EQ(Shown(*shop), (std::set<std::string>{"product_deco_bench_gold"})) << "another park's bench";
    // One matching type is enough; the foreign type beside it does not shut the product out.
    bench->ParkTypes({other, own});
    shop->Bar()->UpdateSwipeList();
    EXPECT_EQ(Shown(*shop).count("product_deco_bench"), 1u);
}

// The selected card is found again by its product after the list has put other products on its
// card objects.
TEST_F(ShopTabsIntegrationTest, TheSelectedCardIsFoundAgainByItsProductAfterTheCardsWereReused) {
    features::ShopWindow* shop = Open();
    ASSERT_NE(shop, nullptr);
    shop->ShopInMainCategory(features::ShopCategories::decoration);
    Frames(2);
    features::ProductBarCard* benchCard = nullptr;
    features::ProductBarCard* goldCard = nullptr;
    for (auto* card : shop->Bar()->Owner().GetComponentsInChildren<features::ProductBarCard>()) {
        const features::VOProduct* product =
            card->ProductVM() != nullptr ? card->ProductVM()->Product() : nullptr;
        if (product != nullptr && product->Id().ToString() == "product_deco_bench") {
            benchCard = card;
        } else if (product != nullptr && product->Id().ToString() == "product_deco_bench_gold") {
            goldCard = card;
        }
    }
    ASSERT_NE(benchCard, nullptr);
    ASSERT_NE(goldCard, nullptr);
    // Both products are remembered before the swap, because afterwards each card's view model
    // answers with the other one.
    const features::VOProduct* bench = benchCard->ProductVM()->Product();
    const features::VOProduct* gold = goldCard->ProductVM()->Product();

    shop->Bar()->SelectProduct(*benchCard); // the owned bench is placed from the warehouse
    EXPECT_EQ(shop->Bar()->SelectedCard(), benchCard);
    auto* input = client->Root().Services().GetService<kernel::IInputManager>();
    ASSERT_NE(input, nullptr);
    ASSERT_NE(input->GetCurrentInputMode(), nullptr);
    // A current mode that is not a park input component is taken as the sign that selecting the
    // card started the placement.
    ASSERT_EQ(dynamic_cast<kernel::IParkInputComponent*>(input->GetCurrentInputMode()), nullptr)
        << "the placement runs";
    input->StopInputMode(kernel::InputModeStop::Cancel);
    Frames(2);
    EXPECT_EQ(shop->Bar()->SelectedCard(), benchCard) << "a card still showing its product stays";
    // The list reuses the two card objects the other way round.
    benchCard->ProductVM()->Product(gold);
    goldCard->ProductVM()->Product(bench);
    // By now benchCard shows the gold bench and goldCard the plain one. The selection follows the
    // product, so it has to move to the other card object.
    shop->Bar()->RefreshSelectedCard();
    EXPECT_EQ(shop->Bar()->SelectedCard(), goldCard) << "the card now showing the bench";
}

// The cards' toggles are one group of the bar: one card on at a time, and a window shown over the
// bar switches the card off together with the placement it started.
TEST_F(ShopTabsIntegrationTest, AWindowShownOverTheBarSwitchesTheSelectedCardOff) {
    features::ShopWindow* shop = Open();
    ASSERT_NE(shop, nullptr);
    shop->ShopInMainCategory(features::ShopCategories::decoration);
    Frames(2);
    ASSERT_NE(shop->Bar()->CardToggleGroup, nullptr);
    std::vector<platform::Toggle*> toggles;
    for (auto* card : shop->Bar()->Owner().GetComponentsInChildren<features::ProductBarCard>()) {
        auto* toggle = card->Owner().GetComponent<platform::Toggle>();
        if (card->ProductVM() != nullptr && card->ProductVM()->Product() != nullptr && toggle != nullptr) {
            EXPECT_EQ(toggle->Group(), shop->Bar()->CardToggleGroup);
            toggles.push_back(toggle);
        }
    }
    // Exclusivity needs two cards: switching the second on has to switch the first off through
    // their common group.
    ASSERT_GE(toggles.size(), 2u);
    toggles[0]->SetIsOn(true);
    toggles[1]->SetIsOn(true);
    EXPECT_FALSE(toggles[0]->IsOn()) << "one card of the bar on at a time";

    Bus().Publish(kernel::Navigate(sender, "SettingsMenuWindow", kernel::NavigateAction::Show, {}));
    Frames(2);
    EXPECT_FALSE(toggles[1]->IsOn()) << "the shop went and left no card on";
    // Asking the group also covers toggles that were not collected above, such as those of cards
    // without a product.
    EXPECT_EQ(shop->Bar()->CardToggleGroup->GetFirstActiveToggle(), nullptr);
}

} // namespace
} // namespace mirelon::app
