// 300 walking characters advanced for 1,000 frames: each agent module drives its job queue (a
// stroll along a square around its home, then a short idle) through a controller that runs the
// root-motion driver and the animator writer on every third frame, phases spread as the real
// controllers spread them, and moves its body by a stand-in for the clips' root motion.
// items_per_second counts agent frames.
#include "movement/IActorController.h"
#include "movement/IAnimator.h"
#include "movement/Path.h"
#include "movement/agents/AgentModule.h"
#include "movement/jobs/FollowPathJob.h"
#include "movement/jobs/IdleJob.h"
#include "movement/motion/IBodyTransform.h"
#include "movement/motion/MecaDriver.h"
#include "movement/motion/MecaWrapper.h"
#include "movement/motion/MotionMath.h"
#include "platform/loop/FrameLoop.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace movement = mirelon::movement;
using mirelon::platform::Quaternion;
using mirelon::world::Vector3;
using movement::MotionState;

// The crowd stands in 15 rows of 20, and one benchmark iteration is 300 x 1000 = 300,000 agent
// frames. At 30 frames a second those 1,000 frames stand for about 33 seconds of walking.
constexpr int Agents = 300;
constexpr int Frames = 1000;
constexpr float FrameTime = 1.0f / 30.0f;

// The parameters the writer sets, kept as the last values like an animator's.
class BenchAnimator final : public movement::IAnimator {
public:
    float Speed() const override { return _speed; }
    void Speed(float speed) override { _speed = speed; }
    void SetTrigger(const std::string&) override {}
    void ResetTrigger(const std::string&) override {}
    // Keeps the "Move" flag, which BenchActor::Frame reads to decide whether the body walks, and
    // drops other names.
    void SetBool(const std::string& name, bool value) override {
        if (name == "Move") {
            move = value;
        }
    }
    void SetInteger(const std::string&, int) override {}
    // The name is ignored, so the last float written, whatever its parameter, becomes the walking
    // speed that BenchActor::Frame multiplies by the frame time.
    void SetFloat(const std::string&, float value) override { speedParameter = value; }
    bool IsInState(const std::string&) const override { return false; }
    float NormalizedTime() const override { return 0.0f; }

    bool move = false;
    float speedParameter = 0.0f;

private:
    float _speed = 1.0f;
};

class BenchBody final : public movement::IBodyTransform {
public:
    Vector3 Position() const override { return position; }
    void Position(Vector3 value) override { position = value; }
    Quaternion Rotation() const override { return rotation; }
    void Rotation(Quaternion value) override { rotation = value; }
    Vector3 position;
    Quaternion rotation;
};

// The controller's share of a frame: every third frame the driver and the writer; every frame the
// body follows what the writer asked for (walk forward and steer, or turn on the spot).
class BenchActor final : public movement::IActorController {
public:
    // Members are built in the order they are declared, not in the order of this list: the writer
    // takes the animator and the body, and the driver takes the writer, so _animator and _body
    // must stay declared above _writer, and _writer above _driver. The body gets its start
    // position after the driver is built.
    BenchActor(const mirelon::platform::IFrameLoop& loop, Vector3 start, int phase)
        : _phase(phase), _writer(_animator, _body, loop, nullptr), _driver(*this, _writer, true) {
        _body.position = start;
    }

    // Runs one frame for this actor. With phase 0 the driver and writer run on frames 0, 3, 6,
    // with phase 1 on frames 2, 5, 8 and with phase 2 on frames 1, 4, 7. The driver updates before
    // the writer because the writer is handed the driver to work from. On the frames between, the
    // body goes on with the state, angle and speed they last left.
    void Frame(std::uint64_t frame, float dt) {
        if ((frame + static_cast<std::uint64_t>(_phase)) % 3 == 0) {
            _driver.Update();
            _writer.Update(_driver);
        }
        _driver.PhysicsStep();
        const MotionState state = _writer.MotionState();
        // The turn is limited to 90 a second, which is 3 per frame at 30 frames a second. An angle
        // of 40 gives 3, and an angle of -1 stays -1, so a small correction does not overshoot.
        const float angle = std::clamp(_driver.MoveAngle(), -90.0f * dt, 90.0f * dt);
        if (state == MotionState::TurnAround || state == MotionState::StandTurn) {
            // Turning on the spot is twice as fast, up to 6 per frame, and leaves the position
            // alone.
            _body.rotation = _body.rotation * Quaternion::AngleAxis(angle * 2.0f, {0, 1, 0});
        } else if (_animator.move) {
            // The rotation is changed before the position, so GetForwardDir() in the next
            // statement already gives the new heading.
            _body.rotation = _body.rotation * Quaternion::AngleAxis(angle, {0, 1, 0});
            _body.position = _body.position + GetForwardDir() * (_animator.speedParameter * dt);
        }
    }

