/*
 * Shows an icon above an animal for a fixed time and then destroys its own object. Playing the
 * effect sets the canvas, places the icon and starts a countdown, which the frame update runs down
 * while the icon follows the animal. The registration functions supply the component and two
 * templates, whose Icon child is the image the component switches on and off.
 */
#include "features/enclosures/AnimalNeedEffectComponent.h"

#include "platform/core/Log.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Layers.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TemplateFields.h"
#include "platform/ui/Graphics.h"
#include "ui/widgets/Icons.h"
#include "world/entities/GameEntity.h"
#include "world/seams/IGameEntityView.h"

#include <exception>
#include <string>
#include <string_view>

namespace mirelon::features {

void AnimalNeedEffectComponent::OnAwake() {
    MoveToGameObject::OnAwake();
    // Hidden until PlayEffect has placed it, so it does not flash up at a wrong spot.
    if (platform::Image* image = IconImage()) {
        image->Owner().SetActive(false);
    }
}

platform::Image* AnimalNeedEffectComponent::IconImage() const {
    // The true argument matters: the icon's object may be inactive and must still be found to be
    // shown again.
    return Owner().GetComponentInChildren<platform::Image>(true);
}

platform::Vector3 AnimalNeedEffectComponent::GetWorldPosition() const {
    try {
        const std::shared_ptr<world::GameEntity> animal = _animal.lock();
        world::IGameEntityView* view = animal != nullptr ? animal->EntityComponent() : nullptr;
        world::IFocusTransformProvider* focus = view != nullptr ? view->FocusTransformProvider() : nullptr;
        if (focus != nullptr) {
            if (const std::optional<platform::Vector3> point = focus->FocusTransform()) {
                return *point;
            }
        }
    } catch (const std::exception&) {
        platform::EngineLog::Warning("EntiyComponent missing in for Animal!");
    }
    return {};
}

void AnimalNeedEffectComponent::ShowImageWhileVisible() {
    if (platform::Image* image = IconImage(); image != nullptr && image->Owner().ActiveSelf() != Visible()) {
        image->Owner().SetActive(Visible());
    }
}

// Canvas and position come first, so that visibility is judged at the new place. Playing again
// restarts the full three seconds.
void AnimalNeedEffectComponent::PlayEffect(platform::RectTransform* canvas) {
    RootCanvasRectTransform(canvas);
    UpdatePosition(true);
    ShowImageWhileVisible();
    _remaining = Seconds;
}

void AnimalNeedEffectComponent::OnUpdate(float dt) {
    UpdatePosition();
    ShowImageWhileVisible();
    // Negative means that no countdown runs, so an effect not yet played is kept. Going back to -1
    // below stops a later update from destroying the object twice.
    if (_remaining < 0.0f) {
        return;
    }
    _remaining -= dt;
    if (_remaining <= 0.0f) {
        _remaining = -1.0f;
        Owner().Graph().Destroy(Owner());
    }
}

void RegisterAnimalNeedEffectViews(platform::ComponentRegistry& registry) {
    platform::RegisterComponent<AnimalNeedEffectComponent>(registry, "AnimalNeedEffectComponent");
}

void RegisterAnimalNeedEffectTemplates(platform::SceneGraph& graph) {
    const auto add = [&graph](const char* name, std::string_view icon) {
        // The lambda keeps a string_view, so the icon text must outlive the registered template.
        graph.RegisterTemplate(std::string("Prefabs/Effects/") + name, [icon](platform::SceneObject& root) {
            root.SetLayer(platform::LayerMask::NameToLayer("UI"));
            root.AddComponent<platform::RectTransform>().SetSizeDelta({48, 48});
            platform::SceneObject& image = root.Graph().CreateObject("Icon", &root);
            image.AddComponent<platform::RectTransform>();
            image.AddComponent<platform::Image>().SetSprite(std::string(icon));
            // Added last, when the Icon child it looks for already exists.
            root.AddComponent<AnimalNeedEffectComponent>().PixelOffsetY = 60;
        });
    };
    add("AnimalEatEffect", ui::Icons::Food);
    add("AnimalPlayEffect", ui::Icons::Play);
}

} // namespace mirelon::features
