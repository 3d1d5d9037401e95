/*
 * Turns each friend request into one send on its own call object and returns without a result. The
 * constructor binds every call object to its server method name, and the sending methods only pass
 * their arguments on in the order the server reads them. Whoever wants an answer has to subscribe
 * to the matching call object.
 */
#include "social/friends/FriendService.h"

#include "server/transport/CorvaneJsonCallImpl.h"
#include "server/transport/IRemoteServices.h"

namespace mirelon::social {

namespace {

const char* InviteTypeName(InviteTypes type) {
    // Every value other than username is sent as "id", so a new member of InviteTypes needs its
    // own case here.
    return type == InviteTypes::username ? "username" : "id";
}

} // namespace

// The last two call objects share the server method "getMessageCount" but parse different replies,
// a list and a single record, so they cannot be merged into one.
FriendService::FriendService(server::IRemoteServices& remoting)
    : BaseService(remoting, "friends"), getFriends(*this, "getFriends", {.ShowWaitingCursor = true}),
      getFriendSuggestions(*this, "getFriendSuggestions", {.ShowWaitingCursor = true}),
      acceptInvite(*this, "acceptInvite", {.ShowWaitingCursor = true}),
      createInvite(*this, "createInvite", {.ShowWaitingCursor = true}),
      removeInvite(*this, "removeInvite", {.ShowWaitingCursor = true}),
      searchInvite(*this, "searchInvite", {.ShowWaitingCursor = true}),
      getMessages(*this, "getMessages", {.ShowWaitingCursor = true}),
      sendMessage(*this, "sendMessage", {.ShowWaitingCursor = true}),
      getGeneralMessageCount(*this, "getMessageCount", {.ShowWaitingCursor = true}),
      getFriendMessageCount(*this, "getMessageCount", {.ShowWaitingCursor = true}) {}

FriendService::~FriendService() = default;

void FriendService::GetFriends(std::int32_t count, std::int32_t offset) {
    // Position alone tells the two numbers apart: swapping them still compiles, but asks for
    // another slice of the list.
    server::SendRequest(getFriends, count, offset);
}

void FriendService::GetFriendSuggestions() {
    server::SendRequest(getFriendSuggestions);
}

void FriendService::AcceptInvite(const std::string& inviteId) {
    server::SendRequest(acceptInvite, inviteId);
}

void FriendService::CreateInvite(const std::string& data, InviteTypes inviteType) {
    server::SendRequest(createInvite, data, std::string(InviteTypeName(inviteType)));
}

void FriendService::RemoveInvite(const std::string& inviteId) {
    server::SendRequest(removeInvite, inviteId);
}

void FriendService::SearchInvite(const std::string& searchString) {
    server::SendRequest(searchInvite, searchString);
}

void FriendService::GetMessages(const std::string& inviteId) {
    server::SendRequest(getMessages, inviteId);
}

void FriendService::SendMessage(const std::string& inviteId, const std::string& message) {
    server::SendRequest(sendMessage, inviteId, message);
}

void FriendService::GetMessageCount() {
    server::SendRequest(getGeneralMessageCount);
}

void FriendService::GetFriendMessageCount(const std::string& friendId) {
    // The friend id is the only thing in the request that sets it apart from the general count.
    server::SendRequest(getFriendMessageCount, friendId);
}

} // namespace mirelon::social
