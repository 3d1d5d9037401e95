/*
 * Binds each service to its remote name and each call to the method it requests.
 */
#include "guidance/story/StoryServices.h"

#include "server/transport/CorvaneJsonCallImpl.h"
#include "server/transport/IRemoteServices.h"

namespace mirelon::guidance {

// getTriggers can take *this because the base class is constructed before the members.
TriggerService::TriggerService(server::IRemoteServices& remoting)
    : BaseService(remoting, "Triggers"), getTriggers(*this, "getTriggers") {}

TriggerService::~TriggerService() = default;

DialogueService::DialogueService(server::IRemoteServices& remoting)
    : BaseService(remoting, "dialogues"), getDialogues(*this, "getDialogues") {}

DialogueService::~DialogueService() = default;

} // namespace mirelon::guidance
