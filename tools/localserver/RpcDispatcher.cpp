/*
 * Answers JSON calls addressed by a source and a method: it parses the request, finds or makes the
 * session, then plays a scripted reply or runs the registered handler and wraps the outcome in a
 * JSON-RPC 2.0 envelope. One mutex guards the state, sessions, handlers, scripts and records, and
 * a call holds it from the session lookup on, except while a scripted stall waits, so handlers run
 * one at a time. Once a store is set, a handler's changes are committed before its reply leaves; a
 * failed commit reloads the state from the store and makes the reply an error.
 */
#include "localserver/RpcDispatcher.h"

#include "localserver/store/StateStore.h"
#include "platform/codec/Codec.h"
#include "platform/crypto/Crypto.h"
#include "platform/json/JsonError.h"
#include "platform/json/ObjectModel.h"
#include "platform/net/HttpHeaders.h"

#include <chrono>
#include <climits>
#include <stdexcept>
#include <zlib.h>

namespace mirelon::localserver {
namespace {

using nlohmann::json;

// The reply's "id" is text on the wire, whatever the request sent; a number keeps its digits.
json ReplyId(const json& requestId) {
    // Text passes unchanged and a number becomes its JSON text, so 7 is answered as "7". An id of
    // another type, or none, is answered as null.
    if (requestId.is_string()) {
        return requestId;
    }
    if (requestId.is_number()) {
        return requestId.dump();
    }
    return nullptr;
}

// Replies travel over loopback only, where compression saves nothing worth its time: a park answer
// of megabytes goes out as stored gzip blocks (a copy and a checksum, about a tenth of what the
// fastest level costs), a small reply at the fastest level.
constexpr std::size_t StoredFrom = 256 * 1024;

std::string Gzip(std::string_view data) {
    // zlib counts input and output in uInt. Half its range for the data leaves room for the output
    // bound, which is slightly larger than the data, to fit as well.
    if (data.size() > UINT_MAX / 2) {
        throw std::length_error("gzip: the reply is too large");
    }
    const int level = data.size() >= StoredFrom ? Z_NO_COMPRESSION : Z_BEST_SPEED;
    z_stream stream{};
    // 15 is the largest window, and adding 16 makes zlib write a gzip header and trailer instead
    // of its own.
    if (deflateInit2(&stream, level, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        throw std::runtime_error("gzip: cannot start the compressor");
    }
    // deflateBound is asked after the level is set and gives the worst case for it, so the single
    // deflate call with Z_FINISH has room to end the stream.
    std::string out(deflateBound(&stream, static_cast<uLong>(data.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    // Checked only after deflateEnd, so that the compressor's memory is released on failure too.
    if (result != Z_STREAM_END) {
        throw std::runtime_error("gzip: the reply could not be compressed");
    }
    return out;
}

// Empty while the session has no account or holds something other than text under the key.
std::string AccountOf(const Session& session) {
    const auto it = session.data.find("account");
    return it != session.data.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::string Dump(const json& envelope) {
    return DumpJson(envelope);
}

// Without data of its own an error carries an empty array, not null.
json ErrorRecord(int code, const std::string& message, json data = json::array()) {
    return json{{"code", code}, {"message", message}, {"data", std::move(data)}};
}

// For requests too malformed to dispatch: these get status 400, while a fault raised by a handler
// is reported in the envelope and leaves the reply's status alone.
OutgoingReply Rejected(const std::string& message, int code, const json& requestId) {
    OutgoingReply reply;
    reply.status = 400;
    const json envelope{
        {"jsonrpc", "2.0"}, {"id", ReplyId(requestId)}, {"error", ErrorRecord(code, message)}};
    reply.body = Dump(envelope);
    return reply;
}

// Gathers the values of every cookie with that name, over repeated headers and repeated pairs, in
// the order sent: "a=1; s=x; s=y" gives x and y for s. A pair without an equals sign is skipped,
// and only the first one splits, so a value may contain more of them.
std::vector<std::string> CookieValues(const HeaderList& headers, std::string_view name) {
    std::vector<std::string> values;
    for (const auto& [headerName, headerValue] : headers) {
        if (!platform::HttpHeaders::NamesEqual(headerName, "Cookie")) {
            continue;
        }
        std::string_view rest = headerValue;
        while (!rest.empty()) {
            const auto semicolon = rest.find(';');
            const std::string_view pair = platform::HttpHeaders::TrimBlanks(rest.substr(0, semicolon));
            rest = semicolon == std::string_view::npos ? std::string_view{} : rest.substr(semicolon + 1);
            const auto equals = pair.find('=');
            if (equals != std::string_view::npos &&
                platform::HttpHeaders::TrimBlanks(pair.substr(0, equals)) == name) {
                values.emplace_back(platform::HttpHeaders::TrimBlanks(pair.substr(equals + 1)));
            }
        }
    }
    return values;
}

} // namespace

// The executeBatch handler is the one method present from the start. It captures this, so the
// dispatcher must stay at one address while the handler can be called.
RpcDispatcher::RpcDispatcher(ServerState state) : _state(std::move(state)) {
    _state.parkTexts.clear();
    _state.parkIndexes.Forget();
    _state.NoteFixturePark();
    _handlers[{"commands", "executeBatch"}].json =
        [this](const json& params, Session& session, ServerState&) { return ExecuteBatch(params, session); };
}

RpcDispatcher::~RpcDispatcher() = default;

void RpcDispatcher::KeepStateIn(std::unique_ptr<StateStore> store) {
    std::lock_guard lock(_mutex);
    _state.parkTexts.clear();
    _state.parkIndexes.Forget();
    // The store is adopted only at the end: if loading throws, _store still is what it was before
    // the call.
    store->Load(_state);
    _state.NoteFixturePark();
    store->KeepFixturePark(_state.fixtureParkText);
    _store = std::move(store);
}

// Expects the mutex to be held. Returns nothing on success and the failure's text otherwise; an
// empty list stands for every account. After a failed commit the state is read back from the
// store, so memory does not run ahead of what was saved. Without a store the notes of changed
// objects have no reader here and are dropped.
std::optional<std::string> RpcDispatcher::Keep(const std::vector<std::string>& accounts) {
    if (!_store) {
        _state.changedObjects.clear();
        return std::nullopt;
    }
    try {
        if (accounts.empty()) {
            _store->CommitEveryAccount(_state);
        } else {
            _store->Commit(_state, accounts);
        }
        return std::nullopt;
    } catch (const std::exception& e) {
        std::string failure = e.what();
        try {
            Reload();
        } catch (const std::exception& reload) {
            failure += std::string("; the saved state could not be read back: ") + reload.what();
        }
        return failure;
    }
}

// Needs a store, which both callers check first. The cached texts and indexes describe the state
// being replaced, so they go before the load.
void RpcDispatcher::Reload() {
    _state.parkTexts.clear();
    _state.parkIndexes.Forget();
    _store->Load(_state);
    _state.NoteFixturePark();
    _store->KeepFixturePark(_state.fixtureParkText);
}

// Runs an action on the state under the lock and commits every account afterwards. A failed commit
// comes back as text, while an exception of the action is rethrown once the state has been
// reloaded from the store, if there is one.
std::optional<std::string> RpcDispatcher::Serve(const std::function<void(ServerState&)>& action) {
    std::lock_guard lock(_mutex);
    _state.parkTexts.clear();
    _state.parkIndexes.Forget();
    _state.changedObjects.clear();
    try {
        action(_state);
    } catch (...) {
        // Whatever it changed before it threw is not answered, so it must not stay.
        _state.changedObjects.clear();
        if (_store) {
            Reload();
        }
        throw;
    }
    // The action may have changed parks, so what it cached is dropped before the commit could rely
    // on it.
    _state.parkTexts.clear();
    _state.parkIndexes.Forget();
    return Keep({});
}

// A later registration replaces an earlier one of the same source and method. The text handler is
// left empty because Answer prefers it when it is set.
void RpcDispatcher::Register(const std::string& source, const std::string& method, MethodHandler handler) {
    std::lock_guard lock(_mutex);
    _handlers[{source, method}] = Handler{std::move(handler), {}};
}

// The handler returns the result as finished JSON text, which Answer splices into the reply
// unparsed, so it must be one valid JSON value. Passing true for changesNoPark keeps the cached
// park texts across the call; a handler that can alter a park must not do so.
void RpcDispatcher::RegisterText(const std::string& source, const std::string& method,
                                 TextMethodHandler handler, bool changesNoPark) {
    std::lock_guard lock(_mutex);
    _handlers[{source, method}] = Handler{{}, std::move(handler), changesNoPark};
}

void RpcDispatcher::RegisterCommand(const std::string& commandName, CommandHandler handler) {
    std::lock_guard lock(_mutex);
    _commands[commandName] = std::move(handler);
}

std::vector<std::string> RpcDispatcher::CommandNames() const {
    std::lock_guard lock(_mutex);
    std::vector<std::string> names;
    names.reserve(_commands.size());
    for (const auto& [name, handler] : _commands) {
        names.push_back(name);
    }
    return names;
}

// Replies queue up per source and method, and each matching call uses up the oldest. When the
// queue is empty, calls reach the handler again.
void RpcDispatcher::Script(const std::string& source, const std::string& method, ScriptedReply reply) {
    std::lock_guard lock(_mutex);
    _scripts[{source, method}].push_back(std::move(reply));
}

void RpcDispatcher::Unscript(const std::string& source, const std::string& method) {
    std::lock_guard lock(_mutex);
    _scripts.erase({source, method});
}

std::vector<CallRecord> RpcDispatcher::Calls(const std::string& source, const std::string& method) const {
    std::lock_guard lock(_mutex);
    std::vector<CallRecord> matching;
    for (const auto& call : _calls) {
        if (call.source == source && call.method == method) {
            matching.push_back(call);
        }
    }
    return matching;
}

std::vector<CallRecord> RpcDispatcher::Calls() const {
    std::lock_guard lock(_mutex);
    return _calls;
}

std::vector<CommandRecord> RpcDispatcher::CommandResults() const {
    std::lock_guard lock(_mutex);
    return _commandResults;
}

void RpcDispatcher::ClearCalls() {
    std::lock_guard lock(_mutex);
    _calls.clear();
    _commandResults.clear();
}

std::size_t RpcDispatcher::SessionCount() const {
    std::lock_guard lock(_mutex);
    return _sessions.size();
}

// Commits through the store directly, not through Keep, so an exception of the store reaches the
// caller instead of coming back as text.
void RpcDispatcher::WithState(const std::function<void(ServerState&)>& action) {
    std::lock_guard lock(_mutex);
    _state.parkTexts.clear();
    _state.parkIndexes.Forget();
    action(_state);
    _state.parkIndexes.Forget();
    // The action may have altered the fixtures, so the fixture park is noted again before the
    // store is given its text.
    _state.NoteFixturePark();
    if (_store) {
        _store->CommitAll(_state);
        _store->KeepFixturePark(_state.fixtureParkText);
    }
}

void RpcDispatcher::ReadState(const std::function<void(const ServerState&)>& action) const {
    std::lock_guard lock(_mutex);
    action(_state);
}

// Ends running scripted stalls early. The flag stays set until Resume, so stalls that begin in the
// meantime end at once too.
void RpcDispatcher::Interrupt() {
    {
        std::lock_guard lock(_mutex);
        _interrupted = true;
    }
    _wake.notify_all();
}

void RpcDispatcher::Resume() {
    std::lock_guard lock(_mutex);
    _interrupted = false;
}

// Expects the mutex to be held. Cookie values are tried before the query parameter, and the first
// one naming a known session wins. When none does, a new session is made and created tells Answer
// to send its cookie.
Session& RpcDispatcher::ResolveSession(const IncomingRequest& request, bool& created) {
    std::vector<std::string> candidates = CookieValues(request.headers, SessionCookie);
    if (const auto it = request.query.find(SessionCookie); it != request.query.end()) {
        candidates.push_back(it->second);
    }
    for (const auto& candidate : candidates) {
        if (const auto it = _sessions.find(candidate); it != _sessions.end()) {
            created = false;
            return it->second;
        }
    }
    // Unknown ids are never adopted: a session always gets an id of the server's own making.
    std::string id;
    do {
        // 16 random bytes give an id of 32 hexadecimal digits.
        id = platform::codec::HexLower(platform::crypto::RandomBytes(16));
    } while (_sessions.count(id) != 0);
    created = true;
    Session& session = _sessions[id];
    session.id = id;
    return session;
}

// Compression runs after Answer has returned and released the mutex, so a large reply does not
// hold up other calls.
OutgoingReply RpcDispatcher::Handle(const IncomingRequest& request) {
    OutgoingReply reply = Answer(request);
    if (reply.gzip) {
        reply.body = Gzip(reply.body);
    }
    return reply;
}

// The checks of the body's form come before the lock: a request rejected there is not recorded,
// makes no session and uses up no scripted reply.
OutgoingReply RpcDispatcher::Answer(const IncomingRequest& request) {
    // The client's own depth cap: deeper input is refused before anything recurses over it.
    json call;
    try {
        call = platform::json::Parse(request.body);
    } catch (const platform::json::JsonError& e) {
        return Rejected(std::string("parse error: ") + e.what(), RpcFault::ParseError, nullptr);
    }
    if (!call.is_object()) {
        return Rejected("invalid request: the body is not a JSON object", RpcFault::InvalidRequest, nullptr);
    }
    const json id = call.contains("id") ? call["id"] : json(nullptr);
    if (!call.contains("source") || !call["source"].is_string() || !call.contains("method") ||
        !call["method"].is_string()) {
        return Rejected("invalid request: \"source\" and \"method\" must be strings",
                        RpcFault::InvalidRequest, id);
    }
    const json params = call.contains("params") ? std::move(call["params"]) : json::array();
    if (!params.is_array()) {
        return Rejected("invalid request: \"params\" must be an array", RpcFault::InvalidRequest, id);
    }
    const Key key{call["source"].get<std::string>(), call["method"].get<std::string>()};

    std::unique_lock lock(_mutex);
    _state.changedObjects.clear();
    bool created = false;
    Session& session = ResolveSession(request, created);
    // Recorded before any script or handler runs, so calls that stall, fail or name an unknown
    // method are listed too. Only a literal true counts as a resend.
    _calls.push_back(
        CallRecord{key.first, key.second, params, id,
                   call.contains("resend") && call["resend"].is_boolean() && call["resend"].get<bool>(),
                   session.id, request.target, request.headers});

    std::optional<ScriptedReply> script;
    if (auto it = _scripts.find(key); it != _scripts.end() && !it->second.empty()) {
        // Taken off the queue before the stall: waiting releases the mutex, and another call to
        // the same method must get the next reply, not this one.
        script = std::move(it->second.front());
        it->second.erase(it->second.begin());
    }
    if (script && script->stallSeconds > 0) {
        _wake.wait_for(lock, std::chrono::duration<double>(script->stallSeconds),
                       [this] { return _interrupted; });
    }

    OutgoingReply reply;
    if (script) {
        reply.status = script->status;
        reply.gzip = script->gzip;
        reply.headers = script->headers;
    }
    // A scripted body replaces the call entirely: no handler runs and nothing is committed. A
    // script without one still runs the handler and lends the reply only its stall, status, gzip
    // choice and headers.
    if (script && script->body) {
        reply.body = *script->body;
    } else {
        json envelope{{"jsonrpc", "2.0"}, {"id", ReplyId(id)}};
        std::optional<std::string> resultText;
        // Taken before the handler runs because a call can change the session's account; both the
        // old and the new one are then committed.
        const std::string accountBefore = AccountOf(session);
        try {
            const auto handler = _handlers.find(key);
            if (handler == _handlers.end()) {
                throw RpcFault(RpcFault::MethodNotFound, "method not found: " + key.first + "." + key.second);
            }
            // A call that may change a park starts and ends without texts: a park it made from the
            // fixture may be changed by the same call.
            struct TextsDropped {
                ServerState& state;
                bool drop;
                // Runs on leaving the try block, also when the handler throws, so a refused call
                // leaves no texts behind either.
                ~TextsDropped() {
                    if (drop) {
                        state.parkTexts.clear();
                    }
                }
            } dropped{_state, !handler->second.changesNoPark};
            if (dropped.drop) {
                _state.parkTexts.clear();
            }
            if (handler->second.text) {
                resultText = handler->second.text(params, session, _state);
            } else {
                // The right side is evaluated first, so a handler that throws leaves no "result"
                // key beside the error.
                envelope["result"] = handler->second.json(params, session, _state);
            }
            // The store keeps a park as its fixture only on a text that still holds, and a park this
            // call made from the fixture may have changed since its text was taken.
            if (dropped.drop) {
                // The destructor above would come too late for this, since it runs only after
                // Keep.
                _state.parkTexts.clear();
            }
            // A refused call has changed nothing: only an answered one is written, before it is sent.
            if (const auto failure = Keep({accountBefore, AccountOf(session)})) {
                // The result describes changes that were not saved, and an envelope holds either a
                // result or an error, so both forms of it are removed before the throw.
                resultText.reset();
                envelope.erase("result");
                throw std::runtime_error("the state could not be saved: " + *failure);
            }
        } catch (const RpcFault& fault) {
            envelope["error"] = ErrorRecord(fault.Code(), fault.what(), fault.Data());
        } catch (const json::exception& e) {
            // JSON exceptions, such as a value of the wrong type or a missing key, are answered as
            // bad params. This handler must stand before the std::exception one, which would catch
            // them as well.
            envelope["error"] =
                ErrorRecord(RpcFault::InvalidParams, std::string("invalid params: ") + e.what());
        } catch (const std::exception& e) {
            envelope["error"] =
                ErrorRecord(RpcFault::InternalError, std::string("internal error: ") + e.what());
        }
        reply.body = Dump(envelope);
        if (resultText) {
            // The same bytes as the document with the result in it: "result" is the envelope's last
            // key, so its text goes before the closing brace.
            reply.body.pop_back();
            // The envelope already has its id and version here, so the comma is right:
            // {"id":"7","jsonrpc":"2.0"} with the text [] becomes
            // {"id":"7","jsonrpc":"2.0","result":[]}.
            reply.body += ",\"result\":";
            reply.body += *resultText;
            reply.body += '}';
        }
    }
    if (created) {
        reply.headers.emplace_back("Set-Cookie",
                                   std::string(SessionCookie) + "=" + session.id + "; path=/; HttpOnly");
    }
    return reply;
}

// Runs the entries in order against the same state and gives one result per entry, at the same
// position. A failing entry is reported in its own result and does not stop the ones after it;
// Answer commits once, after the whole batch.
json RpcDispatcher::ExecuteBatch(const json& params, Session& session) {
    // The test for emptiness must come first, because indexing a const JSON array past its end is
    // undefined.
    if (params.empty() || !params[0].is_array()) {
        throw RpcFault(RpcFault::InvalidParams, "executeBatch expects [entries, batch id]");
    }
    json results = json::array();
    for (const json& entry : params[0]) {
        json result{{"action", ""}, {"success", false}, {"created_object_id", ""}, {"data", nullptr}};
        if (!entry.is_object() || !entry.contains("command_name") || !entry["command_name"].is_string()) {
            result["data"] = {{"message", "entry without \"command_name\""}};
            results.push_back(std::move(result));
            continue;
        }
        const std::string name = entry["command_name"].get<std::string>();
        result["action"] = name;
        const auto command = _commands.find(name);
        if (command == _commands.end()) {
            result["data"] = {{"message", "unknown command: " + name}};
            results.push_back(std::move(result));
            continue;
        }
        try {
            CommandOutcome outcome = command->second(entry, session, _state);
            // Filled in only after the command has returned, so one that throws keeps success
            // false and an empty object id.
            result["success"] = outcome.success;
            result["created_object_id"] = outcome.createdObjectId;
            result["data"] = std::move(outcome.data);
        } catch (const RpcFault& fault) {
            result["data"] = {{"code", fault.Code()}, {"message", fault.what()}, {"data", fault.Data()}};
        } catch (const std::exception& e) {
            result["data"] = {{"message", e.what()}};
        }
        // Entries without a name or with an unknown one never get here; they show up in the
        // results alone. The data is copied before the next line moves the result away.
        _commandResults.push_back({name, result["success"].get<bool>(), result["data"]});
        results.push_back(std::move(result));
    }
    // The batch id goes back as it came, or as null when the call gave none.
    return json{{"batch", std::move(results)},
                {"batch_id", params.size() > 1 ? params[1] : json(nullptr)},
                {"exception", nullptr}};
}

} // namespace mirelon::localserver
