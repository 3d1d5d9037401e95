#pragma once

#include "kernel/messages/MessageSender.h"
#include "world/entities/IRenderModule.h"
#include "world/grid/Vector3.h"

#include <memory>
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
//
// The prefab name and the allowed states are the same for every entity of a template, so a
// factory may hand one shared copy to all of them; a shared state list is copied before this
// module appends to it.
class MeshRenderModule : public IRenderModule {
public:
    using RenderStateList = std::vector<std::optional<std::string>>;

    explicit MeshRenderModule(kernel::IMessageBus& messageBus);
    ~MeshRenderModule() override;

    GameEntity* Owner() const override { return _owner; }
    void SetOwner(GameEntity* owner) override { _owner = owner; }
    const std::string& PrefabName() const override;
    void SetPrefabName(std::string prefabName) override;
    void SetSharedPrefabName(std::shared_ptr<const std::string> prefabName);
    const std::string& Layer() const override { return _layer; }
    void SetLayer(std::string layer) override { _layer = std::move(layer); }

    // The visual built for the entity; borrowed, set by the presentation side.
    ISceneVisual* PrefabInstance() const { return _prefabInstance; }
    void SetPrefabInstance(ISceneVisual* visual) { _prefabInstance = visual; }

    // Appended as given; repeats and none are kept.
    void AddRenderState(std::optional<std::string> renderState);
    // Replaces the allowed states with a list that other modules may share.
    void SetSharedRenderStates(std::shared_ptr<const RenderStateList> states);
    const RenderStateList& RenderStates() const;

    const std::optional<std::string>& State() const override { return _currentState; }
    // A state outside the allowed list is logged and ignored; the same state again changes
    // nothing; otherwise it is stored and announced.
    void SetState(std::optional<std::string> state) override;

    // Moves the visual onto the centre of the footprint's bottom-left cell; writes the position
    // only when it differs.
    void Refresh();

private:
    GameEntity* _owner = nullptr;
    std::shared_ptr<const std::string> _prefabName;
    std::string _layer;
    ISceneVisual* _prefabInstance = nullptr;
    std::optional<std::string> _currentState;
    std::shared_ptr<const RenderStateList> _renderStates;
    // False while _renderStates may be shared with other modules.
    bool _ownsRenderStates = false;
    kernel::IMessageBus& _messageBus;
    kernel::MessageSender _sender{this};
};

} // namespace mirelon::world
