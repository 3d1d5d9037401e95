// The steady frame of the whole client, as `mirelon --local` steps it: the client in this process
// (its event system and input module, camera, UI, park simulation and presentation), the local
// server with the fixture park laid out 1, 4 or 16 times side by side (424, 1,696 or 6,784 placed
// objects, each copy's animals and objects in their own copy of their enclosure) in a child process;
// park_objects counts those the client's park holds once complete, park_objects_sent those sent. Once the
// park is complete and has settled, the main thread's CPU time per frame over 900 frames of 1/30 s: with no
// pointer, as in a headless run (pointer 0), and with a mouse hovering and moving over the park, ray-cast
// every frame (pointer 1); with the park's agents walking as the client walks them (walking 1), or each agent
// module's job cancelled, its body stopped and the module taken off the updater before the settling frames
// (walking 0: a still park). A tree whose client walks no one gives the same frame either way.
//
// BM_GameTick is the park's game tick on the same client: every simulation listener of the park
// asked once, as the simulator does every 3 s (the enclosures' need modules among them).
//
// BM_WalkingPark is a park staged without the client, for what the client's parks do not do yet:
// 5,000 placed objects (each with a renderer and a collider) in the scene and on the park clock,
// and 300 walking characters (240 people on the park's paths, 60 animals in six enclosures) whose
// agent modules stroll them through their real actor controllers, with the animals' trigger
// volumes and the people's physics-step turning, and an event system and input module with a
// physics ray caster. A stand-in for the clips' root motion moves each body as the animator
// writer asks. CPU time per frame over 3,000 frames (100 s of game time: 100 update ticks and 33
// game ticks). The argument adds a main camera looking over the park: 0 none, 1 standing still,
// 2 panning every frame (the visibility pass then re-tests the renderers near the view's edges).
//
// The program builds against whichever tree it is in, so the same scene can be measured before
// and after a change of the platform: scripts/bench-before-after runs two builds in turns.

#include "BigPark.h"
#include "ParkClockRig.h"
#include "app/GameClient.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IUpdater.h"
#include "kernel/services/ServiceLocator.h"
#include "kernel/startup/Bootstrap.h"
#include "kernel/values/HeldClockReadings.h"
#include "localserver/LocalServer.h"
#include "localserver/RpcDispatcher.h"
#include "localserver/ServerState.h"
#include "localserver/handlers/GameHandlers.h"
#include "movement/IActorController.h"
#include "movement/PathNetwork.h"
#include "movement/actors/AnimalActorController.h"
#include "movement/actors/HumanActorController.h"
#include "movement/agents/AgentModule.h"
#include "movement/jobs/FollowPathJob.h"
#include "movement/jobs/IdleJob.h"
#include "movement/motion/MecaDriver.h"
#include "park/instances/IInstanceManager.h"
#include "park/instances/Instance.h"
#include "park/popularity/IPopularityManager.h"
#include "park/spawning/ParkMessages.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/loop/FrameLoop.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Physics.h"
#include "platform/scene/Renderer.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Screen.h"
#include "platform/scene/TriggerVolume.h"
#include "platform/ui/EventSystem.h"
#include "world/entities/GameEntity.h"
#include "world/entities/IEntityManager.h"
#include "world/entities/SpatialModule.h"
#include "world/grid/CellSet.h"
#include "world/seams/IParkObjectDataProvider.h"
#include "world/seams/ISimulationListener.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <unordered_set>
#include <vector>

