/*
 * Keeps the player's friend list and reacts to two sources: answers of the friend service and
 * simulation messages from the bus. Requests go out through thin forwarding methods, and their
 * answers come back to handlers registered in the constructor, which update the cached state and
 * publish a message. A simulation reply in the own park shows received gifts, and then either
 * requests the first list or works through invitations, message counts, points and a pending gift.
 * The cached list is the shared state: the lookups, the help rules and the points command read it,
 * and some hand out pointers into it that end with the next list.
 */
#include "social/friends/FriendManager.h"

#include "content/localisation/ILocalization.h"
#include "kernel/messages/HudMessages.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/services/IGameConstants.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IUpdater.h"
#include "kernel/startup/Bootstrap.h"
#include "kernel/values/DateUtils.h"
#include "kernel/values/json/EpochTimeJson.h"
#include "kernel/values/json/MongoIdJson.h"
#include "park/instances/IInstanceManager.h"
#include "park/simulation/ParkSimulationResponse.h"
#include "platform/core/Log.h"
#include "platform/core/LogExcerpt.h"
#include "platform/json/JsonError.h"
#include "platform/json/Reader.h"
#include "platform/loop/RoutineHost.h"
#include "server/account/IUser.h"
#include "server/account/IUserManager.h"
#include "server/seams/IBoosterManager.h"
#include "server/seams/ISoundManager.h"
#include "server/seams/IUnlockManager.h"
#include "server/wallet/Balance.h"
#include "server/wallet/IBalanceProvider.h"
#include "social/friends/FetchReceivedPointsCommand.h"
#include "social/friends/FriendGiftPopups.h"
#include "social/friends/FriendMessages.h"
#include "social/friends/FriendService.h"
#include "social/friends/visit/FriendCharacterSpawner.h"
#include "ui/hud/UnlockMessages.h"
#include "world/seams/IPinUIRenderManager.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace mirelon::social {

