#include "localserver/LocalServer.h"

#include "localserver/CdnFiles.h"
#include "localserver/RpcDispatcher.h"
#include "localserver/ServerRandom.h"
#include "localserver/handlers/CrossPromotionHandlers.h"
#include "localserver/handlers/PaymentServerHandlers.h"
#include "localserver/handlers/PortalHandlers.h"
#include "localserver/store/StateStore.h"

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace mirelon::localserver {

namespace {

// Waits until `fd` has input or `wake` is signalled; false on time-out, wake-up or error.
bool WaitReadable(int fd, int wake, int timeoutMs) {
    pollfd waits[2] = {{fd, POLLIN, 0}, {wake, POLLIN, 0}};
    while (true) {
        const int ready = ::poll(waits, 2, timeoutMs);
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        return ready > 0 && (waits[1].revents & POLLIN) == 0 && waits[0].revents != 0;
    }
}

// One accepted connection as the HTTP library reads and writes it, buffered (the library reads
// request lines a byte at a time). Reads give up when the server stops; writes do not, so a reply
// being sent still goes out.
class ConnectionStream final : public httplib::Stream {
public:
    ConnectionStream(int fd, int wake, int readTimeoutMs, int writeTimeoutMs)
        : _fd(fd), _wake(wake), _readTimeoutMs(readTimeoutMs), _writeTimeoutMs(writeTimeoutMs) {}

    bool HasBuffered() const { return _begin < _end; }

    bool is_readable() const override { return HasBuffered() || WaitReadable(_fd, _wake, _readTimeoutMs); }
    bool is_writable() const override {
        pollfd wait{_fd, POLLOUT, 0};
        return ::poll(&wait, 1, _writeTimeoutMs) > 0 && (wait.revents & (POLLERR | POLLHUP)) == 0;
    }

    ssize_t read(char* ptr, size_t size) override {
        if (!HasBuffered()) {
            if (!WaitReadable(_fd, _wake, _readTimeoutMs)) {
                return -1;
            }
            const ssize_t n = ::recv(_fd, _buffer, sizeof _buffer, 0);
            if (n <= 0) {
                return n;
            }
            _begin = 0;
            _end = static_cast<size_t>(n);
        }
        const size_t n = std::min(size, _end - _begin);
        std::memcpy(ptr, _buffer + _begin, n);
        _begin += n;
        return static_cast<ssize_t>(n);
    }

    ssize_t write(const char* ptr, size_t size) override {
        if (!is_writable()) {
            return -1;
        }
        return ::send(_fd, ptr, size, MSG_NOSIGNAL);
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        Address(::getpeername, ip, port);
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        Address(::getsockname, ip, port);
    }
    socket_t socket() const override { return _fd; }

private:
    template <class Query> void Address(Query query, std::string& ip, int& port) const {
        sockaddr_in address{};
        socklen_t length = sizeof address;
        if (query(_fd, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
            address.sin_family != AF_INET) {
            return;
        }
        char text[INET_ADDRSTRLEN] = {};
        ::inet_ntop(AF_INET, &address.sin_addr, text, sizeof text);
        ip = text;
        port = ntohs(address.sin_port);
    }

    int _fd;
    int _wake;
    int _readTimeoutMs;
    int _writeTimeoutMs;
    char _buffer[4096];
    size_t _begin = 0;
    size_t _end = 0;
};

int Milliseconds(time_t seconds, time_t microseconds) {
    return static_cast<int>(seconds * 1000 + microseconds / 1000);
}

class HttpServer final : public httplib::Server {
public:
    HttpServer() : _wake(::eventfd(0, EFD_CLOEXEC)) {
        if (_wake < 0) {
            throw std::runtime_error("local server cannot create its stop signal");
        }
    }
    ~HttpServer() override { ::close(_wake); }
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // The library listens with a backlog of 5: a burst of new connections beyond that loses SYNs,
    // which the client's kernel retries only after a second. Linux takes a second listen() on the
    // bound socket as a new backlog.
    void WidenBacklog() { ::listen(svr_sock_, SOMAXCONN); }

    // Wakes every connection waiting for its next request, so that the library's worker threads
    // end now rather than when each idle connection times out.
    void WakeConnections() {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(_wake, &one, sizeof one);
    }

private:
    // The library's own loop waits out the keep-alive time of an idle connection even when the
    // server stops; this one waits on the connection and the stop signal together.
    bool process_and_close_socket(socket_t sock) override {
        ConnectionStream stream(sock, _wake, Milliseconds(read_timeout_sec_, read_timeout_usec_),
                                Milliseconds(write_timeout_sec_, write_timeout_usec_));
        const int keepAliveMs = Milliseconds(keep_alive_timeout_sec_, 0);
        bool served = false;
        for (size_t left = keep_alive_max_count_; left > 0; --left) {
            if (!stream.HasBuffered() && !WaitReadable(sock, _wake, keepAliveMs)) {
                break;
            }
            bool closed = false;
            served = process_request(stream, left == 1, closed, nullptr);
            if (!served || closed) {
                break;
            }
        }
        ::shutdown(sock, SHUT_RDWR);
        ::close(sock);
        return served;
    }

    int _wake;
};

} // namespace

std::string LocalServerOptions::DefaultFixturesDir() {
    return MIRELON_LOCALSERVER_FIXTURES;
}

namespace {

ServerState InitialState(const LocalServerOptions& options) {
    ServerState state =
        options.fixturesDir.empty() ? ServerState{} : ServerState::FromFixtures(options.fixturesDir);
    if (!options.fixturesOverDir.empty()) {
        state.LayOver(options.fixturesOverDir);
    }
    return state;
}

} // namespace

struct LocalServer::Impl {
    LocalServerOptions options;
    RpcDispatcher dispatcher;
    std::unique_ptr<HttpServer> http;
    std::thread thread;
    int port = 0;

    explicit Impl(LocalServerOptions o) : options(std::move(o)), dispatcher(InitialState(options)) {
        dispatcher.KeepStateIn(std::make_unique<StateStore>(options.statePath));
    }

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

LocalServer::LocalServer(LocalServerOptions options) : _impl(std::make_unique<Impl>(std::move(options))) {
    ServerRandom::Seed(_impl->options.seed);
}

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
    http->set_keep_alive_timeout(_impl->options.keepAliveSeconds);
    http->set_payload_max_length(64u << 20);
    // The store's payment server shares the port, on a path of its own.
    http->Post("/payment/(.*)", [this](const httplib::Request& request, httplib::Response& response) {
        const PaymentServerReply reply =
            HandlePaymentServerPost(_impl->dispatcher, request.matches[1], request.body);
        response.status = reply.status;
        response.set_content(reply.body, "text/plain; charset=utf-8");
    });
    // So does the maker's portal.
    http->Post("/portal/.*", [this](const httplib::Request& request, httplib::Response& response) {
        const PortalReply reply = HandlePortalPost(_impl->dispatcher, request.body);
        response.status = reply.status;
        response.set_content(reply.body, "application/json; charset=utf-8");
    });
    http->Post(".*", [this](const httplib::Request& request, httplib::Response& response) {
        _impl->Serve(request, response);
    });
    // The maker's cross-promotion API.
    http->Get("/crosspromo/(.*)", [this](const httplib::Request& request, httplib::Response& response) {
        std::multimap<std::string, std::string> query(request.params.begin(), request.params.end());
        const std::string api = Url() + "crosspromo/api";
        const CrossPromotionReply reply =
            HandleCrossPromotionGet(_impl->dispatcher, request.matches[1], query, api);
        response.status = reply.status;
        response.set_content(reply.body, "application/json; charset=utf-8");
    });
    // The advert and news pictures of the fixtures, as the static asset host serves them.
    http->Get("/cdn/(.*)", [this](const httplib::Request& request, httplib::Response& response) {
        const std::string path = request.matches[1];
        if (auto bytes = ReadCdnFile(_impl->options.fixturesDir, path)) {
            response.set_content(*bytes, CdnContentType(path));
        } else {
            response.status = 404;
            response.set_content("not found", "text/plain");
        }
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
    _impl->http->WakeConnections();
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
