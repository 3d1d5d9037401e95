#pragma once

#include "platform/scene/Vector3.h"
#include "server/commands/Command.h"
#include "server/wallet/BasePaymentRequest.h"
#include "server/wallet/BuyOptionIds.h"
#include "server/wallet/VOPrice.h"
#include "social/friends/FriendRecords.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::kernel {
class IGameConstants;
class IServiceLocator;
} // namespace mirelon::kernel
namespace mirelon::server {
class IBalanceProvider;
class IPaymentManager;
class IUserManager;
} // namespace mirelon::server

namespace mirelon::park {
class IPremiumAccountBonusManager;
} // namespace mirelon::park

namespace mirelon::social {

class IFriendManager;

// What the help commands read and change; any may be missing (then that part is skipped).
struct FriendHelpServices {
    IFriendManager* Friends = nullptr;
    server::IBalanceProvider* Wallet = nullptr;
    const kernel::IGameConstants* Constants = nullptr;
    const server::IUserManager* Users = nullptr;
    const server::IPaymentManager* Payment = nullptr;
    const park::IPremiumAccountBonusManager* Bonuses = nullptr;

    static FriendHelpServices FromLocator(kernel::IServiceLocator* locator);
};

// The experience of one helped friend: floor("friend_help_xp_base" + "friend_help_xp_increase"
// × (level − 1)); 0 without the constants.
std::int32_t FriendHelpXp(const kernel::IGameConstants* constants, std::int32_t level);

// A finished mini game ("friendJobDone", lazy): the experience, the friend marked as helped
// today, one heart more. A visited friend missing from the list keeps its own relation id and
// skips the local marks.
class FriendJobDoneCommand : public server::Command<FriendJobDoneCommand> {
public:
    FriendJobDoneCommand(const VOFriend& visited, std::string gameName, platform::Vector3 xpEffectPosition,
                         FriendHelpServices services);

    std::string CommandName() const override { return "friendJobDone"; }
    template <class V> void Visit(V& v) {
        v("invite_id", _inviteId);
        v("count", _count);
        if (!_gameName.empty()) {
            v("game_type", _gameName);
        }
    }
    std::int32_t Xp() const { return _xp; }
    void ActionDone(const server::ExecutionBatchResult& result) override;

protected:
    void ExecuteCommand() override;

private:
    kernel::MongoId _friendId;
    std::string _inviteId;
    std::int32_t _count = 1;
    std::string _gameName;
    platform::Vector3 _xpEffectPosition;
    FriendHelpServices _services;
    std::int32_t _xp = 0;
};

// The paid completion of the running mini game ("completeFriendJobs", lazy, the buy option
// "complete_friend_jobs"): as a finished game, and every step of the game done at once; no
// "friendJobDone" follows.
class CompleteFriendJobsRequest : public server::BasePaymentRequest<CompleteFriendJobsRequest> {
public:
    static constexpr const char* BuyOption = server::buyoptions::CompleteFriendJobs;

    CompleteFriendJobsRequest(const VOFriend& visited, std::function<void()> finishAllStepsInstant,
                              platform::Vector3 xpEffectPosition, FriendHelpServices services);

    // The accelerate button asks before it pays.
    using PaymentRequestBase::ShowConfirmationPopup;

    std::string CommandName() const override { return "completeFriendJobs"; }
    template <class V> void Visit(V& v) {
        v("friend_id", _friendIdText);
        v("jobs_done", _jobsDone);
    }
    static std::optional<server::VOPrice> CalcPrice(const FriendHelpServices& services);
    void ActionDone(const server::ExecutionBatchResult& result) override;

protected:
    void ExecutePaidCommand() override;

private:
    kernel::MongoId _friendId;
    std::string _friendIdText;
    std::int32_t _jobsDone = 1;
    std::function<void()> _finishAllStepsInstant;
    platform::Vector3 _xpEffectPosition;
    FriendHelpServices _services;
};

// Helping every friend not yet helped today at once ("completeAllFriendJobs", lazy): n × the buy
// option "complete_all_friend_jobs", less the premium account's help-all bonus; only the n
// friends counted are marked. No experience on the client.
class CompleteAllFriendJobsRequest : public server::BasePaymentRequest<CompleteAllFriendJobsRequest> {
public:
    static constexpr const char* BuyOption = server::buyoptions::CompleteAllFriendJobs;

    CompleteAllFriendJobsRequest(platform::Vector3 xpEffectPosition, FriendHelpServices services);

    std::string CommandName() const override { return "completeAllFriendJobs"; }
    template <class V> void Visit(V&) {}
    // The accepted friends the player has not helped today.
    static std::vector<VOFriend*> HelpableFriends(IFriendManager* friends);
    static std::optional<server::VOPrice> CalcPrice(const FriendHelpServices& services);
    std::int32_t Helped() const { return _helped; }
    void ActionDone(const server::ExecutionBatchResult& result) override;

protected:
    void ExecutePaidCommand() override;

private:
    platform::Vector3 _xpEffectPosition;
    FriendHelpServices _services;
    std::int32_t _helped = 0;
};

} // namespace mirelon::social
