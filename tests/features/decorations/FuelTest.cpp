/*
 * Tests for buying fuel packages and for the gauge that shows the fuel balance, run against an
 * in-memory wallet, a fake batch service and a hand-stepped frame loop. The fixture registers
 * these services with the locator, so that commands and views under test meet the same wallet
 * whose numbers the tests check. A purchase runs from price validation through payment and the
 * fuel change to a payload that goes out when the lazy batch is executed. The gauge follows the
 * wallet through balance messages on the bus, and its count-up advances when a test steps the
 * loop.
 */
#include "features/decorations/FuelPackages.h"
#include "input/ground/IGroundInputMode.h"
#include "kernel/messages/LoadingScreenMessages.h"
#include "kernel/messages/Navigate.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/services/MessageBus.h"
#include "platform/loop/FrameLoop.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "platform/ui/UiRegistry.h"
#include "server/commands/BatchFakes.h"
#include "server/commands/BatchManager.h"
#include "server/wallet/BalanceChangedMessage.h"
#include "server/wallet/IBalanceChange.h"
#include "server/wallet/IBalanceProvider.h"
#include "server/wallet/IBasePrice.h"
#include "server/wallet/IPaymentManager.h"
#include "server/wallet/IPaymentRequest.h"
#include "server/wallet/VOPrice.h"
#include "support/FakeGameConstants.h"
#include "support/FakeServiceLocator.h"
#include "ui/UiViews.h"
#include "ui/binding/BubblingAction.h"
#include "ui/widgets/Displays.h"
#include "ui/widgets/ProgressBar.h"
#include "ui/windows/Navigator.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::features {
namespace {

// Premium and fuel; a change is applied and announced as the real wallet does.
class Wallet : public server::IBalanceProvider, public server::IPaymentManager {
public:
    explicit Wallet(kernel::IMessageBus& bus) : _bus(bus) {}
    const server::Balance& Balance() const override { return balance; }
    // The old value is copied before the overwrite because the message carries both. The new one
    // is stored before publishing, so a handler that reads the wallet during the message already
    // sees it.
    void Balance(server::Balance value) override {
        const server::Balance old = balance;
        balance = value;
        _bus.Publish(server::BalanceChangedMessage(_sender, balance, old));
    }
    // Takes over the fuel part of a change and leaves the other currencies alone. It goes through
    // the setter above, so every change applied here is also announced.
    void UpdateBalance(const server::IBalanceChange& change) override {
        server::Balance next = balance;
        next.BalanceFuel(balance.BalanceFuel() + change.GetBalanceChange(server::Currency::Fuel));
        Balance(next);
    }
    void RegisterValidator(server::IPriceValidator&, server::PriceType) override {}
    void DeregisterValidator(server::IPriceValidator&, server::PriceType) override {}
    bool ValidatorsReady() const override { return true; }
    // Having exactly the price is enough: with 5 premium a price of 5 passes, with 4 it fails.
    server::PaymentFailure HasSufficientBalance(const server::IBasePrice& price,
                                                std::uint32_t amount) override {
        return premium >= price.Price() * amount ? server::PaymentFailure::None
                                                 : server::PaymentFailure::Balance;
    }
    // Subtracts without checking, so the price has to be validated beforehand or premium goes
    // negative. Premium is no part of the balance object, and no message is published for it.
    std::int64_t Pay(const server::IBasePrice& price, std::uint32_t amount) override {
        premium -= price.Price() * amount;
        return price.Price() * amount;
    }
    // Counts the refusals for the tests to check and returns no popup.
    std::unique_ptr<kernel::ShowPopupMessage> ShowInsufficientAlert(const server::IBasePrice&, std::uint32_t,
                                                                    server::PaymentFailure) override {
        ++alerts;
        return nullptr;
    }
    std::int32_t GetMaxPossibleBuyAmount(const server::IBasePrice&) override { return 0; }

    // An id without an entry in the options gives an empty optional; a known one is priced in
    // premium.
    std::optional<server::VOPrice> GetBuyOption(const std::string& id) const override {
        const auto it = options.find(id);
        return it != options.end() ? std::optional(server::VOPrice(it->second, server::Currency::Premium))
                                   : std::nullopt;
    }
    void GetPaymentData() override {}
    // The request receives the wallet as its balance provider before it executes, so the provider
    // is in place when Execute runs. Nothing is validated here.
    void ExecuteRequest(server::IPaymentRequest& request) override {
        request.Balance(this);
        request.Execute();
    }
    server::VOPrice GetCompletionPrice(float, float, float, float) const override { return {}; }
    const server::VOPromoRewardTemplate* GetPromoReward(const std::string&) const override { return nullptr; }
    const server::VOPaymentReward* GetPaymentReward(const std::string&) const override { return nullptr; }
    std::shared_ptr<const server::VOPaymentEvent> PaymentEvent() const override { return nullptr; }

