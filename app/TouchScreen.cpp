/*
 * Turns the targets of an input script into screen points and reports what a point hits and what
 * opened or closed since the last question. The constructor switches the input to touch and hands
 * the script player a set of hooks, through which the player calls back into this object. Aiming
 * projects world positions through the main camera and answers either a point or a sentence saying
 * why there is none. Bodies are probed with the same raycast that later describes the hit, so both
 * agree on what lies in front. The tracker gathers window, popup and context-menu messages on the
 * side until they are taken.
 */
#include "TouchScreen.h"

#include "features/buildings/advisor/AdvisorModule.h"
#include "input/modes/CameraMessages.h"
#include "kernel/messages/WindowMessages.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IServiceLocator.h"
#include "kernel/services/MessageSubscriptionToken.h"
#include "park/instances/IInstanceManager.h"
#include "park/land/ITerrainManager.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Physics.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/SceneSnapshot.h"
#include "platform/ui/Controls.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UiSystem.h"
#include "ui/pins/PinComponent.h"
#include "ui/pins/PinFollower.h"
#include "ui/pins/PinUIRenderManager.h"
#include "ui/popups/PopupMessages.h"
#include "ui/windows/WindowMessages.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameEntityComponent.h"
#include "world/entities/IEntityManager.h"
#include "world/entities/IRenderModule.h"
#include "world/factories/placement/PlacementMessages.h"
#include "world/seams/IPinProvider.h"
#include "world/seams/PinConfig.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

namespace mirelon::app {
namespace {

// Rounds to whole numbers, so (3, 7) prints as "(3, 7)". The size given to snprintf cuts off an
// overlong text instead of writing past the buffer.
std::string PointText(platform::Vector2 p) {
    char text[64];
    std::snprintf(text, sizeof text, "(%.0f, %.0f)", p.x, p.y);
    return text;
}

// Where a ray meets the ground plane (y = 0); none for a ray that never does.
std::optional<platform::Vector3> GroundPoint(const platform::Ray& ray) {
    // A level ray would divide by zero below. A positive product means the ray leads away from the
    // ground: from height 10, direction 0.5 gives 5 and no point, while direction -0.5 gives -5
    // and meets the ground at factor 20.
    if (ray.direction.y == 0.0f || ray.origin.y * ray.direction.y > 0.0f) {
        return std::nullopt;
    }
    return ray.origin + ray.direction * (-ray.origin.y / ray.direction.y);
}

bool OnMap(double x, double y) {
    // MapSize itself is already outside; the last cell on each axis is MapSize - 1.
    return x >= 0 && y >= 0 && x < park::ITerrainManager::MapSize && y < park::ITerrainManager::MapSize;
}

// The first thing a pointer at the point meets, as the event system finds it; none without one.
std::optional<platform::RaycastResult> FirstHit(platform::SceneGraph& graph, platform::Vector2 point) {
    auto& ui = graph.Extension<platform::UiSystem>();
    platform::EventSystem* events = ui.CurrentEventSystem();
    if (events == nullptr) {
        return std::nullopt;
    }
    // The raycast tests the interface where it was last laid out, so pending layout is applied
    // first; otherwise a window opened in this frame could be missed.
    ui.ForceUpdateCanvases();
    platform::PointerEventData data;
    data.position = point;
    std::vector<platform::RaycastResult> hits;
    events->RaycastAll(data, hits);
    // The order of the event system's list is kept, so the first valid entry is taken as the one
    // in front.
    for (const platform::RaycastResult& hit : hits) {
        if (hit.IsValid()) {
            return hit;
        }
    }
    return std::nullopt;
}

// The entity with that record id; one without a record (the video billboard) is found by the
// name of its template instead.
world::GameEntityPtr FindEntity(const world::IEntityManager& entities, const std::string& id) {
    // A record id wins over a template name; the search by name starts only when no record
    // matches.
    if (world::GameEntityPtr entity = entities.GetGameEntityWithId(id)) {
        return entity;
    }
    for (const world::GameEntityPtr& candidate : entities.GetEntities()) {
        // Entities that do have a record are skipped, so a template name never picks one of them.
        // When several without a record share the template, the first in the manager's order is
        // taken.
        if (candidate != nullptr && candidate->Data() == nullptr && candidate->Renderer() != nullptr &&
            candidate->Renderer()->PrefabName() == id) {
            return candidate;
        }
    }
    return nullptr;
}

} // namespace

// Collects the opened and closed windows, popups and context menus between two questions.
struct TouchScreen::Tracker {
    std::vector<std::string> changes;
    int shown = 0; // popups opened minus those closed
    // The navigator shows one window at a time: a window it replaces closes without a message.
    bool windowShown = false;
    // The handlers capture this tracker and write to the members above. Declared last, the tokens
    // are destroyed first, while those members still exist.
    std::vector<kernel::MessageSubscriptionToken> tokens;

