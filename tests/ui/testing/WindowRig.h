/*
 * Runs a real Navigator over small test windows and records what happens as lines of text. The
 * windows are made from templates and hold no link to the rig, so they write through Note and a
 * global pointer; the rig's bus subscriptions write to the same vector, which gives one common
 * order of events. A test drives the rig with Show, CloseRequest and Advance, then compares the
 * journal or the one-line State. The pointer is set in the rig's constructor and cleared in its
 * destructor.
 */
#pragma once

#include "kernel/messages/LoadingScreenMessages.h"
#include "kernel/messages/Navigate.h"
#include "kernel/messages/WindowMessages.h"
#include "platform/scene/IParticleSystem.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TemplateFields.h"
#include "platform/ui/Graphics.h"
#include "ui/testing/UiRig.h"
#include "ui/windows/BaseWindow.h"
#include "ui/windows/Navigator.h"
#include "ui/windows/WindowActions.h"
#include "ui/windows/WindowMessages.h"

#include <cstdint>
#include <string>
#include <vector>

namespace mirelon::ui::testing {

using Journal = std::vector<std::string>;

// The journal the test windows write to: one rig lives at a time.
inline Journal* windowJournal = nullptr;

// Outside the lifetime of a rig the pointer is null and the line is dropped.
inline void Note(const std::string& line) {
    if (windowJournal != nullptr) {
        windowJournal->push_back(line);
    }
}

// A window class per letter; it notes its late init and its timer ticks.
template <char Letter> class LetterWindow : public BaseWindow {
protected:
    // The std::string on the left matters: a literal plus a char would move the pointer instead of
    // appending the letter.
    void LateInit() override { Note(std::string("late ") + Letter); }
    void OnTimerTick() override { Note(std::string("tick ") + Letter); }
};

class ActionWindow : public WindowWithAction<BankWindowAction> {
public:
    // Shows which action reached the window: an action with NeededAmount 50 is noted as "action
    // 50", a null one as "action none".
    void WindowActionInit() override {
        Note(_windowAction == nullptr ? "action none"
                                      : "action " + std::to_string(_windowAction->NeededAmount));
    }
};

// Notes the object that carries the component, so for Effect1 in the default template the line is
// "play Sparks", after the child.
struct TestParticles : platform::Component, platform::IParticleSystem {
    void Play() override { Note("play " + Owner().Name()); }
};

// Open fires "Opening"; Close plays "Closing", whose end calls OnCloseAnimationFinished.
inline constexpr const char* WindowAnimator = R"({"class": "Animator", "fields": {"controller": {
    "parameters": [{"name": "Open", "trigger": true}, {"name": "Close", "trigger": true},
                   {"name": "Reset", "trigger": true}, {"name": "opener", "trigger": true}],
    "states": [{"name": "Idle", "length": 1, "loop": true}, {"name": "Opening", "length": 0.3},
               {"name": "Closing", "length": 0.5, "events": [{"time": 0.45, "function": "OnCloseAnimationFinished"}]}],
    "transitions": [{"to": "Opening", "conditions": [{"parameter": "Open"}]},
                    {"to": "Closing", "conditions": [{"parameter": "Close"}]},
                    {"to": "Idle", "conditions": [{"parameter": "Reset"}]}]}}})";

// Without children it adds three effects: the first and third carry particles themselves, the
// second only on a child, so both arrangements occur. Given children replace them as raw JSON,
// while _particleEffects still names Effect0 to Effect2.
inline std::string WindowTemplate(const std::string& windowClass, const std::string& children = "") {
    return R"({"active": false, "components": [)" + std::string(WindowAnimator) + R"(, {"class": ")" +
           windowClass +
           R"(", "fields": {"_particleEffects": ["Effect0", "Effect1", "Effect2"]}}], "children": [)" +
           (children.empty()
                ? R"({"name": "Effect0", "active": false, "components": [{"class": "TestParticles"}]},
               {"name": "Effect1", "active": false, "children": [{"name": "Sparks", "components": [{"class": "TestParticles"}]}]},
               {"name": "Effect2", "active": false, "components": [{"class": "TestParticles"}]})"
                : children) +
           "]}";
}

// A UI root with the navigator, its two overlays and the templates of AWindow, BWindow, CWindow
// and ActionWindow; the journal notes what the navigator and the windows publish: "+A" opened,
// "-A" closed, "close A" / "close A del" a window's close request.
struct NavigatorRig : UiRig {
    Journal journal;
    // The rig's identity on the bus; the Navigate subscription uses it to tell the rig's own
    // requests from those of others.
    kernel::MessageSender sender{this};
    // Created first because the overlays and the windows object below take it as their parent.
    platform::SceneObject& root = graph.CreateObject("UI");
    platform::Image& full = graph.CreateObject("FullOverlay", &root).AddComponent<platform::Image>();
    platform::Image& part = graph.CreateObject("PartOverlay", &root).AddComponent<platform::Image>();
    platform::SceneObject& windows = graph.CreateObject("Windows", &root);
    std::vector<kernel::MessageSubscriptionToken> tokens;
    Navigator* navigator = nullptr;

