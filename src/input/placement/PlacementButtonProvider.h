#pragma once

#include "kernel/messages/MessageSender.h"
#include "kernel/services/IMessageBus.h"
#include "platform/core/Subscription.h"
#include "platform/loop/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/Vector3.h"
#include "world/entities/IEntityManager.h"

#include <functional>
#include <optional>

namespace mirelon::platform {
class Button;
class CanvasGroup;
class LayoutGroup;
class SceneGraph;
class TextLabel;
class TweenManager;
} // namespace mirelon::platform
namespace mirelon::kernel {
class ILoca;
}
namespace mirelon::server {
class ISettingsManager;
}
namespace mirelon::world {
class MoveEntityStartedMessage;
}

namespace mirelon::input {

struct EnclosureCapacity;
class IEnclosureExtensions;
class IInputMode;
class IPlacementInputMode;
class IPlacementPriceDisplays;
class InputManager;
class SetPlacementButtonActiveMessage;

// What the placement bar works with; the running client fills it from the locator when the bar
// starts, tests hand theirs in with Connect.
struct PlacementButtonServices {
    kernel::IMessageBus* Bus = nullptr;
    InputManager* Input = nullptr;
    const server::ISettingsManager* Settings = nullptr;
    // The bar's price and buy-count widgets; may be null (nothing shown).
    IPlacementPriceDisplays* Displays = nullptr;
    // The extension price, refund and animal capacity of enclosures; may be null.
    IEnclosureExtensions* Extensions = nullptr;
    const kernel::ILoca* Loca = nullptr;
    // The park camera's world view position; without it the park input component's is asked.
    std::function<platform::Vector3()> ViewPosition;
};

// "animals/fit (max mates)" of an enclosure: fit = min(space div needed, mates), 0 without a need.
std::string AnimalCountText(const EnclosureCapacity& capacity);
// Extension pieces one more animal needs, ceil((needed − space mod needed) / added); none when the
// enclosure already fits its most mates or the values cannot tell.
std::optional<std::int32_t> ExtensionsForNextAnimal(const EnclosureCapacity& capacity);

// The bar's parts, set in the scene.
struct PlacementButtonParts {
    platform::Button* ConfirmButton = nullptr;
    platform::Button* RotateButton = nullptr;
    platform::Button* CancelButton = nullptr;
    platform::Button* EnclosureExtensionButton = nullptr;
    platform::Button* FindFreeEnclosureButton = nullptr;
    platform::LayoutGroup* PriceDisplayLayoutGroup = nullptr;
    platform::LayoutGroup* EnclosureSpaceContainer = nullptr;
    platform::TextLabel* EnclosureSpaceText = nullptr;
    platform::LayoutGroup* AnimalCountContainer = nullptr;
    platform::TextLabel* AnimalCountText = nullptr;
};

// The button bar shown while a placement mode runs: confirm, cancel and rotate (and the
// extension toggle or the find-enclosure button), enabled by the running mode; it zooms the camera
// in on the object when a placement starts and back when the placements end.
class PlacementButtonProvider : public platform::Component {
public:
    // The confirm and cancel buttons sit this far left and right of the centre (path tiles: half).
    static constexpr float ButtonOffset = 270.0f;
    static constexpr float PathButtonOffset = 135.0f;
    static constexpr float RevertZoomValue = 0.7f;
    // Where the price of a purchase and of an enclosure extension shows.
    static constexpr platform::Vector2 BuyPricePosition{27.0f, 212.0f};
    static constexpr platform::Vector2 ExtensionPricePosition{-160.0f, 212.0f};

    // The one of the scene (also while it is hidden).
    static PlacementButtonProvider* Instance(const platform::SceneGraph& graph);

    // Before the bar starts; without it the services come from the locator.
    void Connect(PlacementButtonServices services) { _services = services; }
    void SetParts(const PlacementButtonParts& parts) { _parts = parts; }

    void OnStart() override;
    void OnDestroy() override;

    // The button operations the scene binds.
    // Commits when the running mode agrees that the placement may be committed.
    void ConfirmInputMode();
    // The buy button: the same validity check as a confirm, so nothing is bought on a refused spot.
    void BuyConfirm();
    void CancelInputMode();
    void Rotate();
    void ToggleEnclosureExtensionMode();
    // Focuses the camera on the enclosure nearest to the view that can take the placed animal.
    void FindFreeEnclosure();
    void PlayWobble();
    void Show();
    void Hide();

    bool Zoomed() const { return _zoomed; }

private:
    void OnInputModeChanged(IInputMode* oldMode, IInputMode* newMode);
    void OnButtonActiveChanged(const SetPlacementButtonActiveMessage& message);
    void ApplyPlacementZoom(IInputMode* newMode);
    void SetAdditionalInfo();
    platform::Routine ButtonRoutine();
    platform::Routine LayoutFix();
    void SetButtonActive(platform::Button* button, bool active);
    bool EntityIsPathTile() const;
    bool EntityIsAnimal() const;
    std::optional<platform::Vector3> CurrentViewPosition() const;

    PlacementButtonServices _services;
    PlacementButtonParts _parts;
    IPlacementInputMode* _placementInputMode = nullptr;
    world::GameEntityPtr _entity;
    bool _zoomed = false;
    kernel::MessageSender _sender{this};
    platform::Subscription _modeChanged;
    std::vector<kernel::MessageSubscriptionToken> _tokens;
    platform::RoutineHandle _buttonRoutine;
};

// A button of the bar: whenever it becomes active it pops in (scale 0 → 1 over 0.75 s, out-bounce)
// and catches pointer input only once the pop-in is over.
class PlacementButton : public platform::Component {
public:
    static constexpr float PopInSeconds = 0.75f;

    // Without it the tweens come from the locator.
    void SetTweens(platform::TweenManager* tweens) { _tweens = tweens; }

    void Awake() override;
    void OnEnable() override;

    bool isEnabled() const;
    void isEnabled(bool value);

private:
    platform::Routine PopIn();

    platform::CanvasGroup* _canvasGroup = nullptr;
    platform::TweenManager* _tweens = nullptr;
};

} // namespace mirelon::input