    // Without a bus nothing is subscribed: no change is ever reported and nothing counts as open.
    explicit Tracker(kernel::IMessageBus* bus) {
        if (bus == nullptr) {
            return;
        }
        tokens.push_back(
            bus->Subscribe<kernel::WindowOpenedMessage>([this](const kernel::WindowOpenedMessage& m) {
                changes.push_back("opened window " + m.WindowType());
                // A flag and not a count, because of the silent replacement: window A opens, B
                // replaces it, B closes. A count would go 1, 2, 1 and claim a window forever; the
                // flag ends at false.
                windowShown = true;
            }));
        tokens.push_back(bus->Subscribe<ui::WindowClosedMessage>([this](const ui::WindowClosedMessage& m) {
            changes.push_back("closed window " + m.WindowType());
            windowShown = false;
        }));
        tokens.push_back(bus->Subscribe<ui::PopupOpenedMessage>([this](const ui::PopupOpenedMessage& m) {
            changes.push_back("opened popup " + m.PopupType);
            ++shown;
        }));
        tokens.push_back(bus->Subscribe<ui::PopupClosedMessage>([this](const ui::PopupClosedMessage& m) {
            changes.push_back("closed popup " + m.PopupType);
            // A popup opened before the tracker existed can still send its closing. Without the
            // floor the count would fall to -1, and the next popup would bring it to 0 and pass as
            // not open.
            shown = std::max(0, shown - 1);
        }));
        // Context menus appear in the reported changes only; neither the popup count nor the
        // window flag knows of them.
        tokens.push_back(bus->Subscribe<input::ContextMenuOpenedMessage>(
            [this](const input::ContextMenuOpenedMessage&) { changes.push_back("opened context menu"); }));
        tokens.push_back(bus->Subscribe<input::ContextMenuClosedMessage>(
            [this](const input::ContextMenuClosedMessage&) { changes.push_back("closed context menu"); }));
    }

