/*
 * Parses the command line, registers the game handlers on a LocalServer, starts it and then sleeps
 * in sigwait until a stop signal arrives and the server is shut down. A std::exception thrown on
 * the way is printed to stderr and ends the run with exit code 1.
 */
#include "localserver/LocalServer.h"
#include "localserver/RpcDispatcher.h"
#include "localserver/handlers/GameHandlers.h"

#include <CLI/CLI.hpp>
#include <csignal>
#include <cstdio>
#include <exception>
#include <pthread.h>

// Runs the local game server until SIGINT or SIGTERM.
int main(int argc, char** argv) {
    CLI::App app{"Local game server: the game's JSON-RPC protocol on 127.0.0.1"};
    mirelon::localserver::LocalServerOptions options;
    app.add_option("--port", options.port, "port on 127.0.0.1 (0 picks a free one)")
        ->check(CLI::Range(0, 65535));
    app.add_option("--fixtures", options.fixturesDir, "folder of JSON fixtures seeding the state");
    app.add_option("--state", options.statePath,
                   "SQLite file keeping players and parks across runs (\":memory:\": this run only)")
        ->capture_default_str();
    CLI11_PARSE(app, argc, argv);

    // Block the stop signals before any server thread exists, so that only sigwait sees them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    try {
        mirelon::localserver::LocalServer server(options);
        // Registered before Start, so that the handlers are in place when the first request can
        // arrive.
        mirelon::localserver::RegisterGameHandlers(server.Rpc());
        const int port = server.Start();
        std::printf("mirelon-localserver listening on http://127.0.0.1:%d/\n", port);
        // Stdout into a pipe is block buffered: without the flush, a parent process waiting to
        // learn the port (with --port 0) would see nothing.
        std::fflush(stdout);
        int received = 0;
        sigwait(&stopSignals, &received);
        server.Stop();
        std::printf("mirelon-localserver stopped\n");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mirelon-localserver: %s\n", e.what());
        return 1;
    }
    return 0;
}
