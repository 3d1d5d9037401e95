#pragma once

#include <arpa/inet.h>
#include <cctype>
#include <cstddef>
#include <functional>
#include <mutex>
#include <netinet/in.h>
#include <optional>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace mirelon::testing {

// A plain HTTP/1.1 peer on loopback whose every answer a test scripts, down to the bytes: for the
// faults a real server does not make on request (a kept-alive connection closed without a reply,
// header bytes no library would send). Connections are kept alive; each is served by its own
// thread; every request is recorded.
class LoopbackStub {
public:
    struct Request {
        std::string head; // request line and headers
        std::string body;
        int connection = 0;   // 0, 1, ... in the order connections were accepted
        int onConnection = 0; // 0 for a connection's first request
    };
    // The raw reply bytes for a request, or nullopt to close the connection without replying.
    using Script = std::function<std::optional<std::string>(const Request&)>;

    // A greeting is sent on each connection as soon as it is accepted, which is then closed: a
    // peer that speaks before it is asked (plain text where TLS is expected).
    explicit LoopbackStub(Script script, std::string greeting = "")
        : _script(std::move(script)), _greeting(std::move(greeting)) {
        _listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(_listener, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        socklen_t length = sizeof(address);
        ::getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &length);
        _port = ntohs(address.sin_port);
        ::listen(_listener, 8);
        _acceptor = std::thread([this] { Accept(); });
    }
    ~LoopbackStub() {
        {
            std::lock_guard lock(_mutex);
            _stopping = true;
            for (const int client : _clients) {
                ::shutdown(client, SHUT_RDWR);
            }
        }
        ::shutdown(_listener, SHUT_RDWR);
        _acceptor.join();
        for (auto& thread : _connections) {
            thread.join();
        }
        ::close(_listener);
    }
    LoopbackStub(const LoopbackStub&) = delete;
    LoopbackStub& operator=(const LoopbackStub&) = delete;

    std::string Url() const { return "http://127.0.0.1:" + std::to_string(_port) + "/"; }

    std::vector<Request> Requests() const {
        std::lock_guard lock(_mutex);
        return _requests;
    }

    // A 200 reply that keeps the connection open.
    static std::string Reply(const std::string& body, const std::string& extraHeaders = "") {
        return "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
               std::to_string(body.size()) + "\r\n" + extraHeaders + "\r\n" + body;
    }

private:
    void Accept() {
        int index = 0;
        while (true) {
            const int client = ::accept(_listener, nullptr, nullptr);
            if (client < 0) {
                return;
            }
            std::lock_guard lock(_mutex);
            if (_stopping) {
                ::close(client);
                return;
            }
            _clients.push_back(client);
            _connections.emplace_back([this, client, index] { Serve(client, index); });
            ++index;
        }
    }

    void Serve(int client, int connection) {
        std::string buffer;
        if (!_greeting.empty()) {
            ::send(client, _greeting.data(), _greeting.size(), MSG_NOSIGNAL);
        }
        for (int onConnection = 0;; ++onConnection) {
            if (!_greeting.empty()) {
                break;
            }
            Request request;
            request.connection = connection;
            request.onConnection = onConnection;
            if (!ReadRequest(client, buffer, request)) {
                break;
            }
            {
                std::lock_guard lock(_mutex);
                _requests.push_back(request);
            }
            const std::optional<std::string> reply = _script(request);
            if (!reply) {
                break;
            }
            if (::send(client, reply->data(), reply->size(), MSG_NOSIGNAL) < 0) {
                break;
            }
        }
        ::shutdown(client, SHUT_RDWR);
        std::lock_guard lock(_mutex);
        std::erase(_clients, client);
        ::close(client);
    }

    static bool ReadMore(int client, std::string& buffer) {
        char chunk[4096];
        const ssize_t n = ::recv(client, chunk, sizeof chunk, 0);
        if (n <= 0) {
            return false;
        }
        buffer.append(chunk, static_cast<std::size_t>(n));
        return true;
    }

    static bool ReadRequest(int client, std::string& buffer, Request& request) {
        std::size_t end = 0;
        while ((end = buffer.find("\r\n\r\n")) == std::string::npos) {
            if (!ReadMore(client, buffer)) {
                return false;
            }
        }
        request.head = buffer.substr(0, end);
        std::size_t length = 0;
        std::string lower = request.head;
        for (char& c : lower) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        if (const auto at = lower.find("\r\ncontent-length:"); at != std::string::npos) {
            length = std::stoul(lower.substr(at + 17));
        }
        buffer.erase(0, end + 4);
        while (buffer.size() < length) {
            if (!ReadMore(client, buffer)) {
                return false;
            }
        }
        request.body = buffer.substr(0, length);
        buffer.erase(0, length);
        return true;
    }

    Script _script;
    std::string _greeting;
    int _listener = -1;
    int _port = 0;
    mutable std::mutex _mutex;
    bool _stopping = false;
    std::vector<int> _clients;
    std::vector<Request> _requests;
    std::vector<std::thread> _connections;
    std::thread _acceptor;
};

} // namespace mirelon::testing
