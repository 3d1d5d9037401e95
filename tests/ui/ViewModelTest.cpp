/*
 * Checks how views start, tick and pass calls up the object tree, and how observable values notify
 * their listeners. Most helpers write to a string journal, so a test compares the exact order of
 * calls as well as their number. Time moves only through Advance, which puts delayed steps and
 * timer ticks at known moments. In the binder tests a call starts at a child object and is
 * recorded by the view model that answers it. The Observable tests use neither scene nor clock.
 */
#include "kernel/messages/MessageBase.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Selectables.h"
#include "support/FakeServiceLocator.h"
#include "support/LogCapture.h"
#include "support/UiFixture.h"
#include "ui/binding/Binder.h"
#include "ui/binding/BubblingAction.h"
#include "ui/binding/Observable.h"
#include "ui/binding/ViewModelBehavior.h"
#include "ui/testing/UiRig.h"

#include <algorithm>
#include <any>
#include <cmath>
#include <gtest/gtest.h>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace mirelon::ui {
namespace {

using testing::UiRig;

// Carries nothing but its sender; as a type of its own it reaches only the handlers that ProbeView
// subscribes.
class PingMessage : public kernel::MessageBase {
public:
    using MessageBase::MessageBase;
};

// Journals every lifecycle step; subscribes to PingMessage once when it comes to life and once
// in every Init, both handed over for clean-up.
class ProbeView : public ViewModelBehavior {
public:
    explicit ProbeView(std::vector<std::string>& journal) : _journal(journal) {}

    using ViewModelBehavior::StartTimer;
    // Must be set before the first timer tick, which reads it unchecked. ViewRig does so on
    // construction; the test without a locator leaves it null and starts no timer.
    const platform::IFrameLoop* clock = nullptr;
    std::vector<double> ticks;

protected:
    void RegisterServices() override {
        ViewModelBehavior::RegisterServices();
        _journal.push_back("services");
    }
    // Uses the bus without a null check because this step is skipped when there is no locator.
    // Init still runs then, which is why it does check.
    void RegisterEvents() override {
        _journal.push_back("events");
        AddSubscribtionForCleanup(
            _bus->Subscribe<PingMessage>([this](const PingMessage&) { _journal.push_back("ping early"); }));
    }
    void OnAwake() override { _journal.push_back("awake"); }
    void Init() override {
        _journal.push_back("init");
        if (_bus != nullptr) {
            AddSubscribtionForCleanup(
                _bus->Subscribe<PingMessage>([this](const PingMessage&) { _journal.push_back("ping"); }));
        }
    }
    void LateInit() override { _journal.push_back("late"); }
    void DeInit() override { _journal.push_back("deinit"); }
    void OnTimerTick() override {
        ViewModelBehavior::OnTimerTick();
        // Rounded to hundredths, so that small errors from adding up frame times don't break the
        // comparison with values such as 0.8.
        ticks.push_back(std::round(clock->GameTime() * 100) / 100);
        _journal.push_back("tick"); // outlives the view, for the test that destroys it
    }

private:
    std::vector<std::string>& _journal;
};

// Declaration order counts: the journal and the object must exist before the view that needs both.
// Adding the component to an active object runs the creation steps at once, so the journal already
// holds four entries when the constructor body starts.
struct ViewRig : UiRig {
    std::vector<std::string> journal;
    platform::SceneObject& object = graph.CreateObject("Probe");
    ProbeView& view = object.AddComponent<ProbeView>(journal);
    kernel::MessageSender sender{this};

