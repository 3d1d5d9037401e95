/*
 * Builds request addresses by plain concatenation, adding no slash between the parts.
 */
#include "server/transport/BaseService.h"

#include "server/transport/IRemoteServices.h"

namespace mirelon::server {

std::string BaseService::BuildUrl(const std::string& methodUrl) const {
    return _remoteServices.Endpoint() + methodUrl;
}

} // namespace mirelon::server
