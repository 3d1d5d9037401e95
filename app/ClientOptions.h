#pragma once

#include "platform/core/ConsoleText.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::app {

enum class LogLevel { Error, Warning, Info };

struct ClientOptions {
    bool local = false;       // start the local game server in-process and use it
    std::string endpoint;     // server endpoint when not local
    std::string fixturesOver; // local only: a folder of fixtures laid over the local server's own
    double seconds = 5.0;     // game time to run headless
    double speed = 1.0;       // game time per wall-clock second; 0 runs as fast as possible
    std::string dataDir;      // app data folder
    LogLevel logLevel = LogLevel::Info;
    int fps = 30;                      // frames per second of game time the loop steps
    float frameStep = 1.0f / 30.0f;    // fixed frame time in seconds: 1 / fps
    std::string snapshot;              // PNG of the interface written at the end of the run, when set
    std::string input;                 // a script of touches and keys to play ("-": standard input)
    std::string stateOut;              // the client's view of the player, written at the end of the run
    bool untilSettled = false;         // end once the start has settled (seconds stays the limit)
    std::optional<std::uint32_t> seed; // the first of fixed seeds for the game's random draws
    bool breedingDemo = false;         // developer path: collect, start, accelerate and collect a breeding
    platform::ConsoleColour colour = platform::ConsoleColour::Auto; // the log's markup on the console
};

// Parses the command line. Answers the options, or nullopt after printing usage or an error;
// exitCode then holds what main should return (0 for --help, 2 for bad options).
std::optional<ClientOptions> ParseClientOptions(const std::vector<std::string>& args, int& exitCode);

std::string DefaultDataDir();

} // namespace mirelon::app
