#pragma once

#include "server/commands/Command.h"

#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace mirelon::server {

// Asks the server for the player's events at once; a successful answer hands the "events" list
// (event templates of the guidance area, as JSON) to the event manager's delegate.
class FetchUserEventsCommand : public Command<FetchUserEventsCommand> {
public:
    using FetchEventsDelegate = std::function<void(const nlohmann::json& events)>;
    explicit FetchUserEventsCommand(FetchEventsDelegate onFetched);

    std::string CommandName() const override { return "fetchUserEvents"; }
    void ActionDone(const ExecutionBatchResult& result) override;

    template <class V> void Visit(V&) {}

protected:
    void ExecuteCommand() override {}

private:
    FetchEventsDelegate _onFetched;
};

} // namespace mirelon::server
