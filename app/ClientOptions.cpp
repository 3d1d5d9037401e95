/*
 * Turns the command line into a ClientOptions. Defaults are filled in first, then each option is
 * bound to its field, with a validator or transformer where its text needs checking, and the
 * parser writes the fields. Rules between options are checked partly by the parser and partly
 * after it, and the frame step is derived last. On success the exit code is left untouched; when
 * nothing is returned it has been set and the help or an error has been printed.
 */
#include "ClientOptions.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <map>
#include <optional>

namespace mirelon::app {
namespace {

// Limits that keep every frame's wall-clock due time (game time / speed) representable by the
// steady clock: at most 1e6 s of game time at no less than 0.001 game seconds per second.
constexpr double MaxSeconds = 1e6;
// The slowest run allowed, 1e6 s at 0.001, is due after 1e9 s of real time. In nanoseconds that is
// 1e18, below the 9.2e18 a signed 64-bit count can hold.
constexpr double MinSpeed = 1e-3;
constexpr double MaxSpeed = 1e3;
constexpr double MinFps = 1;
constexpr double MaxFps = 1000;

// Accepts the text only if all of it is one number: "12s" leaves the end pointer at the "s", and
// "1e999" overflows to infinity, so both are refused. Empty text needs its own test, because there
// the end pointer equals the end of the string.
std::optional<double> FiniteNumber(const std::string& text) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// The message names the range in a few digits, never the type's limits.
CLI::Validator SecondsRange() {
    // For a CLI validator an empty string means accepted; any other string is the error shown to
    // the user.
    return CLI::Validator(
        [](std::string& text) -> std::string {
            const auto value = FiniteNumber(text);
            return value && *value >= 0 && *value <= MaxSeconds ? std::string()
                                                                : "expected a number from 0 to 1000000";
        },
        "0..1000000");
}

CLI::Validator FpsRange() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            const auto value = FiniteNumber(text);
            // The floor comparison refuses fractions such as 29.97, and the lower bound refuses 0,
            // which would break the division that makes the frame step.
            return value && *value == std::floor(*value) && *value >= MinFps && *value <= MaxFps
                       ? std::string()
                       : "expected a whole number from 1 to 1000";
        },
        "1..1000");
}

CLI::Validator SpeedRange() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            const auto value = FiniteNumber(text);
            // Zero is a value of its own, outside the range; what lies between, such as 0.0005, is
            // refused.
            return value && (*value == 0 || (*value >= MinSpeed && *value <= MaxSpeed))
                       ? std::string()
                       : "expected 0 (as fast as possible) or a number from 0.001 to 1000";
        },
        "0 or 0.001..1000");
}

// An http or https URL with a host and, if given, a port from 1 to 65535; nothing that could
// split a request line (whitespace, control characters).
std::string EndpointProblem(const std::string& text) {
    // Runs over the whole text, path and query included, before any of it is taken apart. The cast
    // matters where char is signed: bytes from 0x80 up would be negative and be taken for control
    // characters.
    for (const char c : text) {
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) {
            return "the URL holds a space or control character";
        }
    }
    const std::size_t scheme = text.find("://");
    if (scheme == std::string::npos) {
        return "expected an http:// or https:// URL";
    }
    std::string lower = text.substr(0, scheme);
    for (char& c : lower) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (lower != "http" && lower != "https") {
        return "scheme \"" + text.substr(0, scheme) + "\" is not http or https";
    }
    const std::size_t hostStart = scheme + 3;
    const std::string authority = text.substr(hostStart, text.find_first_of("/?#", hostStart) - hostStart);
    // Only the authority is searched, so an @ in the path or query is allowed.
    if (authority.find('@') != std::string::npos) {
        return "the URL holds user information";
    }
    std::string host;
    std::optional<std::string> port;
    std::string rest;
    // An IPv6 address holds colons itself, so the port is looked for only after the bracket:
    // "[::1]:80" gives host "::1" and rest ":80".
    if (!authority.empty() && authority.front() == '[') {
        const std::size_t close = authority.find(']');
        if (close == std::string::npos) {
            return "the IPv6 address has no closing bracket";
        }
        host = authority.substr(1, close - 1);
        rest = authority.substr(close + 1);
        if (!rest.empty() && rest.front() != ':') {
            return "unexpected text after the IPv6 address";
        }
    } else {
        // Splits at the first colon. An IPv6 address without brackets, such as "::1", leaves an
        // empty host and is refused below.
        const std::size_t colon = authority.find(':');
        host = authority.substr(0, colon);
        rest = colon == std::string::npos ? std::string() : authority.substr(colon);
    }
    // In both branches a non-empty rest starts with a colon. "host:" therefore yields a port that
    // is present but empty, which is refused, unlike no port at all.
    if (!rest.empty()) {
        port = rest.substr(1);
    }
    if (host.empty()) {
        return "the URL has no host";
    }
    if (port) {
        // At most five digits keeps strtol far from overflow; 70000 gets through this test and
        // fails the range check.
        const bool digits =
            !port->empty() && port->size() <= 5 &&
            std::all_of(port->begin(), port->end(), [](char c) { return c >= '0' && c <= '9'; });
        const long number = digits ? std::strtol(port->c_str(), nullptr, 10) : 0;
        if (!digits || number < 1 || number > 65535) {
            return "port \"" + *port + "\" is not from 1 to 65535";
        }
    }
    return {};
}

