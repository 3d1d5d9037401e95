/*
 * Joins the two sources a payment row needs: the remote reply supplies the packages with coins and
 * bonus, and the sandbox catalogue supplies the prices under the same ids. The constructor wires
 * the services, windows and data but leaves the payment service idle, so a test calls StartStore
 * at the moment the store should come up. It then opens a window and reads the effects from the
 * widgets, the popups, the HTTP fake or SentCommands. StartStore and CloseWindow advance the time
 * themselves; Open does not.
 */
#pragma once

#include "PaymentFakes.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/messages/StandardNotificationData.h"
#include "kernel/packages/ServiceManager.h"
#include "kernel/values/DateUtils.h"
#include "park/PaymentFakes.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "server/account/AccountFakes.h"
#include "server/commands/BatchFakes.h"
#include "server/commands/BatchManager.h"
#include "server/seams/IUnlockManager.h"
#include "store/manager/StorePaymentManager.h"
#include "store/manager/StorePaymentService.h"
#include "store/payment/BankWindow.h"
#include "store/payment/BonusCodeWindow.h"
#include "store/payment/MirelonPaymentService.h"
#include "store/payment/PaymentWindow.h"
#include "store/views/StorePaymentItemViews.h"
#include "support/FakeGameConstants.h"
#include "support/LogCapture.h"
#include "support/RecordedStatistics.h"
#include "support/RecordingRemote.h"
#include "ui/swipe/SwipeListConfig.h"
#include "ui/testing/WindowRig.h"

#include <chrono>
#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace mirelon::store::testing {

using nlohmann::json;
// Only the balance display may be unlocked: the first-payment offer then follows the statistic.
struct BalanceUnlock : server::IUnlockManager {
    bool balanceui = false;
    // All other features are reported as locked, and with the flag off by default so is the
    // balance display. UnlockFeature changes nothing, so a test sets the flag directly.
    bool IsFeatureUnlocked(server::UnlockFeature feature) const override {
        return feature == server::UnlockFeature::balanceui && balanceui;
    }
    bool UnlockFeature(server::UnlockFeature) override { return false; }
    void LockFeature(server::UnlockFeature) override {}
};

// Every number constant at the bank's factor, some set apart.
struct StoreConstants : mirelon::testing::FakeGameConstants {
    // A key without its own entry reads as the shared factor, so a misspelt key does not fail but
    // quietly gives that factor.
    float GetNumber(std::string_view key) const override {
        const auto found = numbers.find(std::string(key));
        return found != numbers.end() ? found->second : factor;
    }
    void Set(const std::string& key, float value) { numbers[key] = value; }
    std::map<std::string, float> numbers;
};

