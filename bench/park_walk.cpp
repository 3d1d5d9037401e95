// The whole client's frame with the park's agents walking, beside the same frame with them idle:
// the client in this process against the local server, the fixture park's enclosure block (its
// enclosures with their animals, objects and decorations) repeated 1, 4 or 16 times. After the
// spawn and a warm-up, CPU time per frame over 600 frames (20 s of game time) with every agent
// module on the updater (walking), then over 600 frames with every agent module taken off it
// (idle: the bodies stand, the rest of the park runs as before). Counters: agents, and those
// whose body moved during the walking frames.

#include "app/GameClient.h"
#include "kernel/services/ApplicationUpdater.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IUpdater.h"
#include "kernel/services/ServiceLocator.h"
#include "kernel/startup/Bootstrap.h"
#include "localserver/LocalServer.h"
#include "localserver/RpcDispatcher.h"
#include "localserver/ServerState.h"
#include "localserver/handlers/GameHandlers.h"
#include "movement/agents/AgentCensus.h"
#include "movement/agents/AgentModule.h"
#include "park/instances/IInstanceManager.h"
#include "park/spawning/ParkMessages.h"
#include "platform/core/Log.h"
#include "platform/loop/FrameLoop.h"
#include "world/entities/GameEntity.h"
#include "world/entities/IEntityManager.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

using namespace mirelon;

constexpr float FrameTime = 1.0f / 30.0f;
constexpr int WarmUpFrames = 300;
constexpr int MeasuredFrames = 600;

// An id of the fixture as text: ids travel as text, numbers, {"$oid": text} or {"$id": text}.
std::string IdText(const nlohmann::json& id) {
    if (id.is_string()) {
        return id.get<std::string>();
    }
    if (id.is_number()) {
        return id.dump();
    }
    for (const char* key : {"$oid", "$id"}) {
        if (id.is_object() && id.contains(key) && id[key].is_string()) {
            return id[key].get<std::string>();
        }
    }
    return {};
}

// The fixture park with its enclosure block repeated: copy k moves by (64 * (k % 4), 48 * (k / 4))
// cells, with fresh ids, and its animals, objects and decorations follow their enclosure.
nlohmann::json ScaledPark(int copies) {
    std::ifstream in(localserver::LocalServerOptions::DefaultFixturesDir() + "/complete_park.json");
    nlohmann::json park = nlohmann::json::parse(in);
    const nlohmann::json enclosures = park["Enclosures"];
    const char* members[] = {"Animals", "enclosure_objects", "enclosure_decos"};
    nlohmann::json originals = nlohmann::json::object();
    for (const char* list : members) {
        originals[list] = park[list];
    }
    int serial = 0;
    const auto freshId = [&serial] {
        char id[32];
        std::snprintf(id, sizeof id, "%024x", 0x7100000 + serial++);
        return std::string(id);
    };
    for (int k = 1; k < copies; ++k) {
        const int dx = 64 * (k % 4);
        const int dy = 48 * (k / 4);
        for (const nlohmann::json& enclosure : enclosures) {
            nlohmann::json copy = enclosure;
            const std::string id = freshId();
            copy["_id"] = id;
            copy["cell_x"] = enclosure["cell_x"].get<int>() + dx;
            copy["cell_y"] = enclosure["cell_y"].get<int>() + dy;
            park["Enclosures"].push_back(copy);
            for (const char* list : members) {
                for (const nlohmann::json& member : originals[list]) {
                    if (!member.contains("enclosure_instance_id") ||
                        IdText(member["enclosure_instance_id"]) != IdText(enclosure["_id"])) {
                        continue;
                    }
                    nlohmann::json moved = member;
                    moved["_id"] = member["_id"].is_number() ? nlohmann::json(8000000 + serial++)
                                                             : nlohmann::json(freshId());
                    moved["enclosure_instance_id"] = id;
                    moved["cell_x"] = member["cell_x"].get<int>() + dx;
                    moved["cell_y"] = member["cell_y"].get<int>() + dy;
                    park[list].push_back(std::move(moved));
                }
            }
        }
    }
    return park;
}

double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void BM_ParkFrame(benchmark::State& state) {
    const int copies = static_cast<int>(state.range(0));
    const bool walking = state.range(1) != 0;
    localserver::LocalServer server;
    localserver::RegisterGameHandlers(server.Rpc());
    const nlohmann::json park = ScaledPark(copies);
    server.Rpc().WithState([&](localserver::ServerState& s) { s.documents["complete_park"] = park; });
    server.Start();
    const auto folder = std::filesystem::temp_directory_path() /
                        ("mirelon-bench-walk-" + std::to_string(::getpid()) + "-" + std::to_string(copies));
    std::filesystem::remove_all(folder);
    kernel::ServiceLocator::ResetForTests();
    auto client = std::make_unique<app::GameClient>(app::GameClientSetup{server.Url(), folder.string(), {}});
    bool complete = false;
    auto token =
        client->Root()
            .Services()
            .GetService<kernel::IMessageBus>()
            ->Subscribe<park::CompleteParkHandledMessage>([&complete](const auto&) { complete = true; });
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!complete && std::chrono::steady_clock::now() < limit) {
        client->Loop().Step(FrameTime);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    if (!complete) {
        state.SkipWithError("the park did not load");
        return;
    }
    auto& instances = *client->Root().Services().GetService<park::IInstanceManager>();
    auto& updater = *client->Root().Services().GetService<kernel::IUpdater>();
    for (int i = 0; i < WarmUpFrames; ++i) {
        client->Loop().Step(FrameTime);
    }
    int agents = 0;
    for (const world::GameEntityPtr& entity : instances.Current().EntityManager().GetEntities()) {
        if (auto* agent = entity->GetModule<movement::AgentModule>()) {
            ++agents;
            if (!walking) {
                agent->CancelCurrentJob();
                agent->RemoveUpdater(&updater);
            }
        }
    }
    // The walks under way end before the measured frames.
    for (int i = 0; i < WarmUpFrames; ++i) {
        client->Loop().Step(FrameTime);
    }
    movement::AgentCensus census;
    census.Take(instances.Current().EntityManager());
    double seconds = 0;
    for (auto _ : state) {
        const double start = ThreadSeconds();
        for (int i = 0; i < MeasuredFrames; ++i) {
            client->Loop().Step(FrameTime);
        }
        seconds += ThreadSeconds() - start;
    }
    const movement::AgentCount count = census.Take(instances.Current().EntityManager());
    state.counters["ms_per_frame"] =
        seconds * 1000.0 / (static_cast<double>(MeasuredFrames) * static_cast<double>(state.iterations()));
    state.counters["agents"] = agents;
    state.counters["moved"] = count.moving;
    state.counters["on_screen"] = count.withController - count.culled;
    token = {};
    client.reset();
    server.Stop();
    kernel::ServiceLocator::ResetForTests();
    std::filesystem::remove_all(folder);
}

BENCHMARK(BM_ParkFrame)
    ->ArgNames({"scale", "walking"})
    ->Args({1, 1})
    ->Args({1, 0})
    ->Args({4, 1})
    ->Args({4, 0})
    ->Args({16, 1})
    ->Args({16, 0})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
