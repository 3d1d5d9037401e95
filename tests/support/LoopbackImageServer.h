#pragma once

#include "support/LoopbackStub.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace mirelon::testing {

// A static file host on loopback for downloads: GET of a served path answers its bytes with the
// given status and content type; any other path answers 404. Every request is recorded, so a
// test can see which paths were fetched and how often.
class LoopbackImageServer {
public:
    struct File {
        std::string bytes;
        std::string contentType = "image/png";
        int status = 200;
    };

    LoopbackImageServer() : _stub([this](const LoopbackStub::Request& r) { return Answer(r); }) {}

    // "http://127.0.0.1:<port>" without a trailing slash.
    std::string Origin() const {
        std::string url = _stub.Url();
        url.pop_back();
        return url;
    }
    std::string Url(const std::string& path) const { return Origin() + path; }

    void Serve(const std::string& path, File file) {
        std::lock_guard lock(_mutex);
        _files[path] = std::move(file);
    }

    // The request lines received, in order ("GET /a.png HTTP/1.1").
    std::vector<std::string> RequestLines() const {
        std::vector<std::string> lines;
        for (const auto& request : _stub.Requests()) {
            lines.push_back(request.head.substr(0, request.head.find("\r\n")));
        }
        return lines;
    }

private:
    std::optional<std::string> Answer(const LoopbackStub::Request& request) {
        const std::string line = request.head.substr(0, request.head.find("\r\n"));
        const auto firstBlank = line.find(' ');
        const auto secondBlank = line.find(' ', firstBlank + 1);
        const std::string method = line.substr(0, firstBlank);
        const std::string path = line.substr(firstBlank + 1, secondBlank - firstBlank - 1);
        File file{"not found", "text/plain", 404};
        {
            std::lock_guard lock(_mutex);
            if (const auto it = _files.find(path); it != _files.end() && method == "GET") {
                file = it->second;
            }
        }
        return "HTTP/1.1 " + std::to_string(file.status) + " Status\r\nContent-Type: " + file.contentType +
               "\r\nContent-Length: " + std::to_string(file.bytes.size()) + "\r\n\r\n" + file.bytes;
    }

    mutable std::mutex _mutex;
    std::map<std::string, File> _files;
    LoopbackStub _stub; // last: its threads stop before the files go
};

} // namespace mirelon::testing
