/*
 * Checks how tasks become what the player sees: bar rows and their order, reward cells, condition
 * rows with progress bubbles, scrolling to a target, and popups. The first tests call plain rule
 * functions on number tables or on tasks built from JSON records, with no scene. The later ones
 * build small scene trees by hand, wire the view models' fields directly and supply services
 * through a fake locator. They then change a condition, publish a message or step the loop, and
 * read back labels, images and active flags. Stepping the loop does not move the fake clock, which
 * changes only when a test sets it.
 */
#include "kernel/messages/PopupMessages.h"
#include "kernel/seams/ILoadingScreen.h"
#include "kernel/services/MessageBus.h"
#include "kernel/values/DateUtils.h"
#include "park/instances/IInstanceManager.h"
#include "park/land/WaitForMessage.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Controls.h"
#include "server/seams/EventMessages.h"
#include "server/seams/IEventManager.h"
#include "support/FakeServiceLocator.h"
#include "support/UiFixture.h"
#include "tasks/conditions/GoalConditions.h"
#include "tasks/conditions/StatisticConditions.h"
#include "tasks/engine/Task.h"
#include "tasks/engine/TaskMessages.h"
#include "tasks/engine/ui/ConditionViewModel.h"
#include "tasks/engine/ui/TaskBarScrollTargets.h"
#include "tasks/engine/ui/TaskBarViewModel.h"
#include "tasks/engine/ui/TaskNotifications.h"
#include "ui/sprites/SpriteLoadIndicator.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