namespace {

using namespace mirelon;

constexpr float FrameTime = 1.0f / 30.0f;
constexpr int SettleFrames = 300;

// The local server with the fixture park tiled `repeats` times in a child process; its URL is read
// from a pipe. The child ends when this process closes the control pipe.
class ServerProcess {
public:
    explicit ServerProcess(int repeats) {
        int urlPipe[2];
        int control[2];
        if (pipe(urlPipe) != 0 || pipe(control) != 0) {
            throw std::runtime_error("pipe failed");
        }
        _pid = fork();
        if (_pid == 0) {
            close(urlPipe[0]);
            close(control[1]);
            RunChild(repeats, urlPipe[1], control[0]);
        }
        close(urlPipe[1]);
        close(control[0]);
        _control = control[1];
        char buffer[256] = {};
        const ssize_t got = read(urlPipe[0], buffer, sizeof buffer - 1);
        close(urlPipe[0]);
        if (got <= 0) {
            throw std::runtime_error("the local server did not start");
        }
        _url.assign(buffer, static_cast<std::size_t>(got));
    }
    ~ServerProcess() {
        close(_control);
        int status = 0;
        waitpid(_pid, &status, 0);
    }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;
    const std::string& Url() const { return _url; }

private:
    [[noreturn]] static void RunChild(int repeats, int urlOut, int controlIn) {
        {
            localserver::LocalServer server;
            localserver::RegisterGameHandlers(server.Rpc());
            const nlohmann::json park = bench::TiledPark(repeats);
            server.Rpc().WithState([&](localserver::ServerState& s) { s.documents["complete_park"] = park; });
            server.Start();
            const std::string url = server.Url();
            if (write(urlOut, url.data(), url.size()) < 0) {
                _exit(1);
            }
            close(urlOut);
            char byte;
            while (read(controlIn, &byte, 1) > 0) {
            }
            server.Stop();
        }
        _exit(0);
    }

    pid_t _pid = -1;
    int _control = -1;
    std::string _url;
};

double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// A client whose park is complete, stepped on past its start-up work.
struct RunningClient {
    RunningClient(int scale, bool walking)
        : server(scale),
          dataDir(std::filesystem::temp_directory_path() /
                  ("bench-park-frame-" + std::to_string(getpid()) + "-" + std::to_string(scale))) {
        kernel::ServiceLocator::ResetForTests();
        std::filesystem::remove_all(dataDir);
        client = std::make_unique<app::GameClient>(app::GameClientSetup{server.Url(), dataDir.string(), {}});
        platform::FrameLoop& loop = client->Loop();
        kernel::IMessageBus& bus = *client->Root().Services().GetService<kernel::IMessageBus>();
        bool complete = false;
        auto token = bus.Subscribe<park::CompleteParkHandledMessage>([&](const auto&) { complete = true; });
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (!complete && std::chrono::steady_clock::now() < limit) {
            loop.Step(FrameTime);
            usleep(200); // the server's replies take real time to come
        }
        if (!complete) {
            throw std::runtime_error("the park did not complete within 120 s");
        }
        auto& instances = *client->Root().Services().GetService<park::IInstanceManager>();
        auto& updater = *client->Root().Services().GetService<kernel::IUpdater>();
        const std::vector<std::string> placed = bench::PlacedIds(bench::TiledPark(scale));
        const std::unordered_set<std::string> sentIds(placed.begin(), placed.end());
        sent = static_cast<int>(sentIds.size());
        for (const world::GameEntityPtr& entity : instances.Current().EntityManager().GetEntities()) {
            if (const world::IParkObjectDataProvider* data = entity->Data();
                data != nullptr && sentIds.contains(data->Id())) {
                ++spawned;
            }
            if (auto* agent = entity->GetModule<movement::AgentModule>()) {
                ++agents;
                if (!walking) {
                    agent->CancelCurrentJob();
                    agent->RemoveUpdater(&updater);
                    // The cancelled job would stop the body at the agent's next step, which no
                    // longer comes: without this the body strives for its goal for ever.
                    if (movement::IActorController* controller = agent->Controller()) {
                        controller->StopMove();
                    }
                }
            }
        }
        for (int i = 0; i < SettleFrames; ++i) {
            loop.Step(FrameTime);
        }
    }
    ~RunningClient() {
        client.reset();
        kernel::ServiceLocator::ResetForTests();
        std::filesystem::remove_all(dataDir);
    }
    RunningClient(const RunningClient&) = delete;
    RunningClient& operator=(const RunningClient&) = delete;

