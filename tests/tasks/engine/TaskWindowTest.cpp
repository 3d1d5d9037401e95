/*
 * Opens the task window from its template and checks what the player would see and what reaches
 * the services behind it. A rig provides doubles for the task manager, wallet, payments and
 * constants, and records popups and advisor hints from the message bus. Tests fill the task lists
 * where they need rows, open the window, tap rows or call handlers, then compare view fields and
 * the doubles' records. Time comes from a number in the rig, so a challenge can run out between a
 * popup and its confirmation. The bubble test builds its view by hand instead.
 */
#include "tasks/engine/ui/TaskWindow.h"

#include "input/hints/AdvisorHintMessages.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/messages/StandardNotificationData.h"
#include "kernel/services/IGameConstants.h"
#include "kernel/values/DateUtils.h"
#include "platform/loop/GuardedCall.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "server/wallet/Balance.h"
#include "server/wallet/BasePaymentRequest.h"
#include "server/wallet/IBalanceProvider.h"
#include "server/wallet/IPaymentManager.h"
#include "server/wallet/IPaymentRequest.h"
#include "support/FakeGameConstants.h"
#include "tasks/engine/ITaskManager.h"
#include "tasks/engine/Task.h"
#include "tasks/engine/ui/TaskNotifications.h"
#include "ui/testing/UiRig.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace mirelon::tasks {
namespace {

using json = nlohmann::json;

// Expirations and cooldown ends below are offsets from this fixed second, so a challenge with 90 s
// left ends at exactly Now + 90.
constexpr std::int64_t Now = 1'800'000'000;

class ListedTasks : public ITaskManager {
public:
    std::vector<std::shared_ptr<Task>> GetTasks(bool) const override { return current; }
    const std::vector<std::shared_ptr<VOTaskTemplate>>& GetTaskTemplates() const override {
        return templates;
    }
    void AcceptTask(ITask&) override {}
    void DeclineTask(ITask&) override {}
    void RemoveTask(const ITask&) override {}
    void RedeemTask(ITask&) override {}
    void SetTaskRead(ITask&) override {}
    bool AddTask(std::shared_ptr<Task>) override { return false; }
    std::shared_ptr<Task> AddNewTask(const std::string&, std::vector<TaskFlag>) override { return nullptr; }
    std::shared_ptr<const VOTaskTemplate> GetTemplate(const std::string&) const override { return nullptr; }
    std::vector<std::shared_ptr<ITask>> GetRedeemedTaskList() override { return redeemed; }
    bool IsTaskRedeemed(const std::string&) const override { return false; }
    bool IsTaskFailed(const std::string&) const override { return false; }
    void RegisterRedeemedTask(ITask&) override {}
    // Records the request and leaves the task itself as it was, so a test can tell how often the
    // view asked and for which state.
    void ToggleFollowTask(ITask& task, bool follow) override {
        toggled.emplace_back(task.TaskTemplateId(), follow);
    }
    std::shared_ptr<ITask> GetCurrentParkLevelTask() override { return nullptr; }
    std::shared_ptr<Task> GetParkLevelTask(std::size_t) override { return nullptr; }
    std::shared_ptr<Task> GetNextParkLevelTask() override { return nullptr; }
    std::vector<std::shared_ptr<Task>> current;
    std::vector<std::shared_ptr<ITask>> redeemed;
    std::vector<std::shared_ptr<VOTaskTemplate>> templates;
    std::vector<std::pair<std::string, bool>> toggled;
};

// Premium only: pays what it holds.
class PremiumWallet : public server::IBalanceProvider {
public:
    const server::Balance& Balance() const override { return balance; }
    void Balance(server::Balance value) override { balance = value; }
    void UpdateBalance(const server::IBalanceChange&) override {}
    void RegisterValidator(server::IPriceValidator&, server::PriceType) override {}
    void DeregisterValidator(server::IPriceValidator&, server::PriceType) override {}
    bool ValidatorsReady() const override { return true; }
    server::PaymentFailure HasSufficientBalance(const server::IBasePrice& price,
                                                std::uint32_t amount) override {
        // One unit at 25 passes with 100 held; with 10 held the answer is BalancePremium.
        return balance.BalancePremium() >= price.Price() * amount ? server::PaymentFailure::None
                                                                  : server::PaymentFailure::BalancePremium;
    }
    // Returns the total without lowering the balance, so a purchase leaves the funds unchanged for
    // the next step of a test.
    std::int64_t Pay(const server::IBasePrice& price, std::uint32_t amount) override {
        return price.Price() * amount;
    }
    std::unique_ptr<kernel::ShowPopupMessage> ShowInsufficientAlert(const server::IBasePrice&, std::uint32_t,
                                                                    server::PaymentFailure) override {
        // No popup is made here, so an alert shows in this counter and not among the rig's
        // recorded popups.
        ++shortAlerts;
        return nullptr;
    }
    std::int32_t GetMaxPossibleBuyAmount(const server::IBasePrice&) override { return 0; }
    // Starts with nothing, so a test that buys has to set the premium amount first.
    server::Balance balance{0, 0, 0, 0, 0, 0};
    int shortAlerts = 0;
};

struct Payments : server::IPaymentManager {
    std::optional<server::VOPrice> GetBuyOption(const std::string&) const override { return std::nullopt; }
    void GetPaymentData() override {}
    void ExecuteRequest(server::IPaymentRequest& request) override {
        ++executed;
        // A request of another kind, or one without a selected price, is noted as 0, which keeps
        // prices as long as the executed count. The request is neither charged nor answered here.
        const auto* paid = dynamic_cast<server::PaymentRequestBase*>(&request);
        prices.push_back(paid != nullptr && paid->SelectedPrice() != nullptr ? paid->SelectedPrice()->Price()
                                                                             : 0);
    }
    server::VOPrice GetCompletionPrice(float, float, float, float) const override { return {}; }
    const server::VOPromoRewardTemplate* GetPromoReward(const std::string&) const override { return nullptr; }
    const server::VOPaymentReward* GetPaymentReward(const std::string&) const override { return nullptr; }
    std::shared_ptr<const server::VOPaymentEvent> PaymentEvent() const override { return nullptr; }
    int executed = 0;
    std::vector<std::uint32_t> prices;
};

// Passed to a button handler as the notification it belongs to. Close does nothing, because the
// tests look at what the button caused and not at the popup.
class Popup : public kernel::INotification {
public:
    void Close() override {}
};

json Waste(int target) {
    return {{"type", "WasteCollectedCondition"}, {"target", target}};
}

std::shared_ptr<Task> MakeTask(const std::string& templateId, const char* state, json conditions,
                               TaskType type = TaskType::Task, std::optional<std::int64_t> expiration = {}) {
    static int next = 0;
    char id[25];
    std::snprintf(id, sizeof id, "5f1a2b3c4d5e6f7a8b9d%04d", ++next);
    // The records share Follow true and provider_id 1, so the follow switch starts from on and the
    // portrait is the same for each task.
    json record = {{"_id", id},        {"task_template_id", templateId},
                   {"State", state},   {"Follow", true},
                   {"provider_id", 1}, {"Conditions", std::move(conditions)}};
    // Without an expiration the key is absent rather than zero: the task then has no end at all,
    // which differs from an end that has passed.
    if (expiration) {
        record["expiration_time"] = *expiration;
    }
    auto task = Task::FromRecord(record);
    task->SetTaskType(type);
    return task;
}

// The window made from its template in data/ui over a task manager double.
struct TaskWindowRig : ui::testing::UiRig {
    // Reads now at each call, so assigning to rig.now is enough to move time for the window, even
    // while a popup is open.
    kernel::DateUtils clock{[this] { return kernel::DateUtils::FromUnixTime(now); },
                            [] { return kernel::TimeSpan{}; }};
    std::int64_t now = Now;
    ListedTasks tasks;
    PremiumWallet wallet;
    Payments payments;
    mirelon::testing::FakeGameConstants constants;
    std::vector<kernel::ShowPopupMessage> popups;
    std::vector<input::ShowAdvisorHintMessage> hints;
    std::vector<kernel::MessageSubscriptionToken> tokens;
    Popup popup;

