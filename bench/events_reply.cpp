// The main thread's hold on a park simulation answer that brings many event templates: the whole
// client in this process against the local server (on its own threads), whose player has N timed
// events (the fixture's events, each kind in turn, under ids of their own). Once the client is up
// and has handled its first answer, each iteration asks for a simulation tick (as a resumed game
// does) and steps 1/30 s frames until the events have changed again; the time is the longest
// frame among them, the one that read the answer and handed it to the areas that follow events.

#include "app/GameClient.h"
#include "kernel/messages/GameStateMessages.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/MessageSubscriptionToken.h"
#include "kernel/services/ServiceLocator.h"
#include "kernel/startup/Bootstrap.h"
#include "localserver/LocalServer.h"
#include "localserver/RpcDispatcher.h"
#include "localserver/ServerState.h"
#include "localserver/handlers/GameHandlers.h"
#include "platform/core/Log.h"
#include "platform/loop/FrameLoop.h"
#include "server/seams/EventMessages.h"
#include "server/seams/IEventManager.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

using namespace mirelon;
using Clock = std::chrono::steady_clock;

constexpr float FrameSeconds = 1.0f / 30.0f;

struct QuietLog {
    platform::Subscription sink = platform::EngineLog::Listen([](const platform::LogEntry&) {});
};

// `count` events made from the fixture's, each kind in turn (or only its XP events), with ids of
// their own.
nlohmann::json ManyEvents(const nlohmann::json& fixture, long count, bool xpOnly) {
    nlohmann::json kinds = nlohmann::json::array();
    for (const nlohmann::json& event : fixture) {
        if (!xpOnly || event.value("type", std::string()) == "XpEvent") {
            kinds.push_back(event);
        }
    }
    nlohmann::json events = nlohmann::json::array();
    for (long i = 0; i < count; ++i) {
        nlohmann::json event = kinds.at(static_cast<std::size_t>(i) % kinds.size());
        event["_id"] = event.value("_id", std::string("event")) + "_" + std::to_string(i);
        events.push_back(std::move(event));
    }
    return events;
}

// Steps frames until done holds (or the limit passes); answers the longest frame in seconds, or -1.
template <class Done>
double LongestFrameUntil(app::GameClient& client, Done&& done, std::chrono::seconds limit) {
    const auto end = Clock::now() + limit;
    double longest = 0;
    while (!done()) {
        if (Clock::now() > end) {
            return -1;
        }
        const auto start = Clock::now();
        client.Loop().Step(FrameSeconds);
        longest = std::max(longest, std::chrono::duration<double>(Clock::now() - start).count());
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return longest;
}

void RunSimulationReply(benchmark::State& state, bool xpOnly) {
    QuietLog quiet;
    kernel::ServiceLocator::ResetForTests();
    localserver::LocalServer server;
    localserver::RegisterGameHandlers(server.Rpc());
    server.Rpc().WithState([count = state.range(0), xpOnly](localserver::ServerState& s) {
        s.documents["user_events"] = ManyEvents(s.documents.at("user_events"), count, xpOnly);
    });
    server.Start();
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("mirelon-bench-events-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    {
        app::GameClient client(app::GameClientSetup{server.Url(), folder.string(), {}});
        kernel::IMessageBus& bus = *client.Root().Services().GetService<kernel::IMessageBus>();
        int changes = 0;
        kernel::MessageSubscriptionToken token =
            bus.Subscribe<server::EventsChangedMessage>([&changes](const auto&) { ++changes; });
        const kernel::MessageSender sender{&changes};
        if (LongestFrameUntil(
                client, [&] { return client.AllCoresInitialized() && changes > 0; },
                std::chrono::seconds(600)) < 0) {
            state.SkipWithError("the client never handled its first simulation answer");
        }
        for (auto _ : state) {
            const int before = changes;
            bus.Publish(kernel::GameResumedMessage(sender));
            const double longest = LongestFrameUntil(
                client, [&] { return changes > before; }, std::chrono::seconds(600));
            if (longest < 0) {
                state.SkipWithError("no simulation answer within 600 s");
                break;
            }
            state.SetIterationTime(longest);
        }
    }
    server.Stop();
    kernel::ServiceLocator::ResetForTests();
    std::filesystem::remove_all(folder);
}
// The fixture's mix averages 550 bytes an event (the calendar's 24 days take 2.5 kB): 50,000 of
// them make a reply of about 28 MB, under the client's 32 MB reply cap; 100,000 (55 MB) would be
// refused by the cap. The XP events (230 bytes) reach 100,000 in 23 MB.
void BM_SimulationReplyWithEvents(benchmark::State& state) {
    RunSimulationReply(state, false);
}
void BM_SimulationReplyWithXpEvents(benchmark::State& state) {
    RunSimulationReply(state, true);
}
BENCHMARK(BM_SimulationReplyWithEvents)
    ->Arg(10'000)
    ->Arg(30'000)
    ->Arg(50'000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_SimulationReplyWithXpEvents)
    ->Arg(10'000)
    ->Arg(100'000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace

BENCHMARK_MAIN();
