#pragma once

#include "input/dragdrop/DragDropTypes.h"
#include "kernel/messages/MessageSender.h"
#include "kernel/services/MessageSubscriptionToken.h"
#include "platform/scene/Component.h"
#include "platform/scene/SceneRef.h"
#include "world/grid/Cell.h"

#include <string>
#include <vector>

namespace mirelon::platform {
class ComponentRegistry;
class SceneGraph;
class SceneObject;
} // namespace mirelon::platform
namespace mirelon::world {
class GameEntity;
}

namespace mirelon::features {

class EnclosureCareModule;
class FootPrintComponent;

// The dirt of one enclosure on the ground, on the enclosure's scene object: it makes the footprints
// the care module asks for, takes them all away when the need is reset, and puts as many on fresh
// cells when the enclosure's shape or contents change (wiped ones come back; the care module's
// counts stay).
class FootPrintsSpawner : public platform::Component {
public:
    static constexpr const char* ClassName = "FootPrintsSpawner";
    static constexpr const char* DefaultTemplate = "FootPrint";

    void OnStart() override;
    void OnDestroy() override;

    // The footprint objects made and not yet taken away, wiped ones included.
    const std::vector<platform::SceneObject*>& SpawnedFootPrints() const { return _spawned; }

    // The template each footprint is copied from.
    std::string FootPrintTemplate = DefaultTemplate;
    template <class V> void Visit(V& v) { v("FootPrintTemplate", FootPrintTemplate); }

private:
    world::GameEntity* Enclosure() const;
    EnclosureCareModule* CareModule() const;
    void Spawn(const std::vector<world::Cell>& cells);
    void Despawn();
    void Respawn();
    void InstantiateFootPrint(world::Cell cell);

    std::vector<platform::SceneObject*> _spawned;
    std::vector<kernel::MessageSubscriptionToken> _subTokens;
};

// One footprint: wiped by dragging the cleaning tool over it while the cleaning panel is shown.
class FootPrintComponent : public platform::Component, public input::IWorldObjectDropHandler {
public:
    static constexpr const char* ClassName = "FootPrintComponent";
    static constexpr const char* DefaultPicture = "footprint_1";

    // Links the footprint to its care module and chooses its picture: the species' footprint of the
    // enclosure's first animal, else the default one at 0.65 of its size.
    void SetEnclosureCareModule(EnclosureCareModule* module);
    // The sprite's name shown.
    const std::string& Icon() const { return _icon; }

    bool MayDrop(platform::PointerEventData& eventData) override;
    // While the cleaning panel is shown: hides the footprint, counts it, plays the wipe.
    void OnDragOver(platform::PointerEventData& eventData) override;

private:
    std::string _icon;
    EnclosureCareModule* _enclosureCareModule = nullptr;
    kernel::MessageSender _sender{this};
};

// The two classes by name, and the footprint template the spawners copy.
void RegisterFootPrintViews(platform::ComponentRegistry& registry);
void RegisterFootPrintTemplate(platform::SceneGraph& graph);

} // namespace mirelon::features