    TaskWindowRig() {
        // The template folder and the view types have to be in place before Open instantiates the
        // prefab, which depends on both.
        graph.SetTemplateFolder(std::filesystem::path(MIRELON_DATA_DIR) / "ui");
        RegisterTaskViews(graph.Components());
        locator.Provide<kernel::DateUtils>(&clock);
        locator.Provide<ITaskManager>(&tasks);
        locator.Provide<server::IBalanceProvider>(&wallet);
        locator.Provide<server::IPaymentManager>(&payments);
        locator.Provide<kernel::IGameConstants>(&constants);
        // The fraction is there to show how the price is converted: truncation gives 25, where
        // rounding would give 26.
        constants.factor = 25.7f;
        // The message is copied, so a test can inspect it and press its button long after the
        // publishing call has returned. The token is kept in the rig beside the services the
        // window uses.
        tokens.push_back(bus.Subscribe<kernel::ShowPopupMessage>(
            [this](const kernel::ShowPopupMessage& m) { popups.push_back(m); }));
        tokens.push_back(bus.Subscribe<input::ShowAdvisorHintMessage>(
            [this](const input::ShowAdvisorHintMessage& m) { hints.push_back(m); }));
    }

    // Task lists and replaced services have to be set before this call, since late init runs
    // inside it: that step selects the first row and sends the advisor's hint.
    TaskWindow& Open() {
        platform::SceneObject* object = graph.Instantiate("Prefabs/UI/Windows/TaskWindow");
        EXPECT_NE(object, nullptr);
        auto* window = object->GetComponent<TaskWindow>();
        object->SetActive(true);
        Advance(0.5f); // past the late init
        return *window;
    }
    // Presses the first button of the popup, which is the confirming one. A failed ASSERT here
    // leaves only this method and not the calling test, so callers still check the outcome
    // themselves.
    void Confirm(const kernel::ShowPopupMessage& message) {
        auto data = std::dynamic_pointer_cast<kernel::StandardNotificationData>(message.Data());
        ASSERT_NE(data, nullptr);
        ASSERT_FALSE(data->Config.NotificationButtons.empty());
        data->Config.NotificationButtons[0].OnClick(popup);
    }
};

std::vector<TaskViewModel*> Rows(TaskWindow& window) {
    std::vector<TaskViewModel*> rows;
    // The search starts at the list's own object and drops views that hold no task, so index 0 is
    // the first filled row.
    for (TaskViewModel* view :
         window._taskListConfig->Owner().GetComponentsInChildren<TaskViewModel>(false)) {
        if (view->Task()) {
            rows.push_back(view);
        }
    }
    return rows;
}

// Asks for the state in the hierarchy, so an active object under a hidden parent counts as hidden.
// Null counts as hidden too.
bool Shown(platform::Component* c) {
    return c != nullptr && c->Owner().ActiveInHierarchy();
}
bool Shown(platform::SceneObject* o) {
    return o != nullptr && o->ActiveInHierarchy();
}

// The rows follow the list order; the first is selected at late init with the advisor's hint, and a
// tap on another row moves the arrow and the detail view to it.
TEST(TaskWindowTest, OpensOnTheFirstRowAndATapSelectsAnother) {
    TaskWindowRig rig;
    // json::array makes the one-element list explicit; braces around a single json value can be
    // taken as a copy of that value, depending on the compiler.
    auto a = MakeTask("a", "started", json::array({Waste(3)}));
    auto b = MakeTask("b", "started", json::array({Waste(4)}));
    auto r = MakeTask("r", "redeemed", json::array({Waste(2)}));
    rig.tasks.current = {a, b};
    rig.tasks.redeemed = {r};

    TaskWindow& window = rig.Open();
    const auto rows = Rows(window);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0]->Task(), b);
    EXPECT_EQ(rows[1]->Task(), a);
    EXPECT_EQ(rows[2]->Task(), r);
    EXPECT_EQ(rows[0]->Owner().Name(), "Task-b") << "a tour taps a row by its task's template";
    EXPECT_EQ(rows[2]->Owner().Name(), "Task-r");
    EXPECT_EQ(window.Selected(), rows[0]);
    EXPECT_EQ(window._selectedTask->Task(), b);
    EXPECT_EQ(window._title->Text(), "b_name");
    EXPECT_TRUE(Shown(rows[0]->SelectedArrow));
    // Exactly one hint is expected, so opening the window must not announce it a second time.
    ASSERT_EQ(rig.hints.size(), 1u);
    EXPECT_EQ(rig.hints[0].Config.HintType, "advisor_hint_task_window");
    EXPECT_FLOAT_EQ(rig.hints[0].Config.LifeTime, 3.0f);
    EXPECT_EQ(rig.hints[0].Config.SortingOrder, 6);
    EXPECT_TRUE(rig.hints[0].Config.OnlyHide);

    // The row pointers fetched before the tap are used after it, so this test also relies on a
    // selection leaving the rows in place instead of rebuilding them.
    rows[2]->OnClick();
    EXPECT_EQ(window.Selected(), rows[2]);
    EXPECT_EQ(window._selectedTask->Task(), r);
    EXPECT_FALSE(Shown(rows[0]->SelectedArrow));
    EXPECT_TRUE(Shown(rows[2]->SelectedArrow));
    EXPECT_EQ(window._title->Text(), "r_name");
}

