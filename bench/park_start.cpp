// The whole client in this process, from its construction to CompleteParkHandledMessage, against
// the local server with a 5,000-object park: with a 60 fps frame clock and at full speed. The
// server runs in a child process, so the peak resident set reported is the client's. Counters give
// the frame at which each stage ended and the frames of each spawn package.

#include "BigPark.h"
#include "app/GameClient.h"
#include "kernel/messages/LoginMessages.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/ServiceLocator.h"
#include "kernel/startup/Bootstrap.h"
#include "localserver/LocalServer.h"
#include "localserver/RpcDispatcher.h"
#include "localserver/ServerState.h"
#include "localserver/handlers/GameHandlers.h"
#include "park/instances/IInstanceManager.h"
#include "park/instances/IParkManager.h"
#include "park/managers/ParkManager.h"
#include "park/records/AllGamePrototypesReceivedMessage.h"
#include "park/spawning/ParkMessages.h"
#include "park/spawning/ParkSpawner.h"
#include "platform/core/Log.h"
#include "platform/loop/FrameLoop.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#if MIRELON_MIMALLOC
#include <mimalloc.h>
#endif
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace mirelon;
using Clock = std::chrono::steady_clock;

constexpr int ParkObjects = 5000;

// The local server in a child process; its URL is read from a pipe. The child ends when this
// process closes the control pipe.
class ServerProcess {
public:
    ServerProcess() {
        int urlPipe[2];
        int control[2];
        if (pipe(urlPipe) != 0 || pipe(control) != 0) {
            throw std::runtime_error("pipe failed");
        }
        _pid = fork();
        if (_pid == 0) {
            close(urlPipe[0]);
            close(control[1]);
            RunChild(urlPipe[1], control[0]);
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
    const std::string& Url() const { return _url; }

private:
    [[noreturn]] static void RunChild(int urlOut, int controlIn) {
        {
            localserver::LocalServer server;
            localserver::RegisterGameHandlers(server.Rpc());
            const nlohmann::json park = bench::BigPark(ParkObjects);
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

ServerProcess& Server() {
    static ServerProcess server;
    return server;
}

// The resident set now, from /proc/self/statm; 0 when unreadable.
double ResidentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    if (!(statm >> pages >> resident)) {
        return 0;
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

#if MIRELON_MIMALLOC
// The memory mimalloc has committed for the heap now, beside the resident set: the rest of the
// resident set is code and libraries. (mimalloc's release build keeps no count of the bytes in use.)
constexpr const char* HeapCounter = "heap_committed_first_start_mb";
double HeapMegabytes() {
    std::size_t elapsed = 0, user = 0, system = 0, rss = 0, peakRss = 0, commit = 0, peakCommit = 0,
                faults = 0;
    mi_process_info(&elapsed, &user, &system, &rss, &peakRss, &commit, &peakCommit, &faults);
    return static_cast<double>(commit) / (1024.0 * 1024.0);
}
#else
// The heap in use now (small blocks and mapped ones), beside the resident set: the rest of the
// resident set is code, libraries and memory the allocator holds unused.
constexpr const char* HeapCounter = "heap_in_use_first_start_mb";
double HeapMegabytes() {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}
#endif

struct Stages {
    std::uint64_t login = 0, prototypes = 0, manifests = 0, parkReply = 0, park = 0, complete = 0;
    std::array<std::uint64_t, park::SpawnReport::PackageCount> packages{};
    std::int32_t spawned = 0;
    double seconds = 0;
    double heapAtComplete = 0; // MB of heap when the park is complete
};

// One start with a fresh data folder; paced: 60 fps wall clock, else as fast as frames go.
std::optional<Stages> OneStart(const std::filesystem::path& dataDir, bool paced) {
    // MIRELON_BENCH_TRACE=1 prints the client's log lines with their frame, time, resident set and heap in
    // use, to see where the frames go; otherwise the log is swallowed.
    const bool trace = std::getenv("MIRELON_BENCH_TRACE") != nullptr;
    const platform::FrameLoop* tracedLoop = nullptr;
    const auto traceStart = Clock::now();
    platform::Subscription quiet = platform::EngineLog::Listen([&](const platform::LogEntry& entry) {
        if (trace) {
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - traceStart).count();
            std::fprintf(
                stderr, "[%3llu %7.1f ms %6.1f MB rss %6.1f MB heap] %.200s\n",
                static_cast<unsigned long long>(tracedLoop != nullptr ? tracedLoop->FrameCount() : 0), ms,
                ResidentMegabytes(), HeapMegabytes(), entry.text.c_str());
        }
    });
    kernel::ServiceLocator::ResetForTests();
    std::filesystem::remove_all(dataDir);
    Stages stages;
    std::optional<Stages> result;
    {
        const auto start = Clock::now();
        app::GameClient client(app::GameClientSetup{Server().Url(), dataDir.string(), {}});
        platform::FrameLoop& loop = client.Loop();
        tracedLoop = &loop;
        kernel::IMessageBus& bus = *client.Root().Services().GetService<kernel::IMessageBus>();
        auto* instances = client.Root().Services().GetService<park::IInstanceManager>();
        std::vector<kernel::MessageSubscriptionToken> tokens;
        tokens.push_back(bus.Subscribe<kernel::UserLoggedInMessage>(
            [&](const auto&) { stages.login = loop.FrameCount(); }));
        tokens.push_back(bus.Subscribe<park::AllGamePrototypesReceivedMessage>(
            [&](const auto&) { stages.prototypes = loop.FrameCount(); }));
        tokens.push_back(
            bus.Subscribe<park::ParkMessage>([&](const auto&) { stages.park = loop.FrameCount(); }));
        tokens.push_back(bus.Subscribe<park::CompleteParkHandledMessage>([&](const auto&) {
            stages.complete = loop.FrameCount();
            stages.seconds = std::chrono::duration<double>(Clock::now() - start).count();
            stages.heapAtComplete = HeapMegabytes();
        }));
        const auto frame =
            std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / 60.0));
        auto next = Clock::now();
        const auto limit = Clock::now() + std::chrono::seconds(60);
        while (stages.complete == 0 && Clock::now() < limit) {
            loop.Step(1.0f / 60.0f);
            if (stages.manifests == 0 && client.Root().ManifestLoadingFinished()) {
                stages.manifests = loop.FrameCount();
            }
            if (stages.parkReply == 0 && instances != nullptr && instances->Own().ParkManager().ParkData()) {
                stages.parkReply = loop.FrameCount();
            }
            if (paced) {
                next += frame;
                std::this_thread::sleep_until(next);
            }
        }
        if (stages.complete != 0) {
            if (auto* own = dynamic_cast<park::ParkManager*>(&instances->Own().ParkManager())) {
                stages.packages = own->LastSpawn().Frames;
                stages.spawned = own->LastSpawn().Total();
            }
            result = stages;
        }
        tokens.clear();
    }
    kernel::ServiceLocator::ResetForTests();
    std::filesystem::remove_all(dataDir);
    return result;
}

double PeakRssMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

void BM_StartToCompletePark(benchmark::State& state) {
    const bool paced = state.range(0) != 0;
    Server();
    const auto dataDir =
        std::filesystem::temp_directory_path() / ("bench-park-start-" + std::to_string(getpid()));
    Stages sum;
    int runs = 0;
    for (auto _ : state) {
        const std::optional<Stages> stages = OneStart(dataDir, paced);
        // A player's client makes one start per process: its peak is the first start's, before
        // later starts in this process grow the heap the first one left behind.
        static const double firstStartPeak = PeakRssMegabytes();
        state.counters["peak_rss_first_start_mb"] = firstStartPeak;
        if (!stages) {
            state.SkipWithError("the park did not complete within 60 s");
            break;
        }
        static const double firstStartHeap = stages->heapAtComplete;
        state.counters[HeapCounter] = firstStartHeap;
        state.SetIterationTime(stages->seconds);
        sum.login += stages->login;
        sum.prototypes += stages->prototypes;
        sum.manifests += stages->manifests;
        sum.parkReply += stages->parkReply;
        sum.park += stages->park;
        sum.complete += stages->complete;
        for (std::size_t p = 0; p < sum.packages.size(); ++p) {
            sum.packages[p] += stages->packages[p];
        }
        sum.spawned = stages->spawned;
        ++runs;
    }
    if (runs == 0) {
        return;
    }
    auto average = [runs](std::uint64_t total) { return static_cast<double>(total) / runs; };
    state.counters["frame_login"] = average(sum.login);
    state.counters["frame_prototypes"] = average(sum.prototypes);
    state.counters["frame_manifests"] = average(sum.manifests);
    state.counters["frame_park_reply"] = average(sum.parkReply);
    state.counters["frame_park_message"] = average(sum.park);
    state.counters["frame_complete"] = average(sum.complete);
    for (std::size_t p = 0; p < sum.packages.size(); ++p) {
        state.counters[std::string("frames_") + park::SpawnReport::PackageNames[p]] =
            average(sum.packages[p]);
    }
    state.counters["objects_spawned"] = sum.spawned;
    state.counters["peak_rss_mb"] = PeakRssMegabytes();
}
BENCHMARK(BM_StartToCompletePark)
    ->ArgName("paced60fps")
    ->Arg(1)
    ->Arg(0)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
