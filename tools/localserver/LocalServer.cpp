#include "localserver/LocalServer.h"

#include "localserver/RpcDispatcher.h"

#include <atomic>
#include <chrono>
#include <httplib.h>
#include <stdexcept>
#include <sys/socket.h>
#include <thread>

namespace mirelon::localserver {

namespace {

// The library listens with a backlog of 5: a burst of new connections beyond that loses SYNs,
// which the client's kernel retries only after a second. Linux takes a second listen() on the
// bound socket as a new backlog.
class HttpServer final : public httplib::Server {
public:
    void WidenBacklog() { ::listen(svr_sock_, SOMAXCONN); }
};

} // namespace

std::string LocalServerOptions::DefaultFixturesDir() {
    return MIRELON_LOCALSERVER_FIXTURES;
}

struct LocalServer::Impl {
    LocalServerOptions options;
    RpcDispatcher dispatcher;
    std::unique_ptr<HttpServer> http;
    std::thread thread;
    int port = 0;

    explicit Impl(LocalServerOptions o)
        : options(std::move(o)),
          dispatcher(options.fixturesDir.empty() ? ServerState{}
                                                 : ServerState::FromFixtures(options.fixturesDir)) {}

    void Serve(const httplib::Request& request, httplib::Response& response) {
        IncomingRequest incoming;
        incoming.body = request.body;
        incoming.target = request.target;
        for (const auto& [name, value] : request.headers) {
            incoming.headers.emplace_back(name, value);
        }
        for (const auto& [name, value] : request.params) {
            incoming.query.emplace(name, value); // the first of a repeated name wins
        }
        OutgoingReply reply = dispatcher.Handle(incoming);
        response.status = reply.status;
        for (const auto& [name, value] : reply.headers) {
            response.headers.emplace(name, value);
        }
        if (reply.gzip) {
            response.set_header("Content-Encoding", "gzip");
        }
        // Not the bare "application/json": the HTTP library would compress that a second time
        // for a client that offers gzip.
        response.set_content(reply.body, "application/json; charset=utf-8");
    }
};

LocalServer::LocalServer(LocalServerOptions options) : _impl(std::make_unique<Impl>(std::move(options))) {}

LocalServer::~LocalServer() {
    Stop();
}

int LocalServer::Start() {
    if (_impl->http) {
        throw std::logic_error("local server already running");
    }
    auto http = std::make_unique<HttpServer>();
    http->set_tcp_nodelay(true); // replies go out as headers and body in two writes
    http->set_keep_alive_max_count(1000);
    http->set_keep_alive_timeout(1); // idle connections must not hold up Stop for long
    http->set_payload_max_length(64u << 20);
    http->Post(".*", [this](const httplib::Request& request, httplib::Response& response) {
        _impl->Serve(request, response);
    });
    http->set_exception_handler([](const httplib::Request&, httplib::Response& response, std::exception_ptr) {
        response.status = 500;
        response.set_content(
            R"({"jsonrpc":"2.0","id":null,"error":{"code":-32603,"message":"internal error","data":[]}})",
            "application/json; charset=utf-8");
    });

    int port = 0;
    if (_impl->options.port == 0) {
        port = http->bind_to_any_port("127.0.0.1");
    } else if (http->bind_to_port("127.0.0.1", _impl->options.port)) {
        port = _impl->options.port;
    }
    if (port <= 0) {
        throw std::runtime_error("local server cannot bind 127.0.0.1:" + std::to_string(_impl->options.port));
    }
    http->WidenBacklog();
    _impl->dispatcher.Resume();
    _impl->port = port;
    _impl->http = std::move(http);
    auto ended = std::make_shared<std::atomic<bool>>(false);
    _impl->thread = std::thread([server = _impl->http.get(), ended] {
        server->listen_after_bind();
        ended->store(true);
    });
    // stop() only takes effect once the accept loop runs, so do not hand out a server before.
    while (!_impl->http->is_running() && !ended->load()) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    if (ended->load()) {
        _impl->thread.join();
        _impl->http.reset();
        _impl->port = 0;
        throw std::runtime_error("local server stopped at once on port " + std::to_string(port));
    }
    return port;
}

void LocalServer::Stop() {
    if (!_impl->http) {
        return;
    }
    _impl->dispatcher.Interrupt();
    _impl->http->stop();
    if (_impl->thread.joinable()) {
        _impl->thread.join();
    }
    _impl->http.reset();
    _impl->port = 0;
}

bool LocalServer::Running() const {
    return _impl->http != nullptr;
}

int LocalServer::Port() const {
    return _impl->port;
}

std::string LocalServer::Url() const {
    return "http://127.0.0.1:" + std::to_string(_impl->port) + "/";
}

RpcDispatcher& LocalServer::Rpc() {
    return _impl->dispatcher;
}

} // namespace mirelon::localserver