namespace mirelon::tasks {
namespace {

using json = nlohmann::json;

// Seconds handed to UtcTime as the present moment. Expirations and cool-downs below are written as
// offsets from it, so results do not depend on when the tests run.
constexpr std::int64_t kNow = 1'700'000'000;

// Builds a task through the same record parsing that Task offers its callers, so a test controls
// kind, state and follow flag by their record values. The template id is derived from the id, so
// a1 gets t_a1.
std::shared_ptr<Task> MakeTask(const char* id, const char* kind, const char* state, bool follow,
                               json conditions, std::optional<std::int64_t> expiration = std::nullopt) {
    json record = {{"_id", id},         {"task_template_id", std::string("t_") + id},
                   {"task_type", kind}, {"State", state},
                   {"Follow", follow},  {"Flags", json::array()},
                   {"Read", true},      {"Conditions", std::move(conditions)}};
    // Without an expiration the key is left out of the record altogether, not written as null.
    if (expiration) {
        record["expiration_time"] = *expiration;
    }
    return Task::FromRecord(record);
}

// The target doubles as a label: the bar test gives each condition a different one and later
// recognises rows by it.
json Waste(int target) {
    return {{"type", "WasteCollectedCondition"}, {"target", target}};
}

TEST(ConditionRowRules, FillAndIconSize) {
    struct Fill {
        std::int32_t shown;
        std::int32_t target;
        bool fulfilled;
        bool finished;
        float fill;
    };
    // The two partial values used in these tests, 0.244 for 1/10 and 0.372 for 3/10, lie on 0.18 +
    // 0.64 * share. Zero does not get the 0.18 start and stays empty, and a negative count is
    // treated like zero. Fulfilled or finished fills the bar whatever the count says, as 3/10 and
    // 2/10 show.
    const Fill fills[] = {{1, 10, false, false, 0.244f},
                          {0, 10, false, false, 0.0f},
                          {-2, 10, false, false, 0.0f},
                          {3, 10, true, false, 1.0f},
                          {2, 10, false, true, 1.0f}};
    for (const Fill& c : fills) {
        EXPECT_NEAR(ConditionFill(c.shown, c.target, c.fulfilled, c.finished), c.fill, 1e-5f)
            << c.shown << "/" << c.target;
    }
    // The third flag takes 7 percent off either size: 180 * 0.93 = 167.4 and 115 * 0.93 = 106.95.
    // The second flag lowers the 180 to 150.
    EXPECT_FLOAT_EQ(ConditionIconSide(true, false, false), 180.0f);
    EXPECT_FLOAT_EQ(ConditionIconSide(true, false, true), 167.4f);
    EXPECT_FLOAT_EQ(ConditionIconSide(false, false, false), 115.0f);
    EXPECT_FLOAT_EQ(ConditionIconSide(false, false, true), 106.95f);
    EXPECT_FLOAT_EQ(ConditionIconSide(true, true, false), 150.0f);
}

// Which conditions the bar lists, in which order, and which rows carry the clock and the marker.
TEST(TaskBarRules, OrderAndMarkers) {
    auto plainOld = MakeTask("a1", "task", "started", true, json::array({Waste(3)}));
    auto challenge =
        MakeTask("a2", "challenge", "started", true, json::array({Waste(4), Waste(5), Waste(6)}), kNow + 60);
    auto plainNew = MakeTask("a3", "task", "started", true, json::array({Waste(7)}));
    auto offered = MakeTask("a4", "task", "active", true, json::array({Waste(8)}));
    auto unfollowed = MakeTask("a5", "task", "started", false, json::array({Waste(9)}));
    challenge->Conditions()[2]->Progress(6); // the last one met: the middle row is the last open one
    challenge->Conditions()[2]->Evaluate();
    ASSERT_TRUE(challenge->Conditions()[2]->Fulfilled());

    // The challenge moves to the front although it is passed second; the rest come out in reverse
    // of the order passed in. Ordering drops nothing: the offered and unfollowed tasks are still
    // here and are left out only when the rows are made.
    const auto ordered = TaskBarOrder({plainOld, challenge, plainNew, offered, unfollowed});
    std::vector<std::string> order;
    for (const auto& task : ordered) {
        order.push_back(task->Id().ToString());
    }
    EXPECT_EQ(order, (std::vector<std::string>{"a2", "a5", "a4", "a3", "a1"}));

    const kernel::DateUtils clock{[] { return kernel::UtcTime(std::chrono::seconds(kNow)); },
                                  [] { return kernel::TimeSpan{}; }};
    // Its target is never set and stays 0, which is how its row is told apart in the list of
    // targets.
    WasteCollectedCondition starterPack;
    const auto rows = TaskBarRows(ordered, &starterPack, &clock);
    std::vector<std::int32_t> targets;
    for (const TaskBarRow& row : rows) {
        targets.push_back(row.Condition->Target());
    }
    // The challenge has targets 4, 5 and 6, but 6 was met above and gets no row. Tasks a3 and a1
    // then add 7 and 3, following the bar order.
    EXPECT_EQ(targets, (std::vector<std::int32_t>{0, 4, 5, 7, 3}))
        << "starter pack first; offered and unfollowed out";
    // The marker links a row to a later open condition of the same task: 4 is followed by 5, which
    // is still open. The row for 5 is followed only by the met 6, so it has none.
    EXPECT_TRUE(rows[1].Connection);
    EXPECT_FALSE(rows[2].Connection) << "every later condition of the task is met";
    // Both challenge rows carry the clock because the expiration belongs to the task, not to one
    // condition. The tasks behind 7 and 3 have no expiration.
    EXPECT_TRUE(rows[1].Clock && rows[2].Clock);
    EXPECT_FALSE(rows[3].Clock || rows[3].Connection || rows[0].Clock);
    EXPECT_EQ(TaskBarRows(ordered, nullptr, &clock).size(), 4u) << "an expired starter pack gives no row";
}

TEST(TaskBarRules, ScrollTarget) {
    struct Case {
        float viewport;
        float content;
        float y;
        float target;
    };
    // The target is (content - viewport / 2 + y) / (content - viewport), kept within 0 and 1. For
    // the first case that is (1000 - 200 - 300) / 600 = 0.8333; y of -900 gives -100 / 600 and
    // becomes 0, y of 300 gives 1100 / 600 and becomes 1. Content no taller than the viewport
    // leaves nothing to divide by, and the answer is 1, the top.
    const Case cases[] = {{400, 1000, -300, 0.8333333f},
                          {400, 400, -300, 1.0f},
                          {400, 1000, -900, 0.0f},
                          {400, 1000, 300, 1.0f}};
    for (const Case& c : cases) {
        EXPECT_NEAR(TaskBarScrollTarget(c.viewport, c.content, c.y), c.target, 1e-5f)
            << c.viewport << " " << c.y;
    }
}

TEST(TaskRewardRules, ProductsThenCurrencyThenXp) {
    // The XP action stands first in the record so that the expected 0, 1, 2 can only come from
    // sorting, not from record order. In the nested braces, a list of key and value pairs becomes
    // a JSON object and a list of such objects becomes an array, so the brace depth decides the
    // shape of the record.
    auto task =
        Task::FromRecord({{"_id", "r1"},
                          {"redeem_info",
                           {{"actions",
                             {{{"type", "GrantXpAction"}, {"amount", 5}},
                              {{"type", "AddProductAction"}, {"product_id", "hay"}, {"amount", 2}},
                              {{"type", "GrantBalanceAction"}, {"amount", 9}, {"currency", "default"}},
                              {{"type", "UnlockFeatureAction"}, {"feature", "shop"}}}}}}});
    std::vector<std::int32_t> order;
    for (const auto& cell : TaskRewardCells(task)) {
        order.push_back(cell->SortValue());
    }
    EXPECT_EQ(order, (std::vector<std::int32_t>{0, 1, 2})) << "the feature unlock is no cell";
}

// Stands in for the loading screen; a test flips the visible flag directly and nobody is notified,
// so a view sees the change only when it next asks.
class Loading : public kernel::ILoadingScreen {
public:
    bool IsVisible() const override { return visible; }
    void ParkSwitchLoadingScreen() override {}
    void SessionReloadLoadingScreen() override {}
    bool visible = false;
};

// Returns the same reward whatever id is asked for. An empty optional plays the part of an event
// that has not arrived yet.
class RewardEvents : public server::IEventManager {
public:
    std::vector<server::ActiveEvent> ActiveEvents() const override { return {}; }
    bool IsPiggyBankPaymentPending() const override { return false; }
    std::optional<server::DecoEventRewardRecord> FirstDecoEventReward(const std::string&) const override {
        return reward;
    }
    std::optional<server::DecoEventRewardRecord> reward;
};

// Answers only which park is shown.
class ShownPark : public park::IInstanceManager {
public:
    // Own and Current must return a reference and there is no park to give, so a view that reaches
    // for one fails the test with an exception.
    park::Instance& Own() const override { throw std::logic_error("no park in this test"); }
    park::Instance* Friend() const override { return nullptr; }
    park::Instance& Current() const override { throw std::logic_error("no park in this test"); }
    bool IsOwn() const override { return own; }
    bool Switching() const override { return false; }
    world::IEntityManager* CurrentEntityManager() const override { return nullptr; }
    bool own = true;
};

struct ViewServices {
    // The locator is given addresses of members. The constructor body runs after all of them are
    // built, so each address already points to a finished object.
    ViewServices() {
        locator.Provide<kernel::IMessageBus>(&bus);
        locator.Provide<kernel::DateUtils>(&clock);
        locator.Provide<kernel::ILoadingScreen>(&loading);
    }
    testing::FakeServiceLocator locator;
    kernel::MessageBus bus;
    std::int64_t now = kNow;
    // The lambda reads now at each call, so assigning to now in a test moves the time for everyone
    // holding this clock.
    kernel::DateUtils clock{[this] { return kernel::UtcTime(std::chrono::seconds(now)); },
                            [] { return kernel::TimeSpan{}; }};
    Loading loading;
};

// Rows, the bar and the popups in a scene; the services outlive the scene.
class TaskViewsTest : public ::testing::Test, public ViewServices, public testing::UiFixture {
protected:
    TaskViewsTest() { locator.Provide<platform::TweenManager>(&tweens); }