FriendManager::FriendManager(
    FriendService& service, kernel::IMessageBus& bus, const kernel::DateUtils* clock,
    kernel::Later<server::IUnlockManager> unlocks, kernel::Later<park::IInstanceManager> instances,
    kernel::Later<server::IUserManager> users, kernel::Later<server::IBalanceProvider> wallet,
    kernel::Later<server::IBoosterManager> boosters, kernel::Later<kernel::IGameConstants> constants,
    kernel::Later<world::IPinUIRenderManager> pins, kernel::Later<kernel::IUpdater> updater,
    kernel::Later<platform::RoutineHost> routines, kernel::Later<server::ISoundManager> sound,
    kernel::Later<content::ILocalization> loca, kernel::Later<kernel::Bootstrap> root)
    : InitializableService(bus), _friendService(service), _clock(clock), _unlocks(unlocks),
      _instances(instances), _users(users), _wallet(wallet), _boosters(boosters),
      _constants(constants), _figures{pins, updater, routines, sound, loca, root} {
    // The fallback clock is owned by a member, so the raw pointer stays valid for the manager's
    // whole life and the other methods can dereference it without a check.
    if (_clock == nullptr) {
        _ownClock = std::make_unique<kernel::DateUtils>();
        _clock = _ownClock.get();
    }
    // The handlers capture this, so their subscriptions are members. They are declared after the
    // lists and counts the handlers touch, and are therefore destroyed before them.
    _answers.push_back(
        service.getFriends.OnComplete([this](const GetFriendsResponse& r) { OnFriendList(r); }));
    // One handler serves accepting, creating and removing: all three answer with a plain string,
    // and all three make the held list outdated when they succeed.
    const auto invite = [this](const std::string& answer) { OnInviteAnswer(answer); };
    _answers.push_back(service.acceptInvite.OnComplete(invite));
    _answers.push_back(service.createInvite.OnComplete(invite));
    _answers.push_back(service.removeInvite.OnComplete(invite));
    _answers.push_back(
        service.getFriendSuggestions.OnComplete([this](const std::vector<VOFriendSuggestion>& s) {
            _bus->Publish(GetFriendSuggestionsMessage(_sender, s));
        }));
    _answers.push_back(service.searchInvite.OnComplete([this](const std::vector<VOFriendSuggestion>& s) {
        _bus->Publish(GetFriendSearchSuggestionsMessage(_sender, s));
    }));
    _answers.push_back(service.getMessages.OnComplete([this](const std::vector<VOFriendMessage>& messages) {
        _bus->Publish(FriendMessagesMessage(_sender, messages));
    }));
    _answers.push_back(service.sendMessage.OnComplete(
        [this](const std::int32_t& status) { _bus->Publish(SendFriendMessageMessage(_sender, status)); }));
    _answers.push_back(
        service.getGeneralMessageCount.OnComplete([this](const std::vector<VOFriendMessageCount>& counts) {
            // This answer replaces the whole table, while the answer for a single friend is merged
            // into it by OnFriendMessageCount.
            _friendMessageCounts = counts;
            _bus->Publish(GetFriendMessageCountMessage(_sender, counts));
        }));
    _answers.push_back(service.getFriendMessageCount.OnComplete(
        [this](const VOFriendMessageCount& count) { OnFriendMessageCount(count); }));

    // Made once, so kept for the manager's life: released at a de-initialisation, they would leave a
    // reloaded game without its friend list and news.
    _subscriptions.push_back(
        _bus->Subscribe<ui::UnlockedNewFeatureMessage>([this](const ui::UnlockedNewFeatureMessage& message) {
            // Other features are unlocked through the same message; just the friends feature makes
            // the first page of the list worth requesting.
            if (message.Feature == server::UnlockFeature::friends) {
                GetFriends(ListCount, 0);
            }
        }));
    _subscriptions.push_back(_bus->Subscribe<park::ParkBackendSimulationMessage>(
        [this](const park::ParkBackendSimulationMessage& message) {
            if (message.HasSimulation()) {
                OnSimulation(message.Simulation());
            }
        }));
}

// Defined here because the header only forward-declares the types behind its unique_ptr members,
// and deleting them needs the complete types.
FriendManager::~FriendManager() = default;

// Each Later is resolved at the moment of the call, so this must not run before the figures are
// really needed. A service that resolves to null is passed on as null.
FriendCharacterServices FriendManager::FigureServices() const {
    FriendCharacterServices services;
    services.Bus = _bus;
    services.Instances = _instances.Get();
    services.Pins = _figures.Pins.Get();
    services.Updater = _figures.Updater.Get();
    services.Routines = _figures.Routines.Get();
    services.Sound = _figures.Sound.Get();
    services.Loca = _figures.Loca.Get();
    services.Root = _figures.Root.Get();
    return services;
}

// Takes precedence over FigureServices, but only for a spawner made afterwards; an existing
// spawner keeps the services it was made with.
void FriendManager::SetFriendCharacterServices(const FriendCharacterServices& services) {
    _characterServices = std::make_unique<FriendCharacterServices>(services);
}

void FriendManager::InitializeSelf() {
    IsInitializedSelf(true);
}

// Drops the figures and the list but keeps message counts, waiting gifts, offered gifts and the
// last invitation count. With the list gone, the next simulation reply in the own park requests it
// again.
void FriendManager::DeInitializeSelf() {
    IsInitializedSelf(false);
    _friendCharacterSpawner.reset();
    _friends.reset();
}

void FriendManager::GetFriends(std::int32_t count, std::int32_t offset) {
    _friendService.GetFriends(count, offset);
}

void FriendManager::GetFriendSuggestions() {
    _friendService.GetFriendSuggestions();
}

void FriendManager::AcceptInvite(const std::string& inviteId) {
    _friendService.AcceptInvite(inviteId);
}

