#pragma once

// An HTTP client whose exchanges the harness finishes by hand, so a fuzzed reply can reach the
// transport queues without sockets.

#include "platform/net/IHttpClient.h"

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace mirelon::fuzz {

class ScriptedHttp final : public platform::IHttpClient {
public:
    struct Exchange {
        platform::HttpExchangeId id;
        std::string url;
        std::string body;
        platform::HttpHeaders headers;
        platform::HttpCompletion completion;
    };

    platform::HttpExchangeId Post(std::string url, std::string body, platform::HttpHeaders headers, double,
                                  platform::HttpCompletion completion) override {
        _open.push_back(
            {++_lastId, std::move(url), std::move(body), std::move(headers), std::move(completion)});
        sent.push_back(_open.back());
        return _lastId;
    }
    platform::HttpExchangeId Head(std::string url, platform::HttpHeaders headers, double timeoutSeconds,
                                  platform::HttpCompletion completion) override {
        return Post(std::move(url), {}, std::move(headers), timeoutSeconds, std::move(completion));
    }
    platform::HttpExchangeId Get(std::string url, platform::HttpHeaders headers, double timeoutSeconds,
                                 platform::HttpCompletion completion) override {
        return Post(std::move(url), {}, std::move(headers), timeoutSeconds, std::move(completion));
    }
    bool Cancel(platform::HttpExchangeId id) override {
        return std::erase_if(_open, [&](const Exchange& e) { return e.id == id; }) > 0;
    }
    void Poll() override {}
    std::size_t Pending() const override { return _open.size(); }

    // Finishes the oldest open exchange with this reply, as Poll would deliver it.
    bool Answer(const platform::HttpResponse& reply) {
        if (_open.empty()) {
            return false;
        }
        Exchange exchange = std::move(_open.front());
        _open.erase(_open.begin());
        exchange.completion(reply);
        return true;
    }

    std::vector<Exchange> sent; // every exchange posted, completions included

private:
    std::vector<Exchange> _open;
    platform::HttpExchangeId _lastId = 0;
};

} // namespace mirelon::fuzz