    // Each label gets a holder of its own between it and the parent. The row shows or hides a
    // label through that holder, so a label placed straight under the row would make the row
    // itself the object being switched.
    platform::TextLabel& Label(platform::SceneObject& parent, const std::string& name) {
        auto& holder = graph.CreateObject(name + "Holder", &parent);
        holder.AddComponent<platform::RectTransform>();
        auto& object = graph.CreateObject(name, &holder);
        object.AddComponent<platform::RectTransform>();
        return object.AddComponent<platform::TextLabel>();
    }
    // Wires a row by hand with the parts most tests need. The condition icon is left unset; the
    // event reward test adds its own. The call also sets bubbleHolder and bubbleTemplate, so Row
    // has to run before either is passed to SetPreviewData.
    ConditionViewModel& Row() {
        auto& object = graph.CreateObject("Row");
        object.AddComponent<platform::RectTransform>();
        auto& row = object.AddComponent<ConditionViewModel>();
        row._conditionProgressText = &Label(object, "Progress");
        row._timertext = &Label(object, "Timer");
        auto& check = graph.CreateObject("Check", &object);
        row._checkMark = &check;
        auto& fill = graph.CreateObject("Fill", &object);
        fill.AddComponent<platform::RectTransform>();
        row._progressFillbar = &fill.AddComponent<platform::Image>();
        auto& holder = graph.CreateObject("Holder", &object);
        holder.AddComponent<platform::RectTransform>();
        bubbleHolder = &holder;
        auto& bubble = graph.CreateObject("Bubble");
        // The template stays inactive and outside the row, so a test can tell it from a bubble
        // made under the holder.
        bubble.SetActive(false);
        bubbleTemplate = &bubble;
        return row;
    }

