#pragma once

#include <string>
#include <utility>

namespace mirelon::server {

class IRemoteServices;

// A named server service: its Name is sent as "source", letter case included ("Util" is not
// "util"). Subclasses hold one call object per server method and offer one method per request.
class BaseService {
public:
    BaseService(IRemoteServices& remoting, std::string name)
        : _remoteServices(remoting), _name(std::move(name)) {}
    virtual ~BaseService() = default;
    BaseService(const BaseService&) = delete;
    BaseService& operator=(const BaseService&) = delete;

    IRemoteServices& RemoteServices() const { return _remoteServices; }
    const std::string& Name() const { return _name; }
    // The endpoint followed by methodUrl.
    std::string BuildUrl(const std::string& methodUrl) const;

private:
    IRemoteServices& _remoteServices;
    std::string _name;
};

} // namespace mirelon::server