    const std::vector<IActorController*>& AvoidanceActorControllers() const override { return _none; }
    void AvoidanceActorControllers(std::vector<IActorController*>) override {}
    Vector3 InitialPositionOffset() const override { return {}; }
    void InitialPositionOffset(Vector3) override {}
    mirelon::world::GameEntity* Entity() const override { return nullptr; }
    void Entity(mirelon::world::GameEntity*) override {}
    // The const getter hands out a mutable driver. The cast is well defined because Crowd creates
    // its actors as non-const objects, and the same holds for Animator().
    movement::MecaDriver* GetMecaDriver() const override {
        return const_cast<movement::MecaDriver*>(&_driver);
    }
    bool IsPriorityPath() const override { return false; }
    void IsPriorityPath(bool) override {}
    float DefaultMovementSpeed() const override { return 1.0f; }
    void DefaultMovementSpeed(float) override {}
    float GetDistanceToTarget() const override { return _driver.GetDistanceToGoal(); }
    // Starts the driver on the path, or finishes at once when the driver finds the path within the
    // tolerance. In that case a non-empty callback runs with Success before this method returns,
    // so a caller must be ready for it during the call, and the driver keeps whatever it was
    // doing. Otherwise the callback is moved into the driver, and the stop distance is set after
    // the start.
    void MoveOnPath(movement::Path& path, float posTolerance, bool forceMotion, MotionCallback callback,
                    bool) override {
        if (_driver.IsPathWithinSkipTolerance(path, posTolerance)) {
            if (callback) {
                callback(movement::MotionActionResult::Success);
            }
            return;
        }
        _driver.Start(path, std::move(callback));
        _driver.SetStopDistance(posTolerance, forceMotion);
    }
    // Ends the current motion first and then forgets the target, so the driver is left with
    // neither.
    void StopMove() override {
        _driver.Abort();
        _driver.ClearTarget();
    }
    void ResetTargetRotation() override {}
    void SetTargetRotation(Quaternion, float, RotationCallback) override {}
    void SetTargetPosition(Vector3 pos) override { _driver.SetTargetPosition(pos, 0.0f); }
    void SetLookAtPosition(Vector3, float) override {}
    void ForcePosition(Vector3 pos) override { _body.position = pos; }
    bool IsTargetRotationReached() const override { return true; }
    bool IsTargetPositionReached() const override { return true; }
    movement::Path GetRandomPath(movement::PathNetwork&, movement::PathGroups, int) override { return {}; }
    void TriggerAnimation(const std::string&, AnimationFinished) override {}
    movement::IAnimator* Animator() const override { return const_cast<BenchAnimator*>(&_animator); }
    void Animator(movement::IAnimator*) override {}
    void SetForceMotion(bool forceMotion) override { _driver.ForceMotion(forceMotion); }
    MotionState GetMotionState() const override { return _writer.MotionState(); }
    Vector3 GetPosition() const override { return _body.position; }
    Quaternion GetRotation() const override { return _body.rotation; }
    // Forward is the local +Z axis turned by the body's rotation. An unrotated body therefore
    // walks towards larger z.
    Vector3 GetForwardDir() const override { return _body.rotation * Vector3{0, 0, 1}; }
    void ForceRotation(Quaternion rot) override { _body.rotation = rot; }
    void ForceTargetRotation() override {}
    void ForceTargetPosition() override {}
    void ToggleFreezeMotion(bool) override {}

private:
    int _phase;
    std::vector<IActorController*> _none;
    BenchAnimator _animator;
    BenchBody _body;
    movement::MecaWrapper _writer;
    movement::MecaDriver _driver;
};

