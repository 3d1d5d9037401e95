/*
 * Shows one advisor hint at a time in a bubble and decides when the bubble may be seen. A show
 * message puts a hint into the manager's _config, ShowHint moves it into the bubble, and the
 * bubble's Refresh displays it, plays the pop and starts its timer. While navigation has made the
 * advisor inactive, the latest hint waits in _config until OnUpdate finds the advisor active
 * again. When the timer ends, the bubble toggles its size or publishes a hide message, which leads
 * back to the manager's OnHide.
 */
#include "ui/hints/AdvisorHints.h"

#include "kernel/messages/Navigate.h"
#include "kernel/seams/ILoca.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IServiceLocator.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Selectables.h"
#include "server/account/IUser.h"
#include "server/account/IUserManager.h"
#include "server/seams/ISettingsManager.h"
#include "ui/popups/PopupMessages.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace mirelon::ui {

namespace {

// Both names are compared for equality with the type in navigation and popup messages, so they
// have to match the senders' spelling exactly.
constexpr const char* SettingsWindow = "SettingsMenuWindow";
constexpr const char* DialoguePopup = "DialogueNotification";

} // namespace

// The bubble.

void AdvisorHintViewModel::Refresh() {
    // No configuration means no hint, so the bubble is emptied and switched off. _moved is left as
    // it is, because the position is not reset either.
    if (!_config) {
        if (Text != nullptr) {
            Text->SetText("");
        }
        Owner().SetActive(false);
        return;
    }
    Owner().SetActive(true);
    platform::Vector3 position = Owner().LocalPosition();
    // _moved records that the offset is already applied, so it is added or taken away only on a
    // change: with an offset of 80, two hints with menu buttons in a row lower y by 80 once, and a
    // following one without them raises it again.
    if (_moved && !_config->ShowMenuButtons) {
        position.y += MenuButtonsOffset;
    } else if (!_moved && _config->ShowMenuButtons) {
        position.y -= MenuButtonsOffset;
    }
    Owner().SetLocalPosition(position);
    _moved = _config->ShowMenuButtons;
    if (BackgroundLayoutGroup != nullptr) {
        BackgroundLayoutGroup->SetEnabled(false);
    }
    // A hint with no icon keeps the sprite already shown; ResetProvider brings the standard one
    // back.
    if (ProviderImage != nullptr && _config->ProviderIcon) {
        ProviderImage->SetSprite(*_config->ProviderIcon);
    }
    if (Text != nullptr) {
        Text->SetText(_config->Text);
    }
    _minimized = false;
    // A resize left from the previous hint would go on changing the scale that is set to one
    // below.
    if (_resize) {
        _resize->Kill();
        _resize.reset();
    }
    Owner().SetLocalScale(platform::Vector3::One());
    StopRoutine(_pop);
    _pop = StartRoutine(PopAnimation());
    // Stopped even if the new hint has no timer; otherwise the previous hint's timer could still
    // toggle the new bubble's size.
    StopRoutine(_lifeTime);
    if (_config->LifeTime > 0.0f && Owner().ActiveInHierarchy()) {
        _lifeTime = StartRoutine(LifeTime(*_config));
    }
}

platform::Routine AdvisorHintViewModel::PopAnimation() {
    co_await platform::EndOfFrame();
    if (BackgroundLayoutGroup != nullptr) {
        BackgroundLayoutGroup->SetEnabled(true);
    }
    co_await platform::NextFrame();
    co_await platform::EndOfFrame();
    ScaleTo(1.1f, 0.2f, platform::Ease::OutSine, [this] { ScaleTo(1.0f, 0.2f, platform::Ease::OutSine); });
}