    NavigatorRig() {
        // Set before any window can be made, so even the first notes land in the journal.
        windowJournal = &journal;
        auto& registry = graph.Components();
        platform::RegisterComponent<LetterWindow<'A'>>(registry, "AWindow");
        platform::RegisterComponent<LetterWindow<'B'>>(registry, "BWindow");
        platform::RegisterComponent<LetterWindow<'C'>>(registry, "CWindow");
        platform::RegisterComponent<ActionWindow>(registry, "ActionWindow");
        platform::RegisterComponent<TestParticles>(registry, "TestParticles");
        // These names must agree with those given to AddWindowPrefab further down, for example
        // "Windows/AWindow".
        for (const char* type : {"AWindow", "BWindow", "CWindow", "ActionWindow"}) {
            graph.AddTemplate(std::string("Windows/") + type, WindowTemplate(type));
        }
        // Before the navigator, so a close request is noted before what the navigator makes of it.
        tokens.push_back(bus.Subscribe<kernel::Navigate>([this](const kernel::Navigate& m) {
            // Compares the senders by address and skips the rig's own, so a test's CloseRequest
            // leaves no line here. Show requests are not noted either.
            if (m.Action == kernel::NavigateAction::Close && m.Sender().get() != sender.Ref().lock().get()) {
                journal.push_back("close " + Short(m.WindowType) + (m.DeleteHistory ? " del" : ""));
            }
        }));
        tokens.push_back(bus.Subscribe<WindowOpenedMessage>(
            [this](const WindowOpenedMessage& m) { journal.push_back("+" + Short(m.WindowType())); }));
        tokens.push_back(bus.Subscribe<WindowClosedMessage>(
            [this](const WindowClosedMessage& m) { journal.push_back("-" + Short(m.WindowType())); }));
        navigator = &windows.AddComponent<Navigator>();
        navigator->FullModalOverlay = &full;
        navigator->PartlyModalOverlay = &part;
        for (const char* type : {"AWindow", "BWindow", "CWindow", "ActionWindow"}) {
            navigator->AddWindowPrefab(std::string("Windows/") + type);
        }
        // Both overlays are switched off by hand, so State reports overlay=none before the first
        // window is shown.
        full.Owner().SetActive(false);
        part.Owner().SetActive(false);
    }
    // The graph belongs to the base class and is destroyed after the journal. Clearing the pointer
    // first keeps windows torn down with it from writing to a dead vector.
    ~NavigatorRig() { windowJournal = nullptr; }

    // "AWindow" becomes "A". ActionWindow keeps its full name, because its first letter would be
    // the same as AWindow's.
    static std::string Short(const std::string& type) {
        return type == "ActionWindow" ? type : type.substr(0, 1);
    }
    // Only single letters get the ending, so "ActionWindow" and full class names pass through
    // unchanged.
    static std::string Long(const std::string& letter) {
        return letter.size() == 1 ? letter + "Window" : letter;
    }

    void Show(const std::string& letter, kernel::NavigateOptions options = {}) {
        bus.Publish(kernel::Navigate(sender, Long(letter), kernel::NavigateAction::Show, options));
    }
    void CloseRequest(const std::string& letter, bool deleteHistory = false) {
        bus.Publish(kernel::Navigate(sender, Long(letter), kernel::NavigateAction::Close,
                                     {.DeleteHistory = deleteHistory}));
    }
    // Publishes only the message; the rig has no loading screen behind it.
    void LoadingScreenHidden() { bus.Publish(kernel::LoadingScreenHiddenMessage(sender)); }

    // The instance of a window class, open or not; null before its first show.
    BaseWindow* Window(const std::string& letter) const {
        // Matches by the window's own type and not by object name; children without a window
        // component are passed over.
        for (platform::SceneObject* child : windows.Children()) {
            if (auto* window = child->GetComponent<BaseWindow>();
                window != nullptr && window->WindowType() == Long(letter)) {
                return window;
            }
        }
        return nullptr;
    }

    // "open=A overlay=full any=1 hist=0 queue=0".
    std::string State() const {
        std::string open;
        for (platform::SceneObject* child : windows.Children()) {
            // Goes by the active flag of the object, so a window still playing its close animation
            // is listed until that object is switched off.
            if (auto* window = child->GetComponent<BaseWindow>(); window != nullptr && child->ActiveSelf()) {
                open += (open.empty() ? "" : ",") + Short(window->WindowType());
            }
        }
        const bool fullOn = full.Owner().ActiveSelf();
        const bool partOn = part.Owner().ActiveSelf();
        const std::string overlay = fullOn && partOn ? "both" : fullOn ? "full" : partOn ? "part" : "none";
        // The windows and overlays are read from the scene, the other three values from the
        // navigator. A mismatch such as "open=A" with "any=0" therefore shows that the two
        // disagree.
        return "open=" + open + " overlay=" + overlay + " any=" + (navigator->IsAnyWindowOpen() ? "1" : "0") +
               " hist=" + std::to_string(navigator->WindowHistory().size()) +
               " queue=" + std::to_string(navigator->WindowQueue().size());
    }
};

} // namespace mirelon::ui::testing
