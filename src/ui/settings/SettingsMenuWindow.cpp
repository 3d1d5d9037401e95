#include "ui/settings/SettingsMenuWindow.h"

#include "platform/scene/SceneObject.h"
#include "platform/ui/Selectables.h"

#include <utility>

namespace mirelon::ui {
namespace {

void SetActive(platform::SceneObject* object, bool active) {
    if (object != nullptr) {
        object->SetActive(active);
    }
}

void SetToggleObject(platform::Toggle* toggle, bool active) {
    if (toggle != nullptr) {
        toggle->Owner().SetActive(active);
    }
}

} // namespace

void SettingsMenuWindow::OnAwake() {
    WindowWithAction::OnAwake();
    for (platform::Toggle* toggle : {_toggleGameInfo, _toggleSettings, _togglePushNotifications,
                                     _toggleCredits, _toggleCheats, _toggleProfile, _toggleStandalone}) {
        if (toggle != nullptr) {
            toggle->OnValueChanged().AddListener([this](bool) { OnToggleTabs(); });
        }
    }
    PublishOperation("OnToggleTabs", [this](const BinderParameters&) { OnToggleTabs(); });
}

void SettingsMenuWindow::Init() {
    WindowWithAction::Init();
    if (_windowAction == nullptr) {
        SetViewActivation(true, false, false, false, false, false, false);
    }
}

void SettingsMenuWindow::WindowActionInit() {
    if (_windowAction != nullptr &&
        _windowAction->SettingsActionType == SettingsMenuWindowAction::SettingsMenuActionType::Profile) {
        SetViewActivation(false, false, false, false, false, true, false);
    }
}

void SettingsMenuWindow::SetViewActivation(bool info, bool settings, bool pushNotifications, bool credits,
                                           bool cheats, bool profile, bool standalone) {
    const std::pair<platform::SceneObject*, bool> containers[] = {
        {_containerGameInfo, info},
        {_containerSettings, settings},
        {_containerPushNotifications, pushNotifications},
        {_containerCredits, credits},
        {_containerCheats, cheats},
        {_containerProfile, profile},
        {_containerStandalone, standalone},
    };
    // While the window's own enable runs its toggles have not joined their group again, and a group
    // that allows no empty selection would keep a toggle on that is switched off now.
    platform::ToggleGroup* group = _toggleGameInfo != nullptr ? _toggleGameInfo->Group() : nullptr;
    const bool allowSwitchOff = group != nullptr && group->AllowSwitchOff();
    if (group != nullptr) {
        group->SetAllowSwitchOff(true);
    }
    for (auto [toggle, on] : {std::pair{_toggleGameInfo, info}, {_toggleProfile, profile}}) {
        if (toggle != nullptr && on) {
            toggle->SetIsOn(true);
        }
    }
    for (auto [toggle, on] : {std::pair{_toggleGameInfo, info}, {_toggleProfile, profile}}) {
        if (toggle != nullptr && !on) {
            toggle->SetIsOn(false);
        }
    }
    // The tabs are exclusive. Their group cannot see to that while the window is inactive (an
    // action arrives before the window is enabled, and the toggles join the group only after the
    // window's own enable), so the tab picked last time is turned off here.
    if (info || profile) {
        for (platform::Toggle* other :
             {_toggleSettings, _togglePushNotifications, _toggleCredits, _toggleCheats, _toggleStandalone}) {
            if (other != nullptr && other->IsOn()) {
                other->SetIsOn(false);
            }
        }
    }
    if (group != nullptr) {
        group->SetAllowSwitchOff(allowSwitchOff);
    }
    SetToggleObject(_togglePushNotifications, true);
    SetToggleObject(_toggleStandalone, false);
    SetToggleObject(_toggleCheats, false);
    // Last, because the toggles' handlers have shown the containers of the toggles that are on.
    for (const auto& [container, active] : containers) {
        SetActive(container, active);
    }
}

void SettingsMenuWindow::OnToggleTabs() {
    const std::pair<platform::SceneObject*, platform::Toggle*> tabs[] = {
        {_containerGameInfo, _toggleGameInfo},
        {_containerSettings, _toggleSettings},
        {_containerPushNotifications, _togglePushNotifications},
        {_containerCredits, _toggleCredits},
        {_containerCheats, _toggleCheats},
        {_containerProfile, _toggleProfile},
        {_containerStandalone, _toggleStandalone},
    };
    for (const auto& [container, toggle] : tabs) {
        if (container != nullptr && toggle != nullptr) {
            container->SetActive(toggle->IsOn());
        }
    }
}

void SettingsMenuWindow::OnCloseClicked() {
    PlayCloseSound();
    Close(CloseType::AlwaysAnimate, false);
}

} // namespace mirelon::ui