    platform::TweenManager tweens{loop};
    platform::SceneObject* bubbleHolder = nullptr;
    platform::SceneObject* bubbleTemplate = nullptr;
};

TEST_F(TaskViewsTest, ARowHidesWithoutAConditionAndShowsARedeemedTaskAsFinished) {
    ConditionViewModel& row = Row();
    WasteCollectedCondition condition;
    condition.Target(10);
    condition.Progress(3);
    row.SetData(nullptr, false, false, false);
    EXPECT_FALSE(row.Owner().ActiveSelf());
    // The second argument marks the task as redeemed. The count is shown as 10/10 with a full bar
    // although the condition stands at 3, and the next call without the flag goes back to the real
    // 3/10.
    row.SetData(&condition, true, false, false);
    EXPECT_TRUE(row.Owner().ActiveSelf());
    EXPECT_TRUE(row._checkMark->ActiveSelf());
    EXPECT_EQ(row._conditionProgressText->Text(), "10/10");
    EXPECT_FLOAT_EQ(row._progressFillbar->FillAmount(), 1.0f);
    row.SetData(&condition, false, false, false);
    EXPECT_EQ(row._conditionProgressText->Text(), "3/10");
    EXPECT_NEAR(row._progressFillbar->FillAmount(), 0.372f, 1e-5f);
}

// In the bar a cooling time-wait condition shows its timer, and the numbers again at the first tick
// after the cool-down.
TEST_F(TaskViewsTest, ACoolingConditionShowsTheTimerUntilTheFirstTickAfterIt) {
    ConditionViewModel& row = Row();
    PetAnimalTimeCondition petting;
    petting.Target(3);
    // The cool-down ends two seconds after the current clock time, so the row starts out with the
    // timer showing.
    petting.ConditionTimeUpdated(kernel::UtcTime(std::chrono::seconds(kNow + 2)));
    row.SetPreviewData(&petting, false, false, bubbleHolder, bubbleTemplate);
    const auto timerShown = [&] { return row._timertext->Owner().Parent()->ActiveSelf(); };
    const auto numbersShown = [&] { return row._conditionProgressText->Owner().Parent()->ActiveSelf(); };
    EXPECT_TRUE(timerShown());
    EXPECT_FALSE(numbersShown());
    EXPECT_FALSE(row._timertext->Text().empty());
    // The clock is now past the end of the cool-down, yet the display stays as it is until the
    // row's timer runs in the loop.
    now = kNow + 3;
    EXPECT_TRUE(timerShown()) << "switched only by the timer";
    // Sixty steps of 0.02 make 1.2 seconds of loop time, enough for the timer to tick and find the
    // cool-down over.
    for (int i = 0; i < 60; ++i) {
        loop.Step(0.02f);
    }
    EXPECT_FALSE(timerShown());
    EXPECT_TRUE(numbersShown());
    EXPECT_EQ(row._conditionProgressText->Text(), "0/3");
}

TEST_F(TaskViewsTest, NoProgressBubbleWhileLoading) {
    ConditionViewModel& row = Row();
    WasteCollectedCondition condition;
    condition.Target(10);
    row.SetPreviewData(&condition, false, false, bubbleHolder, bubbleTemplate);
    loading.visible = true;
    // The loading screen is consulted when progress arrives, not when the row is bound: the same
    // binding makes no bubble here and makes one for the next progress. No instance manager is
    // provided in this test, and the row then behaves as in the own park.
    condition.Progress(1);
    EXPECT_EQ(row.ProgressInfo(), nullptr);
    loading.visible = false;
    condition.Progress(2);
    ASSERT_NE(row.ProgressInfo(), nullptr);
    EXPECT_EQ(row.ProgressInfo()->Parent(), bubbleHolder);
}

// In a friend's park the bubble is not made under the row: the visit's display is asked for it.
TEST_F(TaskViewsTest, AFriendsParkAsksTheVisitDisplayForTheBubble) {
    ShownPark park;
    locator.Provide<park::IInstanceManager>(&park);
    ConditionViewModel& row = Row();
    WasteCollectedCondition condition;
    condition.Target(10);
    row.SetPreviewData(&condition, false, false, bubbleHolder, bubbleTemplate);
    std::vector<std::pair<ui::ICondition*, platform::SceneObject*>> asked;
    auto token = bus.Subscribe<ShowQuestProgressInFriendParkMessage>(
        [&](const ShowQuestProgressInFriendParkMessage& m) {
            // Addresses are kept so that the checks below compare identity: the message must carry
            // this very condition and this very template.
            asked.emplace_back(&m.Condition(), m.BubbleTemplate());
        });
    // Changed only after the row is bound, so the choice between own and friend's park has to be
    // made at each progress change.
    park.own = false;
    condition.Progress(1);
    EXPECT_EQ(row.ProgressInfo(), nullptr);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].first, &condition);
    EXPECT_EQ(asked[0].second, bubbleTemplate);
    park.own = true;
    condition.Progress(2);
    EXPECT_NE(row.ProgressInfo(), nullptr);
    EXPECT_EQ(asked.size(), 1u) << "the own park makes its own bubble";
}

