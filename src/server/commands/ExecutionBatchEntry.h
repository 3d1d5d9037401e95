#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace mirelon::server {

class IExecutionBatchTarget;

// One command in the batch queue. The entry keeps its command alive until the result is handed
// to it.
struct ExecutionBatchEntry {
    std::shared_ptr<IExecutionBatchTarget> Target;
    // The payload sent for this entry: "command_name" and the command's keys.
    std::shared_ptr<const nlohmann::json> Data;
    // The same payload as its command wrote it, keys in declaration order; sent in place of Data
    // when present.
    std::shared_ptr<const std::string> Text;
    std::int32_t CellX = 0;
    std::int32_t CellY = 0;
    // The several-instances form: {"action": Action, "instances": DataInstances}.
    bool UseMultipleDataInstances = false;
    std::string Action;
    std::shared_ptr<const nlohmann::json> DataInstances;

    // What goes on the wire for this entry.
    nlohmann::json Payload() const;
    // The JSON text of the payload on the wire.
    std::string PayloadText() const;
};

} // namespace mirelon::server
