#pragma once

#include "kernel/messages/MessageSender.h"
#include "kernel/services/IGameConstants.h"
#include "kernel/services/InitializableService.h"
#include "kernel/services/ServiceManager.h"
#include "park/offline/ParkVisitorSeams.h"
#include "park/popularity/IPopularityManager.h"
#include "park/records/SeamRecords.h"
#include "platform/core/Subscription.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace mirelon::kernel {
class IMessageBus;
}
namespace mirelon::platform {
class IFrameLoop;
}
namespace mirelon::server {
class ISettingsManager;
class IUnlockManager;
} // namespace mirelon::server
namespace mirelon::world {
class GameEntity;
class IParkInstanceView;
} // namespace mirelon::world

namespace mirelon::park {

class IFactoryManager;
class IInstanceManager;
class PopularityService;

// Keeps the own park's popularity: a running total corrected as objects are built and removed,
// plants get thirsty and are watered, and objects are linked to or cut off from the entrance;
// recomputed in full once a park is completely loaded. The total maps to a level through the
// server's table ("getPopularityTemplates"); the level's visitor count is what the simulation
// reads.
class PopularityManager : public kernel::InitializableService,
                          public IPopularityManager,
                          public IParkPopularity {
public:
    static constexpr float ENCLOSURE_NEED_FACTOR = 0.8f;
    static constexpr float DECORATION_NEED_FACTOR = 0.8f;
    // Failed "getPopularityTemplates" calls asked again before the fault is reported.
    static constexpr int TemplateRetries = 3;
    static constexpr const char* NewVisitorPopup = "NewVisitorNotification";

    using Inject =
        kernel::Inject<kernel::IMessageBus, PopularityService, IInstanceManager,
                       kernel::Optional<kernel::IGameConstants>, kernel::Optional<platform::IFrameLoop>,
                       kernel::Later<server::IUnlockManager>, kernel::Later<server::ISettingsManager>,
                       kernel::Later<IFactoryManager>>;
    // Without constants an animal's popularity cannot be computed (std::logic_error); without a
    // frame loop a built entity is counted at once instead of at the end of its frame; without the
    // unlocks or the settings no new-visitor popup is shown.
    PopularityManager(kernel::IMessageBus& bus, PopularityService& service,
                      world::IParkInstanceView& instances, const kernel::IGameConstants* constants = nullptr,
                      platform::IFrameLoop* loop = nullptr,
                      kernel::Later<server::IUnlockManager> unlocks = {},
                      kernel::Later<server::ISettingsManager> settings = {},
                      kernel::Later<IFactoryManager> factories = {});
    ~PopularityManager() override;

    VOPopularityLevel GetPopularityLevelForValue(std::int64_t value) const override;
    std::int64_t GetPopularityForLevel(std::int32_t level) const override;
    std::int64_t GetTotalPopularityForInstance(const world::IEntityManager& entities,
                                               bool ignoreNeed) const override;
    std::int32_t GetPopularityForEnclosure(const world::IEnclosureContainerModule& enclosure,
                                           bool ignoreNeed) const override;
    std::int32_t GetPopularity(const ParkObjectDataProvider& dataProvider, bool ignoreNeed) const override;
    void AddPopularityOfEntity(world::GameEntity& entity) override;
    // Makes the connection test of AddPopularityOfEntity, so that the running total stays what a
    // recount gives when an object of a cut-off enclosure goes.
    void RemovePopularityForEntity(world::GameEntity& entity) override;
    void CorrectForEnclosureNeed(const world::IEnclosureContainerModule& enclosure, bool needActive,
                                 bool silent) override;
    void ShowNewVisitorNotification() override;
    void SetNewPopularity() override;
    const VOPopularityLevel* PopularityLevel() const override { return _level ? &*_level : nullptr; }
    std::int32_t GetPopularityForVOAnimal(const VOAnimal& animal) const override;
    std::int32_t GetPopularityForVODecoration(const VODecoration& decoration) const override;
    std::int32_t
    GetPopularityForVOEnclosureDecoration(const VOEnclosureDecoration& decoration) const override;

    std::int32_t CurrentPopularityLevel() const override { return _level ? _level->CurrentLevel : 0; }
    std::int64_t RunningTotal() const { return _total; }
    // Set once the start-up loading screen was left: level rises announce themselves from then on.
    bool Started() const { return _started; }

protected:
    kernel::InitPriority Priority() const override { return kernel::InitPriority::PreInit1; }
    void InitializeSelf() override;
    void DeInitializeSelf() override;

private:
    std::int32_t LevelFor(std::int64_t total) const;
    // Sets the level from the running total and announces it; a rise in the own park shows the
    // new-visitor popup unless silent or still loading.
    void Refresh(bool silent = false);
    // What a recount counts an object under: an enclosure for itself and its contents, a
    // decoration for itself; null for what a recount passes over.
    static const world::GameEntity* UnitOf(const world::GameEntity& entity);
    // What a recount gives for the unit, leaving out an object about to go; `connected` in place of
    // the unit's own connection test when a change of it is being announced.
    std::int64_t ValueOf(const world::GameEntity& unit, const world::GameEntity* without,
                         std::optional<bool> connected = std::nullopt) const;
    // Counts the unit again and moves the running total by the difference; true when it moved.
    bool Recount(const world::GameEntity& unit, const world::GameEntity* without = nullptr,
                 std::optional<bool> connected = std::nullopt);
    // A unit built again after it was removed counts again.
    void Revive(const world::GameEntity& entity);
    // Counts the entity's unit again; a built entity's count at the end of its frame, which a
    // removal in between has already settled.
    void CountEntity(const world::GameEntity& entity);
    // The units as the last full count and the corrections since counted them.
    void CountAll(const world::IEntityManager* entities);
    void RequestTemplates();
    // What an entity gives through its data provider, needs counted; 0 without a provider.
    std::int32_t PopularityOfEntity(const world::GameEntity& entity) const;
    // A module that loses the connection to the entrance says so; objects without one count.
    static bool CutOffFromEntrance(const world::GameEntity& entity);
    // Any of the enclosure's needs is unmet.
    static bool NeedActiveIn(const world::GameEntity& enclosure);
    // GetPopularityForEnclosure with the enclosure's entity already known (null: none), leaving
    // out `without` when it is among the contents.
    std::int32_t PopularityOfEnclosure(const world::IEnclosureContainerModule& enclosure,
                                       const world::GameEntity* owner, bool ignoreNeed,
                                       const world::GameEntity* without = nullptr) const;

    kernel::IMessageBus& _messageBus;
    PopularityService& _service;
    world::IParkInstanceView& _instances;
    const kernel::IGameConstants* _constants;
    platform::IFrameLoop* _loop;
    kernel::Later<server::IUnlockManager> _unlocks;
    kernel::Later<server::ISettingsManager> _settings;
    kernel::Later<IFactoryManager> _factories;
    bool _started = false;
    int _failedTemplateCalls = 0;
    platform::Subscription _templatesFailed;
    std::vector<VOPopularityLevelTemplate> _table;
    std::int64_t _total = 0;
    // What each unit gives to the running total. Every correction counts its unit again instead
    // of adding a difference, so a correction that comes while a built object's count is still
    // waiting for the end of its frame neither counts that object twice nor leaves it out.
    struct Counted {
        std::weak_ptr<const world::GameEntity> Unit;
        std::int64_t Value = 0;
        // Gone from the park: nothing counts it again until it is built anew.
        bool Removed = false;
    };
    std::unordered_map<const world::GameEntity*, Counted> _counted;
    std::optional<VOPopularityLevel> _level;
    platform::Subscription _templatesReceived;
    // Guards the end-of-frame counts of built entities against a manager already gone.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    kernel::MessageSender _sender{this};
};

} // namespace mirelon::park
