/*
 * Gives the batch tests a service that sends nothing over the network and a target that counts its
 * callbacks. A call to ExecuteBatch is only recorded; the batch stays unanswered until the test
 * calls Reply, ReplyJson or Fail, which raise the matching event before they return. That lets a
 * test place other steps between sending and answering.
 */
#pragma once

#include "platform/json/Reader.h"
#include "server/commands/BatchEvents.h"
#include "server/commands/ExecuteBatchResponse.h"
#include "server/commands/ExecutionBatchResult.h"
#include "server/commands/IBatchService.h"
#include "server/commands/IExecutionBatchTarget.h"

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

namespace mirelon::testing {

// Records each batch call; tests answer it with Reply / Fail.
class FakeBatchService : public server::IBatchService {
public:
    struct Sent {
        nlohmann::json payloads; // the texts read back, for comparing values
        std::vector<std::string> texts;
        std::string batchId;
    };

    void ExecuteBatch(const std::vector<std::string>& payloads, const std::string& batchId) override {
        nlohmann::json read = nlohmann::json::array();
        for (const auto& text : payloads) {
            // Parsing throws on a payload that is not valid JSON, and since sent is filled
            // afterwards, such a call leaves no record.
            read.push_back(nlohmann::json::parse(text));
        }
        sent.push_back({std::move(read), payloads, batchId});
    }
    platform::Event<const server::ExecuteBatchResponse&>& OnComplete() override {
        return _events.OnComplete();
    }
    platform::Event<const kernel::WebErrorInfo&>& OnError() override { return _events.OnError(); }

    // A reply with one result per given success flag.
    void Reply(const std::vector<bool>& successes, const std::string& batchId = "batch_lazy") {
        nlohmann::json batch = nlohmann::json::array();
        for (bool s : successes) {
            batch.push_back({{"action", "x"}, {"success", s}, {"created_object_id", ""}, {"data", nullptr}});
        }
        ReplyJson({{"batch", batch}, {"batch_id", batchId}, {"exception", nullptr}});
    }
    void ReplyJson(const nlohmann::json& result) {
        server::ExecuteBatchResponse response;
        // Runs the reply through the JSON reader instead of filling the response by hand, so tests
        // can send replies with missing or extra parts.
        platform::json::Read(result, response);
        _events.RaiseComplete(response);
    }
    void Fail(int code) { _events.RaiseError(kernel::WebErrorInfo{code, "refused"}); }

    std::vector<Sent> sent;

private:
    server::BatchEvents _events;
};

// Records which callback it got.
class RecordingTarget : public server::IExecutionBatchTarget {
public:
    explicit RecordingTarget(bool throwOnDone = false) : _throwOnDone(throwOnDone) {}
    kernel::IEntityHandle* GetEntity() override { return nullptr; }
    void ActionDone(const server::ExecutionBatchResult&) override {
        // Counted before throwing, so a test can still see that the callback was reached.
        ++done;
        if (_throwOnDone) {
            throw std::runtime_error("handler broke");
        }
    }
    void ActionFailed(const server::ExecutionBatchResult& result) override {
        ++failed;
        // A text is kept without quotes, other data as its JSON text, so null becomes "null".
        lastFailure = result.Data().is_string() ? result.Data().get<std::string>() : result.Data().dump();
    }
    int done = 0;
    int failed = 0;
    std::string lastFailure;

private:
    bool _throwOnDone;
};

} // namespace mirelon::testing
