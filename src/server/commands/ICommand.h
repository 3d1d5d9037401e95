#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>

namespace mirelon::server {

// A player action that changes server state.
class ICommand {
public:
    virtual ~ICommand() = default;
    virtual void Execute() = 0;
    // The server's name of the command ("exchangeDiamonds").
    virtual std::string CommandName() const = 0;
    // The payload: "command_name" and the command's snake_case keys.
    virtual const nlohmann::json& TransferData() const = 0;
};

} // namespace mirelon::server
