#pragma once

#include "server/commands/Command.h"

#include <memory>
#include <string>
#include <vector>

namespace mirelon::platform {
class IKeyValueStore;
}
namespace mirelon::server {
class IAction;
}

namespace mirelon::store {

// Grants the starter pack's own rewards ("grantStarterPackRewards", instant, no payload). The
// rewards run once the entry is in the batch, and the device remembers that it holds a pack
// ("payment_has_starterpack" = 1). The store's purchase credits a pack through its pending
// payment instead; this command is for a flow that grants the rewards by themselves.
class GrantStarterPackRewardsCommand : public server::Command<GrantStarterPackRewardsCommand> {
public:
    static constexpr const char* HasStarterpackKey = "payment_has_starterpack";

    // Without a key-value store the device remembers nothing.
    GrantStarterPackRewardsCommand(std::vector<std::shared_ptr<server::IAction>> rewards,
                                   platform::IKeyValueStore* settings);

    std::string CommandName() const override { return "grantStarterPackRewards"; }
    template <class V> void Visit(V&) {}

protected:
    void ExecuteCommand() override {}
    void OnCommandAdded() override;

private:
    std::vector<std::shared_ptr<server::IAction>> _rewards;
    platform::IKeyValueStore* _settings;
};

} // namespace mirelon::store
