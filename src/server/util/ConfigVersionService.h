/*
 * Offers the asset hash through an interface that splits listening from asking: a handler added
 * once serves every later request, and the answer arrives through it, not as a return value.
 */
#pragma once

#include "kernel/seams/IStartupServices.h"
#include "kernel/services/ServiceManager.h"
#include "server/transport/BaseService.h"
#include "server/transport/CorvaneJsonCall.h"

#include <string>
#include <vector>

namespace mirelon::server {

// The "configversion" service: the current asset hash.
class ConfigVersionService : public BaseService, public kernel::IConfigVersionService {
public:
    using Inject = kernel::Inject<IRemoteServices>;
    explicit ConfigVersionService(IRemoteServices& remoting);
    ~ConfigVersionService() override;

    void AddAssetHashHandler(std::function<void(const std::string& hash)> handler) override;
    void GetAssetHash() override;

    CorvaneJsonCall<std::string> getAssetHash;

private:
    // Declared after getAssetHash and so destroyed before it, while the call they belong to still
    // exists.
    std::vector<platform::Subscription> _handlers;
};

} // namespace mirelon::server