// Keeps to one resize at a time by killing the one before. Without a tween manager the scale is
// set at once and the follow-up runs straight away, so a pop ends at 1.0 within the same call.
void AdvisorHintViewModel::ScaleTo(float scale, float duration, platform::Ease ease,
                                   std::function<void()> then) {
    if (_resize) {
        _resize->Kill();
        _resize.reset();
    }
    if (Tweens == nullptr) {
        Owner().SetLocalScale({scale, scale, scale});
        if (then) {
            then();
        }
        return;
    }
    auto tween = Tweens->Scale(Owner(), scale, duration);
    tween->SetEase(ease);
    if (then) {
        // The next step replaces this tween, so it must not be killed by its own completion.
        tween->OnComplete([this, then = std::move(then)] {
            _resize.reset();
            then();
        });
    }
    _resize = std::move(tween);
}

// Takes the configuration by value, since the bubble's own may be replaced or cleared while the
// routine waits.
platform::Routine AdvisorHintViewModel::LifeTime(AdvisorHintConfig config) {
    co_await platform::WaitSeconds(config.LifeTime);
    if (config.OnlyHide) {
        ToggleMinimized();
    } else if (Bus != nullptr) {
        // The request names this hint's type, so OnHide leaves a hint of another type on the
        // bubble.
        Bus->Publish(HideAdvisorHintMessage(_sender, config.HintType, false));
    }
}

void AdvisorHintViewModel::ResetProvider() {
    if (ProviderImage != nullptr) {
        ProviderImage->SetSprite(StandardAdvisorIcon);
    }
}

void AdvisorHintViewModel::ToggleMinimized() {
    _minimized = !_minimized;
    // A pop or an earlier toggle still running would undo the new size.
    StopRoutine(_pop);
    if (_minimized) {
        // The full text stays in _config and is put back when the bubble is maximized.
        if (Text != nullptr) {
            Text->SetText("...");
        }
        ScaleTo(0.37f, 0.5f, platform::DefaultEase);
        return;
    }
    if (BackgroundLayoutGroup != nullptr) {
        BackgroundLayoutGroup->SetEnabled(false);
    }
    if (Text != nullptr && _config) {
        Text->SetText(_config->Text);
    }
    if (Owner().ActiveInHierarchy()) {
        _pop = StartRoutine(Maximize());
    } else {
        // Nothing runs on an inactive bubble: it takes its size now.
        if (_resize) {
            _resize->Kill();
            _resize.reset();
        }
        Owner().SetLocalScale(platform::Vector3::One());
    }
}

// Waits through the same frames as PopAnimation, because ToggleMinimized has just changed the text
// with the layout group off.
platform::Routine AdvisorHintViewModel::Maximize() {
    co_await platform::EndOfFrame();
    if (BackgroundLayoutGroup != nullptr) {
        BackgroundLayoutGroup->SetEnabled(true);
    }
    co_await platform::NextFrame();
    co_await platform::EndOfFrame();
    ScaleTo(1.0f, 0.5f, platform::Ease::OutSine);
}

// The manager.

void AdvisorHintsRenderManager::RegisterServices() {
    ViewModelBehavior::RegisterServices();
    // Without a locator the managers stay null: later a missing settings manager counts as hints
    // allowed and a missing user manager as no user.
    if (_serviceLocator != nullptr) {
        _settingsManager = _serviceLocator->GetService<server::ISettingsManager>();
        _userManager = _serviceLocator->GetService<server::IUserManager>();
    }
}