    // The last value is the fuel: each test starts with 10.
    server::Balance balance{0, 0, 0, 0, 0, 10};
    std::int64_t premium = 30;
    std::map<std::string, std::uint32_t> options{{"fuel_package_small", 5}};
    int alerts = 0;

private:
    kernel::IMessageBus& _bus;
    kernel::MessageSender _sender{this};
};

// A ground mode whose running work costs `price` fuel.
class PricedMode : public input::IGroundInputMode {
public:
    void ForwardCommitInternal() override {}
    void ForwardCancelInternal() override {}
    bool ToggleCameraMode() override { return false; }
    bool ToggleMoveMode() override { return false; }
    // Read on each call, so a test can change the price between two refreshes.
    std::int32_t GetPriceAmount() const override { return price; }
    std::string GetAmountText() const override { return {}; }
    bool IsDragging() const override { return false; }
    std::vector<std::shared_ptr<world::GameEntity>> GetEntities() const override { return {}; }
    std::int32_t price = 0;
};

class FuelTest : public ::testing::Test {
protected:
    // The members are fully constructed before this body runs, so their addresses can be handed
    // out here. One wallet serves as both balance provider and payment manager, which lets a
    // purchase show up in the same fuel balance the gauge reads.
    FuelTest() {
        locator.Provide<kernel::IMessageBus>(&bus);
        locator.Provide<server::IBatchManager>(&batches);
        locator.Provide<server::IBalanceProvider>(&wallet);
        locator.Provide<server::IPaymentManager>(&wallet);
        locator.Provide<kernel::IGameConstants>(&constants);
        locator.Provide<platform::TweenManager>(&tweens);
        batches.Initialize();
    }

    // The gauge on its bar, started as the ground panel's child is.
    FuelBalanceDsiplay& Gauge() {
        platform::SceneObject& object = graph.CreateObject("Fuel");
        auto& bar = object.AddComponent<ui::ProgressBar>();
        auto& gauge = object.AddComponent<FuelBalanceDsiplay>();
        gauge._fillbar = &bar;
        // The bar is assigned before this step because the step starts the gauge, which then fills
        // it: callers find 10 of 10 right afterwards.
        loop.Step(0.02f);
        return gauge;
    }

