#pragma once

#include "server/commands/AbstractCommand.h"

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

namespace mirelon::server {

// Asks the server for the player's events at once; a successful answer hands the "events" list
// (event templates of the guidance area, as JSON) to the event manager's delegate.
class FetchUserEventsCommand : public AbstractCommand {
public:
    using FetchEventsDelegate = std::function<void(const nlohmann::json& events)>;
    explicit FetchUserEventsCommand(FetchEventsDelegate onFetched);

    std::string CommandName() const override { return "fetchUserEvents"; }
    void ActionDone(const ExecutionBatchResult& result) override;

protected:
    void ExecuteCommand() override {}
    void AddTransferData(nlohmann::json&) override {}

private:
    FetchEventsDelegate _onFetched;
};

} // namespace mirelon::server
