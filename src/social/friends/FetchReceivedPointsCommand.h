#pragma once

#include "server/commands/Command.h"
#include "social/friends/FriendRecords.h"

#include <cstdint>
#include <string>

namespace mirelon::server {
class IBalanceProvider;
}

namespace mirelon::social {

class IFriendManager;

// Books the hearts a friendship holds for the player ("fetchReceivedPoints", lazy): they go into
// the wallet at once, and the player's side of that relation no longer counts them as received.
class FetchReceivedPointsCommand : public server::Command<FetchReceivedPointsCommand> {
public:
    // Without a wallet the points are logged as lost; without a manager no relation changes.
    FetchReceivedPointsCommand(FriendNewsPoint point, IFriendManager* friends,
                               server::IBalanceProvider* wallet);

    std::string CommandName() const override { return "fetchReceivedPoints"; }
    template <class V> void Visit(V& v) {
        v("invite_id", _point.InviteId);
        v("amount", _point.Received);
    }

protected:
    void ExecuteCommand() override;

private:
    FriendNewsPoint _point;
    IFriendManager* _friends;
    server::IBalanceProvider* _wallet;
};

} // namespace mirelon::social