    // The declaration order matters: the batch manager and wallet take the bus by reference, and
    // the tweens and scene graph take the loop. Each has to follow what it refers to, and is then
    // also destroyed before it.
    testing::FakeServiceLocator locator;
    kernel::MessageBus bus;
    testing::FakeBatchService service;
    server::BatchManager batches{bus, &service};
    Wallet wallet{bus};
    testing::FakeGameConstants constants;
    platform::FrameLoop loop;
    platform::TweenManager tweens{loop};
    platform::SceneGraph graph{loop};
};

// The fraction is cut off, not rounded: 12.9 gives 12, and 0.4 gives no fuel at all.
TEST_F(FuelTest, APackageGivesTheWholePartOfItsAmountConstant) {
    struct Case {
        float constant;
        std::int64_t fuel;
    };
    for (const Case& c : {Case{50.0f, 50}, Case{12.9f, 12}, Case{0.4f, 0}}) {
        SCOPED_TRACE(c.constant);
        constants.factor = c.constant;
        EXPECT_EQ(FuelPackageAmount(&constants, "fuel_package_small"), c.fuel);
    }
    // Without constants the amount is 0 instead of a crash.
    EXPECT_EQ(FuelPackageAmount(nullptr, "fuel_package_small"), 0);
}

TEST_F(FuelTest, BuyingAPackagePaysItsBuyOptionAndAddsItsFuel) {
    constants.factor = 12.9f;
    auto command = std::make_shared<BuyFuelPackageCommand>("fuel_package_small",
                                                           server::VOPrice(5, server::Currency::Premium), 1);
    // Validation comes first because the wallet's ExecuteRequest pays without asking. The
    // assertion ends the test here if the price is refused, before any number below could mislead.
    ASSERT_TRUE(command->ValidatePrice(false));
    wallet.ExecuteRequest(*command);
    // 30 premium less 5 leaves 25, and 10 fuel plus the whole part of 12.9 makes 22.
    EXPECT_EQ(wallet.premium, 25);
    EXPECT_EQ(wallet.balance.BalanceFuel(), 22);
    EXPECT_EQ(command->Fuel(), 12);
    // The command waits in the lazy batch; executing the batch hands it to the fake service.
    batches.LazyBatch().Execute();
    ASSERT_EQ(service.sent.size(), 1u);
    EXPECT_EQ(service.sent[0].payloads.at(0).dump(),
              R"({"command_name":"buyFuelPackage","package_id":"fuel_package_small","price_payed":5})");

    // Short of premium: the wallet says so and nothing changes.
    wallet.premium = 4;
    // One premium short of the price of 5. The alert count of 1 also shows that the first,
    // affordable purchase raised none.
    auto poor = std::make_shared<BuyFuelPackageCommand>("fuel_package_small",
                                                        server::VOPrice(5, server::Currency::Premium), 1);
    EXPECT_FALSE(poor->ValidatePrice(false));
    EXPECT_EQ(wallet.alerts, 1);
    EXPECT_EQ(wallet.balance.BalanceFuel(), 22);
}

TEST_F(FuelTest, TheGaugeShowsTheBalanceLessThePendingPriceAndCountsUpToANewBalance) {
    FuelBalanceDsiplay& gauge = Gauge();
    ui::ProgressBar& bar = *gauge._fillbar;
    EXPECT_FLOAT_EQ(bar.MaxAmount(), 10.0f);
    EXPECT_FLOAT_EQ(bar.CurrentAmount(), 10.0f);

    PricedMode bulldozer;
    bulldozer.price = 4;
    // With false the maximum stays as it was and only the fill changes: 10 less the price of 4 is
    // 6.
    gauge.Refresh(&bulldozer, false);
    EXPECT_FLOAT_EQ(bar.CurrentAmount(), 6.0f) << "6 of 10";
    EXPECT_FLOAT_EQ(bar.MaxAmount(), 10.0f);

    // A purchase of 50: the bar counts up in whole numbers over 1.2 s, the maximum unchanged.
    server::Balance richer = wallet.balance;
    // Changes a copy, so the wallet still holds 10 as the old value when the setter publishes.
    richer.BalanceFuel(60);
    wallet.Balance(richer);
    loop.Step(0.6f);
    const float halfway = bar.CurrentAmount();
    EXPECT_GT(halfway, 10.0f);
    EXPECT_LT(halfway, 60.0f);
    // A cast to int and back leaves only a whole number unchanged, so a fractional step in the
    // count would fail here.
    EXPECT_FLOAT_EQ(halfway, static_cast<float>(static_cast<int>(halfway)));
    // 1.3 s in total, just past the end of the count. The bar ends at the full 60, without the
    // pending price of 4 taken off.
    loop.Step(0.7f);
    EXPECT_FLOAT_EQ(bar.CurrentAmount(), 60.0f);
    EXPECT_FLOAT_EQ(bar.MaxAmount(), 10.0f);

    // The bar opened again: the new balance is the maximum.
    gauge.Refresh(&bulldozer, true);
    // With true the maximum is taken anew from the balance, 60, and the fill is again the balance
    // less the price: 56.
    EXPECT_FLOAT_EQ(bar.MaxAmount(), 60.0f);
    EXPECT_FLOAT_EQ(bar.CurrentAmount(), 56.0f);
}

TEST_F(FuelTest, TheGaugesButtonOpensTheFuelShopKeepingTheHistory) {
    FuelBalanceDsiplay& gauge = Gauge();
    std::vector<kernel::Navigate> requests;
    // The handler writes to the vector by reference, so the vector is declared before the token
    // and outlives it.
    auto token = bus.Subscribe<kernel::Navigate>([&](const kernel::Navigate& m) { requests.push_back(m); });
    gauge.BuyFuelClicked();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].WindowType, "FuelShopWindow");
    EXPECT_EQ(requests[0].Mode, kernel::WindowMode::FullyModal);
    EXPECT_EQ(requests[0].TypedWindowAction, nullptr);
    EXPECT_FALSE(requests[0].WindowAction.has_value());
    EXPECT_TRUE(requests[0].Tracking);
    EXPECT_FALSE(requests[0].StartNewTracking);
    EXPECT_FALSE(requests[0].DeleteHistory);
    EXPECT_TRUE(requests[0].ShowNextWindowInHistory);
    EXPECT_TRUE(requests[0].ForceWindowClose);
    EXPECT_FALSE(requests[0].ShowFadeIn);
    EXPECT_FALSE(requests[0].ShowAdvisor);
}

