/*
 * Fetches the player's park from the server and hands it to the extension manager, the terrain
 * manager and the path network. A first start runs as a chain of answers: the prototypes settle
 * the template, the list of the player's parks fills an empty holder, and a change or unlock
 * request brings the park that HandlePark passes on. The holder is shared through the environment
 * and decides which request is sent. Load, Initialize and GetAllParkData keep their callback in
 * one slot, so a later call replaces the callback of an earlier one.
 */
#include "park/managers/BaseParkManager.h"

#include "kernel/messages/TerminateGameMessage.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/Logger.h"
#include "park/factories/IFactoryManager.h"
#include "park/instances/IPathNetwork.h"
#include "park/managers/ParkManagerEnvironment.h"
#include "park/managers/ParkSeams.h"
#include "park/managers/ParkService.h"
#include "park/records/AllGamePrototypesReceivedMessage.h"
#include "park/records/AllParksManager.h"
#include "park/records/ParkType.h"
#include "server/account/IUser.h"
#include "server/account/IUserManager.h"

#include <algorithm>
#include <stdexcept>

namespace mirelon::park {
namespace {

// Sent as the park being left when the holder has no current park or that park has no template id.
const std::string MainParkTemplateId = "park_main";

} // namespace

BaseParkManager::BaseParkManager(ParkManagerEnvironment& environment, world::IEntityManager& entityManager,
                                 park::IPathNetwork& pathNetwork, const VOParkTemplate* parkTemplate)
    : InitializableService(environment.Bus), _environment(environment), _entityManager(entityManager),
      _pathNetwork(pathNetwork) {
    // The template is settled in three steps: the argument, then the default of the parks manager,
    // and if both are null it stays unset until HandlePrototypes picks the one of type main. It is
    // stored as a copy, so the caller's object need not outlive this manager.
    if (parkTemplate == nullptr) {
        if (IAllParksManager* allParks = _environment.AllParks.Get()) {
            parkTemplate = allParks->DefaultParkTemplate();
        }
    }
    if (parkTemplate != nullptr) {
        _template = *parkTemplate;
    }
}

BaseParkManager::~BaseParkManager() = default;

VOParkHolder& BaseParkManager::Holder() const {
    return _environment.Park.VoParkHolder();
}

// Gives an empty text when there is no user manager, no user or a null id; the requests are then
// sent with that empty id.
std::string BaseParkManager::UserId() const {
    const server::IUser* user = _environment.Users != nullptr ? _environment.Users->User() : nullptr;
    if (user == nullptr || user->Id().IsNull()) {
        return {};
    }
    return user->Id().ToString();
}

void BaseParkManager::InitializeSelf() {
    LoadParkOnInit();
}

void BaseParkManager::LoadParkOnInit() {
    Initialize(Callback{});
}

// Both callbacks are dropped first, so neither can run for a park that is being torn down. With
// the initialised flag cleared, the next Initialize asks for the prototypes again and the next
// Load fetches from the server. The chosen template is kept.
void BaseParkManager::DeInitializeSelf() {
    _currentInitializeCallback = {};
    _failureCallback = {};
    IsInitializedSelf(false);
    if (IInitializableFactoryManager* factories = _environment.FactoryLifecycle.Get()) {
        factories->DeInitialize();
    }
    _prototypesComplete = false;
    _pathNetwork.DeInit();
}

void BaseParkManager::Initialize(Callback callback) {
    _currentInitializeCallback = std::move(callback);
    if (!InitializeTemplates()) {
        SendPrototypesRequest("");
    }
}

// True means a refresh was started with the template at hand and no prototypes are needed. On a
// first start the flag is still false, so Initialize goes on to request them.
bool BaseParkManager::InitializeTemplates() {
    if (IsInitializedSelf() && _environment.Host.ManifestLoadingFinished()) {
        RefreshPark();
        return true;
    }
    return false;
}

void BaseParkManager::SendPrototypesRequest(const std::string& checksum) {
    _environment.Park.GetGamePrototypes(checksum, Guarded([this](const GetGamePrototypesResponse& answer) {
                                            getGamePrototypes_OnComplete(answer);
                                        }),
                                        Guarded([this](const kernel::WebError& error) { OnError(error); }));
}

void BaseParkManager::getGamePrototypes_OnComplete(const GetGamePrototypesResponse& answer) {
    // The answer is copied into shared ownership because the message published from it may be kept
    // by its subscribers after this call returns.
    HandlePrototypes(std::make_shared<GetGamePrototypesResponse>(answer));
}

void BaseParkManager::HandlePrototypes(std::shared_ptr<GetGamePrototypesResponse> prototypes) {
    kernel::MessageSender sender{this};
    _environment.Bus.Publish(AllGamePrototypesReceivedMessage(sender, prototypes));
    // Copied rather than moved, since the subscribers of the message share the same object.
    _parkTemplates = prototypes->Parks;
    // A template chosen by the constructor wins; the search runs only when there was none. Without
    // a template of type main the throw leaves _prototypesComplete false and no refresh starts.
    if (!_template) {
        const auto main = std::find_if(_parkTemplates.begin(), _parkTemplates.end(),
                                       [](const VOParkTemplate& t) { return t.Type() == ParkType::main; });
        if (main == _parkTemplates.end()) {
            throw std::logic_error("the prototypes hold no park template of type main");
        }
        _template = *main;
    }
    if (IAllParksManager* allParks = _environment.AllParks.Get()) {
        allParks->InitializeTemplatesAndParks();
    }
    _prototypesComplete = true;
    // Skipped if a refresh has already begun, because BeginRefresh sets the initialised flag, so
    // late prototypes do not fetch the park twice.
    if (!IsInitializedSelf() && _environment.Host.ManifestLoadingFinished()) {
        RefreshPark();
    }
}

// The flag is set when the fetch begins, not when the park arrives. Clearing _parkResponseTaken
// lets exactly one non-null change answer through for this refresh.
void BaseParkManager::BeginRefresh() {
    _parkResponseTaken = false;
    IsInitializedSelf(true);
}

void BaseParkManager::RefreshPark() {
    BeginRefresh();
    // The choice between a change and an unlock reads the player's parks. A manager that never
    // had them (a start after a reload) asks for them first: with an empty holder it would send an
    // unlock of a park the player has, which a server may take as a park reset.
    if (!_allParksPending && !_allParksAnswered && Holder().AllParksData().empty()) {
        // Set before the request goes out: should the answer come within the call, it clears the
        // flag again and the test below falls through to SendParkRequest.
        _allParksPending = true;
        _allParksFailures = 0;
        SendAllParksRequest();
    }
    if (_allParksPending) {
        // The refresh is only noted here; getAllParksOfUser_OnComplete sends the park request once
        // the list is in the holder. Several refreshes during the wait lead to one request.
        _refreshWaitingForAllParks = true;
        return;
    }
    SendParkRequest();
}

void BaseParkManager::SendParkRequest() {
    if (!_template) {
        OnError(kernel::WebError("no park template to fetch the park of"));
        return;
    }
    const std::shared_ptr<VOPark>& current = Holder().GetCurrentVoPark();
    const std::string currentId = current != nullptr && !current->TemplateId().IsNull()
                                      ? current->TemplateId().ToString()
                                      : MainParkTemplateId;
    const std::string wantedId(_template->Id().Value().value_or(""));
    auto onError = Guarded([this](const kernel::WebError& error) { OnError(error); });
    // A park the holder knows is changed to, any other is unlocked. With only "park_main" held,
    // wanting "park_main" sends a change and wanting another id sends an unlock. Just one branch
    // runs, so both may move onError.
    if (Holder().HasVOPark(wantedId)) {
        _environment.Park.ChangeParkOfUser(UserId(), currentId, wantedId,
                                           Guarded([this](const GetChangedParkOfUserResponse& answer) {
                                               getChangedParkOfUser_OnComplete(answer, false);
                                           }),
                                           std::move(onError));
    } else {
        _environment.Park.ChangeToUnlockedParkOfUser(
            UserId(), currentId, wantedId, Guarded([this](const GetUnlockedParkOfUserResponse& answer) {
                getUnlockedParkOfUser_OnComplete(answer);
            }),
            std::move(onError));
    }
}

void BaseParkManager::getChangedParkOfUser_OnComplete(const GetChangedParkOfUserResponse& answer,
                                                      bool toFriend) {
    if (_parkResponseTaken) {
        return;
    }
    // Tested before the answer is marked as taken, so a null park does not block a later answer
    // that holds one.
    if (answer.NewPark == nullptr) {
        // Null is no park: nothing spawns, and the log says so as loudly as a failed call.
        kernel::Logger::Log("[Park] the park answer holds no park (null); nothing spawned",
                            kernel::LogLevel::Error);
        return;
    }
    _parkResponseTaken = true;
    HandleChangedPark(answer.NewPark, answer.OldPark, _currentInitializeCallback, toFriend);
}

void BaseParkManager::getUnlockedParkOfUser_OnComplete(const GetUnlockedParkOfUserResponse& answer) {
    if (_unlockedParkResponseTaken) {
        return;
    }
    if (answer.UnlockedPark == nullptr) {
        kernel::Logger::Log("[Park] the unlock answer holds no park (null); nothing spawned",
                            kernel::LogLevel::Error);
        return;
    }
    _unlockedParkResponseTaken = true;
    HandleUnlockedPark(answer.UnlockedPark, answer.CurrentPark, [this] { OnCompleteParkHandled(); });
}

void BaseParkManager::HandleChangedPark(std::shared_ptr<VOPark> newPark, std::shared_ptr<VOPark> oldPark,
                                        Callback, bool toFriend) {
    VOParkHolder& holder = Holder();
    // A friend's park is only shown: it becomes _parkData, and the player's own parks in the
    // holder stay untouched.
    if (toFriend) {
        _parkData = std::move(newPark);
    } else {
        const std::shared_ptr<VOPark>& current = holder.GetCurrentVoPark();
        // The same template means the current park was merely read again, so its record is swapped
        // and then fetched back from the holder, newPark having been moved away. With current A
        // and an answer for B, the other branch runs: B becomes _parkData and the old park's
        // record replaces A.
        if (current != nullptr && newPark->TemplateId() == current->TemplateId()) {
            holder.ReplaceCurrentVOPark(std::move(newPark));
            _parkData = holder.GetVOPark(_template ? _template->Type() : ParkType::main);
        } else {
            _parkData = std::move(newPark);
            // Must come before SetCurrentVoPark: afterwards the current park would be the new one,
            // and the old record would replace that instead.
            holder.ReplaceCurrentVOPark(std::move(oldPark));
        }
        holder.SetCurrentVoPark(_parkData);
    }
    HandlePark();
}

void BaseParkManager::HandleUnlockedPark(std::shared_ptr<VOPark> unlockedPark,
                                         std::shared_ptr<VOPark> currentPark, Callback) {
    VOParkHolder& holder = Holder();
    // The unlocked park is added first, so the holder knows it and a later request for it becomes
    // a change, not another unlock. As with a change, the record of the park being left is
    // replaced while that park is still the current one.
    holder.AddVOPark(unlockedPark);
    _parkData = std::move(unlockedPark);
    holder.ReplaceCurrentVOPark(std::move(currentPark));
    holder.SetCurrentVoPark(_parkData);
    HandlePark();
}

void BaseParkManager::GetAllParkData(Callback callback) {
    _currentInitializeCallback = std::move(callback);
    // Reopens the answer gate and empties the holder, so the list is rebuilt from the new answer
    // alone. With the pending flag set, a refresh started meanwhile waits for it.
    _allParksResponseTaken = false;
    Holder().ClearAllParks();
    _allParksPending = true;
    _allParksFailures = 0;
    SendAllParksRequest();
}

void BaseParkManager::SendAllParksRequest() {
    _environment.Park.GetAllParksOfUser(
        UserId(),
        Guarded([this](const GetAllParksOfUserResponse& answer) { getAllParksOfUser_OnComplete(answer); }),
        Guarded([this](const kernel::WebError& error) { OnAllParksError(error); }));
}

// Without the list the client cannot tell a change of park from an unlock, and an unlock sent for
// a park the player has may reset it: the park request waits for the list, which is asked again
// and, failing still, ends the game with its cause.
void BaseParkManager::OnAllParksError(const kernel::WebError& error) {
    // The first request is not counted as a retry: with a limit of 2, failures 1 and 2 ask again
    // at once and failure 3 ends the game, after three requests.
    if (++_allParksFailures <= MaxAllParksRetries) {
        kernel::Logger::Log("[Park] reading the player's parks failed (" + error.message +
                                "), asking again (" + std::to_string(_allParksFailures) + "/" +
                                std::to_string(MaxAllParksRetries) + ")",
                            kernel::LogLevel::Warning);
        SendAllParksRequest();
        return;
    }
    kernel::Logger::Log("[Park] reading the player's parks failed " + std::to_string(_allParksFailures) +
                            " times (" + error.message + "); no park is fetched, the game ends",
                        kernel::LogLevel::Warning);
    // With the wait dropped, even a late list answer starts no park request.
    _refreshWaitingForAllParks = false;
    kernel::MessageSender sender{this};
    _environment.Bus.Publish(kernel::TerminateGameMessage(sender,
                                                          kernel::TerminateError::CriticalCommunicationFault,
                                                          kernel::WebErrorInfo{error.code, error.message}));
}

void BaseParkManager::getAllParksOfUser_OnComplete(const GetAllParksOfUserResponse& answer) {
    if (_allParksResponseTaken) {
        return;
    }
    _allParksResponseTaken = true;
    _allParksAnswered = true;
    _allParksPending = false;
    // The holder must be filled before the waiting request goes out, since SendParkRequest reads
    // it to choose between change and unlock. The exchange clears the wait first, so it is served
    // once.
    HandleAllParks(answer);
    if (std::exchange(_refreshWaitingForAllParks, false)) {
        SendParkRequest();
    }
}

void BaseParkManager::HandleAllParks(const GetAllParksOfUserResponse& answer) {
    VOParkHolder& holder = Holder();
    for (const std::shared_ptr<VOPark>& park : answer.Parks) {
        // Null entries are left out here, as the loop below reads each park of the holder without
        // a test.
        if (park != nullptr) {
            holder.AddVOPark(park);
        }
    }
    // The first park of type main becomes the current one, otherwise the first in the holder, and
    // null if there are none. A holder with A, main and B yields main; one with A and B yields A.
    std::shared_ptr<VOPark> current;
    for (const std::shared_ptr<VOPark>& park : holder.AllParksData()) {
        if (park->ParkType == ParkType::main) {
            current = park;
            break;
        }
    }
    if (current == nullptr && !holder.AllParksData().empty()) {
        current = holder.AllParksData().front();
    }
    holder.SetCurrentVoPark(std::move(current));
}

// A manager that is not available is passed over. The path network is initialised last, when the
// others have been given the park, and DeInitializeSelf undoes it.
void BaseParkManager::HandlePark() {
    const IParkTemplate* parkTemplate = Template();
    if (IExtensionManager* extensions = _environment.Extensions.Get()) {
        extensions->SetPark(_parkData, parkTemplate);
    }
    if (ITerrainManager* terrain = _environment.Terrain.Get()) {
        terrain->SetPark(_parkData, parkTemplate);
    }
    _pathNetwork.Init();
}

void BaseParkManager::Load(Callback callback, FailureCallback onFailure) {
    _currentInitializeCallback = std::move(callback);
    _failureCallback = std::move(onFailure);
    // Only a manager that is not yet initialised asks the server. Otherwise the park of the
    // template's type is taken from the holder and the callback runs before Load returns.
    if (!IsInitializedSelf()) {
        RefreshPark();
        return;
    }
    _parkData = Holder().GetVOPark(_template ? _template->Type() : ParkType::main);
    const IParkTemplate* parkTemplate = Template();
    if (IExtensionManager* extensions = _environment.Extensions.Get()) {
        extensions->SetPark(_parkData, parkTemplate);
    }
    if (ITerrainManager* terrain = _environment.Terrain.Get()) {
        terrain->SetPark(_parkData, parkTemplate);
    }
    OnCompleteParkHandled();
}

void BaseParkManager::OnCompleteParkHandled() {
    // The slot is emptied, and the failure callback cleared, before the call, so a callback that
    // starts another Load keeps the callbacks it has just stored.
    Callback callback = std::exchange(_currentInitializeCallback, Callback{});
    _failureCallback = {};
    if (callback) {
        callback();
    }
    IsInitializedSelf(true);
}

void BaseParkManager::OnError(const kernel::WebError& error) {
    kernel::Logger::Log(error);
    // Whoever waits for this park hears of it, so a park switch does not wait for ever.
    if (FailureCallback failed = std::exchange(_failureCallback, FailureCallback{})) {
        failed(error.message);
    }
}

} // namespace mirelon::park
