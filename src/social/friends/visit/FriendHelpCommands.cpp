/*
 * Applies the rewards and marks for helping friends, either by finishing the job in a visited park
 * or by paying for one friend or for all of them. Each command makes its local changes when it
 * executes: friend points, the help statistic, the helped marks and a refresh of the figures. When
 * the batch result arrives, ActionDone requests the friend list again. The paid requests work out
 * their price while they are being constructed. Services are optional pointers, and a missing one
 * skips its part.
 */
#include "social/friends/visit/FriendHelpCommands.h"

#include "kernel/services/GameConstantKeys.h"
#include "kernel/services/IGameConstants.h"
#include "kernel/services/IServiceLocator.h"
#include "kernel/values/json/MongoIdJson.h"
#include "park/objects/IPremiumAccountBonuses.h"
#include "platform/core/Log.h"
#include "server/account/IStatistics.h"
#include "server/account/IUser.h"
#include "server/account/IUserManager.h"
#include "server/wallet/BalanceChange.h"
#include "server/wallet/IBalanceProvider.h"
#include "server/wallet/IPaymentManager.h"
#include "social/friends/IFriendManager.h"
#include "tasks/actions/GrantActions.h"

#include <cmath>
#include <memory>
#include <utility>

namespace mirelon::social {

namespace {

// One key for all three commands, so free and paid help count into the same statistic.
constexpr const char* HelpedStatistic = "friends_helped";

template <class T> T* Find(kernel::IServiceLocator* locator) {
    return locator != nullptr ? locator->GetService<T>() : nullptr;
}

// Falls back to level 1 when no user is available, which makes FriendHelpXp return the base amount
// alone.
std::int32_t PlayerLevel(const FriendHelpServices& services) {
    const server::IUser* user = services.Users != nullptr ? services.Users->User() : nullptr;
    return user != nullptr ? user->CurrentLevel() : 1;
}

// Zero or negative amounts stop here, so a missing XP constant causes neither a grant nor an
// effect.
void GrantHelpXp(std::int32_t xp, platform::Vector3 position) {
    if (xp <= 0) {
        return;
    }
    tasks::GrantXpAction action;
    action.Amount(xp);
    action.WorldPosition(position);
    action.PlayEffect(true);
    server::GlobalActionParams params;
    action.Execute(params);
}

// Friend points travel in the last field of the balance change; the other three stay zero so that
// nothing else in the wallet moves.
void AddFriendPoints(const FriendHelpServices& services, std::int64_t points) {
    if (services.Wallet != nullptr) {
        services.Wallet->UpdateBalance(server::BalanceChange(0, 0, 0, points));
    }
}

// Hands the manager's current list to the spawner setup. Callers set their helped marks first, so
// that the figures are refreshed from relations that already contain them.
void RefreshCharacters(const FriendHelpServices& services) {
    if (services.Friends != nullptr && services.Friends->Friends()) {
        services.Friends->InitFriendCharacterSpawner(*services.Friends->Friends());
    }
}

void RequestList(const FriendHelpServices& services) {
    if (services.Friends != nullptr) {
        services.Friends->GetFriends(16, 0);
    }
}

// The list's record of the visited friend; null when it is no longer listed.
VOFriend* Listed(const FriendHelpServices& services, const kernel::MongoId& id) {
    return services.Friends != nullptr ? services.Friends->GetFriendWithId(id) : nullptr;
}

// Accepts null, so the result of Listed can be passed straight in. The mark is written into the
// manager's own record and uses the manager's clock, the same one the help checks read.
void MarkHelped(const FriendHelpServices& services, VOFriend* listed) {
    if (listed != nullptr && listed->Relation && services.Friends != nullptr) {
        listed->Relation->SetFriendHelped(listed->Id, services.Friends->Clock());
    }
}

// Turns an optional price into the owned pointer the payment base takes; no price becomes a null
// pointer.
std::unique_ptr<server::IBasePrice> Owned(std::optional<server::VOPrice> price) {
    return price ? std::make_unique<server::VOPrice>(*price) : nullptr;
}

} // namespace

// Any service the locator does not know stays null, and so does every service when the locator
// itself is null.
FriendHelpServices FriendHelpServices::FromLocator(kernel::IServiceLocator* locator) {
    FriendHelpServices services;
    services.Friends = Find<IFriendManager>(locator);
    services.Wallet = Find<server::IBalanceProvider>(locator);
    services.Constants = Find<kernel::IGameConstants>(locator);
    services.Users = Find<server::IUserManager>(locator);
    services.Payment = Find<server::IPaymentManager>(locator);
    services.Bonuses = Find<park::IPremiumAccountBonusManager>(locator);
    return services;
}

// XP grows linearly with the level, and level 1 earns just the base. With a base of 10 and an
// increase of 2.5, level 4 gives 10 + 2.5 * 3 = 17.5, which is rounded down to 17. If either
// constant is missing the result is 0, and GrantHelpXp then does nothing.
std::int32_t FriendHelpXp(const kernel::IGameConstants* constants, std::int32_t level) {
    if (constants == nullptr || !constants->HasConstant(kernel::constkeys::FriendHelpXpBase) ||
        !constants->HasConstant(kernel::constkeys::FriendHelpXpIncrease)) {
        return 0;
    }
    const float xp =
        constants->GetNumber(kernel::constkeys::FriendHelpXpBase) +
        constants->GetNumber(kernel::constkeys::FriendHelpXpIncrease) * static_cast<float>(level - 1);
    return static_cast<std::int32_t>(std::floor(xp));
}

FriendJobDoneCommand::FriendJobDoneCommand(const VOFriend& visited, std::string gameName,
                                           platform::Vector3 xpEffectPosition, FriendHelpServices services)
    : _friendId(visited.Id), _gameName(std::move(gameName)), _xpEffectPosition(xpEffectPosition),
      _services(services) {
    // The listed record is preferred as the source of the invite id, and the visited one is used
    // only when the friend is not listed. Without a relation the id is empty. Only ids are kept,
    // never a pointer into the list.
    const VOFriend* listed = Listed(_services, _friendId);
    const VOFriend& source = listed != nullptr ? *listed : visited;
    _inviteId = source.Relation ? source.Relation->Id() : std::string();
}

void FriendJobDoneCommand::ExecuteCommand() {
    _xp = FriendHelpXp(_services.Constants, PlayerLevel(_services));
    GrantHelpXp(_xp, _xpEffectPosition);
    // Looked up again by id, because the list may have changed since construction. An unlisted
    // friend only loses the local mark; XP, the point and the statistic are still applied.
    VOFriend* listed = Listed(_services, _friendId);
    if (listed == nullptr) {
        platform::EngineLog::Warning("[Friends] the helped friend is not listed: no local marks");
    }
    MarkHelped(_services, listed);
    AddFriendPoints(_services, 1);
    if (_statistics != nullptr) {
        _statistics->IncrementStat(HelpedStatistic, 1);
    }
    RefreshCharacters(_services);
}

// The base class handles the result first, then the list is requested so that the local marks are
// followed by fresh records.
void FriendJobDoneCommand::ActionDone(const server::ExecutionBatchResult& result) {
    AbstractCommand::ActionDone(result);
    RequestList(_services);
}

// An unknown buy option is logged and gives no price, which Owned passes on to the base as a null
// pointer.
std::optional<server::VOPrice> CompleteFriendJobsRequest::CalcPrice(const FriendHelpServices& services) {
    const auto option =
        services.Payment != nullptr ? services.Payment->GetBuyOption(BuyOption) : std::nullopt;
    if (!option) {
        platform::EngineLog::Error(std::string("[Friends] Unknown BuyOption ") + BuyOption);
    }
    return option;
}

// The price is computed from the parameter and not from _services, because the base class is
// constructed before the members are initialised.
CompleteFriendJobsRequest::CompleteFriendJobsRequest(const VOFriend& visited,
                                                     std::function<void()> finishAllStepsInstant,
                                                     platform::Vector3 xpEffectPosition,
                                                     FriendHelpServices services)
    : BasePaymentRequest(Owned(CalcPrice(services)), 1), _friendId(visited.Id),
      _friendIdText(visited.Id.ToString()), _finishAllStepsInstant(std::move(finishAllStepsInstant)),
      _xpEffectPosition(xpEffectPosition), _services(services) {}

void CompleteFriendJobsRequest::ExecutePaidCommand() {
    GrantHelpXp(FriendHelpXp(_services.Constants, PlayerLevel(_services)), _xpEffectPosition);
    AddFriendPoints(_services, 1);
    MarkHelped(_services, Listed(_services, _friendId));
    // The callback is optional, and calling an empty std::function would throw. It runs after the
    // friend is marked, so anything it triggers already finds the help recorded.
    if (_finishAllStepsInstant) {
        _finishAllStepsInstant();
    }
    if (_statistics != nullptr) {
        _statistics->IncrementStat(HelpedStatistic, 1);
    }
    RefreshCharacters(_services);
}

void CompleteFriendJobsRequest::ActionDone(const server::ExecutionBatchResult& result) {
    PaymentRequestBase::ActionDone(result);
    RequestList(_services);
}

// Collects accepted friends with a relation whom the player has not helped yet. The pointers lead
// into the manager's own list, so marks made through them stay, but they must be used before that
// list is changed or replaced.
std::vector<VOFriend*> CompleteAllFriendJobsRequest::HelpableFriends(IFriendManager* friends) {
    std::vector<VOFriend*> helpable;
    if (friends == nullptr || !friends->MutableFriends()) {
        return helpable;
    }
    for (VOFriend& f : *friends->MutableFriends()) {
        if (f.Relation && f.State() == FriendState::Accepted &&
            !f.Relation->HelpedFriend(f.Id, friends->Clock())) {
            helpable.push_back(&f);
        }
    }
    return helpable;
}

// The price is the single price times the number of helpable friends, less an active bonus. For 3
// friends at 5 each the sum is 15, and a bonus amount of 4 brings it to 11. With nobody to help it
// starts at 0.
std::optional<server::VOPrice> CompleteAllFriendJobsRequest::CalcPrice(const FriendHelpServices& services) {
    const auto option =
        services.Payment != nullptr ? services.Payment->GetBuyOption(BuyOption) : std::nullopt;
    if (!option) {
        platform::EngineLog::Error(std::string("[Friends] Unknown BuyOption ") + BuyOption);
        return std::nullopt;
    }
    const auto n = static_cast<std::int64_t>(HelpableFriends(services.Friends).size());
    // Computed in signed 64 bits so that the product has room and the bonus can be subtracted
    // without wrapping.
    std::int64_t price = n * static_cast<std::int64_t>(option->Price());
    if (services.Bonuses != nullptr) {
        if (const auto bonus =
                services.Bonuses->GetActiveBalanceBonus(park::PremiumBalanceBonusType::HelpAllFriends)) {
            price -= bonus->GetBonusAmount(price);
        }
    }
    // Clamped before the cast, since a negative value would turn into a huge unsigned price: -1
    // would become 4294967295.
    return server::VOPrice(static_cast<std::uint32_t>(std::max<std::int64_t>(price, 0)), option->Currency());
}

CompleteAllFriendJobsRequest::CompleteAllFriendJobsRequest(platform::Vector3 xpEffectPosition,
                                                           FriendHelpServices services)
    : BasePaymentRequest(Owned(CalcPrice(services)), 1), _xpEffectPosition(xpEffectPosition),
      _services(services) {}

void CompleteAllFriendJobsRequest::ExecutePaidCommand() {
    // Only the friends counted now are marked: invitations and ended friendships stay as they are.
    const std::vector<VOFriend*> helpable = HelpableFriends(_services.Friends);
    // The count is fixed before any mark is set, so the statistic, the marks and the points all
    // cover the same friends.
    _helped = static_cast<std::int32_t>(helpable.size());
    if (_statistics != nullptr) {
        _statistics->IncrementStat(HelpedStatistic, static_cast<float>(_helped));
    }
    for (VOFriend* f : helpable) {
        MarkHelped(_services, f);
    }
    // One point for each friend, added as a single balance change: 3 helped friends give 3 points.
    AddFriendPoints(_services, _helped);
    RefreshCharacters(_services);
}

void CompleteAllFriendJobsRequest::ActionDone(const server::ExecutionBatchResult& result) {
    PaymentRequestBase::ActionDone(result);
    RequestList(_services);
}

} // namespace mirelon::social