// Walks on from where the body stands past the next two corners of the square around its home,
// then idles for a second, and again.
class StrollBehaviour final : public movement::IAgentBehaviour {
public:
    StrollBehaviour(Vector3 home, long& walks) : _home(home), _walks(walks) {}
    // Queues one stroll and one idle job. The first call heads for corners 0 and 1, the second for
    // 2 and 3, and the third, with _corner at 4, for 0 and 1 again. The path begins at the
    // controller's present position, not at the last corner, because the body steers by small
    // steps and may stop a little off it.
    void FillQueue(movement::JobQueue& jobs, mirelon::world::GameEntity*, float,
                   movement::IActorController* ctrl) override {
        const Vector3 square[] = {{3, 0, 0}, {3, 0, 3}, {0, 0, 3}, {0, 0, 0}};
        const Vector3 points[] = {ctrl->GetPosition(), _home + square[_corner % 4],
                                  _home + square[(_corner + 1) % 4]};
        _corner += 2;
        // The callback captures this and counts through the reference to Crowd::walks, so the
        // behaviour and the crowd must both outlive the queued job.
        jobs.push_back(std::make_shared<movement::FollowPathJob>(
            movement::Path::Create(points), false, [this] { ++_walks; }, nullptr));
        jobs.push_back(std::make_shared<movement::IdleJob>(1.0f));
    }
    void ResetTime() override {}

private:
    Vector3 _home;
    long& _walks;
    int _corner = 0;
};

// Owns the whole scene. Agents hold raw pointers to the actors, and the actors were given the
// loop, so the declaration order matters: destruction runs backwards and takes the agents first,
// then the actors, then the loop. The behaviours refer to walks inside this object, so a crowd
// must not be copied or moved.
struct Crowd {
    mirelon::platform::FrameLoop loop;
    std::vector<std::unique_ptr<BenchActor>> actors;
    std::vector<std::shared_ptr<movement::AgentModule>> agents;
    std::uint64_t frame = 0;
    long walks = 0;

    Crowd() {
        loop.Step(FrameTime);
        for (int i = 0; i < Agents; ++i) {
            // Homes lie 5 apart and the squares are 3 wide, which leaves 2 free between
            // neighbours. Agent 21 gets column 1 and row 1, so its home is (5.5, 0, 5.5).
            const Vector3 home{static_cast<float>(i % 20) * 5.0f + 0.5f, 0,
                               static_cast<float>(i / 20) * 5.0f + 0.5f};
            // The phase i % 3 splits the 300 actors into three groups of 100, so the same number
            // of drivers runs on every frame.
            actors.push_back(std::make_unique<BenchActor>(loop, home, i % 3));
            std::vector<std::unique_ptr<movement::IAgentBehaviour>> behaviours;
            behaviours.push_back(std::make_unique<StrollBehaviour>(home, walks));
            agents.push_back(std::make_shared<movement::AgentModule>(std::move(behaviours), nullptr));
            agents.back()->Controller(actors.back().get());
        }
    }

    // An agent advances before its actor, so a path that its job starts in this frame is already
    // with the driver when the actor's frame runs. The number goes up after the loop, which gives
    // all actors the same frame and keeps their phases apart.
    void Frame() {
        for (std::size_t i = 0; i < agents.size(); ++i) {
            agents[i]->Advance(FrameTime);
            actors[i]->Frame(frame, FrameTime);
        }
        ++frame;
    }
};

void BM_AgentsWalkAndIdle(benchmark::State& state) {
    // Built once, outside the timed loop. Later iterations go on from where the bodies stand, and
    // the frame number keeps counting.
    Crowd crowd;
    for (auto _ : state) {
        for (int f = 0; f < Frames; ++f) {
            crowd.Frame();
        }
    }
    benchmark::DoNotOptimize(crowd.actors.front()->GetPosition());
    state.SetItemsProcessed(state.iterations() * Agents * Frames);
    // Strolls finished per agent and 1,000 frames: shows the bodies really walk their squares.
    state.counters["walks_per_agent"] =
        static_cast<double>(crowd.walks) / (static_cast<double>(state.iterations()) * Agents);
}
BENCHMARK(BM_AgentsWalkAndIdle)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
