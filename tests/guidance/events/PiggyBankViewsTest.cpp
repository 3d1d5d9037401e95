/*
 * Drives the piggy bank button and window over a real EventManager, with the user, clock, store
 * and game constants faked. A test changes the user's stored piggy bank, then either publishes a
 * balance change for the button or opens a new window, and reads the labels, images and effects
 * that result. Delayed changes show up only once the rig's time is advanced.
 */
#include "guidance/events/PiggyBankViews.h"

#include "guidance/GuidanceServices.h"
#include "guidance/events/EventManager.h"
#include "guidance/events/PiggyBankWindow.h"
#include "kernel/values/DateUtils.h"
#include "platform/scene/RectTransform.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "presentation/effects/Effects.h"
#include "presentation/effects/IEffect.h"
#include "server/account/AccountFakes.h"
#include "server/account/IUser.h"
#include "server/seams/EffectMessage.h"
#include "server/seams/IEffectAnchors.h"
#include "server/seams/IStorePurchases.h"
#include "server/wallet/BalanceChangedMessage.h"
#include "support/FakeGameConstants.h"
#include "support/RecordedStatistics.h"
#include "ui/testing/UiRig.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::guidance {
namespace {

using json = nlohmann::json;

constexpr std::int64_t Now = 1'900'000'000;

struct Anchors : server::IEffectAnchors {
    server::ScreenPoint CanvasMainSize() const override { return {400, 300}; }
    server::ScreenPoint DefaultCurrencyTarget() const override { return {60, 290}; }
    server::ScreenPoint PopularityTarget() const override { return {}; }
    server::ScreenPoint ProductDropTarget() const override { return {}; }
    server::ScreenPoint CellToScreenPosition(std::int32_t, std::int32_t) const override { return {}; }
};

VOPiggyBankTier Tier(std::int32_t minValue, std::int32_t premium) {
    VOPiggyBankTier tier;
    tier.MinValue = minValue;
    // A tier without premium gets no actions at all, which is how the tier at 0 comes to have no
    // marker in the window.
    if (premium > 0) {
        tier.Actions =
            json::array({{{"type", "GrantBalanceAction"}, {"currency", "premium"}, {"amount", premium}}});
    }
    return tier;
}

// Only the default currency differs between two balances made here, so a change from one to the
// other is purely a change in coins.
server::Balance Coins(std::int64_t coins) {
    server::Balance balance{0, 0, 0, 0, 0, 0};
    balance.BalanceDefault(coins);
    return balance;
}

// A piggy bank of tiers 0, 200 (10 premium) and 500 (25 premium) over the real event manager.
struct PiggyRig : ui::testing::UiRig {
    // Both callbacks return constants, so advancing the rig does not move this clock and the event
    // stays between its start and end dates.
    kernel::DateUtils clock{[] { return kernel::DateUtils::FromUnixTime(Now); },
                            [] { return kernel::TimeSpan{}; }};
    // 150 coins are already spent at the start, below the tier at 200, so the first payout is 0.
    mirelon::testing::FakeUserManager users{
        json{{"piggybank", {{"spend_coins", 150}, {"collected", false}}}}};
    mirelon::testing::RecordedStatistics statistics;
    mirelon::testing::FakeGameConstants constants;
    // Members are initialised in declaration order, so the bus from the base and the users,
    // statistics, constants and clock above must stay ahead of the manager that is given them. The
    // balance provider and product manager are left empty.
    EventManager manager{bus,
                         kernel::Later<server::IUserManager>(users),
                         kernel::Later<server::IStatistics>(statistics),
                         kernel::Later<server::IBalanceProvider>(),
                         kernel::Later<server::IProductManager>(),
                         kernel::Later<kernel::DateUtils>(clock),
                         kernel::Later<kernel::IGameConstants>(constants)};
    Anchors anchors;
    std::shared_ptr<PiggyBankEvent> event = std::make_shared<PiggyBankEvent>();
    std::vector<std::shared_ptr<presentation::IEffect>> effects;
    kernel::MessageSubscriptionToken effectToken;
    kernel::MessageSender sender{this};
    PiggyBankEventButton* button = nullptr;

