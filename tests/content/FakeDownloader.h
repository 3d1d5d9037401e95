/*
 * Stands in for the network in tests: Get stores a request without answering it, and its
 * completion runs when the test calls Deliver with the request's index and a reply such as Reply
 * builds.
 */
#pragma once

#include "content/cache/IDownloader.h"

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace mirelon::testing {

// Holds each GET until the test delivers its reply, as the network would a frame or more later.
class FakeDownloader final : public content::IDownloader {
public:
    struct Request {
        std::string url;
        std::function<void(const platform::HttpResponse&)> completion;
        bool delivered = false;
    };
    void Get(std::string url, std::function<void(const platform::HttpResponse&)> completion) override {
        requests.push_back({std::move(url), std::move(completion), false});
    }
    void Deliver(std::size_t i, const platform::HttpResponse& reply) {
        auto& request = requests.at(i);
        request.delivered = true;
        // The copy is needed because a completion that calls Get can make the vector reallocate,
        // which would destroy the function while it runs. For the same reason request must not be
        // used after the call.
        auto completion = request.completion; // may add requests
        completion(reply);
    }
    std::size_t InFlight() const {
        std::size_t count = 0;
        for (const auto& r : requests) {
            count += r.delivered ? 0 : 1;
        }
        return count;
    }
    std::vector<Request> requests;
};

// A status of 400 or more also fills the failure fields: 404 gives HttpStatus and "HTTP 404",
// while 200 leaves both at their defaults.
inline platform::HttpResponse Reply(int status, std::string body) {
    platform::HttpResponse reply;
    reply.status = status;
    reply.body = std::move(body);
    if (status >= 400) {
        reply.failure = platform::HttpFailure::HttpStatus;
        reply.error = "HTTP " + std::to_string(status);
    }
    return reply;
}

} // namespace mirelon::testing