// An event reward's icon is unknown until its event arrives: a loading indicator waits over the
// icon, and the row redraws on the new event list, which removes it.
TEST_F(TaskViewsTest, AnEventRewardRowWaitsForItsIconUnderTheIndicator) {
    RewardEvents events;
    locator.Provide<server::IEventManager>(&events);
    graph.RegisterTemplate(ui::SpriteLoadIndicator::TemplateName, [](platform::SceneObject& root) {
        root.AddComponent<platform::RectTransform>();
        root.AddComponent<ui::SpriteLoadIndicator>();
    });
    ConditionViewModel& row = Row();
    auto& icon = graph.CreateObject("Icon", &row.Owner());
    icon.AddComponent<platform::RectTransform>();
    row._conditionIcon = &icon.AddComponent<platform::Image>();
    // Counts only indicators not yet asked to be destroyed, since an object can remain in the tree
    // for a while after the request.
    const auto indicators = [&] {
        std::size_t live = 0;
        for (auto* indicator : icon.GetComponentsInChildren<ui::SpriteLoadIndicator>(true)) {
            live += indicator->Owner().DestroyRequested() ? 0 : 1;
        }
        return live;
    };
    EventRewardBoughtCondition condition;
    condition.Target(2);
    row.SetPreviewData(&condition, false, false, bubbleHolder, bubbleTemplate);
    EXPECT_EQ(indicators(), 1u);
    // Drawing again while the reward is still unknown must reuse the waiting indicator instead of
    // stacking another on the icon.
    row.Refresh();
    EXPECT_EQ(indicators(), 1u) << "one indicator per row";

    // Setting the reward alone tells the row nothing; the message makes it look again. The checks
    // follow without a loop step, so the redraw happens inside Publish.
    events.reward = server::DecoEventRewardRecord{"reward_skin", json::array()};
    bus.Publish(server::EventsChangedMessage(kernel::MessageSender(this)));
    EXPECT_EQ(row._conditionIcon->Sprite(), "reward_skin");
    EXPECT_EQ(indicators(), 0u);

    // Binding another condition must end the interest in event changes. Otherwise the second
    // message would put the event's sprite on a row that now shows something else.
    WasteCollectedCondition plain;
    row.SetPreviewData(&plain, false, false, bubbleHolder, bubbleTemplate);
    events.reward = server::DecoEventRewardRecord{"other_skin", json::array()};
    bus.Publish(server::EventsChangedMessage(kernel::MessageSender(this)));
    EXPECT_NE(row._conditionIcon->Sprite(), "other_skin") << "another condition no longer listens";
}

