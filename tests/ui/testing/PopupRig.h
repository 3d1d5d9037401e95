/*
 * Runs a real PopupManager in a small scene with fake services, popup classes and JSON templates
 * for them. A test publishes requests through Show, lets time pass with the inherited Advance, and
 * reads the outcome from the journal, Open, Children or View. The constructor fills the locator,
 * registers classes and templates and subscribes the journal before it adds the manager, so all of
 * that is in place when the manager starts. Short and Long translate between the letters the tests
 * use and the full class names on the bus and in the scene.
 */
#pragma once

#include "input/modes/InputManager.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/seams/ILoca.h"
#include "kernel/seams/INavigator.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TemplateFields.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "ui/popups/BaseNotification.h"
#include "ui/popups/PopupFields.h"
#include "ui/popups/PopupManager.h"
#include "ui/popups/PopupMessages.h"
#include "ui/testing/UiRig.h"

#include <cctype>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::ui::testing {

// A popup class per letter, all standard views.
template <char Letter> class LetterNotification : public StandardNotification {};

// A view that cannot work without a close callback in its data.
class CallbackNotification : public StandardNotification {
public:
    std::optional<std::string> MissingRequirement(const kernel::INotificationData& data) const override {
        // The standard check comes first and its answer wins, so the close callback is looked up
        // only in data the base class has accepted.
        if (auto missing = StandardNotification::MissingRequirement(data)) {
            return missing;
        }
        if (!ReadPopupFields(&data)->OnClose) {
            return "it needs a close callback";
        }
        return std::nullopt;
    }
};

// Server news: never dropped as a duplicate.
class NewsData : public NotificationData, public INeverDuplicateNotificationData {
public:
    using NotificationData::NotificationData;
};

// The prefix shows which text went through localisation: the key "ok" comes back as "loca:ok",
// while text set directly stays as it was.
struct MarkedLoca : kernel::ILoca {
    std::string Get(std::string_view key) const override { return "loca:" + std::string(key); }
};

// Only the flag can be changed by a test. The other answers are fixed, so IsWindowOpen stays false
// for a named window even while IsAnyWindowOpen is true.
struct FakeNavigator : kernel::INavigator {
    bool IsAnyWindowOpen() const override { return open; }
    std::optional<std::string> CurrentBaseWindowType() const override { return std::nullopt; }
    bool IsWindowOpen(std::string_view) const override { return false; }
    bool IsWindowOfTypeInQueue(const std::string&) const override { return false; }
    bool open = false;
};

// Moving an object: holds popups below 90 back.
struct MoveMode : input::IInputMode, input::IMoveEntityInputMode {
    void Start() override {}
    void CommitInternal() override {}
    void CancelInternal() override {}
    void SetCurrentCell(std::optional<input::Cell>) override {}
    void SetDown(bool, input::Cell, bool, bool) override {}
    void OnClicked(input::Cell) override {}
    void OnEntitySelected(world::GameEntity*) override {}
    void OnEntityHeldDown(world::GameEntity*) override {}
    bool IsHotZone(input::Cell) override { return false; }
};

// Fires "Close" into a state whose length is the close clip's.
inline constexpr const char* PopupAnimator = R"({"class": "Animator", "fields": {"controller": {
    "parameters": [{"name": "Open", "trigger": true}, {"name": "Close", "trigger": true}],
    "states": [{"name": "Idle", "length": 1, "loop": true}, {"name": "Opening", "length": 0.3},
               {"name": "Closing", "length": 0.5}],
    "transitions": [{"to": "Opening", "conditions": [{"parameter": "Open"}]},
                    {"to": "Closing", "conditions": [{"parameter": "Close"}]}]}}})";

// Builds the JSON by joining strings, so popupClass goes in unescaped and must equal the name the
// class is registered under. The object names in the fields must match the children listed below
// them. The clip is written by std::to_string, so 0.5 becomes 0.500000. The root is inactive in
// the template.
inline std::string PopupTemplate(const std::string& popupClass, bool animated = false, float clip = 0.0f) {
    // The animator brings its own comma, so the component list is valid JSON with or without it.
    return R"({"active": false, "components": [)" + (animated ? std::string(PopupAnimator) + ", " : "") +
           R"({"class": ")" + popupClass +
           R"(", "fields": {"_btnPrefab": "PopupButton", "_buttonsContainer": "Buttons",
             "_titel": {"object": "Title", "class": "TextLabel"},
             "_description": {"object": "Description", "class": "TextLabel"},
             "_closeButton": {"object": "Close", "class": "Button"}, "_closeAnimLength": )" +
           std::to_string(clip) + R"(}}],
        "children": [{"name": "Title", "components": [{"class": "TextLabel", "fields": {"text": "Notice"}}]},
                     {"name": "Description", "components": [{"class": "TextLabel"}]},
                     {"name": "Close", "components": [{"class": "Button"}],
                      "children": [{"name": "Label", "components": [{"class": "TextLabel"}]}]},
                     {"name": "Buttons"}]})";
}

