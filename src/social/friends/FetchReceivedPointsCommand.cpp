/*
 * Credits the news point's received amount to the wallet and then zeroes the player's own received
 * count in the manager's friend list. The two steps are independent: a missing wallet does not
 * stop the list update, and a missing friend does not undo the credit.
 */
#include "social/friends/FetchReceivedPointsCommand.h"

#include "kernel/values/json/MongoIdJson.h"
#include "platform/core/Log.h"
#include "server/wallet/BalanceChange.h"
#include "server/wallet/IBalanceProvider.h"
#include "social/friends/IFriendManager.h"

#include <utility>

namespace mirelon::social {

FetchReceivedPointsCommand::FetchReceivedPointsCommand(FriendNewsPoint point, IFriendManager* friends,
                                                       server::IBalanceProvider* wallet)
    : _point(std::move(point)), _friends(friends), _wallet(wallet) {}

void FetchReceivedPointsCommand::ExecuteCommand() {
    if (_wallet != nullptr) {
        _wallet->UpdateBalance(server::BalanceChange(0, 0, 0, _point.Received));
    } else {
        platform::EngineLog::Warning("[Friends] no wallet to book " + std::to_string(_point.Received) +
                                     " friend points");
    }
    // The point names the relation, not the friend: look the friend up by its relation.
    VOFriend* friendRecord =
        _friends != nullptr ? _friends->GetFriendWithRelationId(_point.InviteId) : nullptr;
    // The list may not have arrived, or may not hold this relation; the wallet change above stands
    // either way.
    if (friendRecord == nullptr || !friendRecord->Relation) {
        return;
    }
    // Written through a pointer into the relation, so later lookups see zero until a new list
    // replaces the record.
    if (VORelationInfo* own = friendRecord->Relation->OwnEntry(friendRecord->Id)) {
        own->ReceivedPoints = 0;
    }
}

} // namespace mirelon::social