void FriendManager::CreateInvite(const std::string& data, InviteTypes inviteType) {
    _friendService.CreateInvite(data, inviteType);
}

void FriendManager::RemoveInvite(const std::string& inviteId) {
    _friendService.RemoveInvite(inviteId);
}

void FriendManager::SearchInvite(const std::string& searchString) {
    _friendService.SearchInvite(searchString);
}

void FriendManager::GetMessages(const std::string& inviteId) {
    _friendService.GetMessages(inviteId);
}

void FriendManager::SendMessage(const std::string& inviteId, const std::string& message) {
    _friendService.SendMessage(inviteId, message);
}

// An empty id asks for the counts of all friends, and that answer replaces the table; a given id
// asks for one count, which is merged.
void FriendManager::GetMessageCount(const std::string& friendId) {
    if (friendId.empty()) {
        _friendService.GetMessageCount();
    } else {
        _friendService.GetFriendMessageCount(friendId);
    }
}

// The relation is checked before State() is read, as in the other loops over the list, because a
// record can come without one.
std::int32_t FriendManager::CountInvitedBy(const std::vector<VOFriend>& friends) {
    return static_cast<std::int32_t>(std::count_if(friends.begin(), friends.end(), [](const VOFriend& f) {
        return f.Relation && f.State() == FriendState::InvitedBy;
    }));
}

// Takes over a new list in a fixed order: announce it, update the figures, recount the
// invitations, then store it. A response without a list changes nothing, so the previous one stays
// in use.
void FriendManager::OnFriendList(const GetFriendsResponse& response) {
    if (!response.Friends) {
        return;
    }
    const std::vector<VOFriend>& list = *response.Friends;
    // Indexed by the numeric value of FriendState, so the states must lie between 0 and 4; a
    // further state needs a larger array. Records without a relation count towards the list size
    // but towards no state, so the logged numbers may add up to less than the total.
    std::int32_t byState[5] = {};
    for (const VOFriend& f : list) {
        if (f.Relation) {
            ++byState[static_cast<int>(f.State())];
        }
    }
    platform::EngineLog::Info(
        "[Friends] list of " + std::to_string(list.size()) + ": " +
        std::to_string(byState[static_cast<int>(FriendState::Accepted)]) + " accepted, " +
        std::to_string(byState[static_cast<int>(FriendState::InvitedBy)]) + " invitations received, " +
        std::to_string(byState[static_cast<int>(FriendState::Invited)]) + " sent, " +
        std::to_string(byState[static_cast<int>(FriendState::Deleted)]) + " ended");
    // Points into the response, which lives only as long as this call. It is therefore set just
    // around the publish and cleared right after it; a reader that runs later falls back to the
    // stored list.
    _incoming = &list;
    _bus->Publish(kernel::FriendListRefreshMessage(_sender));
    _incoming = nullptr;
    std::vector<VOFriend> accepted;
    std::copy_if(list.begin(), list.end(), std::back_inserter(accepted),
                 [](const VOFriend& f) { return f.Relation && f.State() == FriendState::Accepted; });
    // The stored list is still the previous one here, so a lookup through the manager during this
    // call finds old records; the spawner gets the new ones through its argument.
    InitFriendCharacterSpawner(accepted);
    // Counted anew from every list, so the news' invitation count stops asking for a list that
    // already shows it.
    _lastInviteCount = CountInvitedBy(list);
    // Replaces the records in place, so pointers obtained earlier from GetFriendWithId,
    // GetFriendWithRelationId or GetNotYetHelpedFriend must not be used past this point.
    _friends = list;
}

// Exactly "ok" counts as success and fetches the list anew, since the answer itself carries no
// records. Any other text is logged as an excerpt, while the message carries it in full for both
// outcomes.
void FriendManager::OnInviteAnswer(const std::string& answer) {
    if (answer == "ok") {
        GetFriends(ListCount, 0);
    } else {
        platform::EngineLog::Error("FRIEND INVITE FAILED: " + platform::LogExcerpt(answer));
    }
    _bus->Publish(FriendInviteResultMessage(_sender, answer));
}

