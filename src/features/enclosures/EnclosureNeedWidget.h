#pragma once

#include "platform/loop/Routine.h"
#include "platform/scene/Vector3.h"
#include "presentation/effects/Effects.h"
#include "ui/binding/ViewModelBehavior.h"
#include "ui/hud/INeedPanel.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace mirelon::park {
enum class AnimalNeedType : std::int32_t;
}
namespace mirelon::kernel {
class IInputManager;
}
namespace mirelon::platform {
class Animator;
class Button;
class SceneObject;
class TextLabel;
} // namespace mirelon::platform
namespace mirelon::server {
class IPaymentManager;
}
namespace mirelon::world {
class GameEntity;
}
namespace mirelon::ui {
class ProgressBar;
}

namespace mirelon::features {

class AnimalDataProvider;
class EnclosureDataProvider;
class EnclosureNeedModule;
class INeedXpBonuses;

// The base of the feeding, cleaning and playing panels: bound to one enclosure, it counts the
// satisfied animals on its bar, flies each animal's XP to its label and, once the bar is full,
// the earned XP and its bonuses to the HUD before it commits the drag mode that sends the command.
class EnclosureNeedWidget : public ui::ViewModelBehavior, public ui::INeedPanel {
public:
    static constexpr float StepEffectSeconds = 0.45f;
    static constexpr float FinishEffectSeconds = 0.75f;
    static constexpr float FinishDelaySeconds = 0.05f;
    static constexpr float FinishEffectSpacing = 250.0f;
    static constexpr float FinishEffectInterval = 0.1f;

    ui::ProgressBar* ProgressBar = nullptr;
    platform::Button* _buttonCancel = nullptr;
    platform::Button* _buttonAccelerate = nullptr;
    platform::TextLabel* _xpLabel = nullptr;
    std::vector<platform::SceneObject*> _hideOnShow;
    platform::SceneObject* _advisorContainer = nullptr;
    platform::Animator* ContainerAnimator = nullptr;

    template <class V> void Visit(V& v) {
        v("ProgressBar", ProgressBar);
        v("_buttonCancel", _buttonCancel);
        v("_buttonAccelerate", _buttonAccelerate);
        v("_xpLabel", _xpLabel);
        v("_hideOnShow", _hideOnShow);
        v("_advisorContainer", _advisorContainer);
        v("ContainerAnimator", ContainerAnimator);
    }

    virtual park::AnimalNeedType NeedType() const = 0;

    // Binds the panel; a null enclosure unbinds it but keeps the animals it had.
    void SetEnclosure(EnclosureDataProvider* enclosure);
    EnclosureDataProvider* Enclosure() const;
    // The bound enclosure's animals that still exist, in container order.
    std::vector<AnimalDataProvider*> AnimalDataProviders() const;

    virtual void ToggleVisible(bool visible);
    bool IsVisible() const override { return _visible; }

    // Animals already satisfied: their active-need flag for this need is off.
    virtual std::int32_t GetProgress() const;
    // The first animal's XP for this need (0 without animal or need info).
    virtual std::int32_t GetXp() const;
    virtual std::int32_t GetMaxXp() const;
    // One satisfied animal; the XP effect starts at that world point.
    virtual void UpdateNeedProgress(platform::Vector3 position);

    // The finish routine on the panel: after delay seconds the XP effects (none for xp 0), the
    // particle burst and the commit of the running input mode.
    void WaitAndFinish(std::int32_t xp, float delay);
    void PlayParticleEffects();

    std::int32_t CurrentXp() const { return _currentXp; }
    // The need module flagged while shown; null when none.
    EnclosureNeedModule* HandledNeedModule() const;

protected:
    void RegisterServices() override;
    void OnAwake() override;
    // The feeding panel focuses the camera itself.
    virtual bool FocusesOnShow() const { return true; }
    void SetLabel();
    // One XP effect from the label to the HUD's XP counter, at once.
    void FlyXpToHud(std::int32_t xp);

    kernel::IInputManager* _inputManager = nullptr;
    server::IPaymentManager* PaymentManager = nullptr;
    INeedXpBonuses* _xpBonuses = nullptr;
    std::int32_t _currentXp = 0;
    bool _visible = false;
    bool _zoomEnabled = false;
    kernel::MessageSender _sender{this};

private:
    platform::Routine Finish(std::int32_t xp, float delay);
    void CreateXpCollectEffect(std::int32_t xp, presentation::CollectEffect::DropTypes dropType,
                               platform::Vector3& spawn, float& delay);
    void FlagNeedModule(bool visible);
    platform::Vector3 LabelScreenPosition(bool useUiCamera) const;

    std::map<platform::SceneObject*, bool> _gameObjectActiveStates;
    std::weak_ptr<world::GameEntity> _enclosureEntity;
    std::vector<std::weak_ptr<world::GameEntity>> _animals;
    // The module flagged at the last show, held weakly so that a hide after an unbinding clears
    // it and one after the enclosure's disposal (a reload disposes the park before the HUD)
    // leaves the freed module alone.
    std::weak_ptr<EnclosureNeedModule> _flaggedModule;
    platform::RoutineHandle _finish;
};

} // namespace mirelon::features