// The store windows from their templates, over the real store manager and payment service with
// the store sandbox; the payment server's exchanges are answered by hand.
struct StoreWindowsRig : ui::testing::NavigatorRig {
    // Members are built from top to bottom and destroyed in reverse. The settings stand before the
    // store, and the service, users, clock, constants and other fakes before the manager that is
    // given them; moving one below its user would hand over an object that does not exist yet.
    platform::MemoryKeyValueStore settings;
    platform::InAppStoreSandbox store{loop, settings};
    AnsweredHttp http;
    corvane::services::core::ServiceManager packages{&graph};
    mirelon::testing::RecordingRemote remote;
    StorePaymentService service{remote};
    // The time is a constant with no offset to UTC, so advancing the frame loop does not move this
    // clock.
    kernel::DateUtils clock{[] { return kernel::UtcTime(std::chrono::seconds(1'700'000'000)); },
                            [] { return kernel::TimeSpan(0); }};
    mirelon::testing::FakeUserManager users;
    mirelon::testing::Wallet wallet;
    StoreConstants constants;
    mirelon::testing::FakeBatchService batchService;
    server::BatchManager batches{bus, &batchService};
    mirelon::testing::RecordedStatistics stats;
    BalanceUnlock unlocks;
    mirelon::testing::FakeActionFactory actions;
    // The empty arguments are dependencies these tests leave unset.
    StorePaymentManager manager{service,
                                bus,
                                &stats,
                                kernel::Later<server::IUserManager>(users),
                                {},
                                {},
                                kernel::Later<kernel::DateUtils>(clock),
                                kernel::Later<platform::IKeyValueStore>(settings),
                                kernel::Later<server::IUnlockManager>(unlocks),
                                {},
                                {},
                                kernel::Later<server::IActionFactory>(actions),
                                kernel::Later<kernel::IGameConstants>(constants)};
    // Null until the constructor has registered the service.
    MirelonPaymentService* payment = nullptr;
    std::unique_ptr<platform::RoutineHost> run = std::make_unique<platform::RoutineHost>(loop);
    std::vector<std::shared_ptr<kernel::StandardNotificationData>> popups;
    kernel::MessageSubscriptionToken popupToken =
        bus.Subscribe<kernel::ShowPopupMessage>([this](const kernel::ShowPopupMessage& m) {
            // The cast gives null for a popup that carries another kind of data, and the null is
            // stored too. The list thus counts all popups, and a test must check an entry before
            // reading it.
            popups.push_back(std::dynamic_pointer_cast<kernel::StandardNotificationData>(m.Data()));
        });

    StoreWindowsRig() {
        graph.SetTemplateFolder(std::string(MIRELON_DATA_DIR) + "/ui");
        // Registered before the window prefabs are added, because the store windows contain these
        // components.
        RegisterStoreViews(graph.Components());
        // The same manager is provided twice, under its class and under its interface, since a
        // lookup asks for one particular type.
        locator.Provide<StorePaymentManager>(&manager);
        locator.Provide<server::IStorePaymentManager>(&manager);
        locator.Provide<server::IBalanceProvider>(&wallet);
        locator.Provide<kernel::IGameConstants>(&constants);
        locator.Provide<server::IBatchManager>(&batches);
        locator.Provide<server::IActionFactory>(&actions);
        locator.Provide<kernel::DateUtils>(&clock);
        batches.Initialize();
        for (const char* window : {"BankWindow", "PaymentWindow", "BonusCodeWindow"}) {
            navigator->AddWindowPrefab(std::string("Prefabs/UI/Windows/") + window);
        }
        LoadingScreenHidden();
        corvane::payment::PaymentServiceSettings paymentSettings;
        paymentSettings.LiveServerUrl = "https://pay.example/mobile/";
        paymentSettings.LiveBonusCodesUrl = "https://pay.example/API/codes/redeem";
        // The last argument stands for the player lookup and always answers with payment id 7.
        payment = &packages.Register<MirelonPaymentService>(
            corvane::payment::PaymentModuleEnvironment{&store, &http, &settings, &loop, "abcdefghijkl"},
            paymentSettings, [] { return std::optional<std::int64_t>(7); });
        // Handed over as a callback that reads the member when it is called, not as a copy of the
        // pointer.
        manager.UsePaymentService([this] { return payment; });
        manager.Initialize();
        json configs = json::array();
        for (const auto& [id, coins, best] :
             std::vector<std::tuple<std::string, int, bool>>{{"p.a", 100, false},
                                                             {"p.b", 550, false},
                                                             {"p.c", 1200, false},
                                                             {"p.d", 2600, false},
                                                             {"p.e", 6000, true}}) {
            // Only p.a, with exactly 100 coins, has no bonus; the other four get 10. Only p.e is
            // the best price. The window tests build on this: the front row shows no badge, and
            // the payment window opens on the page of p.e.
            configs.push_back({{"package_name", id},
                               {"coins", coins},
                               {"bonus", coins > 100 ? 10 : 0},
                               {"isBestPrice", best},
                               {"icon", "icon_" + id}});
        }
        remote.Reply("getPaymentPrototypes", {{"payment_configs", configs}});
        // The ids have to match those in the package list above, or a row would have no price to
        // show.
        store.SetCatalogue({Priced("p.a", "0.99"), Priced("p.b", "4.99"), Priced("p.c", "9.99"),
                            Priced("p.d", "19.99"), Priced("p.e", "49.99")});
    }

    // The payment service starts and the store answers (or, scripted, never does).
    void StartStore() {
        // Before this call the service is registered but not running, so a window opened earlier
        // has to wait for the store.
        run->Start(payment->Initialize());
        Advance(0.3f);
    }
    template <class W>
    W& Open(const std::string& type, std::shared_ptr<kernel::BaseWindowAction> action = {}) {
        // The window is looked up straight after the message is published, with no frame in
        // between. A window that is missing or of another class throws, which ends the test at
        // this point instead of handing back a null.
        kernel::NavigateOptions options;
        options.TypedWindowAction = std::move(action);
        bus.Publish(kernel::Navigate(sender, type, kernel::NavigateAction::Show, options));
        auto* window = dynamic_cast<W*>(Window(type));
        if (window == nullptr) {
            throw std::logic_error(type + " did not open");
        }
        return *window;
    }
    void CloseWindow(const std::string& type) {
        bus.Publish(kernel::Navigate(sender, type, kernel::NavigateAction::Close, {}));
        // One second lets the closing finish, so that the same window can be opened again
        // afterwards.
        Advance(1.0f);
    }
    std::vector<StorePaymentItemViewModel*> ShownRows(PaymentWindow& window) {
        std::vector<StorePaymentItemViewModel*> rows;
        for (auto* row :
             window._storeItemListConfig->Owner().GetComponentsInChildren<StorePaymentItemViewModel>()) {
            // The list may also hold rows that are switched off or have no data yet; those do not
            // count as shown.
            if (row->Owner().ActiveSelf() && row->Data()) {
                rows.push_back(row);
            }
        }
        return rows;
    }
    // The first row of a payment window with its list shown; null when it lists none.
    StorePaymentItemViewModel* FirstRow(PaymentWindow& window) {
        // The list stays switched on after this call, which matters to a test that checks its
        // visibility later.
        window._storeItemListConfig->Owner().SetActive(true);
        const auto rows = ShownRows(window);
        return rows.empty() ? nullptr : rows.front();
    }
    // Flattens the sent batches into single commands, in sending order. A command still waiting in
    // a batch is not included, so a test executes the batch first.
    std::vector<json> SentCommands() const {
        std::vector<json> sent;
        for (const auto& batch : batchService.sent) {
            for (const auto& text : batch.texts) {
                sent.push_back(json::parse(text));
            }
        }
        return sent;
    }
};

} // namespace mirelon::store::testing
