#pragma once

#include "kernel/services/InitializableService.h"
#include "park/instances/IParkManager.h"
#include "park/records/VOParkTemplate.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::kernel {
struct WebError;
}
namespace mirelon::world {
class IEntityManager;
} // namespace mirelon::world

namespace mirelon::park {
class IPathNetwork;
} // namespace mirelon::park

namespace mirelon::park {

struct GetAllParksOfUserResponse;
struct GetChangedParkOfUserResponse;
struct GetGamePrototypesResponse;
struct GetUnlockedParkOfUserResponse;
struct ParkManagerEnvironment;
class VOParkHolder;

// The park manager's chain starts here: the prototypes request, the park requests and their
// answers (each latched: the first answer after a request is taken, repeats are ignored), the
// park holder's updates and the binding of terrain, park areas and path network.
class BaseParkManager : public kernel::InitializableService, public IParkManager {
public:
    // Without a template the all-parks service's default is taken when it has one.
    BaseParkManager(ParkManagerEnvironment& environment, world::IEntityManager& entityManager,
                    park::IPathNetwork& pathNetwork, const VOParkTemplate* parkTemplate);
    ~BaseParkManager() override;

    using kernel::InitializableService::Initialize;
    kernel::IInitializable& Initialization() override { return *this; }

    const std::vector<VOParkTemplate>& ParkTemplates() const override { return _parkTemplates; }
    const std::shared_ptr<VOPark>& ParkData() const override { return _parkData; }
    const std::shared_ptr<world::GameEntity>& AdvisorEntity() const override { return _advisorEntity; }
    void AdvisorEntity(std::shared_ptr<world::GameEntity> advisor) override {
        _advisorEntity = std::move(advisor);
    }
    const VOParkTemplate* Template() const override { return _template ? &*_template : nullptr; }
    bool PrototypesComplete() const override { return _prototypesComplete; }

    void Initialize(Callback callback) override;
    void GetAllParkData(Callback callback) override;
    // Times a failed read of the player's parks is asked again before the game ends on it.
    static constexpr std::int32_t MaxAllParksRetries = 2;
    void Load(Callback callback, FailureCallback onFailure = {}) override;
    void RefreshPark() override;

    // The player's id as text, or the other player's for a foreign park.
    virtual std::string UserId() const;

protected:
    kernel::InitPriority Priority() const override { return kernel::InitPriority::PreInit3; }
    void InitializeSelf() override;
    void DeInitializeSelf() override;

    // True when the park was refreshed (or the cache answers the prototypes request).
    virtual bool InitializeTemplates();
    virtual void LoadParkOnInit();
    virtual void OnCompleteParkHandled();
    virtual void getGamePrototypes_OnComplete(const GetGamePrototypesResponse& answer);
    // Publishes the prototypes, takes their park templates and fetches the park when the
    // manifests are in as well.
    void HandlePrototypes(std::shared_ptr<GetGamePrototypesResponse> prototypes);
    void SendPrototypesRequest(const std::string& checksum);

    virtual void HandleChangedPark(std::shared_ptr<VOPark> newPark, std::shared_ptr<VOPark> oldPark,
                                   Callback callback, bool toFriend);
    virtual void HandleUnlockedPark(std::shared_ptr<VOPark> unlockedPark, std::shared_ptr<VOPark> currentPark,
                                    Callback callback);
    virtual void HandleAllParks(const GetAllParksOfUserResponse& answer);
    void getChangedParkOfUser_OnComplete(const GetChangedParkOfUserResponse& answer, bool toFriend);
    void OnError(const kernel::WebError& error);

    // A handler of a server answer that ends quietly once this manager is gone.
    template <class F> auto Guarded(F handler) {
        return [alive = std::weak_ptr<bool>(_alive), handler = std::move(handler)](const auto& value) {
            if (!alive.expired()) {
                handler(value);
            }
        };
    }

    VOParkHolder& Holder() const;
    // Clears the park-answer latch and counts the manager as initialised, as every refresh does.
    void BeginRefresh();

    ParkManagerEnvironment& _environment;
    world::IEntityManager& _entityManager;
    park::IPathNetwork& _pathNetwork;
    std::optional<VOParkTemplate> _template;
    std::shared_ptr<VOPark> _parkData;
    Callback _currentInitializeCallback;
    FailureCallback _failureCallback;
    std::vector<VOParkTemplate> _parkTemplates;
    std::shared_ptr<world::GameEntity> _advisorEntity;
    bool _prototypesComplete = false;
    // Support rewards offered by this manager in this run.
    std::vector<std::string> AlreadyGrantedRewardsInSession;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);

private:
    void SendAllParksRequest();
    void OnAllParksError(const kernel::WebError& error);
    void HandlePark();
    void SendParkRequest();
    void getUnlockedParkOfUser_OnComplete(const GetUnlockedParkOfUserResponse& answer);
    void getAllParksOfUser_OnComplete(const GetAllParksOfUserResponse& answer);

    bool _parkResponseTaken = false;
    bool _unlockedParkResponseTaken = false;
    bool _allParksResponseTaken = false;
    // The all-parks answer decides which change-park call goes out, so a refresh waits for it.
    bool _allParksPending = false;
    bool _refreshWaitingForAllParks = false;
    std::int32_t _allParksFailures = 0;
    bool _allParksAnswered = false;
};

} // namespace mirelon::park
