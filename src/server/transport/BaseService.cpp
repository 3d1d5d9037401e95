#include "server/transport/BaseService.h"

#include "server/transport/IRemoteServices.h"

namespace mirelon::server {

std::string BaseService::BuildUrl(const std::string& methodUrl) const {
    return (_remoteServices != nullptr ? _remoteServices->Endpoint() : std::string()) + methodUrl;
}

} // namespace mirelon::server
