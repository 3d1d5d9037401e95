/*
 * Runs a table of window scenarios against the navigator and compares, after each step, what was
 * published and what state resulted. The small factory functions turn a user action, a message or
 * a wait into a function on a NavigatorRig, and Scenarios strings them together with the expected
 * texts. The single test then plays each scenario on a rig of its own, so windows, history and
 * queue do not carry over from one scenario to the next, while steps within a scenario build on
 * each other.
 */
#include "kernel/messages/InitializationMessages.h"
#include "ui/testing/WindowRig.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace mirelon::ui {
namespace {

using kernel::WindowMode;
using testing::NavigatorRig;
using CloseType = BaseWindow::CloseType;

// One step of a scenario: what happens, then what the navigator and the windows published
// meanwhile (in order, space separated) and the state after it (see NavigatorRig::State).
struct Step {
    // Receives the rig as an argument instead of capturing one, because the table is built before
    // any rig exists.
    std::function<void(NavigatorRig&)> act;
    // Compared as one exact string, so order counts: -B +A +C means B closed, A came back from the
    // history, and then the queued C took over.
    std::string published;
    std::string state;
};

// The steps depend on their order, as each starts from the state the one before it left behind.
// The name appears in failure messages.
struct Scenario {
    std::string name;
    std::vector<Step> steps;
};

// Captures by value, since letter and options are gone by the time the step runs. With default
// options a show replaces the open window at once: Show B over A publishes +B without -A and
// raises hist from 0 to 1. Until the loading screen is hidden, shows just add to the queue.
std::function<void(NavigatorRig&)> Show(std::string letter, kernel::NavigateOptions options = {}) {
    return [=](NavigatorRig& rig) { rig.Show(letter, options); };
}
// Turns off the forced close and leaves the other options at their defaults. With A open, the show
// waits as queue=1, and closing A then publishes -A +B.
std::function<void(NavigatorRig&)> Queue(std::string letter) {
    return Show(letter, {.ForceWindowClose = false});
}
// A request for a window that is not the open one changes nothing, even with deleteHistory set.
// Before the loading screen is hidden the request is queued like a show: Show A and a close of A
// give queue=2, the release opens A and leaves queue=1.
std::function<void(NavigatorRig&)> CloseRequest(std::string letter, bool deleteHistory = false) {
    return [=](NavigatorRig& rig) { rig.CloseRequest(letter, deleteHistory); };
}
// Releases the queue: of three waiting shows the first opens and two stay, each following at the
// next close. Scenarios without early shows begin with this step so that later shows open
// directly.
std::function<void(NavigatorRig&)> LoadingScreenHidden() {
    return [](NavigatorRig& rig) { rig.LoadingScreenHidden(); };
}
// Flips a flag on the rig's parks and publishes nothing, so the open window stays. The effect
// comes with the next close, which leaves the history as it is and reopens nothing.
std::function<void(NavigatorRig&)> ForeignPark() {
    return [](NavigatorRig& rig) { rig.parks.own = false; };
}
// Closes through the window itself and not by a request to the navigator. With AlwaysAnimate the
// window is still open after 0.3 s; by 0.7 s it has sent its own close request, seen as close B
// del, and the navigator answers with -B.
std::function<void(NavigatorRig&)> WindowCloses(std::string letter, CloseType type, bool deleteHistory) {
    return [=](NavigatorRig& rig) { rig.Window(letter)->Close(type, deleteHistory); };
}
// Advances the rig's time, which LateInit, close animations and window timers depend on. LateInit
// needs 0.4 s: a window closed after 0.2 s never journals late, one left open for 0.5 s does.
std::function<void(NavigatorRig&)> Wait(float seconds) {
    return [=](NavigatorRig& rig) { rig.Advance(seconds); };
}
// The timer outlives the closing of its window: set to 1 s, it ticks twice during a 2 s wait
// although the window was closed first.
std::function<void(NavigatorRig&)> StartTimer(std::string letter, float seconds) {
    return [=](NavigatorRig& rig) { rig.Window(letter)->StartTimer(seconds); };
}
// Clears the open window, history and queue without publishing a close. The release by the loading
// screen survives, so the next show opens at once instead of queueing.
std::function<void(NavigatorRig&)> Deinitialize() {
    return [](NavigatorRig& rig) { rig.bus.Publish(kernel::DeInitializeApplicationMessage(rig.sender)); };
}

// In the expected state, overlay follows the mode of the last show: full by default, part for
// RessourcesUsable, none for NonModal. any tells whether a window is open, hist counts windows a
// close may return to, and queue counts waiting requests. Reopening takes a window off the history
// and restores its old mode: A shown as part, B over it as full, and closing B gives A with part
// and hist=0.
const std::vector<Scenario>& Scenarios() {
    static const std::vector<Scenario> scenarios = {
        {"shows before the loading screen open one by one as they are closed",
         {{Show("A"), "", "open= overlay=none any=0 hist=0 queue=1"},
          {Show("B"), "", "open= overlay=none any=0 hist=0 queue=2"},
          {Show("C"), "", "open= overlay=none any=0 hist=0 queue=3"},
          {LoadingScreenHidden(), "+A", "open=A overlay=full any=1 hist=0 queue=2"},
          {CloseRequest("A"), "-A +B", "open=B overlay=full any=1 hist=0 queue=1"},
          {CloseRequest("B"), "-B +C", "open=C overlay=full any=1 hist=0 queue=0"},
          {CloseRequest("C"), "-C", "open= overlay=none any=0 hist=0 queue=0"}}},
        {"a close queued before the loading screen does not open its window",
         {{Show("A"), "", "open= overlay=none any=0 hist=0 queue=1"},
          {CloseRequest("A"), "", "open= overlay=none any=0 hist=0 queue=2"},
          {LoadingScreenHidden(), "+A", "open=A overlay=full any=1 hist=0 queue=1"},
          {CloseRequest("A"), "-A", "open= overlay=none any=0 hist=0 queue=0"}}},
        {"a forced show replaces A silently; B's close reopens A in A's mode",
         {{LoadingScreenHidden(), "", "open= overlay=none any=0 hist=0 queue=0"},
          {Show("A", {.Mode = WindowMode::RessourcesUsable}), "+A",
           "open=A overlay=part any=1 hist=0 queue=0"},
          {Show("B"), "+B", "open=B overlay=full any=1 hist=1 queue=0"},
          {CloseRequest("B"), "-B +A", "open=A overlay=part any=1 hist=0 queue=0"}}},
        {"in a foreign park B's close reopens nothing and keeps the history",
         {{LoadingScreenHidden(), "", "open= overlay=none any=0 hist=0 queue=0"},
          {Show("A", {.Mode = WindowMode::RessourcesUsable}), "+A",
           "open=A overlay=part any=1 hist=0 queue=0"},
          {Show("B"), "+B", "open=B overlay=full any=1 hist=1 queue=0"},
          {ForeignPark(), "", "open=B overlay=full any=1 hist=1 queue=0"},
          {CloseRequest("B"), "-B", "open= overlay=none any=0 hist=1 queue=0"}}},
        {"overlays follow the mode of the last show and a close turns both off",
         {{LoadingScreenHidden(), "", "open= overlay=none any=0 hist=0 queue=0"},
          {Show("A"), "+A", "open=A overlay=full any=1 hist=0 queue=0"},
          {Show("B", {.Mode = WindowMode::RessourcesUsable}), "+B",
           "open=B overlay=part any=1 hist=1 queue=0"},
          {Show("C", {.Mode = WindowMode::NonModal}), "+C", "open=C overlay=none any=1 hist=2 queue=0"},
          {Show("A"), "+A", "open=A overlay=full any=1 hist=3 queue=0"},
          {ForeignPark(), "", "open=A overlay=full any=1 hist=3 queue=0"},
          {CloseRequest("A"), "-A", "open= overlay=none any=0 hist=3 queue=0"}}},
        {"a show that does not force waits for the next close",
         {{LoadingScreenHidden(), "", "open= overlay=none any=0 hist=0 queue=0"},
          {Show("A"), "+A", "open=A overlay=full any=1 hist=0 queue=0"},
          {Queue("B"), "", "open=A overlay=full any=1 hist=0 queue=1"},
          {CloseRequest("A"), "-A +B", "open=B overlay=full any=1 hist=0 queue=0"}}},
        {"closing B reopens A, then the queued C replaces A and pushes it again",
         {{LoadingScreenHidden(), "", "open= overlay=none any=0 hist=0 queue=0"},
          {Show("A"), "+A", "open=A overlay=full any=1 hist=0 queue=0"},
          {Show("B"), "+B", "open=B overlay=full any=1 hist=1 queue=0"},
          {Queue("C"), "", "open=B overlay=full any=1 hist=1 queue=1"},
          {CloseRequest("B"), "-B +A +C", "open=C overlay=full any=1 hist=1 queue=0"}}},
        {"a close that deletes the history reopens nothing",
         {{LoadingScreenHidden(), "", "open= overlay=none any=0 hist=0 queue=0"},
          {Show("A"), "+A", "open=A overlay=full any=1 hist=0 queue=0"},
          {Show("B"), "+B", "open=B overlay=full any=1 hist=1 queue=0"},
          {CloseRequest("B", true), "-B", "open= overlay=none any=0 hist=0 queue=0"}}},
        {"Close(AlwaysAnimate, true) sends its request with DeleteHistory once the animation ends",
         {{LoadingScreenHidden(), "", "open= overlay=none any=0 hist=0 queue=0"},
          {Show("A"), "+A", "open=A overlay=full any=1 hist=0 queue=0"},
          {Show("B"), "+B", "open=B overlay=full any=1 hist=1 queue=0"},
          {WindowCloses("B", CloseType::AlwaysAnimate, true), "", "open=B overlay=full any=1 hist=1 queue=0"},
          {Wait(0.3f), "", "open=B overlay=full any=1 hist=1 queue=0"},
          {Wait(0.4f), "late B close B del -B", "open= overlay=none any=0 hist=0 queue=0"}}},
        {"a close request for a window that is not open leaves everything as it was",
         {{LoadingScreenHidden(), "", "open= overlay=none any=0 hist=0 queue=0"},
          {Show("B", {.Mode = WindowMode::RessourcesUsable}), "+B",
           "open=B overlay=part any=1 hist=0 queue=0"},
          {Show("A", {.Mode = WindowMode::RessourcesUsable}), "+A",
           "open=A overlay=part any=1 hist=1 queue=0"},
          {Queue("C"), "", "open=A overlay=part any=1 hist=1 queue=1"},
          {CloseRequest("B", true), "", "open=A overlay=part any=1 hist=1 queue=1"},
          {CloseRequest("ActionWindow"), "", "open=A overlay=part any=1 hist=1 queue=1"},
          {CloseRequest("A"), "-A +B +C", "open=C overlay=full any=1 hist=1 queue=0"}}},
        {"LateInit is dropped when the window closes within 0.4 s",
         {{LoadingScreenHidden(), "", "open= overlay=none any=0 hist=0 queue=0"},
          {Show("A"), "+A", "open=A overlay=full any=1 hist=0 queue=0"},
          {Wait(0.2f), "", "open=A overlay=full any=1 hist=0 queue=0"},
          {CloseRequest("A"), "-A", "open= overlay=none any=0 hist=0 queue=0"},
          {Wait(1.0f), "", "open= overlay=none any=0 hist=0 queue=0"},
          {Show("A"), "+A", "open=A overlay=full any=1 hist=0 queue=0"},
          {Wait(0.5f), "late A", "open=A overlay=full any=1 hist=0 queue=0"}}},
        {"a window's timer keeps ticking while it is closed",
         {{LoadingScreenHidden(), "", "open= overlay=none any=0 hist=0 queue=0"},
          {Show("A"), "+A", "open=A overlay=full any=1 hist=0 queue=0"},
          {StartTimer("A", 1.0f), "", "open=A overlay=full any=1 hist=0 queue=0"},
          {CloseRequest("A"), "-A", "open= overlay=none any=0 hist=0 queue=0"},
          {Wait(2.0f), "tick A tick A", "open= overlay=none any=0 hist=0 queue=0"}}},
        {"de-initialisation empties everything but the loading screen's release",
         {{LoadingScreenHidden(), "", "open= overlay=none any=0 hist=0 queue=0"},
          {Show("A"), "+A", "open=A overlay=full any=1 hist=0 queue=0"},
          {Show("B"), "+B", "open=B overlay=full any=1 hist=1 queue=0"},
          {Deinitialize(), "", "open= overlay=none any=0 hist=0 queue=0"},
          {Show("A"), "+A", "open=A overlay=full any=1 hist=0 queue=0"}}},
    };
    // The table is static, so the returned reference stays valid for the whole run and the table
    // is built once.
    return scenarios;
}

TEST(NavigatorScenarios, RunOverThePlatformScene) {
    for (const Scenario& scenario : Scenarios()) {
        // Created inside the loop so that each scenario begins with an empty history and queue and
        // its loading screen still up.
        NavigatorRig rig;
        for (std::size_t i = 0; i < scenario.steps.size(); ++i) {
            const Step& step = scenario.steps[i];
            // Names scenario and step in a failure, counting from 1. The checks do not stop the
            // loop, so after one mismatch later steps may fail as a consequence; read the first
            // one.
            SCOPED_TRACE(scenario.name + ", step " + std::to_string(i + 1));
            // Emptied before the action, so the text compared below holds just what this step
            // caused.
            rig.journal.clear();
            step.act(rig);
            std::string published;
            for (const std::string& line : rig.journal) {
                published += (published.empty() ? "" : " ") + line;
            }
            EXPECT_EQ(published, step.published);
            EXPECT_EQ(rig.State(), step.state);
        }
    }
}

} // namespace
} // namespace mirelon::ui
