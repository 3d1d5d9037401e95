#pragma once

#include "kernel/messages/MessageBase.h"
#include "world/entities/IRenderModule.h"
#include "world/grid/Vector3.h"

#include <optional>
#include <string>
#include <vector>

namespace mirelon::kernel {
class IMessageBus;
}

namespace mirelon::world {

class ISceneVisual;

// The renderer of every entity: its visual template, render layer, the render states its visual
// supports and the current one. A state change is announced with EntityStateChangedMessage.
class MeshRenderModule : public IRenderModule {
public:
    explicit MeshRenderModule(kernel::IMessageBus& messageBus);

    GameEntity* Owner() const override { return _owner; }
    void SetOwner(GameEntity* owner) override { _owner = owner; }
    const std::string& PrefabName() const override { return _prefabName; }
    void SetPrefabName(std::string prefabName) override { _prefabName = std::move(prefabName); }
    const std::string& Layer() const override { return _layer; }
    void SetLayer(std::string layer) override { _layer = std::move(layer); }

    // The visual built for the entity; borrowed, set by the presentation side.
    ISceneVisual* PrefabInstance() const { return _prefabInstance; }
    void SetPrefabInstance(ISceneVisual* visual) { _prefabInstance = visual; }

    // Appended as given; repeats and none are kept.
    void AddRenderState(std::optional<std::string> renderState);
    const std::vector<std::optional<std::string>>& RenderStates() const { return _renderStates; }

    const std::optional<std::string>& State() const override { return _currentState; }
    // A state outside the allowed list is logged and ignored; the same state again changes
    // nothing; otherwise it is stored and announced.
    void SetState(std::optional<std::string> state) override;

    // Moves the visual onto the centre of the footprint's bottom-left cell; writes the position
    // only when it differs.
    void Refresh();

private:
    GameEntity* _owner = nullptr;
    std::string _prefabName;
    std::string _layer;
    ISceneVisual* _prefabInstance = nullptr;
    std::optional<std::string> _currentState;
    std::vector<std::optional<std::string>> _renderStates;
    // From a cell's corner to its centre in world space.
    Vector3 _gridOffset{0.5f, 0.0f, 0.5f};
    kernel::IMessageBus& _messageBus;
    kernel::MessageSender _sender{this};
};

} // namespace mirelon::world