    PiggyRig() {
        locator.Provide<server::IEventManager>(&manager);
        locator.Provide<server::IUserManager>(&users);
        locator.Provide<kernel::DateUtils>(&clock);
        locator.Provide<server::IEffectAnchors>(&anchors);
        event->Id = "piggy_spring";
        event->StartDate = kernel::EpochTime(Now - 100);
        event->EndDate = kernel::EpochTime(Now + 3600);
        event->RemoveDate = kernel::EpochTime(Now + 7200);
        event->Tiers = {Tier(500, 25), Tier(0, 0), Tier(200, 10)};
        // The handler captures this and appends to effects, so the rig must not be copied or moved
        // while the subscription lives.
        effectToken = bus.Subscribe<presentation::EffectMessage>(
            [this](const presentation::EffectMessage& m) { effects.push_back(m.Effect); });
        platform::SceneObject& object = graph.CreateObject("PiggyBankButton");
        object.AddComponent<platform::RectTransform>();
        button = &object.AddComponent<PiggyBankEventButton>();
        platform::SceneObject& payout = graph.CreateObject("Payout", &object);
        payout.AddComponent<platform::RectTransform>();
        // No template is loaded for the button, so its label is wired by hand, and before Setup,
        // because the first test reads the payout right after construction.
        button->_payout = &payout.AddComponent<platform::TextLabel>();
        button->Setup(event, nullptr);
    }
    // spentCoins is the new total in the piggy bank, not the difference between from and to. The
    // total is stored before the message goes out, so a handler that reads the user finds the new
    // value. The message takes the new balance first and the old one second.
    void Spend(std::int64_t from, std::int64_t to, std::int32_t spentCoins) {
        server::PiggyBank bank = users.User()->PiggyBank();
        bank.SpendCoins(spentCoins);
        users.User()->PiggyBank(bank);
        bus.Publish(server::BalanceChangedMessage(sender, Coins(to), Coins(from)));
    }
};

// Coins spent fly in and a payout that changed shows two seconds later; earning coins, a full
// piggy bank and a collected one show nothing.
TEST(PiggyBankViewsTest, SpentCoinsFlyInAndARaisedPayoutShowsTwoSecondsLater) {
    PiggyRig rig;
    EXPECT_EQ(rig.button->_payout->Text(), "0") << "tier 0 pays nothing";

    // The balance rises by 200 while the spent total stays at 150, so neither an effect nor a new
    // payout is due.
    rig.Spend(1000, 1200, 150);
    rig.Advance(0.1f);
    EXPECT_TRUE(rig.effects.empty()) << "coins earned, not spent";

    // The flight carries the drop in balance, 1200 - 1100 = 100. The total of 250 passes the tier
    // at 200, yet the label keeps its 0 until the two seconds are over.
    rig.Spend(1200, 1100, 250);
    rig.Advance(0.1f);
    ASSERT_EQ(rig.effects.size(), 1u);
    auto flight = std::dynamic_pointer_cast<presentation::CollectEffect>(rig.effects[0]);
    ASSERT_NE(flight, nullptr);
    EXPECT_EQ(flight->Amount(), 100);
    EXPECT_EQ(rig.button->_payout->Text(), "0");
    rig.Advance(2.0f);
    EXPECT_EQ(rig.button->_payout->Text(), "10");

    // A total of 600 passes the top tier at 500, and 2.2 s covers the whole delay in one step.
    rig.Spend(1100, 800, 600);
    rig.Advance(2.2f);
    EXPECT_EQ(rig.button->_payout->Text(), "25");
    // Earlier flights are dropped so that the check below sees only what the next spending adds;
    // that one starts from a total already above 500.
    rig.effects.clear();
    rig.Spend(800, 700, 700);
    rig.Advance(0.1f);
    EXPECT_TRUE(rig.effects.empty()) << "a full piggy bank";

    // No balance message follows this change; the button gets 1.1 s of rig time to hide.
    server::PiggyBank bank = rig.users.User()->PiggyBank();
    bank.Collected(true);
    rig.users.User()->PiggyBank(bank);
    rig.Advance(1.1f);
    EXPECT_FALSE(rig.button->Owner().ActiveSelf()) << "a collected piggy bank hides its button";
}

} // namespace
} // namespace mirelon::guidance

