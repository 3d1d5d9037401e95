#pragma once

#include "kernel/messages/MessageSender.h"
#include "kernel/services/MessageSubscriptionToken.h"
#include "platform/scene/SceneRef.h"
#include "ui/binding/ViewModelBehavior.h"
#include "world/entities/IEntityManager.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::input {
class IContextMenuProvider;
class MoveEntityInputMode;
} // namespace mirelon::input

namespace mirelon::platform {
class SceneObject;
}

namespace mirelon::ui {

class ContextMenuBase;

// The park UI's one context menu at a time: opens the menu template a provider names for an
// entity, replaces it for another entity, and closes it on request or when a popup opens.
class ContextMenuManager : public ViewModelBehavior {
public:
    void Show(const world::GameEntityPtr& entity, input::IContextMenuProvider* provider);
    // None closes any open menu; a class name closes it only when it is the open menu's class.
    void Hide(const std::optional<std::string>& type);

    // Starts a move mode on the switchboard and keeps it alive past the menu that asked for it
    // (the switchboard only borrows its modes); the next move mode replaces it. Returns the mode
    // kept, or null when there is no switchboard to run it.
    input::MoveEntityInputMode* StartMoveMode(std::unique_ptr<input::MoveEntityInputMode> mode);
    // Frees the kept move mode while the services it tells of its end still run (the client's
    // end: the interface outlives them).
    void ReleaseMoveMode();

    ContextMenuManager();
    ~ContextMenuManager() override;
    ContextMenuBase* CurrentMenu() const;
    const world::GameEntityPtr& CurrentEntity() const { return _entity; }

    platform::SceneObject* RootTransform = nullptr;
    // Names of the stored menu templates; a provider picks one by name.
    std::vector<std::string> ContextMenuPrefabs;

    template <class V> void Visit(V& v) {
        v("RootTransform", RootTransform);
        v("ContextMenuPrefabs", ContextMenuPrefabs);
    }

protected:
    void OnAwake() override;
    // The open menu stands over its owner's point, placed once the camera has moved this frame.
    void OnLateUpdate(float dt) override;

private:
    world::GameEntityPtr _entity;
    platform::SceneRef<ContextMenuBase> _currentMenu;
    std::vector<kernel::MessageSubscriptionToken> _sceneTokens;
    std::unique_ptr<input::MoveEntityInputMode> _moveMode;
    kernel::MessageSender _sender{this};
};

} // namespace mirelon::ui
