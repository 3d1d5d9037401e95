#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace mirelon::localserver {

class RpcDispatcher;

struct LocalServerOptions {
    // Folder of "<name>.json" fixtures seeding the state; empty starts with no documents.
    std::string fixturesDir = DefaultFixturesDir();
    int port = 0; // 0 picks a free port
    // How long an idle kept-alive connection waits for its next request; Stop() does not wait for it.
    int keepAliveSeconds = 5;
    // The SQLite file keeping players and parks across runs; ":memory:" keeps them for this
    // server's lifetime only.
    std::string statePath = ":memory:";
    // A folder of fixtures laid over those of fixturesDir (ServerState::LayOver); empty lays none.
    std::string fixturesOverDir{};
    // The seed of the server's draws (ServerRandom); none draws a fresh seed from the device.
    std::optional<std::uint32_t> seed{};

    static std::string DefaultFixturesDir();
};

// The game server's protocol over HTTP on 127.0.0.1 only, served from its own threads.
// Start() returns once the port is bound, so a client may connect at once.
class LocalServer {
public:
    // Loads the fixtures and opens the state; throws std::runtime_error naming a bad fixture or a
    // state file it cannot use (StateStoreError).
    explicit LocalServer(LocalServerOptions options = {});
    ~LocalServer();
    LocalServer(const LocalServer&) = delete;
    LocalServer& operator=(const LocalServer&) = delete;

    // Binds and starts serving; answers the bound port. Throws when the port cannot be bound or
    // the server already runs.
    int Start();
    // Stops serving, cutting short stalled replies. Safe to call more than once.
    void Stop();

    bool Running() const;
    int Port() const;
    // "http://127.0.0.1:<port>/"
    std::string Url() const;

    // Handlers, state and test hooks; usable before Start and while running.
    RpcDispatcher& Rpc();

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

} // namespace mirelon::localserver
