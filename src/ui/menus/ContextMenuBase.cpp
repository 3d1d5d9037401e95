#include "ui/menus/ContextMenuBase.h"

#include "input/modes/CameraMessages.h"
#include "input/modes/IInputMode.h"
#include "input/modes/InputManager.h"
#include "input/placement/PlacementZoom.h"
#include "kernel/seams/IInputManager.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/ServiceLocator.h"
#include "platform/core/Log.h"
#include "platform/loop/Routine.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "server/seams/ISettingsManager.h"
#include "ui/binding/RootRoutines.h"
#include "ui/menus/ContextMenuManager.h"
#include "world/entities/GameEntity.h"
#include "world/entities/ISpatialModule.h"
#include "world/factories/GameObjectDefinition.h"
#include "world/factories/placement/PlacementMessages.h"
#include "world/factories/placement/PlacementRoles.h"
#include "world/seams/IGameEntityView.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace mirelon::ui {
namespace {

constexpr float RevertZoomValue = 0.7f;

// Runs on the application root after the menu is gone: a move or pet mode that the menu started
// keeps the zoom it needs, anything else gets the zoom from before the menu back. It does not keep
// the entity alive: a removed one needs no zoom back.
platform::Routine RevertZoom(std::weak_ptr<world::GameEntity> owner, bool zoomEnabled,
                             kernel::IMessageBus* bus, kernel::IServiceLocator* locator) {
    co_await platform::EndOfFrame();
    const world::GameEntityPtr entity = owner.lock();
    if (entity == nullptr || bus == nullptr || !entity->HasModule<world::IAnimalDataProvider>()) {
        co_return;
    }
    if (auto* input = locator != nullptr ? locator->GetService<kernel::IInputManager>() : nullptr) {
        kernel::IInputMode* mode = input->GetCurrentInputMode();
        if (dynamic_cast<IPetInputMode*>(mode) != nullptr ||
            dynamic_cast<input::IMoveEntityInputMode*>(mode) != nullptr) {
            co_return;
        }
    }
    if (zoomEnabled) {
        const auto sender = std::make_shared<const int>(0);
        bus->Publish(
            input::ZoomCameraMessage(sender, input::ZoomType::REVERT, RevertZoomValue, true, {}, true));
    }
}

} // namespace

kernel::IServiceLocator* ContextMenuBase::Locator() const {
    return kernel::ServiceLocator::Instance();
}

float ContextMenuBase::CameraZoom() const {
    const auto* camera = Service<IContextMenuCamera>();
    if (camera == nullptr) {
        return 1.0f;
    }
    return camera->Tweening() ? camera->TargetZoom() : camera->Zoom();
}

void ContextMenuBase::Init() {
    PixelOffsetX = 0;
    PixelOffsetY = 0;
    _bus = Service<kernel::IMessageBus>();
    _providers.clear();
    if (_entity != nullptr) {
        _providers = _entity->GetModules<IContextMenuProvider>().ToVector();
    }
    if (!_moveWithEntity) {
        _cachedPosition = ForceWorldPosCalculation();
    }
    FocusOwner(true);

    if (_entity == nullptr || !_entity->HasModule<world::IAnimalDataProvider>()) {
        return;
    }
    const int strength = input::AutoZoomStrength(Service<server::ISettingsManager>());
    _zoomEnabled = strength != 0;
    const auto* definition = _entity->GetModule<world::GameObjectDefinition>();
    if (_zoomEnabled && definition != nullptr && _bus != nullptr) {
        _bus->Publish(input::ZoomCameraMessage(_menuSender, input::ZoomType::FIXEDVALUE,
                                               static_cast<float>(strength) / 3.0f * definition->ZoomFactor,
                                               true, {}, true));
    }
}

void ContextMenuBase::FocusOwner(bool /*tween*/) {
    if (_entity == nullptr || _bus == nullptr) {
        return;
    }
    std::optional<platform::Vector3> target;
    if (auto* view = _entity->EntityComponent()) {
        if (auto* focus = view->FocusTransformProvider()) {
            target = focus->FocusTransform();
        }
    }
    if (!target) {
        const world::ISpatialModule* spatial = _entity->Spatial();
        if (spatial == nullptr) {
            return;
        }
        const world::Rectangle2D bounds = spatial->LocalCells().Bounds();
        target = platform::Vector3{spatial->X() + static_cast<float>(bounds.Width) * 0.5f - 1.0f, 0.0f,
                                   spatial->Y() + static_cast<float>(bounds.Height) * 0.5f + 2.0f};
    }
    _bus->Publish(world::FocusTransformMessage(_menuSender, *target, 2.0f, false, true, false));
}

void ContextMenuBase::DeInit() {
    StartRootRoutine(Owner().Graph(), RevertZoom(_entity, _zoomEnabled, _bus, Locator()));
}

void ContextMenuBase::HideAndDestroy() {
    if (_tokens) {
        _tokens->clear();
    }
    DeInit();
    // The menu may outlive its entity's services (the client's end), so it lets go of it here.
    _entity = nullptr;
    Owner().Graph().Destroy(Owner());
}

void ContextMenuBase::Close() {
    if (Manager != nullptr) {
        Manager->Hide(std::nullopt);
    }
}

platform::Vector3 ContextMenuBase::GetWorldPosition() const {
    if (_entity == nullptr) {
        return {};
    }
    if (!_worldPos) {
        const world::ISpatialModule* spatial = _entity->Spatial();
        // A figure walks away from where its body was met: the cell under the pointer lies behind its
        // body, or where it was when its tap target was last placed. Its menu stands over its own
        // cell, where the camera turns to; a placed object's is where the player tapped its footprint.
        world::IGameEntityView* view = _entity->EntityComponent();
        const bool walks = view != nullptr && view->Actor() != nullptr;
        std::optional<world::Cell> cell;
        if (!walks || spatial == nullptr) {
            auto* input = dynamic_cast<input::InputManager*>(Service<kernel::IInputManager>());
            cell = input != nullptr && input->PointerCell ? input->PointerCell() : std::nullopt;
        }
        _worldPos = cell.value_or(spatial != nullptr ? spatial->GetCell() : world::Cell());
    }
    return {static_cast<float>(_worldPos->X()), 0.0f, static_cast<float>(_worldPos->Y())};
}

platform::Vector2 ContextMenuBase::GetScreenSpaceOffset() const {
    // Init clears both pixel offsets, so the quadrant never moves a context menu.
    const float zoom = CameraZoom();
    return {-static_cast<float>(PixelOffsetX) * zoom, -static_cast<float>(PixelOffsetY) * zoom};
}

platform::Vector3 ContextMenuBase::ForceWorldPosCalculation() {
    const world::ISpatialModule* spatial = _entity != nullptr ? _entity->Spatial() : nullptr;
    if (spatial == nullptr) {
        _cachedPosition = {};
        return _cachedPosition;
    }
    double sumX = 0.0;
    double sumZ = 0.0;
    std::size_t count = 0;
    for (const world::Cell& cell : spatial->OccupiedCells()) {
        sumX += cell.X() + 0.5;
        sumZ += cell.Y() + 0.5;
        ++count;
    }
    if (count == 0) {
        const world::Cell anchor = spatial->GetCell();
        sumX = anchor.X() + 0.5;
        sumZ = anchor.Y() + 0.5;
        count = 1;
    }
    _cachedPosition = {static_cast<float>(sumX / static_cast<double>(count)), 0.0f,
                       static_cast<float>(sumZ / static_cast<double>(count))};
    return _cachedPosition;
}

} // namespace mirelon::ui
