#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace mirelon::kernel {
class Bootstrap;
}
namespace mirelon::platform {
class AppLifecycle;
class FrameLoop;
class SceneGraph;
} // namespace mirelon::platform

namespace mirelon::app {

struct GameClientSetup {
    std::string endpoint; // the game server's JSON-RPC endpoint, merged over the built-in configuration
    std::string dataDir;  // the app's data folder; holds the key-value store file
    // Device facts ("device.memory_mb", "device.reachability" ...), see platform::DeviceInfo.
    std::map<std::string, std::string, std::less<>> deviceSettings;
    // The static asset host's address, merged over the built-in configuration; empty keeps it.
    std::string cdnUrl = {};
    // A JSON object merged over the built-in configuration after the rest (a local run's
    // overlay settings, ClientConfigOverlay.h); empty adds nothing.
    std::string configOver = {};
};

// The whole headless client of one run: platform objects, the kernel's and the server layer's
// services and the scene root with the built-in configuration. The scene root wakes in the
// constructor; stepping the frame loop runs the start-up from there. The executable and the
// start-up test both run the game through this.
class GameClient {
public:
    explicit GameClient(GameClientSetup setup);
    ~GameClient();
    GameClient(const GameClient&) = delete;
    GameClient& operator=(const GameClient&) = delete;

    platform::FrameLoop& Loop();
    platform::SceneGraph& Graph();
    platform::AppLifecycle& Lifecycle();
    kernel::Bootstrap& Root();
    // Whether AllCoresInitializedMessage has been published at least once.
    bool AllCoresInitialized() const;
    int AllCoresInitializedCount() const;
    // The last TerminateGameMessage's error type, unless a reload with de-initialisation followed
    // it and completed the start-up again.
    std::optional<std::int32_t> UnrecoveredTermination() const;
    // Leaves as a player does: the exit announcement sends the queued commands, and the frames
    // that follow (of length 0: game time stands still) wait, 10 s of real time at the most, until
    // the server has answered them, so that it keeps all the client showed.
    void Leave();
    // Nothing between the client and the server: no call waits for its answer, no command is queued.
    bool ServerQuiet();
    // A call (a command batch too) has gone to the server and waits for its answer.
    bool AwaitingServer();
    // Every exchange on the network has its answer: the next frame hands all of them over, in the
    // order they were sent.
    bool RepliesSettled() const;

private:
    struct Parts;
    std::unique_ptr<Parts> _parts;
};

// A built-in text asset: data/<name>.json.
std::string ReadTextAsset(const std::string& name);

} // namespace mirelon::app
