#pragma once

#include "kernel/services/ServiceManager.h"
#include "server/transport/BaseService.h"
#include "server/transport/CorvaneJsonCall.h"
#include "social/friends/FriendRecords.h"

#include <cstdint>
#include <string>
#include <vector>

namespace mirelon::server {
class IRemoteServices;
}

namespace mirelon::social {

// The remote service "friends". It only sends; the answers go to the subscribers of each call
// object (the friend manager). Parameters travel positionally.
class FriendService : public server::BaseService {
public:
    using Inject = kernel::Inject<server::IRemoteServices>;
    explicit FriendService(server::IRemoteServices& remoting);
    ~FriendService() override;

    // [count, offset] as numbers.
    void GetFriends(std::int32_t count, std::int32_t offset);
    void GetFriendSuggestions();
    void AcceptInvite(const std::string& inviteId);
    // inviteType goes as its member name ("id", "username").
    void CreateInvite(const std::string& data, InviteTypes inviteType);
    void RemoveInvite(const std::string& inviteId);
    void SearchInvite(const std::string& searchString);
    void GetMessages(const std::string& inviteId);
    void SendMessage(const std::string& inviteId, const std::string& message);
    // Without parameters: the counts of every friend.
    void GetMessageCount();
    // One friend's count; the same server method with another reply shape.
    void GetFriendMessageCount(const std::string& friendId);

    server::CorvaneJsonCall<GetFriendsResponse> getFriends;
    server::CorvaneJsonCall<std::vector<VOFriendSuggestion>> getFriendSuggestions;
    server::CorvaneJsonCall<std::string> acceptInvite;
    server::CorvaneJsonCall<std::string> createInvite;
    server::CorvaneJsonCall<std::string> removeInvite;
    server::CorvaneJsonCall<std::vector<VOFriendSuggestion>> searchInvite;
    server::CorvaneJsonCall<std::vector<VOFriendMessage>> getMessages;
    server::CorvaneJsonCall<std::int32_t> sendMessage;
    server::CorvaneJsonCall<std::vector<VOFriendMessageCount>> getGeneralMessageCount;
    server::CorvaneJsonCall<VOFriendMessageCount> getFriendMessageCount;
};

} // namespace mirelon::social