// Merges one count into the table. With A:2 held, an answer A:5 changes the entry to 5, and an
// answer B:1 appends a second entry. The published message carries just the answered count, not
// the whole table.
void FriendManager::OnFriendMessageCount(const VOFriendMessageCount& count) {
    if (!_friendMessageCounts) {
        _friendMessageCounts = std::vector<VOFriendMessageCount>{count};
    } else {
        auto held = std::find_if(_friendMessageCounts->begin(), _friendMessageCounts->end(),
                                 [&](const VOFriendMessageCount& c) { return c.FriendId == count.FriendId; });
        if (held != _friendMessageCounts->end()) {
            held->Count = count.Count;
        } else {
            _friendMessageCounts->push_back(count);
        }
    }
    _bus->Publish(GetFriendMessageCountMessage(_sender, {count}));
}

// Without an unlock manager the feature counts as locked, which makes OnSimulation ignore the
// reply.
bool FriendManager::FeatureUnlocked() const {
    const server::IUnlockManager* unlocks = _unlocks.Get();
    return unlocks != nullptr && unlocks->IsFeatureUnlocked(server::UnlockFeature::friends);
}

bool FriendManager::InOwnPark() const {
    const park::IInstanceManager* instances = _instances.Get();
    if (instances == nullptr) {
        return false;
    }
    // IsOwn can throw a logic_error; that is read as not being in the own park, so a simulation
    // reply is skipped instead of the exception leaving the bus handler.
    try {
        return instances->IsOwn();
    } catch (const std::logic_error&) {
        return false;
    }
}

// Works through one simulation reply. The order matters: received gifts need no friend list and
// come first, while everything after the list check waits for a list.
void FriendManager::OnSimulation(const park::ParkSimulationResponse& simulation) {
    if (!FeatureUnlocked() || !InOwnPark()) {
        return;
    }
    // Stays empty when the reply has no news, when the news is null and when it cannot be read. In
    // each case the steps that need news are skipped, but a pending gift can still be offered.
    std::optional<VOFriendNews> news;
    if (simulation.FriendNews() && !simulation.FriendNews()->is_null()) {
        try {
            news = platform::json::Read<VOFriendNews>(*simulation.FriendNews());
        } catch (const platform::json::JsonError& error) {
            platform::EngineLog::Warning(std::string("[Friends] unreadable friend news, skipped: ") +
                                         error.what());
        }
    }
    // The news replaces the stored gifts, and the empty id then moves all of them into a single
    // popup, leaving the store empty.
    if (news && !news->ReceivedGifts.empty()) {
        _receivedGifts = news->ReceivedGifts;
        ShowReceivedFriendsGift("");
    }
    // Points and the pending gift are left for a later reply, because fetching points also has to
    // find the relation in the list. Until an answer arrives, each further reply sends the request
    // again.
    if (!_friends) {
        GetFriends(ListCount, 0);
        return;
    }
    if (news) {
        // Compares with the invitations counted in the last list. With 2 counted, news of 2
        // requests nothing and news of 3 requests the list; news of 0 requests nothing, whatever
        // was counted.
        if (news->CurrentInvites > 0 && _lastInviteCount != news->CurrentInvites) {
            GetFriends(ListCount, 0);
        }
        if (news->FriendsWithMessages) {
            for (const kernel::MongoId& id : *news->FriendsWithMessages) {
                GetMessageCount(id.ToString());
            }
        }
        for (const FriendNewsPoint& point : news->Points) {
            // Entries of zero or less have nothing to book and send no command.
            if (point.Received >= 1) {
                FetchReceivedPoints(point);
            }
        }
    }
    OfferPendingGift(simulation);
}