    ServerProcess server;
    std::filesystem::path dataDir;
    std::unique_ptr<app::GameClient> client;
    int agents = 0;
    int sent = 0;    // placed objects the server's park record holds
    int spawned = 0; // of those, the ones the client's park holds once complete
};

void BM_ClientFrame(benchmark::State& state) {
    const int scale = static_cast<int>(state.range(0));
    const bool pointer = state.range(1) != 0;
    RunningClient running(scale, state.range(2) != 0);
    platform::FrameLoop& loop = running.client->Loop();
    platform::Input& input = running.client->Graph().Extension<platform::Input>();
    const platform::Vector2 screen = running.client->Graph().Extension<platform::Screen>().Size();
    int frame = 0;
    for (auto _ : state) {
        if (pointer) {
            // A mouse hovering over the park, moving a little every frame.
            const float turn = static_cast<float>(frame++) * 0.02f;
            input.SetMousePosition(
                {screen.x * (0.5f + 0.3f * std::cos(turn)), screen.y * (0.5f + 0.3f * std::sin(turn))});
        }
        const double before = ThreadCpuSeconds();
        loop.Step(FrameTime);
        state.SetIterationTime(ThreadCpuSeconds() - before);
    }
    state.counters["scene_objects"] = static_cast<double>(running.client->Graph().ObjectCount());
    state.counters["park_objects"] = running.spawned;
    state.counters["park_objects_sent"] = running.sent;
    state.counters["agents"] = running.agents;
}
BENCHMARK(BM_ClientFrame)
    ->ArgNames({"park_scale", "pointer", "walking"})
    ->Args({1, 0, 0})
    ->Args({4, 0, 0})
    ->Args({16, 0, 0})
    ->Args({1, 0, 1})
    ->Args({4, 0, 1})
    ->Args({16, 0, 1})
    ->Args({1, 1, 1})
    ->Args({4, 1, 1})
    ->Args({16, 1, 1})
    ->Iterations(900)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// The park's game tick as the simulator runs it every 3 s: every simulation listener of the
// current park (the enclosures' need modules among them, their needs due and raised) asked once,
// on the client of BM_ClientFrame with the fixture park repeated 16 times (320 enclosures).
void BM_GameTick(benchmark::State& state) {
    RunningClient running(static_cast<int>(state.range(0)), false);
    auto& instances = *running.client->Root().Services().GetService<park::IInstanceManager>();
    std::vector<world::ISimulationListener*> listeners;
    int enclosures = 0;
    int needModules = 0;
    for (const world::GameEntityPtr& entity : instances.Current().EntityManager().GetEntities()) {
        for (world::ISimulationListener* listener : entity->GetModules<world::ISimulationListener>()) {
            listeners.push_back(listener);
        }
        const auto needs = entity->GetModules<park::IEnclosureNeedState>();
        const auto count = static_cast<int>(std::distance(needs.begin(), needs.end()));
        needModules += count;
        enclosures += count > 0 ? 1 : 0;
    }
    for (auto _ : state) {
        const double before = ThreadCpuSeconds();
        {
            const kernel::HeldClockReadings held; // as the simulator holds the clock for its tick
            for (world::ISimulationListener* listener : listeners) {
                listener->UpdateSimulation();
            }
        }
        state.SetIterationTime(ThreadCpuSeconds() - before);
    }
    state.counters["enclosures"] = enclosures;
    state.counters["need_modules"] = needModules;
    state.counters["listeners"] = static_cast<double>(listeners.size());
}
BENCHMARK(BM_GameTick)
    ->ArgNames({"park_scale"})
    ->Arg(16)
    ->Iterations(900)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

using platform::Quaternion;
using world::Vector3;

constexpr int ParkObjects = 5000;
constexpr int People = 240;
constexpr int Animals = 60;
constexpr int Enclosures = 6;

// Moves its body as the clips would: forward at "Speed" while "Move" is set, turning by the
// driver's angle, and on the spot while the writer turns.
class ClipStandIn : public platform::Component {
public:
    explicit ClipStandIn(movement::BaseActorController& controller) : _controller(controller) {}
    void Awake() override { _animator = Owner().GetComponent<platform::Animator>(); }
    void OnUpdate(float dt) override {
        const movement::MecaDriver& driver = *_controller.GetMecaDriver();
        const float angle = std::clamp(driver.MoveAngle(), -90.0f * dt, 90.0f * dt);
        const movement::MotionState state = _controller.GetMotionState();
        platform::SceneObject& body = Owner();
        if (state == movement::MotionState::TurnAround || state == movement::MotionState::StandTurn) {
            body.SetRotation(body.Rotation() * Quaternion::AngleAxis(angle * 2.0f, {0, 1, 0}));
        } else if (_animator->GetBool("Move")) {
            body.SetRotation(body.Rotation() * Quaternion::AngleAxis(angle, {0, 1, 0}));
            body.SetPosition(body.Position() +
                             _controller.GetForwardDir() * (_animator->GetFloat("Speed") * dt));
        }
    }

private:
    movement::BaseActorController& _controller;
    platform::Animator* _animator = nullptr;
};

// A stroll of `steps` cells from where the body stands, then a short rest.
class Stroll : public movement::IAgentBehaviour {
public:
    Stroll(movement::PathNetwork& network, movement::PathGroups group, int steps, long& walks)
        : _network(network), _group(group), _steps(steps), _walks(walks) {}
    void FillQueue(movement::JobQueue& jobs, world::GameEntity*, float,
                   movement::IActorController* ctrl) override {
        jobs.push_back(std::make_shared<movement::FollowPathJob>(
            ctrl->GetRandomPath(_network, _group, _steps), false, [this] { ++_walks; }, nullptr));
        jobs.push_back(std::make_shared<movement::IdleJob>(0.5f));
    }
    void ResetTime() override {}

private:
    movement::PathNetwork& _network;
    movement::PathGroups _group;
    int _steps;
    long& _walks;
};

struct Park {
    Park() {
        network.Init();
        const world::CellSet paths(0, 0, 100, 100);
        network.SetAccessibleCells(&paths, movement::PathGroups::ParkPaths);
        for (int e = 0; e < Enclosures; ++e) {
            const world::CellSet enclosure(150 + (e % 3) * 20, 150 + (e / 3) * 20, 12, 12);
            network.SetAccessibleCells(&enclosure, movement::PathGroups::Enclosure);
        }

        listeners.resize(ParkObjects);
        std::mt19937 random(7);
        for (int i = 0; i < ParkObjects; ++i) {
            platform::SceneObject& object = graph.CreateObject("Object");
            object.SetPosition({static_cast<float>(random() % 300), 0, static_cast<float>(random() % 300)});
            object.SetStatic(true);
            renderers.push_back(&object.AddComponent<platform::MeshRenderer>());
            object.AddComponent<platform::BoxCollider>();
            simulator.RegisterSimulationListener(listeners[static_cast<std::size_t>(i)]);
        }
        for (int i = 0; i < People; ++i) {
            AddCharacter<movement::HumanActorController>(
                {static_cast<float>(5 + (i % 16) * 6) + 0.5f, 0, static_cast<float>(5 + (i / 16) * 6) + 0.5f},
                movement::PathGroups::ParkPaths, 6, false);
        }
        for (int i = 0; i < Animals; ++i) {
            const int e = i % Enclosures;
            const int slot = i / Enclosures;
            AddCharacter<movement::AnimalActorController>(
                {static_cast<float>(151 + (e % 3) * 20 + (slot % 5) * 2) + 0.5f, 0,
                 static_cast<float>(151 + (e / 3) * 20 + (slot / 5) * 4) + 0.5f},
                movement::PathGroups::Enclosure, 5, true);
        }
        // The event system and input module the client has, with a physics ray caster; no pointer.
        platform::SceneObject& events = graph.CreateObject("EventSystem");
        events.AddComponent<platform::EventSystem>();
        events.AddComponent<platform::StandaloneInputModule>();
        events.AddComponent<platform::PhysicsRaycaster>();
        clock.Start();
        // The updater's share of a frame: the clock and every agent module.
        _update = loop.OnUpdate([this](float dt) {
            simulator.TimedUpdate(dt, false);
            for (auto& agent : agents) {
                agent->Advance(dt);
            }
        });
    }