    ViewRig() { view.clock = &loop; }
    void Ping() { bus.Publish(PingMessage(sender)); }
    // Empties the journal while returning it, so each check sees only what happened since the last
    // one.
    std::vector<std::string> Take() { return std::exchange(journal, {}); }
};

using Journal = std::vector<std::string>;

// LateInit is still pending at 0.35 seconds and has run by 1.0. Deactivating before it is due must
// cancel it for good, not just postpone it.
TEST(ViewModelLifecycle, LateInitComesAfterTheDelayUnlessTheObjectIsDeactivatedFirst) {
    struct Case {
        float deactivateAt; // < 0: stays active
        Journal expected;
    };
    const Case cases[] = {
        {0.2f, {"services", "events", "awake", "init", "deinit"}},
        {0.35f, {"services", "events", "awake", "init", "deinit"}},
        {-1.0f, {"services", "events", "awake", "init", "late"}},
    };
    for (const Case& c : cases) {
        ViewRig rig;
        if (c.deactivateAt >= 0) {
            rig.Advance(c.deactivateAt);
            rig.object.SetActive(false);
        }
        // Runs a full second more in every case, long enough for a LateInit that was not cancelled
        // to appear in the journal.
        rig.Advance(1.0f);
        EXPECT_EQ(rig.Take(), c.expected) << "deactivated at " << c.deactivateAt;
    }
}

// Splits the steps in two groups: services, events and awake run once per view, while init and
// deinit follow each enable and disable. A subscription made in the first group is therefore gone
// after the first disable.
TEST(ViewModelLifecycle, CreationStepsRunOnceAndSubscriptionsLiveWhileEnabled) {
    ViewRig rig;
    EXPECT_EQ(rig.Take(), (Journal{"services", "events", "awake", "init"}));

    rig.Ping();
    // Handlers answer in the order they subscribed, and RegisterEvents ran before Init.
    EXPECT_EQ(rig.Take(), (Journal{"ping early", "ping"}));

    rig.object.SetActive(false);
    rig.Ping();
    // The ping was published while the object was inactive, so only the disable itself is
    // recorded.
    EXPECT_EQ(rig.Take(), (Journal{"deinit"})) << "every token released at the disable";

    rig.object.SetActive(true);
    rig.Ping();
    // The subscription made when the view came to life is not renewed; Init's is.
    EXPECT_EQ(rig.Take(), (Journal{"init", "ping"}));
}

TEST(ViewModelLifecycle, WithoutALocatorTheViewWarnsAndSkipsItsEvents) {
    // The capture has to start before the component is added, because the warnings are written
    // during that call.
    mirelon::testing::LogCapture log;
    kernel::ServiceLocator::ResetForTests();
    // Loop and graph are built by hand, as a ViewRig would bring the services that this test must
    // do without.
    platform::FrameLoop loop;
    platform::SceneGraph graph{loop};
    Journal journal;
    graph.CreateObject("Lonely").AddComponent<ProbeView>(journal);
    EXPECT_EQ(journal, (Journal{"awake", "init"}));
    EXPECT_TRUE(log.Contains("No service locator found for:ProbeView"));
    EXPECT_TRUE(log.Contains("No bus system registered for ProbeView"));
}

// LateInit waits in a coroutine, and an inactive object can't start one. Init runs directly and is
// not affected, so the view gets only half of its start-up, plus a warning.
TEST(ViewModelLifecycle, AnEnableCalledOnAnInactiveObjectRunsInitButNoLateInit) {
    ViewRig rig;
    rig.object.SetActive(false);
    // Throws away the creation steps and the deinit, leaving only what the manual OnEnable adds.
    rig.Take();
    mirelon::testing::LogCapture log;
    rig.view.OnEnable();
    rig.Advance(1.0f);
    EXPECT_EQ(rig.Take(), (Journal{"init"}));
    EXPECT_TRUE(log.Contains("Tried to start Coroutine but gameobject is not active: Probe"));
}

// The timer's life is tied to the view's existence, not to its active state. Ticks fall at 1, 2
// and 3 seconds although the object is disabled from 1.1 on, and destruction ends them.
TEST(ViewModelTimer, TicksOnTheRootUntilStoppedOrDestroyed) {
    ViewRig rig;
    rig.view.StartTimer(1.0f);
    rig.Advance(0.9f);
    EXPECT_TRUE(rig.view.ticks.empty());
    rig.Advance(0.2f);
    EXPECT_EQ(rig.view.ticks, (std::vector<double>{1.0}));

    rig.object.SetActive(false); // disabling leaves the timer running
    rig.Advance(2.0f);
    EXPECT_EQ(rig.view.ticks, (std::vector<double>{1.0, 2.0, 3.0}));

    rig.graph.Destroy(rig.object);
    rig.Advance(3.0f);
    // Counts in the journal because the view and its own tick list are gone by now.
    EXPECT_EQ(std::count(rig.journal.begin(), rig.journal.end(), "tick"), 3);
}

// The restart at 0.3 counts from that moment: 0.3 + 0.5 gives 0.8, then 1.3 and 1.8, with the run
// ending at 1.9. A surviving first timer would have added a tick at 1.0.
TEST(ViewModelTimer, ASecondStartReplacesTheRunningTimerAtTheNewPace) {
    ViewRig rig;
    rig.view.StartTimer(1.0f);
    rig.Advance(0.3f);
    rig.view.StartTimer(0.5f);
    rig.Advance(1.6f);
    EXPECT_EQ(rig.view.ticks, (std::vector<double>{0.8, 1.3, 1.8}));

    rig.view.StopTimer();
    rig.Advance(2.0f);
    EXPECT_EQ(rig.view.ticks.size(), 3u);
}

// All three starts happen at time zero, and disabling doesn't stop a timer. If a start left the
// previous one running, each second would be listed several times.
TEST(ViewModelTimer, RestartingInEveryEnableKeepsOneTimer) {
    ViewRig rig;
    for (int enable = 0; enable < 3; ++enable) {
        rig.view.StartTimer(1.0f);
        rig.object.SetActive(false);
        rig.object.SetActive(true);
    }
    rig.Advance(2.05f);
    EXPECT_EQ(rig.view.ticks, (std::vector<double>{1.0, 2.0}));
}

// A view model that publishes the operations named at construction and journals their calls.
class OperationsView : public ViewModelBehavior {
public:
    OperationsView(std::string name, std::vector<std::string> operations, Journal& journal) {
        for (const std::string& operation : operations) {
            // Name and operation are captured by value, as the handler runs long after the loop
            // and the constructor's arguments are gone; the journal is captured by reference and
            // must outlive the view. Each parameter has to hold exactly a SceneObject pointer,
            // otherwise any_cast throws.
            PublishOperation(operation, [&journal, name, operation](const BinderParameters& parameters) {
                std::string line = name + "." + operation;
                for (const std::any& p : parameters) {
                    line += " " + std::any_cast<platform::SceneObject*>(p)->Name();
                }
                journal.push_back(line);
            });
        }
    }
};

// Publishes no operations. Implementing IInvoke is enough to be handed each call by name, so there
// is no name it fails to answer.
class CatchAllView : public ViewModelBehavior, public IInvoke {
public:
    explicit CatchAllView(Journal& journal) : _journal(journal) {}
    void Invoke(const std::string& name, const BinderParameters&) override {
        _journal.push_back("all." + name);
    }

private:
    Journal& _journal;
};

// The tree is Grand, Parent, Row, Button, and Row has no view model. "Buy" passes Parent, which
// doesn't publish it, and reaches Grand. "Sell" stops at Parent although Grand offers it too.
// "Nothing" runs out of parents and ends without an entry or an exception.
TEST(Binder, ACallClimbsToTheFirstViewModelThatAnswersIt) {
    UiRig rig;
    Journal journal;
    auto& grand = rig.graph.CreateObject("Grand");
    grand.AddComponent<OperationsView>("grand", std::vector<std::string>{"Buy", "Sell"}, journal);
    auto& parent = rig.graph.CreateObject("Parent", &grand);
    parent.AddComponent<OperationsView>("parent", std::vector<std::string>{"Sell"}, journal);
    auto& row = rig.graph.CreateObject("Row", &parent);
    auto& button = rig.graph.CreateObject("Button", &row);
    auto& binder = button.AddComponent<Binder>();

    binder.Invoke("Buy", {&button});
    binder.Invoke("Sell", {&button});
    binder.Invoke("Nothing");
    EXPECT_EQ(journal, (Journal{"grand.Buy Button", "parent.Sell Button"}));
    // This lookup returns the nearest view model of the type, whichever one answered the calls
    // before.
    EXPECT_EQ(binder.GetViewModel<OperationsView>(), parent.GetComponent<OperationsView>());
}

// Grand publishes "Buy" as well, but the catch-all view sits below it and is asked first, so the
// call never gets that far.
TEST(Binder, AViewModelThatTakesEveryCallEndsTheClimb) {
    UiRig rig;
    Journal journal;
    auto& grand = rig.graph.CreateObject("Grand");
    grand.AddComponent<OperationsView>("grand", std::vector<std::string>{"Buy"}, journal);
    auto& parent = rig.graph.CreateObject("Parent", &grand);
    parent.AddComponent<CatchAllView>(journal);
    auto& binder = rig.graph.CreateObject("Button", &parent).AddComponent<Binder>();

    binder.Invoke("Buy");
    EXPECT_EQ(journal, (Journal{"all.Buy"}));
}

// A disabled control holds the call back unless the action is told to bubble anyway, and an empty
// name sends nothing even then. Without a payload the action passes its own object, hence "Action"
// in the expected line.
TEST(BubblingAction, SendsItsNameWithThePayloadUnlessItsControlIsOff) {
    struct Case {
        std::string functionName;
        bool interactable;
        bool bubbleIfNotInteractable;
        bool withPayload;
        Journal expected;
    };
    const Case cases[] = {
        {"Buy", true, false, false, {"view.Buy Action"}},
        {"Buy", true, false, true, {"view.Buy Payload"}},
        {"Buy", false, false, false, {}},
        {"Buy", false, true, false, {"view.Buy Action"}},
        {"", true, true, false, {}},
    };
    for (const Case& c : cases) {
        UiRig rig;
        Journal journal;
        auto& root = rig.graph.CreateObject("View");
        root.AddComponent<OperationsView>("view", std::vector<std::string>{"Buy"}, journal);
        auto& payload = rig.graph.CreateObject("Payload", &root);
        auto& object = rig.graph.CreateObject("Action", &root);
        object.AddComponent<platform::Button>().SetInteractable(c.interactable);
        auto& action = object.AddComponent<BubblingAction>();
        action.functionName = c.functionName;
        action.BubbleIfNotInteractable = c.bubbleIfNotInteractable;
        action.PayLoad = c.withPayload ? &payload : nullptr;

        action.CallMethod("TriggerAction"); // how buttons and animation events reach it
        EXPECT_EQ(journal, c.expected) << "name '" << c.functionName << "' interactable " << c.interactable
                                       << " bubble " << c.bubbleIfNotInteractable;
    }
}

// Goes through a screen click rather than a direct call. The box spans 10 to 110 across and 10 to
// 50 down, so (50, 30) hits it and (300, 200) misses.
TEST(BubblingAction, AClickOnItsControlReachesTheViewModel) {
    mirelon::testing::FakeServiceLocator locator;
    mirelon::testing::UiFixture screen;
    Journal journal;
    platform::SceneObject& canvas = screen.MakeCanvas("Canvas", 0);
    canvas.AddComponent<OperationsView>("view", std::vector<std::string>{"Buy"}, journal);
    platform::SceneObject& box = screen.MakeBox("BuyButton", canvas, 10, 10, 100, 40);
    box.AddComponent<platform::Button>();
    box.AddComponent<BubblingAction>().functionName = "Buy";
    // Brings the layout up to date first, so that the clicks are tested against the box's final
    // place.
    screen.ui.ForceUpdateCanvases();

    screen.Click({50, 30});
    screen.Click({300, 200}); // beside it
    EXPECT_EQ(journal, (Journal{"view.Buy BuyButton"}));
}

// Setting 2 twice notifies twice, as equal values are not filtered out. The listener's own set to
// 99 is dropped while the value is being raised; otherwise it would overwrite the 2 or call the
// listener again without end.
TEST(Observable, RaisesOnEverySetAndIgnoresSetsFromItsOwnListeners) {
    Observable<int> value(1);
    std::vector<int> seen;
    auto sub = value.ValueChanged().Subscribe([&] {
        seen.push_back(value);
        value.Value(99);
    });
    value.Value(2);
    value.Value(2);
    EXPECT_EQ(seen, (std::vector<int>{2, 2}));
    EXPECT_EQ(value.Value(), 2);
}

// The mark that blocks sets from listeners must be cleared even when a listener throws. If it
// stayed, the set to 2 would be ignored, leaving the value at 1 and the counter at 1.
TEST(Observable, AThrowingListenerReachesTheSetterAndLaterSetsStillWork) {
    Observable<int> value(0);
    bool fail = true;
    int raised = 0;
    auto sub = value.ValueChanged().Subscribe([&] {
        ++raised;
        if (fail) {
            throw std::runtime_error("listener");
        }
    });
    EXPECT_THROW(value.Value(1), std::runtime_error);
    fail = false;
    value.Value(2);
    EXPECT_EQ(value.Value(), 2);
    EXPECT_EQ(raised, 2);
}

TEST(Observable, SetValueTakesTheTypeOrNothing) {
    Observable<std::string> text("a");
    IObservable& untyped = text;
    // The std::string is spelled out because a bare literal would be stored as a const char
    // pointer, which is a different type to any_cast.
    untyped.SetValue(std::string("b"));
    EXPECT_EQ(std::any_cast<std::string>(untyped.GetValue()), "b");
    // An empty any resets the value to the type's default, here an empty string.
    untyped.SetValue(std::any());
    EXPECT_EQ(text.Value(), "");
    // A value of the wrong type throws before anything is stored, so the text stays as it was.
    EXPECT_THROW(untyped.SetValue(42), std::bad_any_cast);
    EXPECT_EQ(text.Value(), "");
}

} // namespace
} // namespace mirelon::ui
