/*
 * A mood change shows a smiley that follows its visitor for a fixed time and then gives its object
 * back. PlayEffect places the smiley, picks its sprite and starts the countdown; OnUpdate keeps
 * the position and visibility current and ends the effect when the time is up. The visitor is held
 * weakly and has to be set before PlayEffect, or the smiley is placed for the origin. The
 * functions at the end register the component and build its template.
 */
#include "features/visitors/MoodSmiley.h"

#include "features/visitors/PopularityPopups.h"
#include "platform/anim/Animator.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Layers.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TemplateFields.h"
#include "platform/ui/Graphics.h"
#include "presentation/effects/EffectComponents.h"
#include "presentation/effects/EffectManager.h"
#include "ui/widgets/Icons.h"
#include "world/entities/GameEntity.h"
#include "world/entities/ISpatialModule.h"

#include <string>

namespace mirelon::features {

void MoodChangedComponent::OnAwake() {
    MoveToGameObject::OnAwake();
    // Hidden at first, so the template's default sprite does not show before PlayEffect has chosen
    // one.
    if (platform::Image* image = SmileyImage()) {
        image->Owner().SetActive(false);
    }
}

platform::Image* MoodChangedComponent::SmileyImage() const {
    // This class switches the image's object off itself, so the lookup has to find it while
    // inactive too.
    return Owner().GetComponentInChildren<platform::Image>(true);
}

platform::Vector3 MoodChangedComponent::GetWorldPosition() const {
    const std::shared_ptr<world::GameEntity> visitor = _visitor.lock();
    const world::ISpatialModule* spatial = visitor != nullptr ? visitor->Spatial() : nullptr;
    if (spatial == nullptr) {
        return {};
    }
    const world::Cell cell = spatial->GetCell();
    // The cell's Y becomes the world's Z: cell (3, 7) gives (3, 2, 7).
    return {static_cast<float>(cell.X()), 2.0f, static_cast<float>(cell.Y())};
}

void MoodChangedComponent::PlayEffect(presentation::Mood mood, platform::RectTransform* canvas) {
    // Canvas and position are set before Visible() is read below, as a reused object may still
    // carry those of its last visitor.
    RootCanvasRectTransform(canvas);
    UpdatePosition(true);
    // Any mood other than HAPPY shows the angry smiley.
    const auto uiMood = mood == presentation::Mood::HAPPY ? ui::Mood::HAPPY : ui::Mood::ANGRY;
    if (platform::Image* image = SmileyImage()) {
        image->SetSprite(std::string(ui::SmileyIcons::GetSmileyName(uiMood)));
        if (image->Owner().ActiveSelf() != Visible()) {
            image->Owner().SetActive(Visible());
        }
    }
    const presentation::EffectManager* manager = presentation::EffectManager::Find(Owner().Graph());
    // Added only if the object does not have the extension yet, so playing the effect again on a
    // pooled object does not stack a second one.
    if (manager != nullptr && manager->CanBePooled(presentation::MoodChangedEffect::EffectName) &&
        Owner().GetComponent<presentation::PartAnimatorPoolingExtension>() == nullptr) {
        auto& pooling = Owner().AddComponent<presentation::PartAnimatorPoolingExtension>();
        pooling.RealParent = &Owner();
        pooling.EffectName = presentation::MoodChangedEffect::EffectName;
    }
    // The animator is optional, and the template below adds none; the countdown ends the effect
    // either way.
    if (auto* animator = Owner().GetComponent<platform::Animator>()) {
        animator->SetTrigger(mood == presentation::Mood::HAPPY ? "happy" : "angry");
    }
    // Playing again during a running effect restarts the full time.
    _remaining = AnimationSeconds;
}

void MoodChangedComponent::OnUpdate(float dt) {
    UpdatePosition();
    if (platform::Image* image = SmileyImage();
        image != nullptr && image->Owner().ActiveSelf() != Visible()) {
        image->Owner().SetActive(Visible());
    }
    // A negative value marks the idle state. Position and visibility above are still updated then.
    if (_remaining < 0.0f) {
        return;
    }
    _remaining -= dt;
    if (_remaining <= 0.0f) {
        // Marked idle before the call, which may pool or destroy the object, so the end is
        // reported once per effect. With steps of 0.5 s the 1.5 s run out on the third update.
        _remaining = -1.0f;
        OnMoodAnimationFinished();
    }
}

void MoodChangedComponent::OnMoodAnimationFinished() {
    auto* pooling = Owner().GetComponent<presentation::PartAnimatorPoolingExtension>();
    if (pooling == nullptr) {
        // The extension may sit on a child instead of on this object.
        pooling = Owner().GetComponentInChildren<presentation::PartAnimatorPoolingExtension>(true);
    }
    if (pooling != nullptr) {
        pooling->OnAnimationFinished();
    } else {
        Owner().Graph().Destroy(Owner());
    }
}

void RegisterVisitorViews(platform::ComponentRegistry& registry) {
    platform::RegisterComponent<MoodChangedComponent>(registry, "MoodChangedComponent");
    RegisterPopularityPopupViews(registry);
}

void RegisterMoodSmileyTemplate(platform::SceneGraph& graph) {
    graph.RegisterTemplate(std::string("Prefabs/Effects/") + presentation::MoodChangedEffect::EffectName,
                           [](platform::SceneObject& root) {
                               root.SetLayer(platform::LayerMask::NameToLayer("UI"));
                               root.AddComponent<platform::RectTransform>().SetSizeDelta({48, 48});
                               platform::SceneObject& image = root.Graph().CreateObject("Smiley", &root);
                               image.AddComponent<platform::RectTransform>();
                               image.AddComponent<platform::Image>().SetSprite("Happy_icn");
                               // Added after the child image, so the component can find the image
                               // to hide as soon as it awakes.
                               root.AddComponent<MoodChangedComponent>().PixelOffsetY = 60;
                           });
}

} // namespace mirelon::features