    template <class Controller>
    void AddCharacter(Vector3 position, movement::PathGroups group, int steps, bool trigger) {
        platform::SceneObject& body = graph.CreateObject("Character");
        body.SetPosition(position);
        body.AddComponent<platform::Animator>();
        if (trigger) {
            body.AddComponent<platform::TriggerVolume>().SetSize({1.2f, 1, 1.2f});
        }
        movement::ActorServices services;
        services.bus = &bus;
        const std::uint32_t seed = static_cast<std::uint32_t>(entities.size()) + 1;
        auto draws = std::make_shared<std::mt19937>(seed);
        services.random = [draws](std::int32_t min, std::int32_t max) {
            return max <= min ? min : std::uniform_int_distribution<std::int32_t>(min, max - 1)(*draws);
        };
        auto& controller = body.AddComponent<Controller>(services);
        body.AddComponent<ClipStandIn>(controller);
        auto entity = world::GameEntity::Create();
        entity->SetSpatial(std::make_shared<world::SimpleSpatialModule>(entity.get()));
        entity->SetCurrentState(world::GameEntityState::Default);
        std::vector<std::unique_ptr<movement::IAgentBehaviour>> behaviours;
        behaviours.push_back(std::make_unique<Stroll>(network, group, steps, walks));
        auto agent = std::make_shared<movement::AgentModule>(std::move(behaviours), nullptr);
        entity->AddModule(agent);
        controller.InitialPositionOffset({});
        controller.Entity(entity.get());
        agent->Controller(&controller);
        agents.push_back(agent);
        entities.push_back(entity);
    }