// Runs one command for one relation. The command gets this manager to reset the received count in
// the held list, and the wallet is resolved anew for each command, so a null wallet is handled
// there.
void FriendManager::FetchReceivedPoints(const FriendNewsPoint& point) {
    platform::EngineLog::Info("[Friends] fetching " + std::to_string(point.Received) +
                              " hearts of relation " + point.InviteId.ToString());
    auto command = std::make_shared<FetchReceivedPointsCommand>(point, this, _wallet.Get());
    try {
        // A logic_error is logged and ends here, so that one failed command does not keep
        // OnSimulation from the remaining points and the pending gift.
        command->Execute();
    } catch (const std::logic_error& error) {
        platform::EngineLog::Warning(std::string("[Friends] fetchReceivedPoints not sent: ") + error.what());
    }
}

// Offers at most one gift per reply, the first in the reply's list. Further gifts get their turn
// when they move to the front of a later reply.
void FriendManager::OfferPendingGift(const park::ParkSimulationResponse& simulation) {
    if (!simulation.FriendGifts() || simulation.FriendGifts()->empty()) {
        return;
    }
    VOGift gift;
    try {
        gift = platform::json::Read<VOGift>(simulation.FriendGifts()->front());
    } catch (const platform::json::JsonError& error) {
        platform::EngineLog::Warning(std::string("[Friends] unreadable pending gift, skipped: ") +
                                     error.what());
        return;
    }
    // A gift without products leaves nothing to pick, and one without an id could not be told
    // apart from others in the list of offered gifts.
    if (gift.ProductIds.empty() || gift.Id.IsNull()) {
        return;
    }
    // A reply can name a gift that is already on offer. An entry in this list holds back a second
    // popup for the same id until RemoveSelectableGift takes it out.
    if (std::any_of(_currentlySelectableGifts.begin(), _currentlySelectableGifts.end(),
                    [&](const VOGift& held) { return held.Id.ToString() == gift.Id.ToString(); })) {
        return;
    }
    auto data = std::make_shared<GiftSelectionNotificationData>(
        kernel::NotificationConfig(GiftSelectionNotificationData::Popup, {}), "choose_friend_gift_title",
        "choose_friend_gift_text", gift);
    // A popup closed without a choice gives the gift back to a later reply.
    data->OnClose = [this,
                     weak = std::weak_ptr<GiftSelectionNotificationData>(data)](kernel::INotification&) {
        // The callback is stored in the data object itself, so it holds a weak pointer; a shared
        // one would form a cycle and the data would never be freed. After a choice the entry
        // stays, and the gift is not offered again until it is removed explicitly.
        if (auto held = weak.lock(); held && !held->Chosen) {
            RemoveSelectableGift(held->Gift);
        }
    };
    // Entered before the popup is published, so a close during publishing already finds the entry
    // to remove.
    _currentlySelectableGifts.push_back(gift);
    kernel::ShowPopupOptions options;
    options.Delay = 1.0f;
    options.DoublicatsOfTypeAllowed = false;
    _bus->Publish(
        kernel::ShowPopupMessage(_sender, GiftSelectionNotificationData::Popup, std::move(data), options));
}

// Moves waiting gifts out of the store into a popup. With gifts of relations A and B waiting, the
// id of B shows B and leaves A, while an empty id shows both. An unknown id does nothing, but an
// empty id publishes the popup whatever the store holds, which is why OnSimulation checks for
// gifts first.
void FriendManager::ShowReceivedFriendsGift(const std::string& friendsInviteId) {
    std::vector<ReceivedFriendGifts> gifts;
    if (friendsInviteId.empty()) {
        gifts = _receivedGifts;
        _receivedGifts.clear();
    } else {
        auto found =
            std::find_if(_receivedGifts.begin(), _receivedGifts.end(), [&](const ReceivedFriendGifts& g) {
                return g.InviteId.ToString() == friendsInviteId;
            });
        if (found == _receivedGifts.end()) {
            return;
        }
        // The entry is moved out before it is erased, because erasing ends the iterator.
        gifts.push_back(std::move(*found));
        _receivedGifts.erase(found);
    }
    auto data = std::make_shared<FriendsGiftRewardNotificationData>(
        kernel::NotificationConfig(FriendsGiftRewardNotificationData::Popup, {}), "friends_gift_header",
        "friends_gift_description", std::move(gifts));
    kernel::ShowPopupOptions options;
    options.DoublicatsOfTypeAllowed = false;
    _bus->Publish(kernel::ShowPopupMessage(_sender, FriendsGiftRewardNotificationData::Popup, std::move(data),
                                           options));
}

