/*
 * Validation comes first and refuses a record with a null id; execution then writes the flag into
 * the record, and publishing announces that same record.
 */
#include "park/paths/PathConnectionChangedCommand.h"

#include "kernel/services/IMessageBus.h"
#include "park/paths/PathMessages.h"
#include "park/records/VOParkObject.h"

namespace mirelon::park {

PathConnectionChangedCommand::PathConnectionChangedCommand(IEntranceConnectionData& connectionData,
                                                           bool connected, world::GameEntityPtr entity)
    : _connectionData(connectionData), _connected(connected), _entity(std::move(entity)) {
    _batchType = BatchType::Instant;
}

server::CommandResult PathConnectionChangedCommand::ValidateExecution() const {
    if (_connectionData.Id().IsNull()) {
        return server::CommandResult::Refused("the object has no server id");
    }
    return server::CommandResult::Passed();
}

void PathConnectionChangedCommand::ExecuteCommand() {
    _connectionData.ConnectedToEntrance(_connected);
    // Visit reads the copies in the members, not the record, so both must be filled here.
    _instanceId = _connectionData.Id().ToString();
    // The record's flag after the change, as the server keeps it.
    _sentConnected = _connectionData.ConnectedToEntrance();
}

void PathConnectionChangedCommand::PublishExecutionMessages() {
    if (_messageBus != nullptr) {
        // The command names itself as sender through shared_from_this, so a shared_ptr must own
        // it. The record travels by reference and has to outlive the message.
        _messageBus->Publish(EntranceConnectionChangedMessage(shared_from_this(), _connectionData, _entity));
    }
}

} // namespace mirelon::park
