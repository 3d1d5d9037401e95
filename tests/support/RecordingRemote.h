/*
 * Parses and keeps each queued request, and answers none until the test calls Reply or Fail. Both
 * wrap their payload in a JSON-RPC envelope and pass it to Answer, which picks a kept request by
 * method name and by the mode set at construction, then calls that request's handler directly. The
 * query methods read the same list.
 */
#pragma once

#include "server/transport/IAsyncCall.h"
#include "server/transport/IRemoteServices.h"
#include "server/transport/StandardJsonConverter.h"
#include "server/transport/WebMessage.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

namespace mirelon::testing {

// Keeps every request the services queue; a test reads them and answers one of a method: the
// oldest one not yet answered, or (for tests of retries and repeated calls) the latest one sent.
class RecordingRemote : public server::IRemoteServices {
public:
    enum class Answers { OldestUnanswered, Latest };

    struct Sent {
        // Not owned: the call must still exist when its request is answered, since Answer goes
        // through this pointer.
        server::IAsyncCall* call;
        std::shared_ptr<server::WebMessage> message;
        nlohmann::json body;
        bool answered = false;
    };

    explicit RecordingRemote(Answers answers = Answers::OldestUnanswered) : _answers(answers) {}

    std::shared_ptr<server::WebMessage> CreateMessage() override {
        return std::make_shared<server::WebMessage>(++_id);
    }
    const std::string& Endpoint() const override { return _endpoint; }
    void Endpoint(std::string endpoint) override { _endpoint = std::move(endpoint); }
    void QueueMessage(server::IAsyncCall& call, std::shared_ptr<server::WebMessage> message) override {
        // postData must already hold JSON text, because parse throws on anything else; body is a
        // snapshot taken at this moment.
        sent.push_back({&call, message, nlohmann::json::parse(message->postData)});
    }
    const server::IJsonConverter& Converter() const override { return _converter; }
    bool LogsReplyBodies() const override { return false; }

    std::vector<std::string> Methods() const {
        std::vector<std::string> methods;
        for (const auto& s : sent) {
            methods.push_back(s.body.at("method"));
        }
        return methods;
    }
    std::vector<nlohmann::json> Params(const std::string& method) const {
        std::vector<nlohmann::json> params;
        for (const auto& s : sent) {
            if (s.body.at("method") == method) {
                params.push_back(s.body.at("params"));
            }
        }
        return params;
    }
    // In Latest mode an older request of the method can stay unanswered, so this may remain true
    // after a Reply.
    bool Pending(const std::string& method) const {
        for (const auto& s : sent) {
            if (!s.answered && s.body.at("method") == method) {
                return true;
            }
        }
        return false;
    }
    void Reply(const std::string& method, const nlohmann::json& result) {
        Answer(method, nlohmann::json{{"jsonrpc", "2.0"}, {"id", "1"}, {"result", result}});
    }
    void Fail(const std::string& method, const std::string& message) {
        Answer(method, nlohmann::json{{"jsonrpc", "2.0"},
                                      {"id", "1"},
                                      {"error", {{"code", -32000}, {"message", message}}}});
    }

    std::vector<Sent> sent;

private:
    void Answer(const std::string& method, const nlohmann::json& envelope) {
        Sent* target = nullptr;
        if (_answers == Answers::Latest) {
            // Searches back from the newest and ignores the answered flag, so repeated replies go
            // to the same request until a newer one is queued.
            for (auto it = sent.rbegin(); it != sent.rend() && target == nullptr; ++it) {
                target = it->body.at("method") == method ? &*it : nullptr;
            }
        } else {
            for (auto it = sent.begin(); it != sent.end() && target == nullptr; ++it) {
                target = !it->answered && it->body.at("method") == method ? &*it : nullptr;
            }
        }
        if (target == nullptr) {
            // Marks the test as failed but lets it go on, with no handler having run.
            ADD_FAILURE() << "no request " << method << " to answer";
            return;
        }
        // Set before the handler runs, so that in OldestUnanswered mode a Reply made inside it
        // moves on to the next request.
        target->answered = true;
        // Growing the vector can leave target dangling; the copy also keeps the message alive
        // during the call.
        const Sent copy = *target; // handlers may queue more requests
        copy.call->HandleResult(copy.message, envelope.dump());
    }

    Answers _answers;
    std::int32_t _id = 0;
    std::string _endpoint = "http://127.0.0.1/";
    server::StandardJsonConverter _converter;
};

} // namespace mirelon::testing
