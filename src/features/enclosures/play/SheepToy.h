#pragma once

#include "platform/core/RandomSeed.h"
#include "platform/scene/Component.h"
#include "platform/scene/Vector3.h"
#include "world/grid/Cell.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <vector>

namespace mirelon::platform {
class SceneGraph;
class SceneObject;
class Tween;
class TweenManager;
} // namespace mirelon::platform
namespace mirelon::world {
class GameEntity;
}

namespace mirelon::features {

class EnclosureDataProvider;

// The farthest of the free cells from `from` that is at most MaxDistance away (never `from`
// itself, the first on equal distances); with a direction only cells within about 25.8 degrees of
// it count. None when no cell qualifies.
struct ToyCellChoice {
    static constexpr double MaxDistance = 5.0;
    static constexpr float MinDot = 0.9f;
    static std::optional<world::Cell> Farthest(const std::vector<world::Cell>& freeCells, world::Cell from,
                                               std::optional<platform::Vector3> direction);
};

// The toy the animals chase while the player plays with them: each kick sends it hopping to a
// free cell of its enclosure. Its wobble is fifteen degrees on land and a fifth of that on water.
class SheepToyComponent : public platform::Component {
public:
    static constexpr const char* SheepTemplate = "SheepToy";
    static constexpr const char* DuckTemplate = "DuckToy";
    static constexpr float WobbleStrength = 15.0f;
    static constexpr float WaterHeight = 5.0f;
    static constexpr float TurnSeconds = 0.35f;
    static constexpr float JumpPower = 2.5f;
    static constexpr float MoveSeconds = 1.0f;
    static constexpr float ShadowHeight = 0.09f;

    platform::SceneObject* OffsetGameObject = nullptr;
    platform::SceneObject* ShadowGameObject = nullptr;
    std::optional<world::Cell> TargetCell;
    std::optional<world::Cell> PreviousCell;

    template <class V> void Visit(V& v) {
        v("OffsetGameObject", OffsetGameObject);
        v("ShadowGameObject", ShadowGameObject);
    }

    // Whether a global cell is free for the enclosure's animals; by default the park's path network.
    std::function<bool(world::Cell)> IsCellFree;
    // A uniform draw below n (n >= 1); by default a generator seeded once per toy.
    std::function<std::int32_t(std::int32_t)> Draw;

    void Init(EnclosureDataProvider& enclosure);
    EnclosureDataProvider* Enclosure() const;
    float Height() const { return _height; }
    float WobbleAmplitude() const { return WobbleStrength / _height; }

    // The enclosure's free inner cells, as global cells in the inner set's order.
    std::vector<world::Cell> FreeCells() const;
    // The cell the toy stands on now.
    world::Cell CurrentCell() const;
    // The first target is drawn at random; later ones are the farthest free cell within reach.
    // Without any free cell the toy goes to the enclosure's centre.
    void FindRandomFreeCell();
    void FindCellInDirection(platform::Vector3 direction);
    // The hop to the target: a turn and a jump in place, then the run there.
    void MoveToTarget();

protected:
    void OnStart() override;

private:
    void SetTarget(world::Cell cell);
    void StartWobble();
    world::Cell CentreCell() const;
    platform::TweenManager* Tweens() const;

    std::weak_ptr<world::GameEntity> _enclosureEntity;
    // Weakly too: a disposed enclosure (a reload) lives on without its modules.
    std::weak_ptr<EnclosureDataProvider> _enclosure;
    float _height = 1.0f;
    std::shared_ptr<platform::Tween> _kick;
    std::mt19937 _random{platform::NextRandomSeed()};
};

// The sheep and the duck, each with its offset child (the body that turns and jumps) and shadow.
void RegisterPlayToyTemplates(platform::SceneGraph& graph);

} // namespace mirelon::features