// Picks the icon from two yes-or-no answers: both helped gives 1, only the player 2, only the
// friend 3, neither 4. A record without a relation counts as neither.
std::string FriendManager::DetermineHelpImageString(const VOFriend& friendRecord) const {
    const bool friendHelped =
        friendRecord.Relation && friendRecord.Relation->FriendHelped(friendRecord.Id, *_clock);
    const bool playerHelped =
        friendRecord.Relation && friendRecord.Relation->HelpedFriend(friendRecord.Id, *_clock);
    if (friendHelped) {
        return playerHelped ? "help_icn_1" : "help_icn_3";
    }
    return playerHelped ? "help_icn_2" : "help_icn_4";
}

// A record without a relation counts as still to be helped here, whereas GetNotYetHelpedFriend
// skips it; the two can differ for the same record.
bool FriendManager::CanStillHelpFriend(const VOFriend& friendRecord) const {
    return !(friendRecord.Relation && friendRecord.Relation->HelpedFriend(friendRecord.Id, *_clock));
}

// The size counts records of every state, not just accepted friends. A list with a single accepted
// friend gives false even if that friend was not helped yet.
bool FriendManager::CanStillHelpFriends() const {
    if (!_friends || _friends->size() < 2) {
        return false;
    }
    return GetNotYetHelpedFriend() != nullptr;
}

// Returns the first match in list order, so the same friend comes back until HelpedFriend turns
// true for it. The pointer is valid only until the list is replaced or reset.
const VOFriend* FriendManager::GetNotYetHelpedFriend() const {
    if (!_friends) {
        return nullptr;
    }
    for (const VOFriend& f : *_friends) {
        if (f.Relation && f.State() == FriendState::Accepted && !f.Relation->HelpedFriend(f.Id, *_clock)) {
            return &f;
        }
    }
    return nullptr;
}

// Gives a writable pointer into the stored list, or null without a list or a match. It searches
// the stored list even while a newer one is being announced.
VOFriend* FriendManager::GetFriendWithId(const kernel::MongoId& id) {
    if (!_friends) {
        return nullptr;
    }
    auto found =
        std::find_if(_friends->begin(), _friends->end(), [&](const VOFriend& f) { return f.Id == id; });
    return found != _friends->end() ? &*found : nullptr;
}

// A null id is turned away first, since it could otherwise match a relation whose own id is null.
VOFriend* FriendManager::GetFriendWithRelationId(const kernel::MongoId& relationId) {
    if (!_friends || relationId.IsNull()) {
        return nullptr;
    }
    auto found = std::find_if(_friends->begin(), _friends->end(), [&](const VOFriend& f) {
        return f.Relation && f.Relation->RelationId() == relationId;
    });
    return found != _friends->end() ? &*found : nullptr;
}

// Updates the figures if a spawner exists, and otherwise makes one. The update also takes an empty
// list, so the figures learn that the last accepted friend is gone; an empty list only prevents
// making a new spawner.
void FriendManager::InitFriendCharacterSpawner(const std::vector<VOFriend>& friends) {
    if (_friendCharacterSpawner != nullptr) {
        _friendCharacterSpawner->UpdateFriendCharacters(friends);
        return;
    }
    // The figures live in the park current at their making: never make them in a friend's park.
    if (friends.empty() || !InOwnPark()) {
        // Nothing is remembered here; the next call with accepted friends in the own park tries
        // again.
        return;
    }
    _friendCharacterSpawner = std::make_unique<FriendCharacterSpawner>(
        friends, *this, _characterServices ? *_characterServices : FigureServices());
}

