/*
 * Keeps an enclosure's footprints in the scene and lets the player wipe them. Bus messages about
 * the spawner's own enclosure drive it: spawning instantiates an object per cell and links it to
 * the care module, despawning destroys the objects, and respawning does both with fresh cells. A
 * footprint dragged over hides itself and reports to the care module, but its object stays in the
 * spawner's list until the next despawn. Besides the two component classes, the footprint template
 * has to be registered with the scene graph, since footprints are instantiated from it by name.
 */
#include "features/enclosures/FootPrintsSpawner.h"

#include "features/enclosures/AnimalDataProvider.h"
#include "features/enclosures/EnclosureContainerModule.h"
#include "features/enclosures/EnclosureDataProvider.h"
#include "features/enclosures/EnclosureNeedMessages.h"
#include "features/enclosures/EnclosureNeedModule.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/ServiceLocator.h"
#include "park/records/VOParkObject.h"
#include "park/records/VOParkObjectTemplate.h"
#include "platform/core/Log.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Physics.h"
#include "platform/scene/Quaternion.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TemplateFields.h"
#include "server/seams/EffectMessage.h"
#include "server/seams/ISoundManager.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameEntityComponent.h"
#include "world/factories/placement/PlacementMessages.h"
#include "world/grid/CellExtensions.h"

#include <cmath>
#include <string>

