#pragma once

#include "kernel/messages/StandardNotificationData.h"
#include "platform/loop/Routine.h"
#include "platform/scene/SceneRef.h"
#include "ui/popups/BaseNotification.h"

#include <string>

namespace mirelon::platform {
class Button;
class ComponentRegistry;
class InputField;
class SceneObject;
class TextLabel;
} // namespace mirelon::platform
namespace mirelon::ui {
class PriceDisplay;
}

namespace mirelon::social {

class GuildOverviewWindow;
class IGuildManager;

// The rename popup's data: the overview window whose name label a rename updates (may be none).
class ChangeGuildNameeNotificationData : public kernel::StandardNotificationData {
public:
    static constexpr const char* PopupType = "ChangeGuildNameNotification";
    ChangeGuildNameeNotificationData(platform::SceneRef<GuildOverviewWindow> guildWindow, std::string title,
                                     std::string description);
    platform::SceneRef<GuildOverviewWindow> GuildWindow;
};

// Renames the guild for premium currency: OK only for a new, non-empty name; one or two characters
// are refused here, anything else goes to the server. A refusal shows the reason for a few
// seconds and puts the current name back.
class ChangeGuildNameNotification : public ui::BaseNotification {
public:
    static constexpr float ErrorSeconds = 4.0f;
    // The error text's shake: a turn of a degree about each axis, fading out.
    static constexpr float ErrorShakeSeconds = 0.75f;
    static constexpr int ErrorShakeVibrato = 10;
    static constexpr float ErrorShakeRandomness = 90.0f;

    void OnEditText();
    void OnOkClick();
    void NameChangeResult(bool success, const std::string& reason);
    bool ErrorShown() const;

    platform::InputField* _inputField = nullptr;
    platform::TextLabel* _errorText = nullptr;
    platform::Button* _okButton = nullptr;
    ui::PriceDisplay* _priceDisplay = nullptr;
    platform::SceneObject* _buttonContainer = nullptr;

    template <class V> void Visit(V& v) {
        BaseNotification::Visit(v);
        v("_inputField", _inputField);
        v("_errorText", _errorText);
        v("_okButton", _okButton);
        v("_priceDisplay", _priceDisplay);
        v("_buttonContainer", _buttonContainer);
    }

protected:
    void OnAwake() override;
    void ProcessData(const ui::PopupFields& fields) override;

private:
    void ShowError(const std::string& key);
    platform::Routine HideErrorLater(platform::SceneRef<platform::SceneObject> error);
    std::string CurrentName() const;
    IGuildManager* Guilds() const;

    platform::SceneRef<GuildOverviewWindow> _guildOverviewWindow;
    platform::RoutineHandle _errorRoutine;
};

void RegisterChangeGuildNameViews(platform::ComponentRegistry& registry);

} // namespace mirelon::social