TEST_F(FuelTest, TheGaugesButtonOpensTheFuelShopFilledWithItsPackagesAndTheirButtonsBuyThem) {
    graph.SetTemplateFolder(std::string(MIRELON_DATA_DIR) + "/ui");
    platform::RegisterUiComponents(graph.Components());
    ui::RegisterUiViews(graph.Components());
    RegisterFuelViews(graph.Components());
    constants.factor = 50.0f;
    // The prices are chosen around the 30 premium: medium can be paid, and the 10 left over cannot
    // cover large.
    wallet.options = {{"fuel_package_small", 5}, {"fuel_package_medium", 20}, {"fuel_package_large", 40}};
    auto& navigator = graph.CreateObject("Windows").AddComponent<ui::Navigator>();
    navigator.AddWindowPrefab("Prefabs/UI/Windows/FuelShopWindow");
    kernel::MessageSender sender{this};
    bus.Publish(kernel::LoadingScreenHiddenMessage(sender)); // windows open from here on
    // The gauge with its button, as the ground panel carries it.
    platform::SceneObject& fuel = graph.CreateObject("Fuel");
    // The right side of an assignment is evaluated first, so the progress bar is added before the
    // gauge that points to it.
    fuel.AddComponent<FuelBalanceDsiplay>()._fillbar = &fuel.AddComponent<ui::ProgressBar>();
    auto& gaugeButton = fuel.AddComponent<platform::Button>();
    // This step starts the gauge before its button is clicked. The test never calls the gauge's
    // handler itself, so the click has to reach it through the button on the same object; the next
    // step lets the window open.
    loop.Step(0.02f);
    gaugeButton.OnClick().Invoke();
    loop.Step(0.02f);
    ASSERT_EQ(navigator.CurrentBaseWindowType(), std::optional<std::string>("FuelShopWindow"));
    auto* window = dynamic_cast<FuelShopWindow*>(navigator.CurrentBaseWindow());
    ASSERT_NE(window, nullptr);
    platform::SceneObject* root = &window->Owner();
    // Both sizes are asserted before the loop indexes them. Ids and view models run in parallel:
    // entry i of one belongs to entry i of the other.
    ASSERT_EQ(window->_optionStrings.size(), 3u);
    ASSERT_EQ(window->_packageViewModels.size(), 3u);

    const std::uint32_t prices[] = {5, 20, 40};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(window->_optionStrings[i]);
        FuelPackageViewModel* view = window->_packageViewModels[i];
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->PackageId(), window->_optionStrings[i]);
        EXPECT_EQ(view->_fuelAmount->Text(), "50x");
        ASSERT_NE(view->_priceDisplay->VoPrice(), nullptr);
        EXPECT_EQ(view->_priceDisplay->VoPrice()->Price(), prices[i]);
    }

    // The middle package's button: 20 of the 30 premium for 50 fuel.
    auto buy = [&](const char* package) {
        platform::SceneObject* button = root->FindChild(std::string("Content/") + package + "/Buy");
        // A failed assertion inside the lambda leaves only the lambda, and the test goes on with
        // the checks after the call.
        ASSERT_NE(button, nullptr);
        button->GetComponent<ui::BubblingAction>()->TriggerAction();
    };
    buy("Medium");
    // 30 less 20 leaves 10 premium, and 10 fuel plus 50 makes 60.
    EXPECT_EQ(wallet.premium, 10);
    EXPECT_EQ(wallet.balance.BalanceFuel(), 60);
    // The large one costs more than is left: the wallet refuses it and nothing changes.
    buy("Large");
    EXPECT_EQ(wallet.alerts, 1);
    EXPECT_EQ(wallet.premium, 10);
    EXPECT_EQ(wallet.balance.BalanceFuel(), 60);
    // Both button presses came before this, so a single payload, the medium package's, shows that
    // the refused purchase queued nothing.
    batches.LazyBatch().Execute();
    ASSERT_EQ(service.sent.size(), 1u);
    ASSERT_EQ(service.sent[0].payloads.size(), 1u);
    EXPECT_EQ(service.sent[0].payloads[0]["package_id"], "fuel_package_medium");
    EXPECT_EQ(service.sent[0].payloads[0]["price_payed"], 20);
}

} // namespace
} // namespace mirelon::features
