#pragma once

#include "kernel/services/MessageBus.h"
#include "movement/PathNetwork.h"
#include "movement/actors/ActorSeams.h"
#include "movement/agents/AgentModule.h"
#include "platform/anim/Animator.h"
#include "platform/loop/FrameLoop.h"
#include "platform/scene/SceneGraph.h"
#include "support/FakeGameConstants.h"
#include "world/entities/GameEntity.h"
#include "world/entities/SpatialModule.h"
#include "world/grid/CellSet.h"

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::testing {

// The park camera as a controller sees it.
class FakeActorCamera : public movement::IActorCamera {
public:
    float Yaw() const override { return yaw; }
    void ReleaseRotationLock() override { ++releases; }
    float yaw = 0.0f;
    int releases = 0;
};

// Bodies on a scene graph driven by a hand-stepped frame loop, a bus, a 32 x 32 walkable
// network and scripted random draws (each draw takes the next scripted value; 0 when none is left).
struct ActorFixture {
    platform::FrameLoop loop;
    platform::SceneGraph graph{loop};
    kernel::MessageBus bus;
    FakeActorCamera camera;
    FakeGameConstants constants;
    std::deque<std::int32_t> draws;
    std::vector<std::pair<std::int32_t, std::int32_t>> drawRanges;
    movement::PathNetwork network{[] { return std::optional<std::string>(); }, 5u};

    ActorFixture() { network.Init(); }

    movement::ActorServices Services() {
        movement::ActorServices services;
        services.bus = &bus;
        services.camera = &camera;
        services.constants = &constants;
        services.random = [this](std::int32_t min, std::int32_t max) {
            drawRanges.emplace_back(min, max);
            if (draws.empty()) {
                return min;
            }
            const std::int32_t value = draws.front();
            draws.pop_front();
            return value;
        };
        return services;
    }

    // Opens the cells listed as rows of text, '.' open and '#' blocked; row r is grid y = r.
    void Open(const std::vector<std::string>& rows,
              movement::PathGroups group = movement::PathGroups::ParkPaths) {
        world::CellSet open;
        for (std::size_t y = 0; y < rows.size(); ++y) {
            for (std::size_t x = 0; x < rows[y].size(); ++x) {
                if (rows[y][x] == '.') {
                    open.Add(world::Cell::GetCell(static_cast<int>(x), static_cast<int>(y)));
                }
            }
        }
        network.SetAccessibleCells(&open, group);
    }

    // A body object with an animator, positioned at pos and facing along yaw degrees.
    template <class Controller>
    Controller& MakeBody(world::Vector3 pos, float yaw, std::int32_t phase = 0, const char* name = "Body") {
        platform::SceneObject& object = graph.CreateObject(name);
        object.SetPosition(pos);
        object.SetRotation(platform::Quaternion::Euler(0, yaw, 0));
        object.AddComponent<platform::Animator>();
        draws.push_front(phase);
        return object.AddComponent<Controller>(Services());
    }

    std::shared_ptr<world::GameEntity> MakeEntity(bool withAgent = true) {
        auto entity = world::GameEntity::Create();
        entity->SetSpatial(std::make_shared<world::SimpleSpatialModule>(entity.get()));
        if (withAgent) {
            entity->AddModule(std::make_shared<movement::AgentModule>(
                std::vector<std::unique_ptr<movement::IAgentBehaviour>>{}, nullptr));
        }
        return entity;
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            loop.Step(1.0f / 30.0f);
        }
    }
};

} // namespace mirelon::testing
