/*
 * Draws coloured cell squares on the ground and four bouncing arrows around a group of cells, both
 * driven by bus messages. OnStart creates the mesh children and the arrows hidden and subscribes
 * after that, so the handlers find them in place. A cell message rebuilds one combined mesh per
 * set of cells, or hides the set. An arrow message works out scale and resting positions, which
 * OnUpdate then uses each frame while _showArrows is set. Arrow slots, directions and resting
 * positions share the order E, N, W, S, so they can only be reordered together.
 */
#include "presentation/overlay/CellOverlayRenderComponent.h"

#include "kernel/services/IMessageBus.h"
#include "kernel/services/ServiceLocator.h"
#include "platform/core/Log.h"
#include "platform/scene/Renderer.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "presentation/overlay/OverlayMessages.h"
#include "world/grid/Cell.h"

#include <algorithm>
#include <cmath>

namespace mirelon::presentation {
namespace {

using platform::Vector3;

// The order has to follow ChildIndex, which is used to index the children created from these
// names.
constexpr const char* ChildNames[5] = {"InvalidCellsMesh", "ValidCellsMesh", "InnerCellsMesh", "LineMesh",
                                       "SpotMesh"};
enum ChildIndex : std::size_t { InvalidChild, ValidChild, InnerChild, LineChild, SpotChild };

// E, N, W, S: the outward direction on the ground (x, z) and the one an action spot would face.
constexpr platform::Vector2 ArrowDirections[4] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
// Entry i is ArrowDirections[i] negated, with its second component moved to z, so the two tables
// have to keep the same order.
constexpr Vector3 OppositeDirections[4] = {{-1, 0, 0}, {0, 0, -1}, {1, 0, 0}, {0, 0, 1}};

// The height over water, whose surface lies 3 units up.
constexpr float WaterHeight = 3.0f;

float Distance(Vector3 a, Vector3 b) {
    const Vector3 d = a - b;
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

} // namespace

void CellOverlayRenderComponent::OnStart() {
    platform::SceneGraph& graph = Owner().Graph();
    for (std::size_t i = 0; i < 5; ++i) {
        // Every child gets both a renderer and a filter, because the mesh builders look the two up
        // and silently skip whichever is missing.
        platform::SceneObject& child = graph.CreateObject(ChildNames[i], &Owner());
        child.AddComponent<platform::MeshRenderer>();
        child.AddComponent<platform::MeshFilter>();
        child.SetActive(false);
        _children[i] = child.Ref();
    }
    // A cell's square leaves a margin of 0.025 on every side.
    _oneSquareMesh = std::make_shared<platform::Mesh>();
    // Built once and shared by all cells of all sets. The builder merely shifts it to each cell,
    // so altering it later would change every overlay built afterwards.
    _oneSquareMesh->Vertices = {
        {0.025f, 0, 0.025f}, {0.975f, 0, 0.025f}, {0.975f, 0, 0.975f}, {0.025f, 0, 0.975f}};
    _oneSquareMesh->Triangles = {3, 2, 1, 3, 1, 0};
    _oneSquareMesh->Uv = {{1, 1}, {0, 1}, {0, 0}, {1, 0}};
    _oneSquareMesh->RecalculateNormals();
    CreateAndAttachMoveArrow(0, "ArrowE", ArrowDirections[0]);
    CreateAndAttachMoveArrow(1, "ArrowN", ArrowDirections[1]);
    CreateAndAttachMoveArrow(2, "ArrowW", ArrowDirections[2]);
    CreateAndAttachMoveArrow(3, "ArrowS", ArrowDirections[3]);
    // A bus that is already set wins over the locator's. With neither, the overlay subscribes to
    // nothing and stays hidden.
    if (!_bus) {
        kernel::IServiceLocator* locator = kernel::ServiceLocator::Instance();
        _bus = locator ? locator->GetService<kernel::IMessageBus>() : nullptr;
    }
    if (_bus) {
        _subscriptions.push_back(
            _bus->Subscribe<ShowCellsMessage>([this](const ShowCellsMessage& m) { OnShowCells(m); }));
        _subscriptions.push_back(_bus->Subscribe<ShowMoveArrowsMessage>(
            [this](const ShowMoveArrowsMessage& m) { OnShowMoveArrows(m); }));
    }
}

// Without a template, or when it cannot be instantiated, the slot in _arrows stays empty; the
// methods that show, hide and move arrows skip such slots.
void CellOverlayRenderComponent::CreateAndAttachMoveArrow(std::size_t index, const char* name,
                                                          platform::Vector2 direction) {
    platform::SceneObject* arrow =
        ArrowPrefab.empty() ? nullptr : Owner().Graph().Instantiate(ArrowPrefab, &Owner());
    if (!arrow) {
        platform::EngineLog::Warning(std::string("cell overlay: no arrow template for ") + name);
        return;
    }
    arrow->SetName(name);
    arrow->SetLocalScale(Vector3::One());
    if (auto* button = arrow->GetComponentInChildren<platform::Button>(true)) {
        // The four angles lie a quarter turn apart: E 45, N 135, W 225 (written as -135) and S 315
        // (written as -45).
        const float angle = direction.x > 0   ? 45.0f
                            : direction.x < 0 ? -135.0f
                            : direction.y > 0 ? 135.0f
                                              : -45.0f;
        platform::SceneObject& turned = button->Owner();
        // Turns the button on top of the rotation it has in the template. The arrow's root is not
        // turned here, so OnUpdate can move it along the overlay's own axes.
        turned.SetLocalRotation(platform::Quaternion::Euler(0, 0, angle) * turned.LocalRotation());
        platform::SceneRef<platform::SceneObject> self = Owner().Ref();
        button->OnClick().AddListener([this, self, direction] {
            // The button could outlive this component, so the captured this may be used only after
            // the reference says the owner still exists.
            if (self.Destroyed()) {
                return;
            }
            // Looked up at the time of the click; the stored bus is the fallback when the locator
            // has none.
            kernel::IServiceLocator* locator = kernel::ServiceLocator::Instance();
            kernel::IMessageBus* bus = locator ? locator->GetService<kernel::IMessageBus>() : nullptr;
            if (!bus) {
                bus = _bus;
            }
            if (bus) {
                const kernel::MessageSender sender{this};
                bus->Publish(MoveArrowClickedMessage(sender, direction.x, direction.y));
            }
        });
    }
    arrow->SetActive(false);
    _arrows[index] = arrow->Ref();
}

// Each message describes all four sets anew: a set that is missing or empty is hidden, so nothing
// lingers from the message before.
void CellOverlayRenderComponent::OnShowCells(const ShowCellsMessage& message) {
    const struct {
        const std::optional<std::vector<world::Cell>>& cells;
        const std::shared_ptr<platform::Material>& material;
        std::size_t child;
    } sets[] = {{message.Valid, ValidCellMaterial, ValidChild},
                {message.Invalid, InvalidCellMaterial, InvalidChild},
                {message.Inner, InnerCellMaterial, InnerChild},
                {message.Spot, SpotCellMaterial, SpotChild}};
    for (const auto& set : sets) {
        platform::SceneObject* child = _children[set.child].Get();
        if (!child) {
            continue;
        }
        if (set.cells && !set.cells->empty()) {
            CreateCombinedCellMesh(*set.cells, set.material, *child, message.WaterOffset);
            child->SetActive(true);
        } else {
            child->SetActive(false);
        }
    }
}

void CellOverlayRenderComponent::CreateCombinedCellMesh(
    const std::vector<world::Cell>& cells, const std::shared_ptr<platform::Material>& cellMaterial,
    platform::SceneObject& childToAttachTo, bool waterOffset) {
    // Over water the squares are lifted by 3 units, otherwise the surface would cover them.
    const float h = Height + (waterOffset ? WaterHeight : 0.0f);
    std::vector<platform::CombineInstance> parts;
    parts.reserve(cells.size());
    for (const world::Cell& cell : cells) {
        // A cell's coordinates are the lower corner of its square: cell (4, 7) covers x from 4.025
        // to 4.975 and z from 7.025 to 7.975.
        parts.push_back({_oneSquareMesh,
                         {static_cast<float>(cell.X()), h, static_cast<float>(cell.Y())},
                         platform::Quaternion::Identity(),
                         Vector3::One()});
    }
    if (auto* renderer = childToAttachTo.GetComponent<platform::MeshRenderer>()) {
        renderer->SetSharedMaterial(cellMaterial);
    }
    if (auto* filter = childToAttachTo.GetComponent<platform::MeshFilter>()) {
        filter->ReplaceMesh(platform::CombineMeshes(parts));
    }
}

// Frames the bounding rectangle of the meshes now shown under the overlay with four strips. The
// cell meshes have to be built first, since the rectangle is read from them.
void CellOverlayRenderComponent::CreateCombinedLineMesh(
    const std::shared_ptr<platform::Material>& lineMaterial, platform::SceneObject& childToAttachTo) {
    bool any = false;
    float minX = 0, maxX = 0, minZ = 0, maxZ = 0;
    for (const platform::MeshFilter* filter : Owner().GetComponentsInChildren<platform::MeshFilter>(false)) {
        const platform::SceneObject& object = filter->Owner();
        // The frame's own old mesh is left out, or it would widen the new frame. Hidden sets are
        // left out too, because hiding a set leaves its last mesh in the filter.
        if (&object == &childToAttachTo || !object.ActiveSelf() || !filter->SharedMesh() ||
            filter->SharedMesh()->Vertices.empty()) {
            continue;
        }
        const Vector3 low = filter->SharedMesh()->BoundsMin();
        const Vector3 high = filter->SharedMesh()->BoundsMax();
        // The first mesh sets the bounds outright. Starting from the zeros would stretch the frame
        // to the origin, for instance to x = 0 for cells that begin at 10.
        minX = any ? std::min(minX, low.x) : low.x;
        minZ = any ? std::min(minZ, low.z) : low.z;
        maxX = any ? std::max(maxX, high.x) : high.x;
        maxZ = any ? std::max(maxZ, high.z) : high.z;
        any = true;
    }
    // Strip i starts at corner i and is turned by i * 90 degrees: strip 0 runs from (minX, minZ)
    // along +x, strip 1 from (minX, maxZ) back along -z. Lengths and corners therefore have to
    // stay in matching order.
    const float lengths[4] = {maxX - minX, maxZ - minZ, maxX - minX, maxZ - minZ};
    const Vector3 corners[4] = {
        {minX, Height, minZ}, {minX, Height, maxZ}, {maxX, Height, maxZ}, {maxX, Height, minZ}};
    std::vector<platform::CombineInstance> parts;
    for (int i = 0; i < 4; ++i) {
        parts.push_back({CreateTrapezoidalMesh(lengths[i]), corners[i],
                         platform::Quaternion::Euler(0, static_cast<float>(i) * 90.0f, 0), Vector3::One()});
    }
    if (auto* renderer = childToAttachTo.GetComponent<platform::MeshRenderer>()) {
        renderer->SetSharedMaterial(lineMaterial);
    }
    if (auto* filter = childToAttachTo.GetComponent<platform::MeshFilter>()) {
        filter->ReplaceMesh(platform::CombineMeshes(parts));
    }
}

// The inner edge has the given length and the outer edge is longer by the thickness at each end:
// length 3 and thickness 0.1 give an outer edge from -0.1 to 3.1. The strip grows outwards and
// does not cover the cells.
std::shared_ptr<platform::Mesh> CellOverlayRenderComponent::CreateTrapezoidalMesh(float length) {
    const float t = LineThickness;
    auto mesh = std::make_shared<platform::Mesh>();
    // The slanted ends make the four sides of a frame meet in mitred corners.
    mesh->Vertices = {{0, 0, 0}, {-t, 0, -t}, {length + t, 0, -t}, {length, 0, 0}};
    mesh->Triangles = {0, 1, 2, 0, 2, 3};
    mesh->Uv = {{1, 1}, {0, 1}, {0, 0}, {1, 0}};
    mesh->RecalculateNormals();
    return mesh;
}

void CellOverlayRenderComponent::OnShowMoveArrows(const ShowMoveArrowsMessage& message) {
    // Hidden first, so a message without cells is the way to switch the arrows off.
    HideMoveArrows();
    if (message.Cells.empty()) {
        return;
    }
    ShowMoveArrows(message.Cells, message.Invalid, message.ActionSpotDirections, message.WaterOffset);
}

void CellOverlayRenderComponent::HideMoveArrows() {
    // Also stops the bouncing in OnUpdate.
    _showArrows = false;
    for (const auto& arrow : _arrows) {
        if (platform::SceneObject* object = arrow.Get()) {
            object->SetActive(false);
        }
    }
}

void CellOverlayRenderComponent::ShowMoveArrows(
    const std::vector<world::Cell>& cells, bool showInvalid,
    const std::optional<std::vector<Vector3>>& actionSpotDirections, bool waterOffset) {
    // The bounds below start from the first cell, which needs a group that is not empty.
    if (cells.empty()) {
        return;
    }
    _showArrows = true;
    std::int32_t minX = cells.front().X(), maxX = minX, minY = cells.front().Y(), maxY = minY;
    for (const world::Cell& cell : cells) {
        minX = std::min(minX, cell.X());
        maxX = std::max(maxX, cell.X());
        minY = std::min(minY, cell.Y());
        maxY = std::max(maxY, cell.Y());
    }
    // The shorter side less half a cell decides the size: cells x 4 to 6 and y 2 to 3 give
    // min(2.5, 1.5) = 1.5. A single cell gives 0.5, which the clamp raises to 1. MaxArrowScale
    // must not be below 1, as clamp needs ordered bounds.
    const float extent = std::min(static_cast<float>(maxX) + 0.5f - static_cast<float>(minX),
                                  static_cast<float>(maxY) + 0.5f - static_cast<float>(minY));
    _arrowScale = std::clamp(extent, 1.0f, MaxArrowScale);
    // The arrows float 0.3 above the ground, or 0.3 above the water surface at 3.
    const float h = waterOffset ? 3.3f : 0.3f;
    // The extra half accounts for a cell reaching from its coordinate to the next: cells 4 to 6
    // span 4 to 7, with their middle at 5.5.
    const float cx = static_cast<float>(minX + maxX) * 0.5f + 0.5f;
    const float cz = static_cast<float>(minY + maxY) * 0.5f + 0.5f;
    // Each arrow rests half a unit outside the group: for cells 4 to 6 the east arrow stands at
    // 7.5 and the west arrow at 3.5. The offsets differ because the far edge lies at maxX + 1.
    _restingPositions = {
        Vector3{static_cast<float>(maxX) + 1.5f, h, cz}, Vector3{cx, h, static_cast<float>(maxY) + 1.5f},
        Vector3{static_cast<float>(minX) - 0.5f, h, cz}, Vector3{cx, h, static_cast<float>(minY) - 0.5f}};
    for (std::size_t i = 0; i < 4; ++i) {
        platform::SceneObject* arrow = _arrows[i].Get();
        if (!arrow) {
            continue;
        }
        arrow->SetActive(true);
        arrow->SetLocalScale(Vector3::One() * _arrowScale);
        // Orange where an action spot faces the object from this side.
        const bool facesSpot =
            actionSpotDirections && std::any_of(actionSpotDirections->begin(), actionSpotDirections->end(),
                                                [&](const Vector3& direction) {
                                                    // A small tolerance instead of equality, so
                                                    // directions with rounding errors from a rotation
                                                    // still match.
                                                    return Distance(direction, OppositeDirections[i]) < 0.03f;
                                                });
        // Orange takes precedence over red, so a side with an action spot keeps its colour even
        // when the position is invalid.
        const std::string& sprite = facesSpot ? OrangeArrow : showInvalid ? RedArrow : GreenArrow;
        if (auto* image = arrow->GetComponentInChildren<platform::Image>(true)) {
            image->SetSprite(sprite);
        }
    }
}

void CellOverlayRenderComponent::OnUpdate(float /*dt*/) {
    if (!_showArrows) {
        return;
    }
    const double t = Owner().Graph().Loop().GameTime();
    // Stays between 0 and 1, so an arrow swings outwards from its resting place and back, never
    // towards the cells. The clamp yields exactly 1 for the smallest size, which makes the
    // equality test below reliable: scale 1 gives three times the magnitude, scale 1.5 one and a
    // half times.
    const auto a = static_cast<float>(std::abs(std::sin(t / ArrowPeriod)));
    // The smallest arrows bounce three times as far, so the bounce stays visible.
    const float k = _arrowScale == 1.0f ? _arrowScale * ArrowMagnitude * 3.0f : _arrowScale * ArrowMagnitude;
    for (std::size_t i = 0; i < 4; ++i) {
        if (platform::SceneObject* arrow = _arrows[i].Get()) {
            const platform::Vector2 d = ArrowDirections[i];
            // Computed from the resting position each frame, not from the current one, so the
            // bounce cannot drift.
            arrow->SetLocalPosition(_restingPositions[i] + Vector3{d.x, 0, d.y} * (a * k));
        }
    }
}

} // namespace mirelon::presentation
