/*
 * Runs the popup that renames the guild for a premium price. Filling the popup puts the current
 * name into the input field, hides the error text and shows the price; after that each edit
 * decides whether OK can be pressed. OK passes the text to RenameGuild, whose answer comes back
 * through a callback to NameChangeResult, which either updates the overview window and closes the
 * popup or goes to ShowError. A routine then hides the error text again, and its handle is kept so
 * that a newer error can replace it.
 */
#include "social/guild/overview/ChangeGuildNameNotification.h"

#include "content/localisation/Loca.h"
#include "kernel/services/IServiceLocator.h"
#include "platform/core/Log.h"
#include "platform/loop/RoutineHost.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TemplateFields.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "server/wallet/BuyOptionIds.h"
#include "server/wallet/IPaymentManager.h"
#include "social/guild/GuildCreationCommands.h"
#include "social/guild/GuildRecords.h"
#include "social/guild/IGuildManager.h"
#include "social/guild/creation/GuildCreationWindow.h"
#include "social/guild/overview/GuildOverviewWindow.h"
#include "ui/widgets/Displays.h"

#include <utility>

namespace mirelon::social {

ChangeGuildNameeNotificationData::ChangeGuildNameeNotificationData(
    platform::SceneRef<GuildOverviewWindow> guildWindow, std::string title, std::string description)
    : StandardNotificationData(kernel::NotificationConfig(PopupType, {}), std::move(title),
                               std::move(description), true, "", kernel::PopupPriority::PRIORITY_STANDARD,
                               false),
      GuildWindow(std::move(guildWindow)) {}

// Looked up anew on each call; null without a service locator, so callers check the result before
// use.
IGuildManager* ChangeGuildNameNotification::Guilds() const {
    return _serviceLocator != nullptr ? _serviceLocator->GetService<IGuildManager>() : nullptr;
}

// Gives an empty string when there is no manager or no guild. OnEditText then has nothing to
// compare with, and any non-empty text counts as a new name.
std::string ChangeGuildNameNotification::CurrentName() const {
    const IGuildManager* guilds = Guilds();
    const IGuild* guild = guilds != nullptr ? guilds->Guild() : nullptr;
    return guild != nullptr ? guild->Name() : std::string();
}

void ChangeGuildNameNotification::OnAwake() {
    BaseNotification::OnAwake();
    if (_inputField != nullptr) {
        _inputField->OnValueChanged().AddListener([this](const std::string&) { OnEditText(); });
    }
    if (_okButton != nullptr) {
        _okButton->OnClick().AddListener([this] { OnOkClick(); });
    }
}

void ChangeGuildNameNotification::ProcessData(const ui::PopupFields& fields) {
    BaseNotification::ProcessData(fields);
    const auto data = std::dynamic_pointer_cast<ChangeGuildNameeNotificationData>(_data);
    // Without data of the expected type the reference is empty: a rename still goes through, but
    // no window label is updated.
    _guildOverviewWindow = data != nullptr ? data->GuildWindow : platform::SceneRef<GuildOverviewWindow>{};
    if (_inputField != nullptr) {
        _inputField->SetText(CurrentName());
    }
    if (_errorText != nullptr) {
        _errorText->Owner().SetActive(false);
    }
    auto* payments =
        _serviceLocator != nullptr ? _serviceLocator->GetService<server::IPaymentManager>() : nullptr;
    if (_priceDisplay != nullptr && payments != nullptr) {
        // Without a buy option for the rename, the price display keeps what it showed before.
        if (const auto price = payments->GetBuyOption(server::buyoptions::ChangeGuildNamePricePremium)) {
            _priceDisplay->VoPrice(*price);
        }
    }
    if (_buttonContainer != nullptr) {
        // The popup is filled before it is shown, so the routine runs on the application's host.
        if (auto* host =
                _serviceLocator != nullptr ? _serviceLocator->GetService<platform::RoutineHost>() : nullptr) {
            host->Start(RelayoutButtonRow(_buttonContainer->Ref()));
        }
    }
    // Called directly so that OK gets its state for the prefilled name, whether or not SetText
    // raises the change event. Prefilled with the current name, the button starts disabled.
    OnEditText();
}

void ChangeGuildNameNotification::OnEditText() {
    if (_okButton == nullptr || _inputField == nullptr) {
        return;
    }
    const std::string& name = _inputField->Text();
    // With the guild named "Wolves", an empty field and "Wolves" disable OK, while "Wolves2"
    // enables it. A single letter enables it too; the length is only checked once OK is clicked.
    _okButton->SetInteractable(!name.empty() && name != CurrentName());
}

void ChangeGuildNameNotification::OnOkClick() {
    IGuildManager* guilds = Guilds();
    auto* payments =
        _serviceLocator != nullptr ? _serviceLocator->GetService<server::IPaymentManager>() : nullptr;
    if (guilds == nullptr || payments == nullptr || _inputField == nullptr) {
        return;
    }
    // The popup may be gone when the answer comes; the manager has renamed the guild by then.
    auto self = platform::RefTo(*this);
    // A runtime_error from RenameGuild is only logged: the popup stays open and shows no error
    // text. Other exception types pass through to the caller.
    try {
        const GuildRenameOutcome outcome = RenameGuild(
            *guilds, *payments, _inputField->Text(), [self](bool success, const std::string& reason) {
                if (ChangeGuildNameNotification* popup = self.Get()) {
                    popup->NameChangeResult(success, reason);
                }
            });
        // This outcome is shown at once, from the return value. For other outcomes nothing is
        // shown here; what the player sees then comes from the callback.
        if (outcome == GuildRenameOutcome::TooShort) {
            ShowError("username_too_short");
        }
    } catch (const std::runtime_error& error) {
        platform::EngineLog::Error(std::string("[Guild] no rename: ") + error.what());
    }
}

// On failure the reason serves as a localisation key, and the popup stays open for another try.
void ChangeGuildNameNotification::NameChangeResult(bool success, const std::string& reason) {
    if (!success) {
        ShowError(reason);
        return;
    }
    const std::string name = _inputField != nullptr ? _inputField->Text() : CurrentName();
    platform::EngineLog::Info("[Guild] renamed to \"" + name + "\"");
    // The overview window may have been destroyed while the answer was on its way, so the
    // reference is resolved only now.
    if (GuildOverviewWindow* window = _guildOverviewWindow.Get()) {
        window->UpdateGuildName(name);
    }
    Close();
}

bool ChangeGuildNameNotification::ErrorShown() const {
    return _errorText != nullptr && _errorText->Owner().ActiveSelf();
}

// Puts the current name back first, even if there is no error label to write to. The key is looked
// up for the label but logged as it is.
void ChangeGuildNameNotification::ShowError(const std::string& key) {
    if (_inputField != nullptr) {
        _inputField->SetText(CurrentName());
    }
    if (_errorText == nullptr) {
        return;
    }
    _errorText->SetText(content::Loca::Get(key));
    _errorText->Owner().SetActive(true);
    platform::EngineLog::Info("[Guild] rename refused: " + key);
    if (auto* tweens =
            _serviceLocator != nullptr ? _serviceLocator->GetService<platform::TweenManager>() : nullptr) {
        // A second refusal starts its shake from the text at rest, not from a turned one.
        platform::SceneObject& text = _errorText->Owner();
        tweens->KillAll(text);
        text.SetLocalRotation(platform::Quaternion::Identity());
        tweens->ShakeRotation(text, ErrorShakeSeconds, {1.0f, 1.0f, 1.0f}, ErrorShakeVibrato,
                              ErrorShakeRandomness, true);
    }
    // Ends the wait of an earlier error so that it can't hide this one too soon. With refusals at
    // 0 s and 3 s, the first routine would hide the text at 4 s; stopped here, the text stays
    // until 7 s.
    _errorRoutine.Stop();
    // On the application's host, so the error is hidden even when the popup closes first.
    auto* host = _serviceLocator != nullptr ? _serviceLocator->GetService<platform::RoutineHost>() : nullptr;
    _errorRoutine = host != nullptr ? host->Start(HideErrorLater(_errorText->Owner().Ref()))
                                    : StartRoutine(HideErrorLater(_errorText->Owner().Ref()));
}

// The reference is taken by value, so the suspended coroutine holds its own copy. After the wait
// the body reads only that copy and no member of the popup, which lets it finish after the popup
// is gone. Keep it that way when adding to it.
platform::Routine
ChangeGuildNameNotification::HideErrorLater(platform::SceneRef<platform::SceneObject> error) {
    co_await platform::WaitSeconds(ErrorSeconds);
    // The text object may have been destroyed during the wait; then there is nothing left to hide.
    if (platform::SceneObject* object = error.Get()) {
        object->SetActive(false);
    }
}

void RegisterChangeGuildNameViews(platform::ComponentRegistry& registry) {
    platform::RegisterComponent<ChangeGuildNameNotification>(registry, "ChangeGuildNameNotification");
}

} // namespace mirelon::social
