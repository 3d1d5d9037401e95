#include "ClientApp.h"

#include "BreedingDemo.h"
#include "ClientConfigOverlay.h"
#include "ClientOptions.h"
#include "GameClient.h"
#include "LocalServerState.h"
#include "PlayerView.h"
#include "ServiceLookups.h"
#include "TouchScreen.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/startup/Bootstrap.h"
#include "localserver/LocalServer.h"
#include "localserver/handlers/GameHandlers.h"
#include "park/simulation/ParkSimulationResponse.h"
#include "park/spawning/ParkMessages.h"
#include "platform/core/ConsoleText.h"
#include "platform/core/Log.h"
#include "platform/core/RandomSeed.h"
#include "platform/device/AppLifecycle.h"
#include "platform/loop/FrameLoop.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneSnapshot.h"
#include "platform/ui/Snapshot.h"
#include "platform/ui/UiSystem.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <thread>
#include <unistd.h>

namespace mirelon::app {
namespace {

bool Shows(LogLevel level, platform::LogType type) {
    switch (type) {
    case platform::LogType::Error:
    case platform::LogType::Assert:
    case platform::LogType::Exception:
        return true;
    case platform::LogType::Warning:
        return level != LogLevel::Error;
    case platform::LogType::Log:
        return level == LogLevel::Info;
    }
    return true;
}

// The log goes to standard output, one line an entry, filtered by level, its markup rendered for
// a terminal or stripped for a file or a pipe.
platform::Subscription LogToStdout(LogLevel level, platform::ConsoleColour mode) {
    const bool colour = platform::ConsoleUsesColour(mode, STDOUT_FILENO);
    return platform::EngineLog::Listen([level, colour](const platform::LogEntry& entry) {
        if (!Shows(level, entry.type)) {
            return;
        }
        const std::string text = platform::RenderConsoleText(entry.text, colour);
        if (entry.type == platform::LogType::Log) {
            std::printf("%s\n", text.c_str());
        } else {
            std::printf("[%s] %s\n", platform::LogTypeName(entry.type), text.c_str());
        }
        std::fflush(stdout);
    });
}

} // namespace

int RunClient(const ClientOptions& options) {
    auto logSink = LogToStdout(options.logLevel, options.colour);
    std::unique_ptr<localserver::LocalServer> server;
    try {
        std::string endpoint = options.endpoint;
        std::string cdnUrl;
        std::string configOver;
        if (options.local) {
            // The server keeps its players and parks beside the client's data folder, so that the
            // next run with this folder is the same returning player, and out of it, so that the
            // client's wipe of the folder leaves the server's accounts standing.
            localserver::LocalServerOptions serverOptions;
            const LocalServerStateFile state = AdoptLocalServerState(options.dataDir);
            serverOptions.statePath = state.path.string();
            if (!state.moved.empty()) {
                platform::EngineLog::Info("local game server: " + state.moved);
            }
            if (!state.problem.empty()) {
                platform::EngineLog::Warning("local game server: " + state.problem);
            }
            serverOptions.fixturesOverDir = options.fixturesOver;
            serverOptions.seed = options.seed;
            server = std::make_unique<localserver::LocalServer>(serverOptions);
            localserver::RegisterGameHandlers(server->Rpc());
            server->Start();
            endpoint = server->Url();
            cdnUrl = endpoint + "cdn";
            platform::EngineLog::Info("local game server listening on " + endpoint + ", state in " +
                                      serverOptions.statePath);
            if (!options.fixturesOver.empty()) {
                platform::EngineLog::Info("local game server fixtures laid over from " +
                                          options.fixturesOver);
                configOver = ReadClientConfigOverlay(options.fixturesOver);
                if (!configOver.empty()) {
                    platform::EngineLog::Info("client settings laid over from " +
                                              ClientConfigOverlayPath(options.fixturesOver).string() + ": " +
                                              configOver);
                }
            }
        }
        platform::EngineLog::Info("endpoint " + endpoint);
        if (options.seed) {
            platform::FixRandomSeeds(*options.seed);
            platform::EngineLog::Info("random draws seeded from " + std::to_string(*options.seed));
        }

        bool ready = false;
        bool parkSpawned = false;
        bool snapshotFailed = false;
        bool stateFailed = false;
        std::optional<std::int32_t> termination;
        long lastSecond = 0;
        {
            GameClient client(GameClientSetup{endpoint, options.dataDir, {}, cdnUrl, configOver});
            platform::FrameLoop& loop = client.Loop();
            // A start that never shows the park failed, whatever popup it ended on.
            kernel::MessageSubscriptionToken parkToken;
            // A start has settled once the park is shown, the first simulation report is answered
            // and nothing has gone to or come from the server for two seconds of game time.
            bool simulationAnswered = false;
            kernel::MessageSubscriptionToken simulationToken;
            if (auto* bus = client.Root().Services().GetService<kernel::IMessageBus>()) {
                parkToken =
                    bus->Subscribe<park::ParkMessage>([&parkSpawned](const auto&) { parkSpawned = true; });
                simulationToken = bus->Subscribe<park::ParkBackendSimulationMessage>(
                    [&simulationAnswered](const auto&) { simulationAnswered = true; });
            }
            constexpr double settleSeconds = 2.0;
            double quietSince = -1.0;
            const auto settled = [&] {
                if (!parkSpawned || !simulationAnswered || !client.AllCoresInitialized() ||
                    !client.ServerQuiet()) {
                    quietSince = -1.0;
                    return false;
                }
                if (quietSince < 0) {
                    quietSince = loop.GameTime();
                }
                return loop.GameTime() - quietSince >= settleSeconds;
            };
            std::unique_ptr<TouchScreen> screen;
            if (!options.input.empty()) {
                screen = std::make_unique<TouchScreen>(client.Graph(), client.Root().Services());
                // "pause" and "resume" lines send the app to the background and back.
                screen->Player().SetPauseApp(
                    [&client](bool paused) { client.Lifecycle().SetPaused(paused); });
                if (!screen->Player().LoadFile(options.input)) {
                    throw std::runtime_error("cannot read the input script " + options.input);
                }
                platform::EngineLog::Info("[Input] playing " + options.input);
            }
            std::unique_ptr<BreedingDemo> breedingDemo;
            if (options.breedingDemo) {
                breedingDemo =
                    std::make_unique<BreedingDemo>(loop, [&client] { return &client.Root().Services(); });
            }
            // The view is written also when the loop stops on an exception, so that a run that ends
            // early still shows what it left the player with.
            const auto writeState = [&] {
                if (options.stateOut.empty()) {
                    return;
                }
                std::string error;
                if (WritePlayerView(ReadPlayerView(client.Root().Services()), options.stateOut, &error)) {
                    platform::EngineLog::Info("player state written to " + options.stateOut);
                } else {
                    platform::EngineLog::Error("state: " + error);
                    stateFailed = true;
                }
            };
            const auto start = std::chrono::steady_clock::now();
            // As fast as possible, a server's answer takes no game time: while a call waits, the
            // frames hand over answers at a standstill, and the input waits too, so that a run plays
            // the same on a loaded machine as on an idle one. Such a frame runs only once every
            // exchange in flight has its answer, so the answers come in the order they were sent
            // and after as many frames, however the network and the server were scheduled. A call
            // that is not answered within two seconds lets time go on (its retries and time-outs
            // run on game time).
            constexpr auto longestHold = std::chrono::seconds(2);
            std::optional<std::chrono::steady_clock::time_point> holdingSince;
            const auto hold = [&] {
                if (options.speed > 0 || !client.AwaitingServer()) {
                    holdingSince.reset();
                    return false;
                }
                const auto now = std::chrono::steady_clock::now();
                if (!holdingSince) {
                    holdingSince = now;
                }
                return now - *holdingSince < longestHold;
            };
            try {
                while (loop.GameTime() + 1e-9 < options.seconds && !client.Lifecycle().QuitRequested()) {
                    if (hold()) {
                        if (client.RepliesSettled()) {
                            loop.Step(0.0f);
                        }
                        std::this_thread::sleep_for(std::chrono::microseconds(200));
                        continue;
                    }
                    if (screen) {
                        screen->Feed();
                    }
                    loop.Step(options.frameStep);
                    const long second = static_cast<long>(std::floor(loop.GameTime() + 1e-9));
                    if (second > lastSecond) {
                        lastSecond = second;
                        platform::EngineLog::Info("game time " + std::to_string(second) + " s, frame " +
                                                  std::to_string(loop.FrameCount()));
                    }
                    if (options.untilSettled && settled()) {
                        platform::EngineLog::Info("[Startup] the start settled after " +
                                                  std::to_string(static_cast<long>(loop.GameTime())) +
                                                  " s of game time");
                        break;
                    }
                    if (options.speed > 0) {
                        const auto due =
                            start + std::chrono::duration<double>(loop.GameTime() / options.speed);
                        std::this_thread::sleep_until(due);
                    } else {
                        // As fast as possible, but the server's replies still take real time to come.
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    }
                }
            } catch (...) {
                writeState();
                throw;
            }
            if (screen) {
                screen->End();
            }
            client.Leave();
            // The app closes now: components save what they keep on the device (a confirmed
            // quit has raised this already).
            client.Lifecycle().RequestQuit();
            writeState();
            // A service looked up and never registered leaves its feature silently doing nothing.
            ReportUnansweredServices(client.Root().Services());
            ready = client.AllCoresInitialized();
            termination = client.UnrecoveredTermination();
            if (!options.snapshot.empty()) {
                std::string error;
                auto& ui = client.Graph().Extension<platform::UiSystem>();
                if (!platform::WriteSceneSnapshotPng(client.Graph(), &ui, options.snapshot, &error)) {
                    platform::EngineLog::Error("snapshot: " + error);
                    snapshotFailed = true;
                } else {
                    platform::EngineLog::Info("snapshot written to " + options.snapshot);
                }
            }
        }
        platform::EngineLog::Info("stopping after " + std::to_string(lastSecond) + " s of game time");
        if (server) {
            server->Stop();
        }
        if (!ready || !parkSpawned) {
            if (!parkSpawned) {
                platform::EngineLog::Error("[Startup] the park never spawned within " +
                                           std::to_string(lastSecond) + " s of game time");
            }
            if (!ready) {
                platform::EngineLog::Error(
                    "[Startup] start-up did not reach AllCoresInitializedMessage within " +
                    std::to_string(lastSecond) + " s of game time");
            }
            return 1;
        }
        if (snapshotFailed || stateFailed) {
            return 1;
        }
        if (termination) {
            platform::EngineLog::Error("[Startup] the run ended on termination " +
                                       std::to_string(*termination) + ", which no reload recovered");
            return 1;
        }
        return 0;
    } catch (const std::exception& e) {
        platform::EngineLog::Error(std::string("client stopped: ") + e.what());
        if (server) {
            server->Stop();
        }
        return 1;
    }
}

} // namespace mirelon::app