    bench::ParkClockRig clock;
    kernel::MessageBus& bus = clock.bus;
    park::ParkSimulator& simulator = clock.simulator;
    platform::FrameLoop loop;
    platform::SceneGraph graph{loop};
    movement::PathNetwork network{[] { return std::optional<std::string>(); }, 3u};
    std::vector<bench::CountingListener> listeners;
    std::vector<platform::Renderer*> renderers;
    std::vector<std::shared_ptr<world::GameEntity>> entities;
    std::vector<std::shared_ptr<movement::AgentModule>> agents;
    long walks = 0;

private:
    platform::Subscription _update;
};

// The still park while the camera pans a little every frame, so every pin on the screen is placed
// anew each frame: what a pin costs when it cannot rest.
void BM_ClientFramePanning(benchmark::State& state) {
    RunningClient running(static_cast<int>(state.range(0)), false);
    platform::FrameLoop& loop = running.client->Loop();
    platform::Camera* camera = platform::Camera::Main(running.client->Graph());
    if (camera == nullptr) {
        state.SkipWithError("the client has no main camera");
        return;
    }
    platform::SceneObject& eye = camera->Owner();
    const platform::Vector3 start = eye.LocalPosition();
    int frame = 0;
    for (auto _ : state) {
        const float turn = static_cast<float>(frame++) * 0.02f;
        eye.SetLocalPosition({start.x + 2.0f * std::cos(turn), start.y, start.z + 2.0f * std::sin(turn)});
        const double before = ThreadCpuSeconds();
        loop.Step(FrameTime);
        state.SetIterationTime(ThreadCpuSeconds() - before);
    }
    state.counters["agents"] = running.agents;
}
BENCHMARK(BM_ClientFramePanning)
    ->ArgName("park_scale")
    ->Arg(1)
    ->Arg(4)
    ->Arg(16)
    ->Iterations(900)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

void BM_WalkingPark(benchmark::State& state) {
    Park park;
    const auto cameraMode = state.range(0);
    platform::SceneObject* eye = nullptr;
    if (cameraMode != 0) {
        // Above the park's near edge, tilted 45 degrees down towards its middle.
        eye = &park.graph.CreateObject("MainCamera");
        eye->SetPosition({150, 80, -30});
        eye->SetRotation(Quaternion::AngleAxis(45.0f, {1, 0, 0}));
        eye->AddComponent<platform::Camera>().SetMain(true);
    }
    float pan = 0.0f;
    for (auto _ : state) {
        if (cameraMode == 2) {
            pan += 0.05f;
            eye->SetPosition({150 + pan, 80, -30});
        }
        park.loop.Step(FrameTime);
    }
    state.counters["visible_at_end"] = static_cast<double>(
        std::count_if(park.renderers.begin(), park.renderers.end(),
                      [](const platform::Renderer* renderer) { return renderer->IsVisible(); }));
    const auto& contacts = park.graph.Extension<platform::TriggerContacts>();
    state.counters["walks_per_character"] =
        static_cast<double>(park.walks) / static_cast<double>(People + Animals);
    state.counters["game_ticks"] = static_cast<double>(park.listeners.front().updated);
    state.counters["contacts_at_end"] = static_cast<double>(contacts.ContactCount());
}
BENCHMARK(BM_WalkingPark)->Arg(0)->Arg(1)->Arg(2)->Iterations(3000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    platform::EngineLog::SetEchoToStderr(false);
    // The client's log lines would swamp the table.
    platform::Subscription quiet = platform::EngineLog::Listen([](const platform::LogEntry&) {});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
