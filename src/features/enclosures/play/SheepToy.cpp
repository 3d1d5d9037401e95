/*
 * Chooses where an enclosure's play toy goes next and animates it there. After Init, a caller
 * picks a cell with FindRandomFreeCell or FindCellInDirection and then calls MoveToTarget, which
 * reads that choice from TargetCell. The root object holds the toy's place in the park, while its
 * offset child turns, hops and wobbles, so both can be tweened independently. The enclosure is
 * held weakly, and when it or a service is absent the code settles for a simpler result.
 */
#include "features/enclosures/play/SheepToy.h"

#include "features/enclosures/EnclosureDataProvider.h"
#include "kernel/services/ServiceLocator.h"
#include "movement/PathNetwork.h"
#include "park/instances/IInstanceManager.h"
#include "park/instances/Instance.h"
#include "platform/scene/Quaternion.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenManager.h"
#include "world/entities/BorderModule.h"
#include "world/entities/GameEntity.h"
#include "world/entities/ISpatialModule.h"
#include "world/entities/WeakModule.h"
#include "world/grid/CellExtensions.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace mirelon::features {
namespace {

constexpr float WobbleSeconds = 100.0f;
constexpr float WobbleVibrato = 15.0f;

// A vector too short to have a direction becomes zero. Its dot product is then 0, below MinDot, so
// a zero direction matches no cell.
platform::Vector3 Unit(platform::Vector3 v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (length <= 1e-5f) {
        return {};
    }
    return {v.x / length, v.y / length, v.z / length};
}

float Dot(platform::Vector3 a, platform::Vector3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

} // namespace

std::optional<world::Cell> ToyCellChoice::Farthest(const std::vector<world::Cell>& freeCells,
                                                   world::Cell from,
                                                   std::optional<platform::Vector3> direction) {
    const platform::Vector3 wanted = direction ? Unit(*direction) : platform::Vector3{};
    const platform::Vector3 start = world::CellExtensions::ToWorldPos(from);
    std::optional<world::Cell> best;
    double bestDistance = 0.0;
    for (const world::Cell cell : freeCells) {
        const double distance = from.Distance(cell);
        // bestDistance starts at 0 and only a strictly greater distance replaces it: of the
        // distances 3, 5, 5 and 6, the first 5 wins and the 6 is out of reach.
        if (distance <= 0.0 || distance > MaxDistance || distance <= bestDistance) {
            continue;
        }
        // Both vectors have length 1, so the dot product is the cosine of the angle between them.
        // For the direction (1, 0, 0), an offset of (3, 0, 1) gives 0.95 and counts, while (2, 0,
        // 1) gives 0.89 and does not.
        if (direction && Dot(Unit(world::CellExtensions::ToWorldPos(cell) - start), wanted) < MinDot) {
            continue;
        }
        best = cell;
        bestDistance = distance;
    }
    return best;
}

void SheepToyComponent::OnStart() {
    // The first kick after opening always draws its cell afresh.
    TargetCell.reset();
    PreviousCell.reset();
}

// An IsCellFree or Draw set before this call is kept. _height must be set before StartWobble,
// which divides by it through WobbleAmplitude: 15 / 5 gives 3 degrees on water.
void SheepToyComponent::Init(EnclosureDataProvider& enclosure) {
    _enclosure = world::WeakModuleOf(enclosure);
    world::GameEntity* entity = enclosure.Owner();
    _enclosureEntity = entity != nullptr ? entity->weak_from_this() : std::weak_ptr<world::GameEntity>();
    _height = enclosure.EnclosureType() == "water" ? WaterHeight : 1.0f;
    if (!IsCellFree) {
        // Everything is looked up anew on each call. A missing link answers false, so FreeCells
        // comes back empty and FindRandomFreeCell falls back on CentreCell.
        IsCellFree = [this](world::Cell cell) {
            auto* locator = kernel::ServiceLocator::Instance();
            auto* instances = locator != nullptr ? locator->GetService<park::IInstanceManager>() : nullptr;
            const std::shared_ptr<world::GameEntity> owner = _enclosureEntity.lock();
            if (instances == nullptr || owner == nullptr) {
                return false;
            }
            park::Instance* instance = instances->GetInstanceByGameEntity(*owner);
            if (instance == nullptr && instances->CurrentEntityManager() != nullptr) {
                instance = &instances->Current();
            }
            const auto* network = instance != nullptr
                                      ? dynamic_cast<const movement::PathNetwork*>(&instance->PathNetwork())
                                      : nullptr;
            return network != nullptr && network->IsCellFree(cell, movement::PathGroups::Enclosure);
        };
    }
    if (!Draw) {
        Draw = [this](std::int32_t n) {
            return std::uniform_int_distribution<std::int32_t>(0, n - 1)(_random);
        };
    }
    StartWobble();
}

EnclosureDataProvider* SheepToyComponent::Enclosure() const {
    return _enclosure.lock().get();
}

std::vector<world::Cell> SheepToyComponent::FreeCells() const {
    std::vector<world::Cell> cells;
    const std::shared_ptr<world::GameEntity> entity = _enclosureEntity.lock();
    auto* border = entity != nullptr ? entity->GetModule<world::BorderModule>() : nullptr;
    if (border == nullptr || entity->Spatial() == nullptr || !IsCellFree) {
        return cells;
    }
    border->ValidateChunk();
    // Inner cells are relative to the enclosure, so its truncated position is added: local (2, 1)
    // in an enclosure at (12.7, 8.2) becomes global (14, 9).
    const auto ox = static_cast<std::int32_t>(std::trunc(entity->Spatial()->X()));
    const auto oy = static_cast<std::int32_t>(std::trunc(entity->Spatial()->Y()));
    for (const world::Cell local : border->InnerCells()) {
        const world::Cell global = world::Cell::GetCell(local.X() + ox, local.Y() + oy);
        if (IsCellFree(global)) {
            cells.push_back(global);
        }
    }
    return cells;
}

world::Cell SheepToyComponent::CurrentCell() const {
    const platform::Vector3 at = Owner().Position();
    return world::Cell::GetCell(static_cast<std::int64_t>(std::trunc(at.x)),
                                static_cast<std::int64_t>(std::trunc(at.z)));
}

world::Cell SheepToyComponent::CentreCell() const {
    const std::shared_ptr<world::GameEntity> entity = _enclosureEntity.lock();
    return entity != nullptr && entity->Spatial() != nullptr ? entity->Spatial()->OccupiedCells().CenterCell()
                                                             : CurrentCell();
}

void SheepToyComponent::SetTarget(world::Cell cell) {
    PreviousCell = TargetCell;
    TargetCell = cell;
}

void SheepToyComponent::FindRandomFreeCell() {
    const std::vector<world::Cell> cells = FreeCells();
    if (cells.empty()) {
        SetTarget(CentreCell());
        return;
    }
    if (!TargetCell) {
        const auto n = static_cast<std::int32_t>(cells.size());
        // Draw can be replaced from outside, so its result is clamped to a valid index: with 4
        // cells, a draw of 7 becomes 3.
        const std::int32_t drawn = Draw ? std::clamp(Draw(n), 0, n - 1) : 0;
        SetTarget(cells[static_cast<std::size_t>(drawn)]);
        return;
    }
    // Distance counts from where the toy is now, which may be midway through a run. With no cell
    // in reach the old target stays.
    if (const std::optional<world::Cell> cell = ToyCellChoice::Farthest(cells, CurrentCell(), std::nullopt)) {
        SetTarget(*cell);
    }
}

// There is no fallback to the centre here: without a match TargetCell stays as it was, and if it
// was empty MoveToTarget does nothing.
void SheepToyComponent::FindCellInDirection(platform::Vector3 direction) {
    if (const std::optional<world::Cell> cell =
            ToyCellChoice::Farthest(FreeCells(), CurrentCell(), direction)) {
        SetTarget(*cell);
    }
}

platform::TweenManager* SheepToyComponent::Tweens() const {
    auto* locator = kernel::ServiceLocator::Instance();
    return locator != nullptr ? locator->GetService<platform::TweenManager>() : nullptr;
}

// The heading is read once and each update swings around it, so call this only when the body is
// not turning; a call in mid-turn would pin the half-finished angle.
void SheepToyComponent::StartWobble() {
    platform::TweenManager* tweens = Tweens();
    if (tweens == nullptr || OffsetGameObject == nullptr) {
        return;
    }
    // A slow rock about the vertical axis on top of the body's heading.
    platform::SceneObject* body = OffsetGameObject;
    const float amplitude = WobbleAmplitude();
    const float heading = body->LocalRotation().EulerAngles().y;
    tweens
        ->Float(0.0f, WobbleSeconds, WobbleSeconds,
                [body, amplitude, heading](float t) {
                    const float angle = amplitude * std::sin(2.0f * std::numbers::pi_v<float> *
                                                             WobbleVibrato * t / WobbleSeconds);
                    body->SetLocalRotation(platform::Quaternion::Euler(0.0f, heading + angle, 0.0f));
                })
        ->SetTarget(body, body->AliveToken());
}

void SheepToyComponent::MoveToTarget() {
    if (!TargetCell) {
        return;
    }
    const platform::Vector3 target = world::CellExtensions::ToWorldPos(*TargetCell);
    platform::TweenManager* tweens = Tweens();
    if (tweens == nullptr || OffsetGameObject == nullptr) {
        // Nothing animates: the toy is there at once.
        Owner().SetPosition(target);
        return;
    }
    if (_kick) {
        _kick->Kill(true);
    }
    // Older tweens must end first: a running wobble would keep overwriting the rotation that the
    // new turn sets, and an old run would compete with the new one.
    tweens->KillAll(*OffsetGameObject, true);
    tweens->KillAll(Owner(), true);
    platform::SceneObject* body = OffsetGameObject;
    const platform::Vector3 toward = target - Owner().Position();
    // x comes first because a yaw of 0 faces +z: a target straight along +x gives 90 degrees.
    const float yaw = std::atan2(toward.x, toward.z) * 180.0f / std::numbers::pi_v<float>;
    // The hop starts from and returns to this position. Read while an older jump still ran, it
    // would make the raised height the new floor.
    const platform::Vector3 rest = body->LocalPosition();
    auto turn = tweens->LocalRotate(*body, {0.0f, yaw, 0.0f}, TurnSeconds);
    auto jump = tweens->Float(0.0f, 1.0f, TurnSeconds, [body, rest](float t) {
        // A parabola that is 0 at both ends and peaks at t = 0.5, where 4 × 0.5 × 0.5 = 1 leaves
        // the full JumpPower of 2.5.
        body->SetLocalPosition({rest.x, rest.y + JumpPower * 4.0f * t * (1.0f - t), rest.z});
    });
    jump->SetTarget(body, body->AliveToken());
    jump->OnComplete([body, rest] { body->SetLocalPosition(rest); });
    platform::SceneObject* self = &Owner();
    platform::SceneObject* shadow = ShadowGameObject;
    _kick = turn;
    // The run waits for the turn to finish, and so does the wobble, because it needs the final
    // heading.
    turn->OnComplete([this, tweens, self, body, shadow, target] {
        tweens->Move(*self, target, MoveSeconds)->SetEase(platform::Ease::InOutCubic);
        StartWobble();
        if (shadow != nullptr) {
            const platform::Vector3 at = body->Position();
            shadow->SetPosition({at.x, ShadowHeight, at.z});
        }
    });
}

void RegisterPlayToyTemplates(platform::SceneGraph& graph) {
    for (const char* name : {SheepToyComponent::SheepTemplate, SheepToyComponent::DuckTemplate}) {
        graph.RegisterTemplate(name, [](platform::SceneObject& root) {
            auto& toy = root.AddComponent<SheepToyComponent>();
            // MoveToTarget animates only when this child exists; without it the toy is placed on
            // its target at once.
            toy.OffsetGameObject = &root.Graph().CreateObject("Offset", &root);
            toy.ShadowGameObject = &root.Graph().CreateObject("Shadow", &root);
        });
    }
}

} // namespace mirelon::features
