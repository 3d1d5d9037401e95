#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace mirelon::server {

// One element of the batch reply's "batch" list: the result of the entry at the same position.
class ExecutionBatchResult {
public:
    ExecutionBatchResult() = default;
    ExecutionBatchResult(std::string action, bool success, nlohmann::json data = nullptr,
                         std::string createdObjectId = {})
        : _action(std::move(action)), _success(success), _createdObjectId(std::move(createdObjectId)),
          _data(std::move(data)) {}

    template <class V> void Visit(V& v) {
        v("action", _action);
        v("success", _success);
        v("created_object_id", _createdObjectId);
        v("data", _data);
    }

    const std::string& Action() const { return _action; }
    bool Success() const { return _success; }
    // Command-specific; null when the server sent none.
    const nlohmann::json& Data() const { return _data; }
    bool HasData() const { return !_data.is_null(); }

private:
    std::string _action;
    bool _success = false;
    std::string _createdObjectId;
    nlohmann::json _data;
};

} // namespace mirelon::server
