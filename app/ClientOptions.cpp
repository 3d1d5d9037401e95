#include "ClientOptions.h"

#include <CLI/CLI.hpp>
#include <cstdlib>
#include <iostream>
#include <map>

namespace mirelon::app {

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
    options.dataDir = DefaultDataDir();

    CLI::App cli{"Mirelon client, headless", "mirelon"};
    cli.add_flag("--local", options.local, "start the local game server in-process and connect to it");
    auto* endpoint = cli.add_option("--endpoint", options.endpoint, "game server endpoint URL");
    cli.add_option("--seconds", options.seconds, "game time to run, in seconds")
        ->check(CLI::NonNegativeNumber);
    cli.add_option("--speed", options.speed, "game seconds per wall-clock second (0: as fast as possible)")
        ->check(CLI::NonNegativeNumber);
    cli.add_option("--data-dir", options.dataDir, "app data folder");
    const std::map<std::string, LogLevel> levels{
        {"error", LogLevel::Error}, {"warning", LogLevel::Warning}, {"info", LogLevel::Info}};
    cli.add_option("--log-level", options.logLevel, "error, warning or info")
        ->transform(CLI::CheckedTransformer(levels, CLI::ignore_case));
    cli.get_option("--local")->excludes(endpoint);

    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        cli.parse(reversed);
    } catch (const CLI::CallForHelp& e) {
        exitCode = cli.exit(e);
        return std::nullopt;
    } catch (const CLI::ParseError& e) {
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
    return options;
}

} // namespace mirelon::app