TEST_F(TaskViewsTest, ScrollToKeepsTheStoredTweenUnlessOverridden) {
    auto& barObject = MakeCanvas("Bar", 0);
    auto& bar = barObject.AddComponent<TaskBarViewModel>();
    auto& viewport = MakeBox("Viewport", barObject, 0, 0, 100, 400);
    auto& scroll = viewport.AddComponent<platform::ScrollRect>();
    // Content of 1000 in a viewport of 400 leaves a scroll range of 600, the divisor in the
    // positions expected below.
    auto& content = MakeBox("Content", viewport, 0, 0, 100, 1000);
    scroll.SetContent(content.GetComponent<platform::RectTransform>());
    scroll.SetHorizontal(false);
    bar._scrollRect = &scroll;
    bar._content = content.GetComponent<platform::RectTransform>();
    bar._contentParent = viewport.GetComponent<platform::RectTransform>();
    ui.ForceUpdateCanvases();

    auto& target = graph.CreateObject("Target", &content);
    auto& targetRect = target.AddComponent<platform::RectTransform>();
    target.AddComponent<platform::Image>();
    // ScrollTo is given a component type instead of an object, and this is the only Button the
    // test puts in the content.
    target.AddComponent<platform::Button>();
    // Forty steps of 0.02 make 0.8 seconds, longer than the 0.5 second scroll, so the tween has
    // ended when the position is read.
    const auto settle = [&] {
        for (int i = 0; i < 40; ++i) {
            loop.Step(0.02f);
        }
    };

    targetRect.SetAnchoredPosition({0, -900});
    auto first = bar.ScrollTo<platform::Button>(0.5f, false, true);
    ASSERT_NE(first, nullptr);
    settle();
    EXPECT_NEAR(scroll.VerticalNormalizedPosition(), 0.0f, 1e-4f) << "(1000 - 200 - 900) / 600 kept within 0";
    targetRect.SetAnchoredPosition({0, -300});
    // The first tween has already finished and is still returned, so the bar stays at 0 although
    // the target has moved. Only the call with the second argument set to true replaces it and
    // travels to (1000 - 200 - 300) / 600 = 0.8333.
    EXPECT_EQ(bar.ScrollTo<platform::Button>(0.5f, false, true), first) << "the stored tween, no second one";
    settle();
    EXPECT_NEAR(scroll.VerticalNormalizedPosition(), 0.0f, 1e-4f);
    EXPECT_NE(bar.ScrollTo<platform::Button>(0.5f, true, true), first);
    settle();
    EXPECT_NEAR(scroll.VerticalNormalizedPosition(), 0.8333333f, 1e-3f);
}

// A registered target in the content is scrolled to before the flight; one beside the content
// sends the bar up; a destroyed or unknown target lets the flight start at once.
TEST_F(TaskViewsTest, ScrollTargetsBringTheirButtonIntoViewBeforeTheFlight) {
    auto& barObject = MakeCanvas("Bar", 0);
    auto& bar = barObject.AddComponent<TaskBarViewModel>();
    auto& viewport = MakeBox("Viewport", barObject, 0, 0, 100, 400);
    auto& scroll = viewport.AddComponent<platform::ScrollRect>();
    auto& content = MakeBox("Content", viewport, 0, 0, 100, 1000);
    scroll.SetContent(content.GetComponent<platform::RectTransform>());
    scroll.SetHorizontal(false);
    bar._scrollRect = &scroll;
    bar._content = content.GetComponent<platform::RectTransform>();
    bar._contentParent = viewport.GetComponent<platform::RectTransform>();
    ui.ForceUpdateCanvases();
    auto& inside = graph.CreateObject("Inside", &content);
    inside.AddComponent<platform::RectTransform>().SetAnchoredPosition({0, -900});
    // Placed under the bar but not under the content, so there is no position in the list to
    // scroll to.
    auto& beside = MakeBox("Beside", barObject, 200, 0, 50, 50);
    const auto settle = [&] {
        for (int i = 0; i < 40; ++i) {
            loop.Step(0.02f);
        }
    };

    TaskBarScrollTargets targets;
    int flights = 0;
    // The callback stands for the flight. Counting its calls shows both that it runs once per
    // request and whether it ran inside the call or only after the scroll.
    targets.ScrollToThen("none", 0.5f, [&flights] { ++flights; });
    EXPECT_EQ(flights, 1) << "no target: the flight starts at once";

    targets.Register("button", inside);
    targets.ScrollToThen("button", 0.5f, [&flights] { ++flights; });
    EXPECT_EQ(flights, 1) << "waits for the scroll";
    settle();
    EXPECT_EQ(flights, 2);
    EXPECT_NEAR(scroll.VerticalNormalizedPosition(), 0.0f, 1e-4f);

    // Registering the same name again replaces the earlier object. The bar is at the bottom from
    // the previous scroll, so reaching 1 proves that it moved.
    targets.Register("button", beside);
    targets.ScrollToThen("button", 0.5f, [&flights] { ++flights; });
    settle();
    EXPECT_EQ(flights, 3);
    EXPECT_NEAR(scroll.VerticalNormalizedPosition(), 1.0f, 1e-4f) << "beside the content: the bar goes up";

    graph.Destroy(beside);
    // Destruction is given one loop step to take effect. The name is never unregistered, so Find
    // itself has to notice that the object is gone.
    loop.Step(0.02f);
    EXPECT_EQ(targets.Find("button"), nullptr);
    targets.ScrollToThen("button", 0.5f, [&flights] { ++flights; });
    EXPECT_EQ(flights, 4);
}

