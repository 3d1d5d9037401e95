#pragma once

#include "platform/scene/Vector3.h"
#include "ui/menus/ContextMenuBase.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::platform {
class Image;
class SceneObject;
class TextLabel;
} // namespace mirelon::platform

namespace mirelon::input {
class MoveEntityInputMode;
}

namespace mirelon::server {
class IUnlockManager;
}

namespace mirelon::ui {

class ContextMenuButton;

// The keys of the popup that asks before a park object goes to the warehouse.
struct RemoveConfirmationTexts {
    std::string ButtonKey;
    std::string TitleKey;
    std::string TextKey;
};

// The radial menu over park objects and the advisor: a header, one info row per record, and a
// half circle of icon buttons below the centre, the standard Move and Remove first.
class StandardContextMenu : public ContextMenuBase {
public:
    static constexpr std::int32_t ButtonRadius = 530;
    static constexpr float ButtonDelaySeconds = 0.01f;
    // The gap kept between a button and the screen's edge.
    static constexpr float ScreenMargin = 8.0f;

    // Degrees counter-clockwise from the container's right, y up: the lower half circle from the
    // left (180) to the right (360).
    static std::vector<float> RadialAngles(std::size_t count);
    // The circle's radius for buttons at these angles: ButtonRadius where the buttons at the ends
    // of the fan stay within halfWidth of the centre (a button's own half width included), else
    // the largest radius that keeps them there.
    static float FittedRadius(const std::vector<float>& angles, float halfWidth, float buttonHalfWidth);
    // False for the buttons of a feature that is still locked; no unlock manager locks nothing.
    static bool PassesLockFilter(const std::string& icon, const server::IUnlockManager* unlocks);
    // Charges in an enclosure object win over a running event's decoration.
    static RemoveConfirmationTexts ChooseRemoveConfirmation(bool enclosureObjectWithCharges,
                                                            bool runningEventDecoration);
    // The camera's height offset over the owner: closer in, less lift.
    static float FocusYOffset(float zoom);
    // Where a focus point will be once its actor has turned into the menu pose: the point turned
    // about the actor's vertical axis by the signed smallest angle from the actor's yaw + 170 to
    // the camera's yaw (degrees).
    static platform::Vector3 PreCalculate(platform::Vector3 focus, platform::Vector3 actorPosition,
                                          float actorYaw, float cameraYaw);

    void Init() override;
    void FocusOwner(bool tween) override;
    void Refresh() override;
    void DeInit() override;
    void HideAndDestroy() override;
    void DeInitAllButtons();
    // Moves the entity with its footprint mirrored. A provider's button may call it; no standard
    // button does.
    void OnFlipClicked();

    const std::vector<ContextMenuButton*>& CurrentButtons() const { return _currentContextMenuButtons; }
    float Radius() const { return _radius; }
    // The header, the info rows and the whole fan, the buttons still to appear included: the
    // menu is kept on screen as a whole, wherever its owner stands in the view.
    platform::UiRect Bounds() const override;

    template <class V> void Visit(V& v) {
        MoveToGameObject::Visit(v);
        v("_objectName", _objectName);
        v("_objectSubName", _objectSubName);
        v("_genderImage", _genderImage);
        v("_enclosureImage", _enclosureImage);
        v("_contextMenuImage", _contextMenuImage);
        v("_infoElementContainer", _infoElementContainer);
        v("_infoElementPrefab", _infoElementPrefab);
        v("_contextMenuButtonPrefab", _contextMenuButtonPrefab);
        v("_contextMenuButtonContainer", _contextMenuButtonContainer);
        v("_levelText", _levelText);
        v("_shinyLevelText", _shinyLevelText);
        v("_levelImage", _levelImage);
        v("_shinyLevelImage", _shinyLevelImage);
        v("_nativeParksContainer", _nativeParksContainer);
        v("_nativeParkViewModelPrefab", _nativeParkViewModelPrefab);
    }

    platform::TextLabel* _objectName = nullptr;
    platform::TextLabel* _objectSubName = nullptr;
    platform::Image* _genderImage = nullptr;
    platform::Image* _enclosureImage = nullptr;
    platform::Image* _contextMenuImage = nullptr;
    platform::SceneObject* _infoElementContainer = nullptr;
    std::string _infoElementPrefab;
    std::string _contextMenuButtonPrefab;
    platform::SceneObject* _contextMenuButtonContainer = nullptr;
    platform::TextLabel* _levelText = nullptr;
    platform::TextLabel* _shinyLevelText = nullptr;
    platform::Image* _levelImage = nullptr;
    platform::Image* _shinyLevelImage = nullptr;
    platform::SceneObject* _nativeParksContainer = nullptr;
    // Its root carries a NativeParkMark.
    std::string _nativeParkViewModelPrefab;

protected:
    // A layout asked for while the menu was still hidden (the manager shows it after Init) runs
    // once it is shown.
    void OnEnable() override;

private:
    void RefreshLevelAndNativeParks();
    void AddInfoElements();
    void AddButtons();
    void AddButton(ContextMenuButtonConfig config);
    platform::Routine PositionButtonsInRadialMenu(float delay);
    void OnButtonClicked(ContextMenuButton& button);
    std::unique_ptr<input::MoveEntityInputMode> MakeMoveMode(std::int32_t placementSteps);
    void OnMoveClicked();
    void OnRemoveClicked();
    void OnRemoveConfirmClicked();
    RemoveConfirmationTexts RemoveConfirmation() const;

    std::optional<ContextMenuBaseButtonConfig> _removeConfig;
    std::vector<ContextMenuButton*> _currentContextMenuButtons;
    std::vector<int> _buttonListeners;
    bool _layoutPending = false;
    float _radius = static_cast<float>(ButtonRadius);
};

} // namespace mirelon::ui
