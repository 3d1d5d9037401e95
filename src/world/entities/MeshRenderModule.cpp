#include "world/entities/MeshRenderModule.h"

#include "kernel/services/IMessageBus.h"
#include "platform/core/Log.h"
#include "world/entities/EntityMessages.h"
#include "world/entities/GameEntity.h"
#include "world/entities/ISpatialModule.h"
#include "world/entities/WorldCoordinates.h"
#include "world/seams/ISceneVisual.h"

#include <algorithm>

namespace mirelon::world {

MeshRenderModule::MeshRenderModule(kernel::IMessageBus& messageBus) : _messageBus(messageBus) {}

void MeshRenderModule::AddRenderState(std::optional<std::string> renderState) {
    _renderStates.push_back(std::move(renderState));
}

void MeshRenderModule::SetState(std::optional<std::string> state) {
    if (std::find(_renderStates.begin(), _renderStates.end(), state) == _renderStates.end()) {
        std::string line = "RenderState \"" + state.value_or("null") + "\" for Entity \"" + _prefabName +
                           "\" not found. Available states:\n";
        for (std::size_t i = 0; i < _renderStates.size(); ++i) {
            if (i > 0) {
                line += ", ";
            }
            line += _renderStates[i].value_or("null");
        }
        platform::EngineLog::Error(line);
        return;
    }
    if (_currentState.has_value() && _currentState == state) {
        return;
    }
    _currentState = std::move(state);
    GameEntityPtr entity = _owner != nullptr ? _owner->weak_from_this().lock() : nullptr;
    _messageBus.Publish(EntityStateChangedMessage(_sender, std::move(entity)));
}

void MeshRenderModule::Refresh() {
    if (_owner == nullptr || _owner->Spatial() == nullptr || _prefabInstance == nullptr) {
        return;
    }
    const Vector3 corner =
        WorldCoordinates::CellCorner(_owner->Spatial()->OccupiedCells().GetBottomLeftCell());
    const Vector3 target{corner.x + _gridOffset.x, corner.y + _gridOffset.y, corner.z + _gridOffset.z};
    if (!(_prefabInstance->Position() == target)) {
        _prefabInstance->SetPosition(target);
    }
}

} // namespace mirelon::world