// What one task view draws for each kind and state of task.
TEST(TaskWindowTest, TheTaskViewDrawsCounterTextsFollowSwitchCountdownAndOverlay) {
    TaskWindowRig rig;
    TaskWindow& window = rig.Open();
    // No tasks are listed, because the test works on the detail view alone and assigns tasks to it
    // directly.
    TaskViewModel& view = *window._selectedTask;
    const json waiting = {
        {"type", "PetAnimalTimeCondition"}, {"animal_id", "rex"}, {"condition_time", Now + 1200}};
    struct Case {
        const char* name;
        std::shared_ptr<Task> task;
        const char* counter;
        const char* description;
        bool redeemedIcon;
        bool follow;
        bool countdown;
        bool overlay;
    };
    auto started = MakeTask("s", "started", json::array({Waste(3), Waste(4)}));
    // The first condition reaches its target of 3 and the second stays short of 4, which gives the
    // counter 1/2. Evaluate follows Progress so that the condition is judged on the new value.
    started->Conditions()[0]->Progress(3);
    started->Conditions()[0]->Evaluate();
    // One view takes these tasks in turn, so the order matters: the failed task f expects the text
    // left by d, the case before it. Each of the four flags is true in at least one case, which
    // shows that its field is bound and not merely null. The redeemed task counts 2/2 although
    // neither condition made progress, and a challenge ending exactly at Now already has no
    // countdown.
    const Case cases[] = {
        {"started", started, "1/2", "s_description", false, true, false, false},
        {"redeemed counts all", MakeTask("d", "redeemed", json::array({Waste(3), Waste(4)})), "2/2",
         "d_redeem_description", true, false, false, false},
        {"failed keeps the text", MakeTask("f", "failed", json::array({Waste(3)})), "0/1",
         "d_redeem_description", false, false, false, false},
        {"premium has no switch", MakeTask("p", "started", json::array({Waste(3)}), TaskType::PremiumAccount),
         "0/1", "p_description", false, false, false, false},
        {"challenge with 90 s",
         MakeTask("c", "started", json::array({Waste(3)}), TaskType::Challenge, Now + 90), "0/1",
         "c_description", false, true, true, false},
        {"expired challenge", MakeTask("e", "started", json::array({Waste(3)}), TaskType::Challenge, Now),
         "0/1", "e_description", false, true, false, false},
        {"cooling down", MakeTask("w", "started", json::array({waiting})), "0/1", "w_description", false,
         true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Assigning the task has to redraw the whole view, including hiding what the previous case
        // had shown.
        view.Task(c.task);
        EXPECT_EQ(view._taskProgressText->Text(), c.counter);
        EXPECT_EQ(view.TaskDescription->Text(), c.description);
        EXPECT_EQ(Shown(view._redeemedIcon), c.redeemedIcon);
        EXPECT_EQ(Shown(view._followCheckBox), c.follow);
        EXPECT_EQ(Shown(view._countdownContainer), c.countdown);
        EXPECT_EQ(Shown(view._overlay), c.overlay);
        EXPECT_EQ(Shown(view.ProviderCharacterIcon), !c.overlay) << "the overlay covers the portrait";
    }
    // The last case hides the portrait behind the overlay, but its sprite is still set from the
    // task's provider.
    EXPECT_EQ(view.ProviderCharacterIcon->Sprite(), "char_ranger_big");

    // The follow switch toggles through the manager once per real change.
    auto followed = MakeTask("t", "started", json::array({Waste(3)}));
    // The record has Follow true, so the switch goes on here; turning it off is the one real
    // change and reaches the manager.
    view.Task(followed);
    view._followCheckBox->SetIsOn(false);
    // Puts the switch back without running its handler. The direct call after it asks for true,
    // which the task still has because the double only records, so it must not reach the manager.
    view._followCheckBox->SetIsOnWithoutNotify(true);
    view.OnToggleFollow(true);
    // The record is not cleared in this test, so a count of one also shows that assigning the
    // tasks above made no toggle call.
    ASSERT_EQ(rig.tasks.toggled.size(), 1u);
    EXPECT_EQ(rig.tasks.toggled[0], (std::pair<std::string, bool>{"t", false}));
}

// Buying time: only a timed task with time left gets the popup; the confirmation checks the price
// and the time again before the wallet sees the request.
TEST(TaskWindowTest, BuyingTimeChecksPriceAndTimeAgainOnConfirmation) {
    TaskWindowRig rig;
    auto challenge = MakeTask("c", "started", json::array({Waste(3)}), TaskType::Challenge, Now + 600);
    auto plain = MakeTask("p", "started", json::array({Waste(3)}));
    // The challenge is added last and so becomes row 0, the row whose button is tapped below.
    rig.tasks.current = {plain, challenge};
    TaskWindow& window = rig.Open();

    window.OnTaskBuyTime(plain);
    EXPECT_TRUE(rig.popups.empty()) << "a task without an end has no time to buy";

    // 100 covers the price of 25, so the first confirmation goes through and sets the executed
    // count to 1 for the rest of the test.
    rig.wallet.balance.BalancePremium(100);
    Rows(window)[0]->OnBuyTimeClicked();
    ASSERT_EQ(rig.popups.size(), 1u);
    EXPECT_EQ(rig.popups[0].Type(), "BigImageStandardNotification");
    rig.Confirm(rig.popups[0]);
    EXPECT_EQ(rig.payments.executed, 1);
    EXPECT_EQ(rig.payments.prices, (std::vector<std::uint32_t>{25})) << "the constant truncated";

    struct Case {
        const char* name;
        std::int64_t balance;
        std::int64_t secondsLeftAtConfirm;
        int shortAlerts;
    };
    // Each case fails one check only. With 10 held and 600 s left the price stops it and the alert
    // is shown; with 100 held and 0 s left the time stops it, and no alert appears.
    const Case refused[] = {{"too little amber", 10, 600, 1}, {"expired meanwhile", 100, 0, 0}};
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        rig.popups.clear();
        rig.wallet.shortAlerts = 0;
        rig.wallet.balance.BalancePremium(c.balance);
        // The clock goes back first, since the previous case moved it and the popup opens only
        // while time is left. The balance plays no part in opening: the popup is expected with 10
        // held as well.
        rig.now = Now;
        window.OnTaskBuyTime(challenge);
        ASSERT_EQ(rig.popups.size(), 1u);
        // Moves the clock between popup and confirmation. The end is read from the task, so the
        // seconds left hold whatever end the earlier purchase left it with.
        rig.now = kernel::DateUtils::ToUnixTime(challenge->ChallengeExpirationTime()->DateTime()) -
                  c.secondsLeftAtConfirm;
        rig.Confirm(rig.popups[0]);
        // The count runs over the whole test, so 1 is the accepted purchase and a refused case
        // must not add to it.
        EXPECT_EQ(rig.payments.executed, 1) << "nothing more bought";
        EXPECT_EQ(rig.wallet.shortAlerts, c.shortAlerts);
    }
    // With the clock exactly at the end, 0 s are left, which already counts as over.
    rig.now = kernel::DateUtils::ToUnixTime(challenge->ChallengeExpirationTime()->DateTime());
    rig.popups.clear();
    window.OnTaskBuyTime(challenge);
    EXPECT_TRUE(rig.popups.empty()) << "no popup once the time is up";
}