void AdvisorHintsRenderManager::Init() {
    ViewModelBehavior::Init();
    if (_serviceLocator != nullptr) {
        _triggerManager = _serviceLocator->GetService<ITriggerManager>();
    }
    if (_bus != nullptr) {
        AddSubscribtionForCleanup(_bus->Subscribe<ShowAdvisorHintMessage>(
            [this](const ShowAdvisorHintMessage& message) { OnShow(message); }));
        AddSubscribtionForCleanup(_bus->Subscribe<HideAdvisorHintMessage>(
            [this](const HideAdvisorHintMessage& message) { OnHide(message); }));
        AddSubscribtionForCleanup(_bus->Subscribe<kernel::Navigate>(
            [this](const kernel::Navigate& message) { OnNavigate(message); }));
        AddSubscribtionForCleanup(_bus->Subscribe<PopupClosedMessage>(
            [this](const PopupClosedMessage& message) { OnPopupClosed(message.PopupType); }));
    }
    if (AdvisorHint != nullptr) {
        // The bubble gets its bus and tween manager before ActivateAdvisor below refreshes it.
        AdvisorHint->Bus = _bus;
        if (_serviceLocator != nullptr) {
            AdvisorHint->Tweens = _serviceLocator->GetService<platform::TweenManager>();
        }
    }
    ActivateAdvisor();
    _button = Owner().GetComponent<platform::Button>();
}

void AdvisorHintsRenderManager::DeInit() {
    ViewModelBehavior::DeInit();
}

// Refresh would pop a hint the bubble still holds and restart its timer, so callers that want it
// gone call DestroyActiveHint first.
void AdvisorHintsRenderManager::ActivateAdvisor() {
    _advisorActive = true;
    if (AdvisorHint != nullptr) {
        AdvisorHint->Refresh();
    }
}

// Hides the object alone: the bubble keeps its configuration, and a waiting hint stays in _config.
void AdvisorHintsRenderManager::DeactivateAdvisor() {
    _advisorActive = false;
    if (AdvisorHint != nullptr) {
        AdvisorHint->Owner().SetActive(false);
    }
}

void AdvisorHintsRenderManager::ShowHint() {
    if (!_config || AdvisorHint == nullptr) {
        return;
    }
    AdvisorHint->SetConfig(std::move(_config));
    // A moved-from std::optional still holds a value; without the reset OnUpdate would show the
    // emptied hint on the next frame.
    _config.reset();
    AdvisorHint->Refresh();
}

void AdvisorHintsRenderManager::DestroyActiveHint() {
    if (AdvisorHint != nullptr && AdvisorHint->Config()) {
        AdvisorHint->SetConfig(std::nullopt);
        AdvisorHint->Refresh();
    }
}

void AdvisorHintsRenderManager::OnUpdate(float) {
    if (_config && _advisorActive) {
        ShowHint();
    }
}

bool AdvisorHintsRenderManager::HintsSwitchedOff() const {
    if (_settingsManager == nullptr) {
        return false;
    }
    const auto settings = _settingsManager->Settings();
    return settings && settings->HideAdvisorHints();
}

void AdvisorHintsRenderManager::OnShow(const ShowAdvisorHintMessage& message) {
    // Hints that arrive in these states are dropped, not kept for later.
    if (!Owner().ActiveInHierarchy() || HintsSwitchedOff()) {
        return;
    }
    if (_config) {
        DestroyActiveHint();
    }
    // There is one slot, so the latest hint wins: A and then B received while the advisor is
    // inactive leave just B to be shown.
    _config = message.Config;
    if (!_advisorActive) {
        return;
    }
    // ShowHint empties _config, so the sorting values are taken from a copy.
    const AdvisorHintConfig shown = *_config;
    ShowHint();
    if (ContainerCanvas != nullptr) {
        ContainerCanvas->SetOverrideSorting(shown.OverrideSorting);
        ContainerCanvas->SetSortingOrder(shown.SortingOrder);
    }
    if (BubbleCanvas != nullptr) {
        BubbleCanvas->SetSortingOrder(shown.SortingOrder);
    }
}

bool AdvisorHintsRenderManager::PrologueRunning() const {
    if (_triggerManager == nullptr) {
        // No guidance in this client: there is no prologue to protect.
        return false;
    }
    const std::optional<std::vector<std::string>> active = _triggerManager->ActiveTriggerIds();
    if (!active) {
        // Triggers not known yet: nothing shows that the prologue is over.
        return true;
    }
    // An empty list is an answer too: any_of gives false, and the prologue counts as over.
    return std::any_of(active->begin(), active->end(), [](const std::string& id) {
        return id == FirstPrologueTrigger || id == SecondPrologueTrigger;
    });
}

