#pragma once

#include "localserver/JsonText.h"
#include "localserver/RpcFault.h"
#include "localserver/ServerState.h"

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace mirelon::localserver {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

// A method handler answers the call's "params" with its "result", or throws RpcFault.
using MethodHandler =
    std::function<nlohmann::json(const nlohmann::json& params, Session& session, ServerState& state)>;

// A handler that answers the "result" as JSON text it has written itself, for large answers that
// are serialised straight from the server's state instead of being copied into a reply document.
// The text must be one JSON value written as `DumpJson` writes it.
using TextMethodHandler =
    std::function<std::string(const nlohmann::json& params, Session& session, ServerState& state)>;

// What one batch entry did.
struct CommandOutcome {
    bool success = true;
    std::string createdObjectId;
    nlohmann::json data; // null unless the command answers something
};

// A command handler receives the whole entry ("command_name" and the command's keys). Throwing
// RpcFault (or anything else) fails that entry only.
using CommandHandler =
    std::function<CommandOutcome(const nlohmann::json& entry, Session& session, ServerState& state)>;

// One received JSON-RPC call, as tests read it back.
struct CallRecord {
    std::string source;
    std::string method;
    nlohmann::json params;
    nlohmann::json id;
    bool resend = false;
    std::string sessionId;
    std::string target; // path and query as requested
    HeaderList headers;
};

// One batch entry as the server answered it, as tests read it back: the entry's "action",
// "success" and "data".
struct CommandRecord {
    std::string name;
    bool success = false;
    nlohmann::json data;
};

// A one-off answer for the next call of a method. Without a body the handler still runs and its
// reply goes out with this status; with a body the handler is skipped and the body sent as it is.
struct ScriptedReply {
    int status = 200;
    std::optional<std::string> body;
    bool gzip = true;
    double stallSeconds = 0; // wait before answering (cut short when the server stops)
    HeaderList headers;      // extra reply headers
};

struct IncomingRequest {
    std::string body;
    std::string target;
    HeaderList headers;
    std::map<std::string, std::string> query;
};

struct OutgoingReply {
    int status = 200;
    std::string body; // already compressed when gzip is set
    bool gzip = true;
    HeaderList headers;
};

// The protocol side of the local server: the JSON-RPC envelope, sessions, handlers, the command
// batch and the test hooks. Thread-safe: HTTP worker threads and the test thread share it.
// Handlers run one at a time under the state lock; a scripted stall waits outside it.
class StateStore;

class RpcDispatcher {
public:
    explicit RpcDispatcher(ServerState state = {});
    ~RpcDispatcher();

    // Keeps the state in the store from now on: the store's saved state replaces the documents it
    // keeps (a fresh store takes them as they are), and every call that changes something is
    // written in one transaction before its reply goes out. Without a store the state lives in
    // memory only.
    void KeepStateIn(std::unique_ptr<StateStore> store);

    void Register(const std::string& source, const std::string& method, MethodHandler handler);
    // `changesNoPark`: the handler leaves every park record as it was (it may add one), so the
    // park texts kept in the state stay valid across it; every other call empties them first.
    void RegisterText(const std::string& source, const std::string& method, TextMethodHandler handler,
                      bool changesNoPark = false);
    void RegisterCommand(const std::string& commandName, CommandHandler handler);
    // The batch command names that have a handler, in name order.
    std::vector<std::string> CommandNames() const;

    OutgoingReply Handle(const IncomingRequest& request);
    // Runs a request that comes by another path than the JSON-RPC envelope (the payment server,
    // the portal) as a call: under the lock, with what it changed written before the caller
    // answers. The text of the failure when the change could not be written (the state is then
    // back to what the store holds) or the action threw (rethrown, after the same).
    std::optional<std::string> Serve(const std::function<void(ServerState&)>& action);

    // Test hooks.
    void Script(const std::string& source, const std::string& method, ScriptedReply reply);
    // Drops the replies scripted for the method that no call has taken yet.
    void Unscript(const std::string& source, const std::string& method);
    std::vector<CallRecord> Calls(const std::string& source, const std::string& method) const;
    std::vector<CallRecord> Calls() const;
    // Every batch entry answered so far, in order.
    std::vector<CommandRecord> CommandResults() const;
    void ClearCalls();
    std::size_t SessionCount() const;
    // Reads or changes the state under the lock; a kept state is then written anew as a whole.
    void WithState(const std::function<void(ServerState&)>& action);
    // Reads the state under the lock, writing nothing.
    void ReadState(const std::function<void(const ServerState&)>& action) const;

    // Wakes every stalled reply and makes later stalls return at once (server shutdown).
    void Interrupt();
    void Resume();

    static constexpr const char* SessionCookie = "PHPSESSID";

private:
    using Key = std::pair<std::string, std::string>;
    // One of the two is set.
    struct Handler {
        MethodHandler json;
        TextMethodHandler text;
        bool changesNoPark = false;
    };

    OutgoingReply Answer(const IncomingRequest& request);
    Session& ResolveSession(const IncomingRequest& request, bool& created);
    nlohmann::json ExecuteBatch(const nlohmann::json& params, Session& session);
    // Writes what a call changed (the accounts named, or every account when none is); the text of
    // the failure when it could not be written (the state then goes back to what the store holds).
    std::optional<std::string> Keep(const std::vector<std::string>& accounts);
    void Reload();

    mutable std::mutex _mutex;
    std::condition_variable _wake;
    bool _interrupted = false;
    ServerState _state;
    std::unique_ptr<StateStore> _store;
    std::map<std::string, Session> _sessions;
    std::map<Key, Handler> _handlers;
    std::map<std::string, CommandHandler> _commands;
    std::map<Key, std::vector<ScriptedReply>> _scripts;
    std::vector<CallRecord> _calls;
    std::vector<CommandRecord> _commandResults;
};

} // namespace mirelon::localserver