// Without its price constant the "+8h" tap is refused as the event system delivers it: the
// refusal names the constant, no confirmation opens and nothing is bought.
TEST(TaskWindowTest, BuyingTimeWithoutItsPriceConstantIsRefused) {
    TaskWindowRig rig;
    mirelon::testing::GameConstantsTable noPrice;
    // Takes the place of the constants the rig provided, and is done before Open so that the
    // window never works with a price.
    rig.locator.Provide<kernel::IGameConstants>(&noPrice);
    auto challenge = MakeTask("c", "started", json::array({Waste(3)}), TaskType::Challenge, Now + 600);
    rig.tasks.current = {challenge};
    TaskWindow& window = rig.Open();
    // Enough to pay, so a short balance cannot be the reason for the refusal.
    rig.wallet.balance.BalancePremium(100);
    std::vector<std::string> refusals;
    // The listener is held in a local, so it is still registered when the tap below is refused.
    const platform::Subscription listening =
        platform::RefusedActions::Listen([&](const std::string& reason) { refusals.push_back(reason); });
    // The guard turns the handler's failure into a false result and a reason for the listeners, so
    // the failure does not end the test.
    EXPECT_FALSE(platform::GuardedAction("UI event handler", [&] { Rows(window)[0]->OnBuyTimeClicked(); }));
    ASSERT_EQ(refusals.size(), 1u);
    EXPECT_EQ(refusals[0], "Game Constant not found challenge_extension_price");
    EXPECT_TRUE(rig.popups.empty()) << "no confirmation without a price";
    EXPECT_EQ(rig.payments.executed, 0);
}

