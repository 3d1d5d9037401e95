#pragma once

#include "server/commands/Command.h"
#include "world/entities/IEntityManager.h"

#include <string>

namespace mirelon::park {

class IEntranceConnectionData;

// A building or enclosure became linked to the park entrance by paths, or lost the link: the flag
// goes into its record, the change is announced and the server is told at once. Refused, changing
// nothing, for a record without a server id.
class PathConnectionChangedCommand : public server::Command<PathConnectionChangedCommand> {
public:
    PathConnectionChangedCommand(IEntranceConnectionData& connectionData, bool connected,
                                 world::GameEntityPtr entity);

    std::string CommandName() const override { return "pathConnectionChanged"; }

    template <class V> void Visit(V& v) {
        v("instance_id", _instanceId);
        v("connected", _sentConnected);
    }

protected:
    server::CommandResult ValidateExecution() const override;
    void ExecuteCommand() override;
    void PublishExecutionMessages() override;

private:
    IEntranceConnectionData& _connectionData;
    bool _connected;
    world::GameEntityPtr _entity;
    std::string _instanceId;
    bool _sentConnected = false;
};

} // namespace mirelon::park