// Adds one chest for every full ten points to the available boosters: 3 boosters and 27 points
// give 3 + 2 = 5. Without a user record the result is 0, even if a wallet could report points.
std::int32_t FriendManager::GetFriendChestCount() const {
    const server::IUserManager* users = _users.Get();
    if (users == nullptr || users->User() == nullptr) {
        return 0;
    }
    const server::IBoosterManager* boosters = _boosters.Get();
    const auto chests =
        boosters != nullptr ? static_cast<std::int32_t>(boosters->AvailableFriendBoosterCount()) : 0;
    return chests + GetFriendPoints() / 10;
}

// The wallet has precedence and the user's balance is just the fallback when no wallet resolves. A
// wallet reporting 0 is therefore final and does not lead to the user record.
std::int32_t FriendManager::GetFriendPoints() const {
    if (const server::IBalanceProvider* wallet = _wallet.Get()) {
        return static_cast<std::int32_t>(wallet->Balance().GetBalance(server::Currency::Friend_point));
    }
    const server::IUserManager* users = _users.Get();
    if (users != nullptr && users->User() != nullptr) {
        return static_cast<std::int32_t>(users->User()->Balance().GetBalance(server::Currency::Friend_point));
    }
    return 0;
}

// Without constants or without the cap there is no limit, so the answer is false. Reaching the cap
// is enough: with a cap of 100, 100 points give true and 99 give false.
bool FriendManager::HasMaxFriendPoints() const {
    const kernel::IGameConstants* constants = _constants.Get();
    if (constants == nullptr || !constants->HasConstant(PointsCapConstant)) {
        return false;
    }
    return static_cast<float>(GetFriendPoints()) >= constants->GetNumber(PointsCapConstant);
}

// Frees the id so that OfferPendingGift can offer it again. Removing a gift that is not held
// changes nothing.
void FriendManager::RemoveSelectableGift(const VOGift& gift) {
    std::erase_if(_currentlySelectableGifts,
                  [&](const VOGift& held) { return held.Id.ToString() == gift.Id.ToString(); });
}

// The list being announced goes before the stored one. No list at all gives nullopt, while a list
// without usable records gives an empty vector, so callers can tell "not loaded" from "no
// friends". Records without a relation are left out because they have no state to show.
std::optional<std::vector<ui::FriendEntry>> FriendManager::ListViewAdapter::Friends() const {
    const std::vector<VOFriend>* list = _manager._incoming;
    if (list == nullptr) {
        if (!_manager._friends) {
            return std::nullopt;
        }
        list = &*_manager._friends;
    }
    std::vector<ui::FriendEntry> entries;
    entries.reserve(list->size());
    for (const VOFriend& f : *list) {
        if (f.Relation) {
            entries.push_back(ui::FriendEntry{f.Id.ToString(), f.State()});
        }
    }
    return entries;
}

// Statuses outside 1 to 8, zero and negative ones included, get the default key, so an unexpected
// number still leads to a message.
std::string FriendMessageStatusKey(std::int32_t status) {
    switch (status) {
    case 1:
        return "";
    case 2:
        return "friend_message_response_error_unknown_recipient";
    case 3:
        return "friend_message_response_error_messages_disabled_sender";
    case 4:
        return "friend_message_response_error_blocked_by_user";
    case 5:
        return "friend_message_response_error_messages_disabled_recipient";
    case 6:
        return "friend_message_response_error_blocked_by_system";
    case 7:
        return "friend_message_response_error_double_message";
    case 8:
        return "friend_message_response_error_ignorelist";
    default:
        return "friend_message_response_error_default";
    }
}

} // namespace mirelon::social