    // Joins the changes in the order they came, as in "opened window A, closed popup B", and
    // empties the list, so each is told once. The popup count and the window flag stay, since they
    // describe the present state. Empty text means nothing changed.
    std::string Take() {
        std::string text;
        for (const std::string& change : changes) {
            text += (text.empty() ? "" : ", ") + change;
        }
        changes.clear();
        return text;
    }
};

// The tracker is built with the members, before the player exists, so it already listens when the
// first script line runs. The hooks keep the address of this object, which is why it can be
// neither copied nor moved.
TouchScreen::TouchScreen(platform::SceneGraph& graph, kernel::IServiceLocator& services)
    : _graph(graph), _services(services),
      _tracker(std::make_unique<Tracker>(services.GetService<kernel::IMessageBus>())) {
    auto& input = graph.Extension<platform::Input>();
    // A phone's screen: pointer ids are finger ids.
    input.SetTouchSupported(true);
    platform::ScriptHooks hooks;
    hooks.locate =
        [this](const platform::ScriptTarget& target) -> std::variant<platform::Vector2, std::string> {
        if (target.kind == platform::ScriptTarget::Kind::Cell) {
            if (!OnMap(target.point.x, target.point.y)) {
                return "cell " + PointText(target.point) + " is off the map";
            }
            platform::Camera* camera = platform::Camera::Main(_graph);
            if (camera == nullptr) {
                return std::string("there is no park camera to aim at a cell");
            }
            // The middle of the cell is aimed at, since its corner borders on other cells: cell
            // (3, 7) becomes world point (3.5, 0, 7.5). The cell's second number runs along the
            // world's z axis, as y is height.
            const platform::Vector3 screen =
                camera->WorldToScreenPoint({target.point.x + 0.5f, 0.0f, target.point.y + 0.5f});
            // The z of a projected point is its depth before the camera. At zero or less, x and y
            // name no place a finger could touch.
            if (screen.z <= 0.0f) {
                return "cell " + PointText(target.point) + " is behind the camera";
            }
            return platform::Vector2{screen.x, screen.y};
        }
        if (target.kind == platform::ScriptTarget::Kind::Entity) {
            return LocateEntity(target.object);
        }
        if (target.kind == platform::ScriptTarget::Kind::Pin) {
            return LocatePin(target.object, target.pinType);
        }
        // Inactive objects are searched too, so that a closed window gets its own answer below
        // instead of being reported as an unknown name.
        platform::SceneObject* object = _graph.Find(target.object, true);
        if (object == nullptr) {
            return "no object '" + target.object + "'";
        }
        if (!object->ActiveInHierarchy()) {
            return "'" + target.object + "' is not shown (its window or panel is closed)";
        }
        const auto* rect = object->GetComponent<platform::RectTransform>();
        if (rect == nullptr) {
            return "'" + target.object + "' is no interface object";
        }
        // Without this the rectangle of a window that has just opened could be read before its
        // layout is done, and the finger would miss.
        _graph.Extension<platform::UiSystem>().ForceUpdateCanvases();
        const platform::UiRect r = rect->WorldRect();
        // The centre of the rectangle: x 100 and width 40 give 120.
        return platform::Vector2{r.x + r.width / 2.0f, r.y + r.height / 2.0f};
    };
    hooks.describeHit = [this](platform::Vector2 point) { return DescribeHit(point); };
    hooks.takeChanges = [this] { return _tracker->Take(); };
    hooks.anythingOpen = [this] { return _tracker->shown > 0 || _tracker->windowShown; };
    // True only while the selected object is a focused password field. With no event system, no
    // selection or another kind of object selected, the typed text counts as ordinary.
    hooks.typingIsSecret = [this] {
        const auto* events = _graph.FindComponent<platform::EventSystem>();
        const platform::SceneObject* selected = events ? events->CurrentSelectedGameObject() : nullptr;
        const auto* field = selected ? selected->GetComponent<platform::InputField>() : nullptr;
        return field != nullptr && field->IsFocused() &&
               field->ContentType() == platform::InputContentType::Password;
    };
    hooks.snapshot = [this](const std::string& path, std::string& error) {
        auto& ui = _graph.Extension<platform::UiSystem>();
        return platform::WriteSceneSnapshotPng(_graph, &ui, path, &error);
    };
    // Plain lines and warnings go into the same list, so Lines() keeps their common order but not
    // which of them were warnings.
    hooks.log = [this](const std::string& line) {
        _lines.push_back(line);
        platform::EngineLog::Info(line);
    };
    hooks.warn = [this](const std::string& line) {
        _lines.push_back(line);
        platform::EngineLog::Warning(line);
    };
    // The hooks are moved away here, so each must be set before this point. The screen size is
    // passed as it stands now.
    _player = std::make_unique<platform::InputScriptPlayer>(
        input, graph.Loop(), graph.Extension<platform::UiSystem>().ScreenSize(), std::move(hooks));
}

// Defined here because Tracker is complete only in this file, and a unique_ptr needs the complete
// type to delete it.
TouchScreen::~TouchScreen() = default;

std::variant<platform::Vector2, std::string> TouchScreen::LocateEntity(const std::string& id) const {
    // The manager is asked for on each call and not kept, so the answer belongs to the park shown
    // now.
    auto* instances = _services.GetService<park::IInstanceManager>();
    world::IEntityManager* entities = instances != nullptr ? instances->CurrentEntityManager() : nullptr;
    if (entities == nullptr) {
        return std::string("there is no park to find an entity in");
    }
    world::GameEntityPtr entity = FindEntity(*entities, id);
    // The strolling advisor has no record id: "entity advisor" aims at him, and the camera first
    // moves to him when he is off the screen or near its edge, as a player would scroll.
    const bool advisor = entity == nullptr && id == AdvisorTarget;
    // Reached only when no record has this id, so an entity whose record is called "advisor" would
    // take precedence over the stroller.
    if (advisor) {
        for (const world::GameEntityPtr& candidate : entities->GetEntities()) {
            if (candidate != nullptr && candidate->HasModule<features::AdvisorModule>()) {
                entity = candidate;
                break;
            }
        }
    }
    if (entity == nullptr) {
        return "no entity '" + id + "' in the park shown";
    }
    // The cast also gives null for an entity that has no component at all, so both cases end in
    // the same answer.
    auto* view = dynamic_cast<world::GameEntityComponent*>(entity->EntityComponent());
    if (view == nullptr) {
        return "entity '" + id + "' has no body in the scene yet";
    }
    // The first collider of the body is what a finger on it meets; its centre is the surest point.
    platform::SceneObject& body = view->Owner();
    // The collider may sit on a child of the body, so its centre is transformed by the collider's
    // own object. A body without a collider is aimed at by its origin.
    const platform::BoxCollider* collider = body.GetComponentInChildren<platform::BoxCollider>();
    const platform::Vector3 bodyPoint = collider != nullptr
                                            ? collider->Owner().TransformPoint(collider->Center())
                                            : body.TransformPoint({0.0f, 0.0f, 0.0f});
    platform::Camera* camera = platform::Camera::Main(_graph);
    if (camera == nullptr) {
        return std::string("there is no park camera to aim at an entity");
    }
    platform::Vector3 screen = camera->WorldToScreenPoint(bodyPoint);
    const platform::Vector2 size = _graph.Extension<platform::UiSystem>().ScreenSize();
    // The near edges belong to the screen, the far ones do not: at width 1000, x 0 is on it and x
    // 1000 is not. The advisor must also keep within a quarter of the size from the middle, here
    // 250 to 750, so at x 800 the camera is sent to him.
    const bool onScreen =
        screen.z > 0.0f && screen.x >= 0.0f && screen.y >= 0.0f && screen.x < size.x && screen.y < size.y;
    // Centred on him, his menu opens on the screen whichever side of it he walked.
    if (advisor && (!onScreen || std::abs(screen.x - size.x / 2.0f) > size.x / 4.0f ||
                    std::abs(screen.y - size.y / 2.0f) > size.y / 4.0f)) {
        kernel::IMessageBus* bus = _services.GetService<kernel::IMessageBus>();
        if (bus != nullptr) {
            bus->Publish(world::FocusTransformMessage(_sender, {bodyPoint.x, 0.0f, bodyPoint.z}, 0.0f, false,
                                                      false, false));
            // The first projection belongs to the camera's former place; the finger needs his
            // point as the camera sees it after the message. Without a bus the first projection
            // stands.
            screen = camera->WorldToScreenPoint(bodyPoint);
        }
    }
    // Tested only after the focusing, so that an advisor behind the camera has had his chance to
    // come into view.
    if (screen.z <= 0.0f) {
        return "entity '" + id + "' is behind the camera";
    }
    // A finger goes where the body shows: when another body (a walker passing in front) covers
    // the collider's centre, a point of the collider that the first hit there belongs to is used.
    if (collider != nullptr && !FirstHitIsWithin({screen.x, screen.y}, body)) {
        // Size is the full extent, so the faces lie at half of it and 0.35 stays inside: a side of
        // 2 has its face at 1 and is probed at 0.7. The six axis directions are tried first, then
        // two upper diagonals.
        const platform::Vector3 half = collider->Size() * 0.35f;
        for (const platform::Vector3 offset :
             {platform::Vector3{half.x, 0.0f, 0.0f}, platform::Vector3{-half.x, 0.0f, 0.0f},
              platform::Vector3{0.0f, half.y, 0.0f}, platform::Vector3{0.0f, -half.y, 0.0f},
              platform::Vector3{0.0f, 0.0f, half.z}, platform::Vector3{0.0f, 0.0f, -half.z},
              platform::Vector3{half.x, half.y, half.z}, platform::Vector3{-half.x, half.y, -half.z}}) {
            // The offset is added in the collider's own space before the transform, so the probes
            // turn and scale with the body.
            const platform::Vector3 point =
                camera->WorldToScreenPoint(collider->Owner().TransformPoint(collider->Center() + offset));
            if (point.z > 0.0f && FirstHitIsWithin({point.x, point.y}, body)) {
                return platform::Vector2{point.x, point.y};
            }
        }
    }
    // Also reached when every probe is covered. The centre is then answered all the same, and
    // DescribeHit tells what really lies there.
    return platform::Vector2{screen.x, screen.y};
}

bool TouchScreen::FirstHitIsWithin(platform::Vector2 point, const platform::SceneObject& body) const {
    // With no event system there is nothing to probe with, so the point is accepted and
    // LocateEntity keeps the collider's centre. An event system that hits nothing answers false
    // instead.
    if (_graph.Extension<platform::UiSystem>().CurrentEventSystem() == nullptr) {
        return true;
    }
    const std::optional<platform::RaycastResult> hit = FirstHit(_graph, point);
    if (!hit) {
        return false;
    }
    // An interface element over the body (its pin, a cursor) takes the finger as it would a
    // player's: only another body in the park is aimed past.
    const platform::SceneObject* object = hit->gameObject.Get();
    return hit->graphic != nullptr || (object != nullptr && object->IsChildOf(body));
}

std::variant<platform::Vector2, std::string> TouchScreen::LocatePin(const std::string& id,
                                                                    const std::string& type) const {
    auto* instances = _services.GetService<park::IInstanceManager>();
    world::IEntityManager* entities = instances != nullptr ? instances->CurrentEntityManager() : nullptr;
    const world::GameEntityPtr entity = entities != nullptr ? FindEntity(*entities, id) : nullptr;
    if (entity == nullptr) {
        return "no entity '" + id + "' in the park shown";
    }
    const ui::PinUIRenderManager* pins = ui::PinUIRenderManager::Instance();
    if (pins == nullptr) {
        return std::string("there are no pins");
    }
    // Gathers the types of this entity's other visible pins, so that a wrong type is answered with
    // those on show, such as "(A, B shown)".
    std::string shown;
    for (const ui::PinComponent* view : pins->VisiblePinViews()) {
        const world::PinConfig* config = view->Config();
        // A pin belongs to the entity when its provider names the very same object; ids are not
        // compared. The null tests must come first, as Entity() is called through both pointers.
        if (config == nullptr || config->PinProvider == nullptr ||
            config->PinProvider->Entity() != entity.get()) {
            continue;
        }
        if (config->PinType != type) {
            shown += (shown.empty() ? "" : ", ") + config->PinType;
            continue;
        }
        // Where the park camera shows the pin's anchor, which is where the pin stands.
        platform::Camera* camera = platform::Camera::Main(_graph);
        if (camera == nullptr || view->MoveToGameObject == nullptr) {
            return std::string("there is no park camera or anchor to aim at a pin");
        }
        const platform::Vector3 screen = camera->WorldToScreenPoint(view->MoveToGameObject->WorldPosition());
        // Unlike a body, a pin is not probed for things covering it; only its depth is tested.
        if (screen.z <= 0.0f) {
            return "the pin '" + type + "' of entity '" + id + "' is behind the camera";
        }
        return platform::Vector2{screen.x, screen.y};
    }
    return "entity '" + id + "' shows no pin '" + type + "' (" + (shown.empty() ? "none" : shown) + " shown)";
}

// Asks the event system first and falls back to the bare ground, so a point that meets no object,
// or a scene without an event system, still yields a park cell.
std::string TouchScreen::DescribeHit(platform::Vector2 point) const {
    if (const std::optional<platform::RaycastResult> hit = FirstHit(_graph, point)) {
        // A graphic marks an interface object, for which a park cell would mean nothing, so the
        // path alone is given.
        if (hit->graphic != nullptr) {
            return hit->gameObject.Get()->Path();
        }
        const platform::Vector3 at = hit->worldPosition;
        return hit->gameObject.Get()->Path() + " at park cell " +
               PointText({std::floor(at.x), std::floor(at.z)});
    }
    if (platform::Camera* camera = platform::Camera::Main(_graph)) {
        if (const auto ground = GroundPoint(camera->ScreenPointToRay(point))) {
            // Rounding down keeps points just off the map outside: -0.2 becomes -1, which OnMap
            // refuses, while cutting off the fraction would give cell 0. A point at 3.7 lies in
            // cell 3.
            const double x = std::floor(ground->x);
            const double y = std::floor(ground->z);
            return OnMap(x, y) ? "park cell " + PointText({static_cast<float>(x), static_cast<float>(y)})
                               : std::string("the ground off the map");
        }
    }
    return "nothing";
}

} // namespace mirelon::app
