/*
 * Binds the remote method getAssetHash to the "configversion" service; handlers are added to the
 * call first and GetAssetHash then sends it.
 */
#include "server/util/ConfigVersionService.h"

#include "server/transport/CorvaneJsonCallImpl.h"

namespace mirelon::server {

ConfigVersionService::ConfigVersionService(IRemoteServices& remoting)
    : BaseService(remoting, "configversion"), getAssetHash(*this, "getAssetHash") {}

ConfigVersionService::~ConfigVersionService() = default;

void ConfigVersionService::AddAssetHashHandler(std::function<void(const std::string& hash)> handler) {
    // The returned subscription is kept, so handlers stay registered together with the service.
    _handlers.push_back(getAssetHash.OnComplete(std::move(handler)));
}

void ConfigVersionService::GetAssetHash() {
    SendRequest(getAssetHash);
}

} // namespace mirelon::server
