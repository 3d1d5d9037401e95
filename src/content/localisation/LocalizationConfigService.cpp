/*
 * Wraps one remote call, which asks the "config" service for the replaceable key templates, in two
 * forms that share the same call object. One form passes empty callbacks; the other moves the
 * caller's two callbacks into the call and adds one string argument.
 */
#include "content/localisation/LocalizationConfigService.h"

#include "kernel/values/json/MongoIdJson.h"
#include "server/transport/CorvaneJsonCallImpl.h"

namespace mirelon::content {

LocalizationConfigService::LocalizationConfigService(server::IRemoteServices& remoting, const std::string&)
    : server::BaseService(remoting, "config"),
      getReplaceableKeysConfig(*this, "getReplaceAbleKeys", {.ShowWaitingCursor = true}) {}

LocalizationConfigService::~LocalizationConfigService() = default;

void LocalizationConfigService::GetReplaceableKeys() {
    getReplaceableKeysConfig.Call({}, {});
}

void LocalizationConfigService::GetReplaceableKeys(
    std::function<void(const ReplaceableKeyConfigResponse&)> onComplete,
    std::function<void(const kernel::WebError&)> onError) {
    getReplaceableKeysConfig.Call(std::move(onComplete), std::move(onError), std::string());
}

} // namespace mirelon::content
