#pragma once

#include "ui/windows/BaseWindow.h"
#include "ui/windows/WindowActions.h"

namespace mirelon::platform {
class SceneObject;
class Toggle;
} // namespace mirelon::platform

namespace mirelon::ui {

// The settings window's frame: one content container per tab toggle. It opens on the game
// information, or on the profile with a Profile action; the cheats and standalone tabs are never
// offered.
class SettingsMenuWindow : public WindowWithAction<SettingsMenuWindowAction> {
public:
    void SetViewActivation(bool info, bool settings, bool pushNotifications, bool credits, bool cheats,
                           bool profile, bool standalone);
    // Bound to the value change of the tab toggles.
    void OnToggleTabs();
    void WindowActionInit() override;
    void OnCloseClicked() override;

    platform::SceneObject* _containerGameInfo = nullptr;
    platform::SceneObject* _containerSettings = nullptr;
    platform::SceneObject* _containerPushNotifications = nullptr;
    platform::SceneObject* _containerCredits = nullptr;
    platform::SceneObject* _containerCheats = nullptr;
    platform::SceneObject* _containerProfile = nullptr;
    platform::SceneObject* _containerStandalone = nullptr;
    platform::Toggle* _toggleGameInfo = nullptr;
    platform::Toggle* _toggleSettings = nullptr;
    platform::Toggle* _togglePushNotifications = nullptr;
    platform::Toggle* _toggleCredits = nullptr;
    platform::Toggle* _toggleCheats = nullptr;
    platform::Toggle* _toggleProfile = nullptr;
    platform::Toggle* _toggleStandalone = nullptr;

    template <class V> void Visit(V& v) {
        BaseWindow::Visit(v);
        v("_containerGameInfo", _containerGameInfo);
        v("_containerSettings", _containerSettings);
        v("_containerPushNotifications", _containerPushNotifications);
        v("_containerCredits", _containerCredits);
        v("_containerCheats", _containerCheats);
        v("_containerProfile", _containerProfile);
        v("_containerStandalone", _containerStandalone);
        v("_toggleGameInfo", _toggleGameInfo);
        v("_toggleSettings", _toggleSettings);
        v("_togglePushNotifications", _togglePushNotifications);
        v("_toggleCredits", _toggleCredits);
        v("_toggleCheats", _toggleCheats);
        v("_toggleProfile", _toggleProfile);
        v("_toggleStandalone", _toggleStandalone);
    }

protected:
    void OnAwake() override;
    void Init() override;
};

} // namespace mirelon::ui
