#pragma once

#include "server/commands/CommandResult.h"

#include <nlohmann/json_fwd.hpp>
#include <string>

namespace mirelon::server {

// A player action that changes server state.
class ICommand {
public:
    virtual ~ICommand() = default;
    // Runs the command when its check passes; the result says whether it ran and why not.
    virtual CommandResult Execute() = 0;
    // The server's name of the command ("exchangeDiamonds").
    virtual std::string CommandName() const = 0;
    // The payload: "command_name" and the command's snake_case keys (an empty object until the
    // command has run).
    virtual const nlohmann::json& TransferData() const = 0;
};

} // namespace mirelon::server