// The progress bubble stays while its condition moves and closes at a whole check without progress.
TEST(TaskWindowTest, TheProgressBubbleClosesAtTheFirstCheckWithoutProgress) {
    TaskWindowRig rig;
    auto task = MakeTask("a", "started", json::array({Waste(5)}));
    // A plain pointer into the task, which stays valid because the task is held to the end of the
    // test.
    ui::ICondition* condition = task->Conditions()[0].get();
    platform::SceneObject& object = rig.graph.CreateObject("Bubble");
    auto& text = object.AddComponent<platform::TextLabel>();
    auto& bubble = object.AddComponent<TaskProgressInfoViewModel>();
    // The label is set before the condition, because assigning the condition writes its progress
    // text at once.
    bubble._text = &text;
    bubble.Condition(condition);
    EXPECT_EQ(text.Text(), condition->GetProgressText());
    // Once the bubble closes, its plain reference must not be used; this handle can still be asked
    // and then gives null.
    const auto ref = platform::RefTo(bubble);

    // Progress goes to 1, 2 and 3 of 5, so the condition never completes and only the lack of
    // movement can close the bubble.
    for (int step = 1; step <= 3; ++step) {
        rig.Advance(2.0f);
        task->Conditions()[0]->Progress(step);
    }
    rig.Advance(3.0f);
    EXPECT_NE(ref.Get(), nullptr) << "progress every 2 s keeps it open";
    // The last progress is now 3 + 3.6 = 6.6 s back. At 3 s the bubble was still open, since the
    // check after that progress had yet to find a stretch without any.
    rig.Advance(3.6f);
    EXPECT_EQ(ref.Get(), nullptr) << "a whole check without progress closes it";
}

} // namespace
} // namespace mirelon::tasks
