// Server calls measured in frames of a real 30 fps frame clock against the local server in this
// process: the whole client from construction to AllCoresInitializedMessage (a new player and a
// returning one), and one loopback JSON-RPC round trip through the transport.

#include "app/GameClient.h"
#include "kernel/services/ErrorLogger.h"
#include "kernel/services/Logger.h"
#include "kernel/services/MessageBus.h"
#include "kernel/services/ServiceLocator.h"
#include "kernel/startup/RemoteConfig.h"
#include "localserver/LocalServer.h"
#include "localserver/RpcDispatcher.h"
#include "localserver/handlers/GameHandlers.h"
#include "platform/core/Log.h"
#include "platform/device/Clock.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/RoutineHost.h"
#include "platform/net/HttpClient.h"
#include "server/transport/CorvaneJsonCallImpl.h"
#include "server/transport/RemoteServices.h"
#include "server/transport/StandardJsonConverter.h"
#include "server/transport/UniWebMessageQueue.h"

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
const auto FrameDuration =
    std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / 30.0));

// Steps frames at 30 fps wall-clock time, each a frame's time after the one before (the first a
// frame's time from now), until done holds; answers the frames stepped, or -1.
template <class Step, class Done> long RunFrames(Step&& step, Done&& done, long limit) {
    auto next = Clock::now();
    for (long frames = 0; frames < limit; ++frames) {
        if (done()) {
            return frames;
        }
        next += FrameDuration;
        std::this_thread::sleep_until(next);
        step();
    }
    return done() ? limit : -1;
}

struct QuietLog {
    // The client logs every start-up step; the benchmark measures, it does not print them.
    platform::Subscription sink = platform::EngineLog::Listen([](const platform::LogEntry&) {});
};

std::filesystem::path BenchFolder(const char* what) {
    return std::filesystem::temp_directory_path() /
           ("mirelon-bench-net-" + std::string(what) + "-" + std::to_string(getpid()));
}

// One start of the whole client; answers the frames until all cores were initialized, or -1.
long OneStart(localserver::LocalServer& server, const std::filesystem::path& dataDir) {
    kernel::ServiceLocator::ResetForTests();
    long frames = -1;
    {
        app::GameClient client(app::GameClientSetup{server.Url(), dataDir.string(), {}});
        frames = RunFrames([&] { client.Loop().Step(FrameSeconds); },
                           [&] { return client.AllCoresInitialized(); }, 30 * 20);
    }
    kernel::ServiceLocator::ResetForTests();
    return frames;
}

void StartToAllCoresInitialized(benchmark::State& state, bool returning) {
    QuietLog quiet;
    localserver::LocalServer server;
    localserver::RegisterGameHandlers(server.Rpc());
    server.Start();
    const std::filesystem::path root = BenchFolder(returning ? "returning" : "new");
    std::filesystem::remove_all(root);
    if (returning && OneStart(server, root / "player") < 0) {
        state.SkipWithError("the first start did not reach all cores initialized");
        return;
    }
    int run = 0;
    double totalFrames = 0;
    for (auto _ : state) {
        const auto dataDir = returning ? root / "player" : root / std::to_string(run);
        ++run;
        const auto start = Clock::now();
        const long frames = OneStart(server, dataDir);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (frames < 0) {
            state.SkipWithError("start-up did not reach all cores initialized within 20 s");
            break;
        }
        totalFrames += static_cast<double>(frames);
        state.SetIterationTime(seconds);
    }
    state.counters["frames"] = benchmark::Counter(totalFrames / std::max(run, 1));
    server.Stop();
    std::filesystem::remove_all(root);
}

void BM_StartToAllCoresInitialized_NewPlayer(benchmark::State& state) {
    StartToAllCoresInitialized(state, false);
}
void BM_StartToAllCoresInitialized_ReturningPlayer(benchmark::State& state) {
    StartToAllCoresInitialized(state, true);
}
BENCHMARK(BM_StartToAllCoresInitialized_NewPlayer)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(8);
BENCHMARK(BM_StartToAllCoresInitialized_ReturningPlayer)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(8);

class EchoService : public server::BaseService {
public:
    explicit EchoService(server::IRemoteServices& remoting)
        : BaseService(remoting, "bench"), echo(*this, "echo") {}
    server::CorvaneJsonCall<std::int32_t> echo;
};

// One JSON-RPC call through the transport as the client runs it: the HTTP client polled, the
// reply dispatched by the facade once a frame.
void BM_LoopbackRoundTripFrames(benchmark::State& state) {
    QuietLog quiet;
    kernel::ServiceLocator::ResetForTests();
    localserver::LocalServer server;
    server.Rpc().Register("bench", "echo",
                          [](const nlohmann::json& params, localserver::Session&, localserver::ServerState&) {
                              return params.at(0);
                          });
    server.Start();
    kernel::MessageBus bus;
    platform::FrameLoop loop;
    platform::RoutineHost routines(loop);
    platform::HttpClient http;
    platform::SystemClock clock;
    server::StandardJsonConverter converter;
    server::UniWebMessageQueue queue(http, routines, clock, kernel::Later<kernel::IMessageBus>(bus));
    server::RemoteServices remote(converter, queue, bus);
    remote.Configure(kernel::RemoteConfig(R"({"remote": {"endpoint": ")" + server.Url() +
                                          R"("}, "maxRetries": 2, "timeout": 5, "maxTimeout": 10})"));
    auto poll = loop.OnUpdate([&](float) { http.Poll(); });
    auto dispatch = loop.OnUpdate([&](float dt) { remote.TimedUpdate(dt, false); });
    EchoService service(remote);
    int answered = 0;
    auto onEcho = service.echo.OnComplete([&](const std::int32_t&) { ++answered; });

    // The call goes out from inside a frame, as a service sends it; the count is the frames from
    // that one to the one whose dispatch runs the handler.
    bool sendNow = false;
    auto sender = loop.OnUpdate([&](float) {
        if (sendNow) {
            sendNow = false;
            server::SendRequest(service.echo, std::int32_t{7});
        }
    });
    double totalFrames = 0;
    long calls = 0;
    for (auto _ : state) {
        const int before = answered;
        const auto start = Clock::now();
        sendNow = true;
        loop.Step(FrameSeconds);
        const long frames =
            RunFrames([&] { loop.Step(FrameSeconds); }, [&] { return answered > before; }, 300);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (frames < 0) {
            state.SkipWithError("no reply within 300 frames");
            break;
        }
        totalFrames += static_cast<double>(frames);
        ++calls;
        state.SetIterationTime(seconds);
    }
    state.counters["frames"] = benchmark::Counter(totalFrames / static_cast<double>(std::max(calls, 1L)));
    server.Stop();
}
BENCHMARK(BM_LoopbackRoundTripFrames)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

} // namespace

BENCHMARK_MAIN();