namespace mirelon::features {
namespace {

// Used when the enclosure's type is "water". Other types, and a footprint made without a care
// module, get GroundHeight.
constexpr float WaterHeight = 3.1f;
constexpr float GroundHeight = 0.06f;
constexpr float DefaultPictureScale = 0.65f;
constexpr const char* WipeSound = "magic_source_water_14";
constexpr const char* WipeEffect = "PinClickedParticleEffectUp";

template <class T> T* FromLocator() {
    auto* locator = kernel::ServiceLocator::Instance();
    return locator != nullptr ? locator->GetService<T>() : nullptr;
}

} // namespace

// --- FootPrintsSpawner ---

void FootPrintsSpawner::OnStart() {
    auto* bus = FromLocator<kernel::IMessageBus>();
    if (bus == nullptr) {
        return;
    }
    // The message may concern another enclosure, so each handler compares the entity with its own
    // before acting. Without a bus nothing is subscribed and the spawner stays idle.
    _subTokens.push_back(bus->Subscribe<SpawnFootPrintsMessage>([this](const SpawnFootPrintsMessage& m) {
        if (m.Entity != nullptr && m.Entity.get() == Enclosure()) {
            Spawn(m.FootPrintCells);
        }
    }));
    _subTokens.push_back(bus->Subscribe<DespawnFootPrintsMessage>([this](const DespawnFootPrintsMessage& m) {
        if (m.Entity != nullptr && m.Entity.get() == Enclosure()) {
            Despawn();
        }
    }));
    _subTokens.push_back(
        bus->Subscribe<world::RespawnFootPrintsMessage>([this](const world::RespawnFootPrintsMessage& m) {
            // With no footprints listed there is no dirt to move, so a change to the enclosure
            // does not create any.
            if (m.Enclosure != nullptr && m.Enclosure.get() == Enclosure() && !_spawned.empty()) {
                Respawn();
            }
        }));
}

// The handlers capture this, so their tokens must not outlast the component.
void FootPrintsSpawner::OnDestroy() {
    _subTokens.clear();
}

namespace {

// Where the footprints lie, as park corners the cleaning cursor can aim at.
std::string WhereText(const std::vector<platform::SceneObject*>& footPrints) {
    // Gives text such as " at (12, 7), (14, 9)" from world x and z rounded to the nearest whole
    // number. An empty list gives an empty string, and the log line then ends after the count.
    std::string text;
    for (const platform::SceneObject* footPrint : footPrints) {
        const platform::Vector3 at = footPrint->Position();
        text += (text.empty() ? " at (" : ", (") + std::to_string(static_cast<int>(std::lround(at.x))) +
                ", " + std::to_string(static_cast<int>(std::lround(at.z))) + ")";
    }
    return text;
}

} // namespace

world::GameEntity* FootPrintsSpawner::Enclosure() const {
    const auto* view = Owner().GetComponent<world::GameEntityComponent>();
    return view != nullptr ? view->GetGameEntity() : nullptr;
}

EnclosureCareModule* FootPrintsSpawner::CareModule() const {
    world::GameEntity* enclosure = Enclosure();
    return enclosure != nullptr ? enclosure->GetModule<EnclosureCareModule>() : nullptr;
}

// Adds to _spawned without clearing it, so the logged count covers earlier footprints too unless
// Despawn ran first, as it does in Respawn.
void FootPrintsSpawner::Spawn(const std::vector<world::Cell>& cells) {
    for (const world::Cell& cell : cells) {
        InstantiateFootPrint(cell);
    }
    const EnclosureCareModule* care = CareModule();
    platform::EngineLog::Info(
        "[EnclosureNeeds] enclosure " +
        std::string(care != nullptr ? care->DataProvider().Data().InstanceId.Value().value_or("?") : "?") +
        ": " + std::to_string(_spawned.size()) + " footprints on the ground" + WhereText(_spawned));
}

void FootPrintsSpawner::Despawn() {
    platform::SceneGraph& graph = Owner().Graph();
    // Wiped footprints are merely inactive and still listed, so they are destroyed here along with
    // the visible ones.
    for (platform::SceneObject* footPrint : _spawned) {
        graph.Destroy(*footPrint);
    }
    _spawned.clear();
}

void FootPrintsSpawner::Respawn() {
    const EnclosureCareModule* care = CareModule();
    // Without a care module no new cells can be chosen, so the old footprints stay where they are.
    if (care == nullptr) {
        return;
    }
    // As many as before, wiped ones included, filled from any inner cell as at the start: with
    // fewer on the ground than the cleaning counts towards, it could never finish.
    const std::vector<world::Cell> cells = care->ChooseCells(static_cast<std::int32_t>(_spawned.size()));
    // The cells have to be chosen before this call: the wanted number is the size of _spawned,
    // which Despawn sets to 0.
    Despawn();
    Spawn(cells);
}

void FootPrintsSpawner::InstantiateFootPrint(world::Cell cell) {
    platform::SceneObject* footPrint = Owner().Graph().Instantiate(FootPrintTemplate, &Owner());
    if (footPrint == nullptr) {
        return;
    }
    EnclosureCareModule* care = CareModule();
    // The cell is local to the enclosure and the result is set as a local position, so the
    // enclosure's own offset is not added here.
    const world::Vector3 at = world::CellExtensions::ToWorldPos(cell);
    const bool water = care != nullptr && care->DataProvider().EnclosureType() == "water";
    footPrint->SetLocalPosition({at.x, water ? WaterHeight : GroundHeight, at.z});
    // A draw of 2 turns the footprint by 180 degrees; without a care module it is not turned.
    const std::int32_t quarterTurns = care != nullptr ? care->Draw(3) : 0;
    footPrint->SetRotation(platform::Quaternion::Euler(0.0f, 90.0f * static_cast<float>(quarterTurns), 0.0f));
    // A template lacking this component still yields an object that is placed and listed, but it
    // is never linked to the care module.
    if (auto* view = footPrint->GetComponentInChildren<FootPrintComponent>(true)) {
        view->SetEnclosureCareModule(care);
    }
    _spawned.push_back(footPrint);
}

// --- FootPrintComponent ---

void FootPrintComponent::SetEnclosureCareModule(EnclosureCareModule* module) {
    _enclosureCareModule = module;
    _icon = DefaultPicture;
    if (module != nullptr) {
        const std::vector<AnimalDataProvider*> animals =
            module->Container().GetContainedModules<AnimalDataProvider>();
        if (!animals.empty() && !animals.front()->Template().FootPrint.empty()) {
            _icon = animals.front()->Template().FootPrint;
        }
    }
    // The scale follows the picture's name, not where it came from: a species whose template names
    // the default picture is shrunk to 0.65 as well.
    const float scale = _icon == DefaultPicture ? DefaultPictureScale : 1.0f;
    Owner().SetLocalScale({scale, scale, scale});
}

// Also false as long as no care module has been linked. OnDragOver repeats the same test for
// itself and does not rely on this one having been asked.
bool FootPrintComponent::MayDrop(platform::PointerEventData& /*eventData*/) {
    return _enclosureCareModule != nullptr && _enclosureCareModule->IsHandlingNeed;
}

void FootPrintComponent::OnDragOver(platform::PointerEventData& /*eventData*/) {
    if (_enclosureCareModule == nullptr || !_enclosureCareModule->IsHandlingNeed) {
        return;
    }
    // Hiding instead of destroying keeps the object in the spawner's list, so a respawn counts it
    // and brings it back on a fresh cell. It happens before the report, so the care module is told
    // of a footprint that is already hidden.
    Owner().SetActive(false);
    const platform::Vector3 at = Owner().Position();
    _enclosureCareModule->OnFootPrintRemoved({at.x, at.y, at.z});
    // Sound and particles are extras: if either service is missing, the wipe has already been
    // counted.
    if (auto* sounds = FromLocator<server::ISoundManager>()) {
        sounds->PlaySound(WipeSound, server::SoundType::SFX, 0.1f, true);
    }
    if (auto* bus = FromLocator<kernel::IMessageBus>()) {
        server::ParticleEffectRequest effect;
        effect.EffectName = WipeEffect;
        effect.X = at.x;
        effect.Y = at.y;
        effect.Z = at.z;
        bus->Publish(server::ParticleEffectMessage(_sender, effect));
    }
}

void RegisterFootPrintViews(platform::ComponentRegistry& registry) {
    platform::RegisterComponent<FootPrintsSpawner>(registry, FootPrintsSpawner::ClassName);
    platform::RegisterComponent<FootPrintComponent>(registry, FootPrintComponent::ClassName);
}

// Registers the name that FootPrintTemplate starts with. A spawner whose field is set to another
// name needs a template under that name.
void RegisterFootPrintTemplate(platform::SceneGraph& graph) {
    graph.RegisterTemplate(FootPrintsSpawner::DefaultTemplate, [](platform::SceneObject& root) {
        root.AddComponent<FootPrintComponent>();
        // The cleaning cursor's ray finds the footprint by its layer. The
        // box is centred on the footprint, so its quarter turns do not move
        // it, and it covers the middle of the footprint's cell.
        root.SetLayer(platform::LayerMask::NameToLayer("FootPrint"));
        // The box reaches 0.9 to each side of the footprint and from 0.05 below it to 0.15 above,
        // in the footprint's own units.
        auto& body = root.AddComponent<platform::BoxCollider>();
        body.SetCenter({0.0f, 0.05f, 0.0f});
        body.SetSize({1.8f, 0.2f, 1.8f});
    });
}

} // namespace mirelon::features
