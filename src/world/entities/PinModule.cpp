#include "world/entities/PinModule.h"

#include "kernel/services/IMessageBus.h"
#include "platform/core/Log.h"
#include "world/entities/GameEntity.h"
#include "world/entities/ISpatialModule.h"
#include "world/entities/WorldCoordinates.h"
#include "world/seams/IAgentModule.h"
#include "world/seams/IEnclosureObjectNeedModule.h"
#include "world/seams/IGameEntityView.h"
#include "world/seams/IParkInstanceView.h"
#include "world/seams/IPinUIRenderManager.h"
#include "world/seams/PinConfig.h"
#include "world/seams/PinMessages.h"

#include <algorithm>
#include <exception>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::world {

namespace {
// Pins hang this high above the ground when their anchor comes from the grid.
constexpr float PinHeight = 2.0f;
} // namespace

PinModule::PinModule(kernel::IMessageBus& messageBus, IParkInstanceView& instanceManager,
                     IPinUIRenderManager& pinManager)
    : _messageBus(messageBus), _instanceManager(instanceManager), _pinManager(pinManager) {}

PinModule::~PinModule() {
    // The manager holds this provider; it must learn that it is gone even without a disposal.
    try {
        AnnounceRemoval();
    } catch (const std::exception& e) {
        platform::EngineLog::Write(platform::LogType::Exception, std::string("PinModule: ") + e.what());
    } catch (...) {
        platform::EngineLog::Write(platform::LogType::Exception, "PinModule: unknown error on removal");
    }
}

void PinModule::AnnounceRemoval() {
    if (_removalAnnounced) {
        return;
    }
    _removalAnnounced = true;
    _messageBus.Publish(PinProviderRemovedMessage(_sender, this));
}

void PinModule::Dispose() {
    AnnounceRemoval();
}

void PinModule::SetOwner(GameEntity* owner) {
    _owner = owner;
    if (owner == nullptr) {
        HideAllPins();
    }
}

void PinModule::ShowPin(PinConfig& config) {
    if (!_instanceManager.IsOwn() && !config.ShowInForeignPark) {
        HidePin(config);
        return;
    }
    config.PinProvider = this;
    auto pin = std::find_if(_handedOut.begin(), _handedOut.end(),
                            [&](const HandedOutPin& handed) { return handed.config == &config; });
    if (pin == _handedOut.end()) {
        _handedOut.push_back(
            {&config, config.BaseType, config.Depth, config.PinType, config.IconName, std::nullopt});
        pin = std::prev(_handedOut.end());
    } else if (pin->baseType != config.BaseType || pin->depth != config.Depth ||
               pin->pinType != config.PinType || pin->iconName != config.IconName) {
        *pin = {&config, config.BaseType, config.Depth, config.PinType, config.IconName, std::nullopt};
    }
    // The game tick re-shows every pin that should stand. Once the manager has answered this pin,
    // its answer holds until something leaves the manager's shown set: a pin found there still
    // stands, and one the manager kept out (a pin of smaller depth of this provider stands) is
    // still kept out, since only a removal can make room. Either way a re-show changes nothing and
    // costs no look-up.
    const std::optional<std::uint64_t> revision = _pinManager.ShownRevision();
    if (revision && pin->settledAt == revision) {
        return;
    }
    if (!_pinManager.IsPinVisible(config)) {
        _pinManager.ShowPin(config);
    }
    pin->settledAt = revision;
}

void PinModule::HidePin(PinConfig& config) {
    config.PinProvider = this;
    // Only this module shows pins under its name, so a pin like none it handed out cannot be on
    // screen: the game tick's many hides of pins never shown then cost no look-up in the manager.
    // The config itself is looked for first, so that its own hide compares no kind texts.
    const bool handedOut = std::any_of(_handedOut.begin(), _handedOut.end(),
                                       [&](const HandedOutPin& pin) { return pin.config == &config; }) ||
                           std::any_of(_handedOut.begin(), _handedOut.end(), [&](const HandedOutPin& pin) {
                               return pin.baseType == config.BaseType && pin.pinType == config.PinType &&
                                      pin.iconName == config.IconName;
                           });
    if (!handedOut) {
        return;
    }
    std::erase_if(_handedOut, [&](const HandedOutPin& pin) { return pin.config == &config; });
    if (_pinManager.IsPinVisible(config)) {
        _pinManager.HidePin(config);
    }
}