// The popup buttons by kind, and the reward popup's collection.
TEST_F(TaskViewsTest, TaskPopupButtonsAndTheRewardPopupCollectsOnce) {
    auto& popupObject = graph.CreateObject("Popup");
    popupObject.AddComponent<platform::RectTransform>();
    auto& popup = popupObject.AddComponent<TaskNotification>();
    auto& daily = graph.CreateObject("Daily", &popupObject);
    auto& defaults = graph.CreateObject("Default", &popupObject);
    popup._dailyTaskButtons = &daily;
    popup._defaultButtons = &defaults;
    auto task = MakeTask("p1", "task", "active", false, json::array());
    // Both kinds go through the same popup one after the other, so SetData must switch one button
    // group on and also switch the other off again.
    for (const bool isDaily : {true, false}) {
        auto data = std::make_shared<TaskNotificationData>(
            kernel::NotificationConfig(TaskNotificationType, {}), "name", "");
        data->Task = task;
        data->DailyTask = isDaily;
        popup.SetData(data);
        EXPECT_EQ(daily.ActiveSelf(), isDaily);
        EXPECT_EQ(defaults.ActiveSelf(), !isDaily);
    }

    std::vector<std::string> waits;
    int placeholders = 0;
    auto waitToken = bus.Subscribe<park::WaitForMessage>(
        [&](const park::WaitForMessage& m) { waits.push_back(m.Info()); });
    auto popupToken = bus.Subscribe<kernel::ShowPopupMessage>([&](const kernel::ShowPopupMessage& m) {
        placeholders += m.Type() == "PlaceHolderNotification" ? 1 : 0;
    });
    // Two park extension unlocks surround an XP action. Each unlock is expected to produce one
    // wait message with its extension id, in record order, and one placeholder popup; the XP
    // action adds to neither count.
    auto rewarded =
        Task::FromRecord({{"_id", "p2"},
                          {"redeem_info",
                           {{"actions",
                             {{{"type", "UnlockParkExtensionAction"}, {"extension_id", "ext_a"}},
                              {{"type", "GrantXpAction"}, {"amount", 5}},
                              {{"type", "UnlockParkExtensionAction"}, {"extension_id", "ext_b"}}}}}}});
    auto& rewardObject = graph.CreateObject("Reward");
    rewardObject.AddComponent<platform::RectTransform>();
    auto& reward = rewardObject.AddComponent<TaskRewardNotification>();
    int redeemed = 0;
    auto data = std::make_shared<TaskNotificationData>(
        kernel::NotificationConfig(TaskRewardNotificationType, {}), "name", "");
    data->Task = rewarded;
    data->Redeem = true;
    data->OnClose = [&](kernel::INotification&) { ++redeemed; };
    reward.SetData(data);
    reward.Open();
    reward.Close();
    // The second Close must have no effect: the redeem callback runs once, and the waits and
    // placeholders stay at one per extension.
    reward.Close();
    EXPECT_EQ(redeemed, 1);
    EXPECT_EQ(waits, (std::vector<std::string>{"ext_a", "ext_b"}));
    EXPECT_EQ(placeholders, 2);
}

} // namespace
} // namespace mirelon::tasks