// The popup canvas: the container canvas with the overlay (its own canvas and button) as its only
// child, and the manager on it; templates for the letter classes A to H, "Animated" (animator, no
// clip), "Clipped" (animator, 0.5 s clip), "Callback", "Error". The journal notes "+A" opened and
// "-A" closed.
struct PopupRig : UiRig {
    FakeNavigator windows;
    MarkedLoca loca;
    input::InputManager input;
    // The constructor does not hand this to the input manager; a test that wants the mode active
    // does so itself.
    MoveMode moveMode;
    std::vector<std::string> journal;
    // Marks the messages that Show publishes as coming from the rig.
    kernel::MessageSender sender{this};
    // Members are initialised in declaration order: this object must precede the canvas on it and
    // the overlay created as its child. The graph already exists, since it belongs to the base
    // class.
    platform::SceneObject& canvasObject = graph.CreateObject("Popups");
    platform::Canvas& canvas = canvasObject.AddComponent<platform::Canvas>();
    platform::SceneObject& overlayObject = graph.CreateObject("Overlay", &canvasObject);
    platform::Image& overlay = overlayObject.AddComponent<platform::Image>();
    platform::Canvas& overlayCanvas = overlayObject.AddComponent<platform::Canvas>();
    platform::Button& overlayButton = overlayObject.AddComponent<platform::Button>();
    // Declared after the journal, so the tokens are destroyed before the vector their callbacks
    // write to.
    std::vector<kernel::MessageSubscriptionToken> tokens;
    PopupManager* manager = nullptr;