CLI::Validator EndpointUrl() {
    return CLI::Validator([](std::string& text) { return EndpointProblem(text); }, "URL");
}

} // namespace

// Tries XDG_DATA_HOME, then HOME, then a folder relative to the working directory. A variable set
// to nothing counts as unset, or the path would start at the root.
std::string DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0') {
        return std::string(xdg) + "/mirelon";
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return std::string(home) + "/.local/share/mirelon";
    }
    return ".mirelon";
}

std::optional<ClientOptions> ParseClientOptions(const std::vector<std::string>& args, int& exitCode) {
    ClientOptions options;
    // Set before parsing, so that --data-dir replaces it when given.
    options.dataDir = DefaultDataDir();

    CLI::App cli{"Mirelon client, headless", "mirelon"};
    cli.add_flag("--local", options.local, "start the local game server in-process and connect to it");
    auto* endpoint =
        cli.add_option("--endpoint", options.endpoint, "game server endpoint URL (http or https)")
            ->check(EndpointUrl());
    auto* fixturesOver =
        cli.add_option("--fixtures-over", options.fixturesOver,
                       "local only: a folder of JSON fixtures laid over the local server's (objects merged)")
            ->check(CLI::ExistingDirectory);
    cli.add_option("--seconds", options.seconds, "game time to run, in seconds")->check(SecondsRange());
    cli.add_option("--speed", options.speed, "game seconds per wall-clock second (0: as fast as possible)")
        ->check(SpeedRange());
    cli.add_option("--fps", options.fps, "frame rate: the headless loop steps 1/N s of game time a frame")
        ->check(FpsRange());
    cli.add_option("--data-dir", options.dataDir, "app data folder");
    // Left out, it is not the same as 0: the client tests whether a seed is present, so "--seed 0"
    // fixes the draws too.
    cli.add_option(
        "--seed", options.seed,
        "fixed seeds for the random draws of the client (walks, spots, shuffles) and of the local game "
        "server (ids, breeding rolls, rewards), from N on: a "
        "scripted run then draws the same each time");
    cli.add_option("--snapshot", options.snapshot,
                   "write a PNG of the interface and the park seen from above at the end of the run");
    cli.add_option(
        "--input", options.input,
        "play a script of taps, drags, pinches, back keys, waits and snapshots (- reads standard input)");
    cli.add_option("--state-out", options.stateOut,
                   "write the client's view of the player (balances, tasks, park ...) at the end of the run, "
                   "one \"path = value\" line a field");
    cli.add_flag("--until-settled", options.untilSettled,
                 "end the run once the start has settled: the park shown, the first simulation report "
                 "answered and nothing asked of the server for 2 s of game time (--seconds stays the limit)");
    cli.add_flag("--breeding-demo", options.breedingDemo,
                 "developer path: collect a done breeding, then start, accelerate and collect one");
    const std::map<std::string, LogLevel> levels{
        {"error", LogLevel::Error}, {"warning", LogLevel::Warning}, {"info", LogLevel::Info}};
    // Checks the name and turns it into the enum value in one go, so "WARNING" becomes
    // LogLevel::Warning and an unknown name is a parse error.
    cli.add_option("--log-level", options.logLevel, "error, warning or info")
        ->transform(CLI::CheckedTransformer(levels, CLI::ignore_case));
    const std::map<std::string, platform::ConsoleColour> colours{{"auto", platform::ConsoleColour::Auto},
                                                                 {"always", platform::ConsoleColour::Always},
                                                                 {"never", platform::ConsoleColour::Never}};
    cli.add_option("--color", options.colour,
                   "log markup as terminal colours: auto (a terminal without NO_COLOR), always or never")
        ->transform(CLI::CheckedTransformer(colours, CLI::ignore_case));
    // Giving both is a parse error; giving neither is caught after parsing.
    cli.get_option("--local")->excludes(endpoint);
    fixturesOver->needs("--local");

    // CLI11 takes a vector of arguments in reverse, reading from its back: "--seconds 5" has to
    // arrive as "5", "--seconds". The program's name must not be among them.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        cli.parse(reversed);
    } catch (const CLI::CallForHelp& e) {
        // A request for help is itself a kind of ParseError, so it is caught first; it prints the
        // help and yields a success code.
        exitCode = cli.exit(e);
        return std::nullopt;
    } catch (const CLI::ParseError& e) {
        // Called for the message it prints; its own code is dropped in favour of 2, shared by the
        // usage errors here.
        cli.exit(e);
        std::cerr << cli.help();
        exitCode = 2;
        return std::nullopt;
    }
    if (!options.local && options.endpoint.empty()) {
        std::cerr << "Either --local or --endpoint URL is required.\n" << cli.help();
        exitCode = 2;
        return std::nullopt;
    }
    // Derived after parsing, when the final rate is known: 50 frames a second give steps of 0.02
    // s.
    options.frameStep = 1.0f / static_cast<float>(options.fps);
    return options;
}

} // namespace mirelon::app