namespace mirelon::guidance {
namespace {

struct PricedStore : server::IStorePurchases {
    void BuyPaymentItem(const std::string& packageId) override { bought.push_back(packageId); }
    // The handlers are dropped, so no purchase started in this test is ever reported as finished
    // or failed.
    platform::Subscription SubscribePurchases(PackageHandler, PackageHandler) override { return {}; }
    std::optional<std::string> PackagePrice(const std::string& packageId) override {
        // Any other package id gets no price, so a window asking for the wrong one would show an
        // empty button text.
        return packageId == PiggyBankEventWindow::PackageId ? price : std::nullopt;
    }
    std::optional<std::string> price = "1.99";
    std::vector<std::string> bought;
};

// The window from its template at 250 coins over tiers listed as 500, 0, 200: markers only for the
// premium tiers, the reached and higher payouts shown, the count against the next tier, half full,
// a neutral mood; buying needs a payout, no pending purchase and the store's price.
TEST(PiggyBankViewsTest, TheWindowShowsTiersProgressMoodAndTheBuyButton) {
    PiggyRig rig;
    // The template folder and the view components are set up before the first window is
    // instantiated from its prefab.
    rig.graph.SetTemplateFolder(std::filesystem::path(MIRELON_DATA_DIR) / "ui");
    RegisterGuidanceViews(rig.graph.Components());
    PricedStore store;
    rig.locator.Provide<server::IStorePurchases>(&store);
    // Each call stores the spent total and builds another window, leaving earlier ones in the
    // graph. The action that carries the event is set before the object is activated, so the
    // window has its event by the time it becomes active.
    const auto open = [&rig](std::int32_t spent) -> PiggyBankEventWindow& {
        server::PiggyBank bank = rig.users.User()->PiggyBank();
        bank.SpendCoins(spent);
        rig.users.User()->PiggyBank(bank);
        platform::SceneObject* object = rig.graph.Instantiate("Prefabs/UI/Windows/PiggyBankEventWindow");
        EXPECT_NE(object, nullptr);
        auto& window = *object->GetComponent<PiggyBankEventWindow>();
        window.SetWindowAction(std::make_shared<PiggyBankEventWindowAction>(rig.event));
        object->SetActive(true);
        return window;
    };

    PiggyBankEventWindow& half = open(250);
    ASSERT_EQ(half.TierViews().size(), 2u) << "the tier at 0 pays no premium";
    // Markers run in ascending order although the tiers are listed from 500: index 0 is the tier
    // at 200, index 1 the one at 500.
    EXPECT_EQ(half.TierViews()[0]->_premiumPayout->Text(), "10");
    EXPECT_EQ(half.TierViews()[1]->_coinThreshold->Text(), "500");
    EXPECT_TRUE(half.TierViews()[0]->_payout->ActiveSelf());
    EXPECT_TRUE(half.TierViews()[1]->_payout->ActiveSelf());
    ASSERT_TRUE(half.CurrentTier().has_value());
    EXPECT_EQ(half.CurrentTier()->MinValue, 200);
    EXPECT_EQ(half._coinProgress->Text(), "250/500");
    // 250 / 500 = 0.5, and the arrow's vertical anchor follows the same ratio.
    EXPECT_FLOAT_EQ(half._filling->FillAmount(), 0.5f);
    EXPECT_FLOAT_EQ(half._progressArrow->AnchorMin().y, 0.5f);
    EXPECT_TRUE(half._neutralPiggybank->ActiveSelf());
    EXPECT_FALSE(half._happyPiggybank->ActiveSelf());
    EXPECT_EQ(half._buttonText->Text(), "1.99");
    EXPECT_TRUE(half._buyButton->Interactable());
    // The store never reports an outcome, so the purchase stays pending and the button stays
    // disabled.
    half.OnClickBuy();
    EXPECT_FALSE(half._buyButton->Interactable());

    // 900 / 500 would be 1.8; the fill stops at 1 and the arrow is hidden.
    PiggyBankEventWindow& full = open(900);
    EXPECT_FLOAT_EQ(full._filling->FillAmount(), 1.0f);
    EXPECT_FALSE(full._progressArrow->Owner().ActiveSelf());
    EXPECT_TRUE(full._happyPiggybank->ActiveSelf());
    EXPECT_TRUE(full._ammonitesBack->ActiveSelf());

    struct Case {
        const char* name;
        std::int32_t spent;
        std::optional<std::string> price;
        bool buy;
    };
    // The first case has a price but reaches only the tier at 0; the second reaches the tier at
    // 200 with its payout of 10 but has no price. Each lacks just one condition.
    const Case cases[] = {{"payout 0 at tier 0", 150, "1.99", false},
                          {"no store price", 250, std::nullopt, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The price is set before the window opens, so the new window finds it already in place.
        store.price = c.price;
        PiggyBankEventWindow& window = open(c.spent);
        EXPECT_EQ(window._buyButton->Interactable(), c.buy);
        EXPECT_EQ(window._buttonText->Text(), c.price.value_or(""));
    }
    // The last case left the store without a price; the mood is still expected to follow the
    // coins: sad at 150, neutral at 250, happy at 900.
    EXPECT_TRUE(open(150)._sadPiggybank->ActiveSelf());
}

} // namespace
} // namespace mirelon::guidance