    PopupRig() {
        // The locator gets pointers to members, so the fakes last as long as the rig that the test
        // holds.
        locator.Provide<kernel::INavigator>(&windows);
        locator.Provide<kernel::ILoca>(&loca);
        locator.Provide<kernel::IInputManager>(&input);
        auto& registry = graph.Components();
        platform::RegisterComponent<LetterNotification<'A'>>(registry, "ANotification");
        platform::RegisterComponent<LetterNotification<'B'>>(registry, "BNotification");
        platform::RegisterComponent<LetterNotification<'C'>>(registry, "CNotification");
        platform::RegisterComponent<LetterNotification<'D'>>(registry, "DNotification");
        platform::RegisterComponent<LetterNotification<'E'>>(registry, "ENotification");
        platform::RegisterComponent<LetterNotification<'F'>>(registry, "FNotification");
        platform::RegisterComponent<LetterNotification<'G'>>(registry, "GNotification");
        platform::RegisterComponent<LetterNotification<'H'>>(registry, "HNotification");
        // The letters N and L only make two more distinct types; the templates refer to them by
        // the registered name.
        platform::RegisterComponent<LetterNotification<'N'>>(registry, "AnimatedNotification");
        platform::RegisterComponent<LetterNotification<'L'>>(registry, "ClippedNotification");
        platform::RegisterComponent<CallbackNotification>(registry, "CallbackNotification");
        // A std::string is used because looping over the bare literal would also visit its
        // terminating zero and add a ninth template.
        for (const char letter : std::string("ABCDEFGH")) {
            AddTemplate(std::string(1, letter) + "Notification",
                        PopupTemplate(std::string(1, letter) + "Notification"));
        }
        // This and the next template share one controller with a 0.5 s Closing state. They differ
        // in _closeAnimLength, which is 0 here and 0.5 there.
        AddTemplate("AnimatedNotification", PopupTemplate("AnimatedNotification", true));
        AddTemplate("ClippedNotification", PopupTemplate("ClippedNotification", true, 0.5f));
        AddTemplate("CallbackNotification", PopupTemplate("CallbackNotification"));
        AddTemplate("ErrorNotification", PopupTemplate("ErrorNotification"));
        // Added without the popup folder, because _btnPrefab in the templates names it exactly
        // like this.
        graph.AddTemplate("PopupButton", R"({"components": [{"class": "Button"}],
            "children": [{"name": "Label", "components": [{"class": "TextLabel"}]}]})");
        // Both subscriptions are made before the manager exists, so none of its messages can be
        // missed.
        tokens.push_back(bus.Subscribe<PopupOpenedMessage>(
            [this](const PopupOpenedMessage& m) { journal.push_back("+" + Short(m.PopupType)); }));
        tokens.push_back(bus.Subscribe<PopupClosedMessage>(
            [this](const PopupClosedMessage& m) { journal.push_back("-" + Short(m.PopupType)); }));
        manager = &canvasObject.AddComponent<PopupManager>();
        // The manager is added in code and not from a template, so its references are filled in by
        // hand, before the first Show.
        manager->_modalOverlay = &overlay;
        manager->_modalOverlayButton = &overlayButton;
        manager->_containerCanvas = &canvas;
    }

    // Puts the manager's folder in front of the class name, so the templates follow the manager if
    // that folder changes.
    void AddTemplate(const std::string& popupClass, const std::string& json) {
        graph.AddTemplate(PopupManager::TemplateFolder + popupClass, json);
    }
    // Cuts the 12 characters of "Notification": "ANotification" becomes "A". A name without that
    // ending is returned unchanged.
    static std::string Short(const std::string& type) {
        return type.ends_with("Notification") ? type.substr(0, type.size() - 12) : type;
    }
    // Adds the ending only where it is absent, so "A" and "ANotification" both give
    // "ANotification".
    static std::string Long(const std::string& type) {
        return type.ends_with("Notification") ? type : type + "Notification";
    }

    // Makes a new object on each call, so two shows never share data by accident. The config type
    // is the same for all; the class to open comes from the type given to Show.
    static std::shared_ptr<NotificationData> Data(std::int32_t priority = 0, std::string title = "") {
        auto data =
            std::make_shared<NotificationData>(kernel::NotificationConfig("StandardNotification", {}));
        data->Priority = priority;
        data->TitleText = std::move(title);
        return data;
    }

    void Show(const std::string& type, std::shared_ptr<kernel::INotificationData> data,
              kernel::ShowPopupOptions options = {}) {
        bus.Publish(kernel::ShowPopupMessage(sender, Long(type), std::move(data), options));
    }
    // Chosen when the second argument is a number or left out: Show("A", 5) wraps priority 5 in
    // fresh data and passes it to the overload above.
    void Show(const std::string& type, std::int32_t priority = 0, kernel::ShowPopupOptions options = {}) {
        Show(type, Data(priority), options);
    }

    // Searches the container's children by object name and returns the first match, active or not.
    // A result therefore does not prove that the popup is open; Open tells that. Null means no
    // such child.
    BaseNotification* View(const std::string& type) const {
        for (platform::SceneObject* child : canvasObject.Children()) {
            if (child->Name() == Long(type)) {
                return child->GetComponent<BaseNotification>();
            }
        }
        return nullptr;
    }
    // Closes the topmost popup through its own Close().
    void CloseTop() {
        // ASSERT needs a function returning void and leaves only this function, so the calling
        // test goes on after the failure.
        ASSERT_FALSE(manager->ActivePopups().empty());
        // The manager lists its popups bottom first, so the last entry is the topmost.
        manager->ActivePopups().back().second.Get()->GetComponent<BaseNotification>()->Close();
    }
    // The open popups, bottom first ("A,B").
    std::string Open() const {
        std::string open;
        for (const auto& [type, object] : manager->ActivePopups()) {
            open += (open.empty() ? "" : ",") + Short(type);
        }
        return open;
    }
    // The container's children by short name, "O" the overlay, active ones in capitals ("b O A").
    std::string Children() const {
        std::string names;
        for (platform::SceneObject* child : canvasObject.Children()) {
            // The overlay is recognised by address. It stays "O" even when inactive, so its state
            // has to be read from the object itself.
            std::string name = child == &overlayObject ? "O" : Short(child->Name());
            if (!child->ActiveSelf() && child != &overlayObject) {
                for (char& c : name) {
                    // The cast to unsigned char is needed because std::tolower is undefined for
                    // negative char values.
                    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                }
            }
            names += (names.empty() ? "" : " ") + name;
        }
        return names;
    }
    // Hands over the notes and leaves the journal empty, so the next check sees only what happened
    // since this call.
    std::vector<std::string> Take() { return std::exchange(journal, {}); }
};

} // namespace mirelon::ui::testing