void AdvisorHintsRenderManager::OnHide(const HideAdvisorHintMessage& message) {
    if (!message.ForceHide && PrologueRunning()) {
        return;
    }
    // A waiting hint goes whatever its type; the type is compared just with the hint on the
    // bubble, and a message without a type matches any.
    _config.reset();
    if (AdvisorHint != nullptr && AdvisorHint->Config() &&
        (!message.HintType || *message.HintType == AdvisorHint->Config()->HintType)) {
        if (ContainerCanvas != nullptr) {
            ContainerCanvas->SetOverrideSorting(false);
        }
        DestroyActiveHint();
    }
    if (AdvisorHint != nullptr) {
        AdvisorHint->ResetProvider();
    }
}

void AdvisorHintsRenderManager::RestoreAfterCover() {
    if (ContainerCanvas != nullptr) {
        ContainerCanvas->SetOverrideSorting(false);
    }
    if (_button != nullptr) {
        _button->SetInteractable(true);
    }
    // Dropped before ActivateAdvisor, whose Refresh would otherwise show the old hint again. A
    // hint waiting in _config survives and appears with the next update.
    DestroyActiveHint();
    ActivateAdvisor();
}

void AdvisorHintsRenderManager::OnNavigate(const kernel::Navigate& message) {
    // Here the advisor stays visible: the old hint is cleared, and the button takes no clicks
    // until RestoreAfterCover turns it on again.
    if (message.ShowAdvisor) {
        DestroyActiveHint();
        ActivateAdvisor();
        if (_button != nullptr) {
            _button->SetInteractable(false);
        }
        return;
    }
    if (message.Action != kernel::NavigateAction::Close) {
        DeactivateAdvisor();
        return;
    }
    RestoreAfterCover();
    // Has to follow the restore, which would clear a hint shown earlier; before it, an inactive
    // advisor would just store the hint.
    if (message.WindowType == SettingsWindow) {
        ShowPrologueHint();
    }
}

void AdvisorHintsRenderManager::OnPopupClosed(const std::string& popupType) {
    if (popupType != DialoguePopup) {
        return;
    }
    RestoreAfterCover();
    const server::IUser* user = _userManager != nullptr ? _userManager->User() : nullptr;
    // With no user there is no tutorial state to go by, so no hint is raised.
    if (user != nullptr && !user->TutorialFinished()) {
        ShowPrologueHint();
    }
}

void AdvisorHintsRenderManager::ShowPrologueHint() {
    const std::optional<std::vector<std::string>> active =
        _triggerManager != nullptr ? _triggerManager->ActiveTriggerIds() : std::nullopt;
    // Unknown triggers mean no hint here, whereas PrologueRunning takes them as a prologue in
    // progress.
    if (!active || _bus == nullptr) {
        return;
    }
    const auto has = [&](const char* id) {
        return std::find(active->begin(), active->end(), id) != active->end();
    };
    std::string type;
    // If both triggers are active, the first one decides the hint.
    if (has(FirstPrologueTrigger)) {
        type = "advisor_hint_clean_enclosure_input";
    } else if (has(SecondPrologueTrigger)) {
        type = "advisor_hint_tutorial_feeding";
    } else {
        return;
    }
    const kernel::ILoca* loca =
        _serviceLocator != nullptr ? _serviceLocator->GetService<kernel::ILoca>() : nullptr;
    // Without the text service the key itself becomes the text.
    std::string text = loca != nullptr ? loca->Get(type) : type;
    // Published instead of shown directly, so the checks in OnShow apply to this hint as well.
    _bus->Publish(
        ShowAdvisorHintMessage(_sender, AdvisorHintConfig(type, std::move(text), AdvisorHintPriority::Normal,
                                                          0.0f, false, false, 10, false)));
}

} // namespace mirelon::ui