void PinModule::HideAllPins() {
    _messageBus.Publish(HideAllPinsMessage(_sender, this));
}

void PinModule::RefreshPinPosition() {
    if (_instanceManager.IsOwn() && _owner != nullptr) {
        _pinManager.RefreshPinComponent(*_owner);
    }
}

void PinModule::PinClicked(PinConfig& config) {
    if (_owner == nullptr) {
        return;
    }
    // A handler may remove the entity (a collected waste item): its last owner can go while the
    // click runs, so the entity, its modules and this pin stay alive until the click is done.
    const std::shared_ptr<GameEntity> keepAlive = _owner->weak_from_this().lock();
    // A handler may also dispose the entity, which lets go of every module, this one included:
    // they are held as well, and once the entity is disposed (the owner gone) no one else is told.
    const GameEntity::ModuleList modules = _owner->Modules();
    std::vector<IPinActionHandler*> handlers = _owner->GetModules<IPinActionHandler>().ToVector();
    // A visitor's wish bubble is its behaviour's pin.
    if (const auto* agent = _owner->GetModule<IAgentModule>()) {
        for (IAgentBehaviour* behaviour : agent->Behaviours()) {
            if (auto* visitor = dynamic_cast<IParkVisitorBehaviour*>(behaviour)) {
                handlers.push_back(visitor);
                break;
            }
        }
    }
    for (IPinActionHandler* handler : handlers) {
        if (_owner == nullptr) {
            return;
        }
        handler->CommitPinAction(config);
    }
    if (_owner != nullptr && config.RemoveOnClick) {
        HidePin(config);
    }
}

Vector3 PinModule::GetPinPosition(float offsetX) {
    if (_owner == nullptr) {
        return {};
    }
    IGameEntityView* view = _owner->EntityComponent();
    const ISpatialModule* spatial = _owner->Spatial();
    if (_spatialChanged && spatial != nullptr) {
        if (view != nullptr) {
            if (IFocusTransformProvider* focus = view->FocusTransformProvider()) {
                if (const auto anchor = focus->PinTransform()) {
                    return *anchor;
                }
            }
        }
        const CellSet& cells = spatial->OccupiedCells();
        if (cells.Count() >= 2) {
            double sumX = 0.0;
            double sumY = 0.0;
            for (const Cell& cell : cells) {
                sumX += cell.X();
                sumY += cell.Y();
            }
            const auto meanX = static_cast<float>(sumX / cells.Count());
            const auto meanY = static_cast<float>(sumY / cells.Count());
            _defaultPosition = WorldCoordinates::GridPoint(meanX + offsetX + 0.5f, meanY + 0.5f, PinHeight);
        } else {
            _defaultPosition = WorldCoordinates::CellCentre(spatial->GetCell(), PinHeight);
        }
        _spatialChanged = false;
    } else if (view != nullptr) {
        if (const IActorController* actor = view->Actor()) {
            const Vector3 position = actor->GetPosition();
            _defaultPosition = Vector3{position.x, PinHeight, position.z};
        }
    }
    return _defaultPosition;
}

void PinModule::OnSpatialChanged() {
    _spatialChanged = true;
    if (_owner == nullptr || _owner->CurrentState() == GameEntityState::Placing) {
        return;
    }
    if (auto* needModule = _owner->GetModule<IEnclosureObjectNeedModule>()) {
        needModule->UpdatePins();
    }
}

void PinModule::OnSpatialMoved(Cell, Cell, std::span<const Cell>) {
    OnSpatialChanged();
}
void PinModule::OnSpatialFlipped(std::span<const Cell>) {
    OnSpatialChanged();
}
void PinModule::OnDeformed(std::span<const Cell>) {
    OnSpatialChanged();
}
void PinModule::OnSpatialRotated(float, float, std::int32_t) {
    OnSpatialChanged();
}

} // namespace mirelon::world
