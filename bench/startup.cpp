// Whole-process start-up: from spawning the `mirelon` executable (local server in-process, a
// fresh data folder, so a first login that creates the account) to its log line for
// AllCoresInitializedMessage. The executable is found next to the benchmark's build folder, or
// through MIRELON_EXE.

#include <benchmark/benchmark.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Handed to posix_spawn so that the client inherits this process's environment.
extern char** environ;

namespace {

// Must match the text the client prints; if the two drift apart, every start is reported as a
// failure.
constexpr const char* ReadyMarker = "[Startup] all cores initialized";

// The variable wins when set and not empty; otherwise the path is derived from this program's own
// location through /proc, which ties the fallback to Linux. Whether the file exists is checked by
// the caller.
std::filesystem::path Executable() {
    if (const char* exe = std::getenv("MIRELON_EXE"); exe != nullptr && *exe != '\0') {
        return exe;
    }
    // <build>/bench/bench_startup -> <build>/mirelon
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "mirelon";
}

// Runs one start and answers the seconds until the ready line; the process is then stopped.
double TimeOneStart(const std::filesystem::path& exe, const std::filesystem::path& dataDir) {
    int out[2];
    if (pipe(out) != 0) {
        throw std::runtime_error("pipe failed");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // These actions run in the child, in this order: its standard output becomes the pipe's write
    // end, then the read end it does not need is closed.
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<std::string> args{exe.string(), "--local", "--seconds",  "60",
                                  "--speed",    "0",       "--data-dir", dataDir.string()};
    // The pointers lead into the strings of args, so args must not change or go away before the
    // spawn. The list has to end with a null pointer.
    std::vector<char*> argv;
    for (auto& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);

    // Taken before the spawn, so creating the process is part of the measured time.
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its own write end. Otherwise the pipe would never report its end, and
    // the loop below would hang if the client exits without printing the marker.
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        throw std::runtime_error("cannot start " + exe.string());
    }

    FILE* stream = fdopen(out[0], "r");
    bool ready = false;
    double seconds = 0;
    char line[4096];
    while (stream != nullptr && std::fgets(line, sizeof line, stream) != nullptr) {
        if (std::string(line).find(ReadyMarker) != std::string::npos) {
            seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            ready = true;
            break;
        }
    }
    // Reached with or without the marker. Waiting for the child reaps it and keeps the next start
    // from overlapping with this one.
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    // fclose also closes the descriptor under the stream, so out[0] is closed directly only when
    // fdopen failed.
    if (stream != nullptr) {
        std::fclose(stream);
    } else {
        close(out[0]);
    }
    // Thrown only now, after the process and the pipe have been dealt with, so a failed start
    // leaves neither behind.
    if (!ready) {
        throw std::runtime_error("the client ended without reaching AllCoresInitializedMessage");
    }
    return seconds;
}

void BM_ProcessStartToAllCoresInitialized(benchmark::State& state) {
    const std::filesystem::path exe = Executable();
    if (!std::filesystem::exists(exe)) {
        state.SkipWithError(("no client executable at " + exe.string() + " (set MIRELON_EXE)").c_str());
        return;
    }
    // The process id in the name keeps two benchmark runs at the same time out of each other's
    // folders.
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("mirelon-bench-startup-" + std::to_string(getpid()));
    int run = 0;
    for (auto _ : state) {
        // Each start gets a folder of its own, 0, 1, 2 and so on; reusing one would measure a
        // later login instead of the first.
        const std::filesystem::path dataDir = root / std::to_string(run++);
        try {
            // Only the returned seconds count, so stopping the client and waiting for it to exit
            // are left out.
            state.SetIterationTime(TimeOneStart(exe, dataDir));
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            break;
        }
    }
    // Stands after the loop, so the data folders are removed after a failed start as well.
    std::filesystem::remove_all(root);
}
// The number of starts is fixed at 20 instead of being chosen by the library, since each one
// launches a whole process.
BENCHMARK(BM_ProcessStartToAllCoresInitialized)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

} // namespace

BENCHMARK_MAIN();
