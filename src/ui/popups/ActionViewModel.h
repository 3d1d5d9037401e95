#pragma once

#include "platform/anim/Animator.h"
#include "platform/loop/Routine.h"
#include "platform/scene/ParticleSystem.h"
#include "platform/scene/SceneRef.h"
#include "platform/scene/Vector3.h"
#include "server/seams/IAction.h"
#include "server/seams/IActionViewList.h"
#include "ui/binding/ViewModelBehavior.h"
#include "ui/popups/RewardCellLook.h"
#include "ui/widgets/ToolTip.h"

#include <memory>
#include <string>

namespace mirelon::platform {
class Image;
class SceneGraph;
class SceneObject;
class TextLabel;
} // namespace mirelon::platform

namespace mirelon::ui {

class SpriteLoadIndicator;

// The product detail card of the window on top: a window that shows one makes it the active card
// (hidden until asked); none while no such window is open.
class IProductDetailCard {
public:
    virtual ~IProductDetailCard() = default;
    virtual void ShowCustomTooltip(const std::string& productId, platform::Vector2 offset,
                                   platform::SceneObject* sender) = 0;
    virtual void HideTooltip() = 0;

    static IProductDetailCard* Instance();
    static void SetInstance(IProductDetailCard* card);
    // Clears the active card only when it is this one.
    static void ClearInstance(const IProductDetailCard* card);
};

// The look of any reward action: the task layer's actions describe themselves; a bare grant
// shows its product (or, without one, its sub-icon) with the amount as "xN".
RewardCellLook LookOf(const server::IVisualizableAction& action);

// One reward cell. Its layout follows the action: a frozen animal's card with its ice, a
// resource on a neutral card while it drops in, or the product card with the baby, level, shine
// and DNA marks; the banner carries the sub-icon. A cell without an action hides itself.
class ActionViewModel : public ViewModelBehavior, public server::IActionViewModel {
public:
    static constexpr const char* DropTrigger = "drop";
    static constexpr const char* NeutralCard = "content_bg_noshadow";

    void Action(std::shared_ptr<server::IVisualizableAction> action) override;
    const std::shared_ptr<server::IVisualizableAction>& Action() const { return _action; }
    void DropEffect(bool on) override { DropEffectOn = on; }
    bool DropEffect() const { return DropEffectOn; }
    // The drop: the animator's "drop" trigger; the resource layout's icon and amount come back to
    // full size and the particles play (this client's animator plays no clip of its own).
    void PlayAnimation() override;
    void PlayParticles();
    void Refresh();
    const RewardCellLook& Look() const { return _look; }
    const std::string& ParticleMaterial() const { return _particleMaterial; }
    // The spinner over a product card whose sprite has not loaded yet; null while none waits.
    SpriteLoadIndicator* LoadingIndicator() const;

    // Show the cell as a falling resource (icon on a neutral card, particles).
    bool DropEffectOn = false;
    // Always show the amount text at full size.
    bool ForceText = false;
    // Show the amount background.
    bool ShowAmount = true;

    // Required: the icon, the card image and the amount text; the rest may be missing.
    platform::Image* _actionIcon = nullptr;
    platform::Image* _actionBanner = nullptr;
    platform::Image* _actionCardImage = nullptr;
    platform::Image* _amountBackground = nullptr;
    platform::Image* _dnaIcon = nullptr;
    platform::Image* _babyImage = nullptr;
    platform::Image* _levelImage = nullptr;
    platform::Image* _shinyLevelImage = nullptr;
    platform::Image* _frozenCardImage = nullptr; // shown and hidden with its parent
    platform::Image* _ice = nullptr;
    platform::TextLabel* _actionAmount = nullptr;
    platform::TextLabel* _levelText = nullptr;
    platform::TextLabel* _shinyLevelText = nullptr;
    platform::Animator* _animator = nullptr;
    platform::ParticleSystem* _particles = nullptr;

    template <class V> void Visit(V& v) {
        v("DropEffect", DropEffectOn);
        v("ForceText", ForceText);
        v("ShowAmount", ShowAmount);
        v("_actionIcon", _actionIcon);
        v("_actionBanner", _actionBanner);
        v("_actionCardImage", _actionCardImage);
        v("_amountBackground", _amountBackground);
        v("_dnaIcon", _dnaIcon);
        v("_babyImage", _babyImage);
        v("_levelImage", _levelImage);
        v("_shinyLevelImage", _shinyLevelImage);
        v("_frozenCardImage", _frozenCardImage);
        v("_ice", _ice);
        v("_actionAmount", _actionAmount);
        v("_levelText", _levelText);
        v("_shinyLevelText", _shinyLevelText);
        v("_animator", _animator);
        v("_particles", _particles);
    }

protected:
    void OnAwake() override;

private:
    void ShowAsFrozen();
    void ShowAsResource();
    void ShowAsProduct();
    bool CardSpriteLoaded() const;
    void AddLoadingIndicator();
    void RemoveLoadingIndicator();
    void HideAnimalMarks();
    static platform::Routine ResizeAmountBackground(platform::SceneRef<platform::Image> background,
                                                    platform::SceneRef<platform::SceneObject> cell);

    std::shared_ptr<server::IVisualizableAction> _action;
    RewardCellLook _look;
    std::string _particleMaterial;
};

class ActionToolTipBubble;

// The tool tip of a reward cell: a product reward opens the window's product card beside it,
// anything else the action bubble with the action's name and amount as heading.
class ActionToolTip : public ToolTip {
public:
    static constexpr float ProductCardOffsetX = -900.0f;

    void SetData(std::shared_ptr<server::IVisualizableAction> action);
    const std::shared_ptr<server::IVisualizableAction>& Data() const { return _action; }
    void ShowTip() override;
    void EndTip() override;
    void RefreshText() override {}

protected:
    bool ShowsWithoutKeys() const override { return true; }

private:
    bool IsProductReward() const;
    std::shared_ptr<server::IVisualizableAction> _action;
};

// The bubble of the action tool tips, with a reward cell of its own; one in the layout.
class ActionToolTipBubble : public ToolTipBubble {
public:
    ActionViewModel* ActionVM = nullptr;

    static ActionToolTipBubble* Instance(const platform::SceneGraph& graph);
    void ShowActionInfos(const std::string& toolTipText, std::shared_ptr<server::IVisualizableAction> action,
                         platform::Vector2 offset, platform::SceneObject* sender);
    bool SharedBubble() const override { return false; }

    template <class V> void Visit(V& v) {
        ToolTipBubble::Visit(v);
        v("ActionVM", ActionVM);
    }
};

} // namespace mirelon::ui
