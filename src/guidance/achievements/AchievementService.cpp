/*
 * Ties three remote calls to the service name "achievements". The base is constructed first
 * because each call object takes a reference to this service along with its method name.
 */
#include "guidance/achievements/AchievementService.h"

#include "server/transport/CorvaneJsonCallImpl.h"
#include "server/transport/IRemoteServices.h"

namespace mirelon::guidance {

AchievementService::AchievementService(server::IRemoteServices& remoting)
    : BaseService(remoting, "achievements"), getAchievements(*this, "getAchievements"),
      getGameAchievements(*this, "getGameAchievements"),
      getGoogleAchievements(*this, "getGoogleAchievements") {}

AchievementService::~AchievementService() = default;

} // namespace mirelon::guidance
