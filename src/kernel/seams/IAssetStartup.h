#pragma once

namespace mirelon::kernel {

// The content layer's part of the login: starts the asset catalogue, the main manifest and the
// sprite cache. Called once per login, before the services are initialised.
class IAssetStartup {
public:
    virtual ~IAssetStartup() = default;
    virtual void StartAssetLoading() = 0;
};

} // namespace mirelon::kernel
