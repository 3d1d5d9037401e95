/*
 * Holds an entity's render data and positions its borrowed visual. The prefab name and the allowed
 * states sit behind shared pointers to const data: setters swap the pointer, and getters return a
 * static empty value while it is null. SetState accepts only what the allowed list contains, so
 * that list has to be filled first.
 */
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

namespace {

// From a cell's corner to its centre in world space.
constexpr Vector3 kGridOffset{0.5f, 0.0f, 0.5f};

} // namespace

MeshRenderModule::MeshRenderModule(kernel::IMessageBus& messageBus) : _messageBus(messageBus) {}

MeshRenderModule::~MeshRenderModule() {
    // The visual is borrowed, so it is told of the destruction here and not deleted.
    if (_prefabInstance != nullptr) {
        _prefabInstance->RenderModuleDestroyed();
    }
}

const std::string& MeshRenderModule::PrefabName() const {
    static const std::string none;
    return _prefabName ? *_prefabName : none;
}

void MeshRenderModule::SetPrefabName(std::string prefabName) {
    _prefabName = std::make_shared<const std::string>(std::move(prefabName));
}

void MeshRenderModule::SetSharedPrefabName(std::shared_ptr<const std::string> prefabName) {
    _prefabName = std::move(prefabName);
}

const MeshRenderModule::RenderStateList& MeshRenderModule::RenderStates() const {
    static const RenderStateList none;
    return _renderStates ? *_renderStates : none;
}

void MeshRenderModule::AddRenderState(std::optional<std::string> renderState) {
    // The first append copies the current list, or the empty one, so other holders of a shared
    // list never see the addition. Later appends reuse that copy until SetSharedRenderStates
    // clears the flag.
    if (!_ownsRenderStates) {
        _renderStates = std::make_shared<RenderStateList>(RenderStates());
        _ownsRenderStates = true;
    }
    // Made above as a non-const list that no one else holds.
    const_cast<RenderStateList&>(*_renderStates).push_back(std::move(renderState));
}

void MeshRenderModule::SetSharedRenderStates(std::shared_ptr<const RenderStateList> states) {
    _renderStates = std::move(states);
    _ownsRenderStates = false;
}

void MeshRenderModule::SetState(std::optional<std::string> state) {
    const RenderStateList& allowed = RenderStates();
    // No state (nullopt) is compared like any other value, so it passes only if the list contains
    // it.
    if (std::find(allowed.begin(), allowed.end(), state) == allowed.end()) {
        std::string line = "RenderState \"" + state.value_or("null") + "\" for Entity \"" + PrefabName() +
                           "\" not found. Available states:\n";
        for (std::size_t i = 0; i < allowed.size(); ++i) {
            if (i > 0) {
                line += ", ";
            }
            line += allowed[i].value_or("null");
        }
        platform::EngineLog::Error(line);
        return;
    }
    // With no current state, setting nullopt does not count as a repeat and is announced.
    if (_currentState.has_value() && _currentState == state) {
        return;
    }
    // Stored before publishing, so a handler reading State() gets the new value.
    _currentState = std::move(state);
    // The lock gives null when no shared_ptr holds the owner; the message then carries no entity.
    GameEntityPtr entity = _owner != nullptr ? _owner->weak_from_this().lock() : nullptr;
    _messageBus.Publish(EntityStateChangedMessage(_sender, std::move(entity)));
}

void MeshRenderModule::Refresh() {
    if (_owner == nullptr || _owner->Spatial() == nullptr || _prefabInstance == nullptr) {
        return;
    }
    const Vector3 corner =
        WorldCoordinates::CellCorner(_owner->Spatial()->OccupiedCells().GetBottomLeftCell());
    // A corner at (3, 0, 7) gives the target (3.5, 0, 7.5).
    const Vector3 target{corner.x + kGridOffset.x, corner.y + kGridOffset.y, corner.z + kGridOffset.z};
    if (!(_prefabInstance->Position() == target)) {
        _prefabInstance->SetPosition(target);
    }
}

} // namespace mirelon::world
