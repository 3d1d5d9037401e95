/*
 * Keeps a running popularity total for the current park and turns it into a level by the server's
 * table. Counting goes by unit, which is an enclosure with its contents or a free-standing
 * decoration: bus messages about building, removal, thirst and entrance connection are traced to
 * the unit they touch, Recount values that unit afresh and moves the total by the difference from
 * what it gave before. Refresh then derives the level record from the total, may announce new
 * visitors and publishes the change. A full count clears the per-unit records and starts over, on
 * the first simulation tick without a level record or through SetNewPopularity.
 */
#include "park/popularity/PopularityManager.h"

#include "content/localisation/Loca.h"
#include "kernel/messages/LoadingScreenMessages.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/messages/StandardNotificationData.h"
#include "kernel/services/GameConstantKeys.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/Logger.h"
#include "kernel/values/StringUtils.h"
#include "park/decorations/DecorationDataProvider.h"
#include "park/decorations/DecorationSeams.h"
#include "park/factories/IFactoryManager.h"
#include "park/factories/IGameEntityFactory.h"
#include "park/instances/IInstanceManager.h"
#include "park/managers/PopularityService.h"
#include "park/objects/ParkObjectDataProvider.h"
#include "park/objects/TypedParkObjectDataProvider.h"
#include "park/paths/PathMessages.h"
#include "park/popularity/PopularityMessages.h"
#include "park/records/VOParkObject.h"
#include "park/records/VOParkObjectTemplate.h"
#include "park/simulation/SimulationMessages.h"
#include "park/spawning/ParkMessages.h"
#include "platform/loop/IFrameLoop.h"
#include "server/seams/ISettingsManager.h"
#include "server/seams/IUnlockManager.h"
#include "world/entities/EntityMessages.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameEntityType.h"
#include "world/entities/IEntityManager.h"
#include "world/factories/placement/PlacementRoles.h"
#include "world/seams/IParkInstanceView.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

namespace mirelon::park {
namespace {

using AnimalProvider = TypedParkObjectDataProvider<VOAnimalTemplate, VOAnimal>;

// The floor of a single-precision value, as a 32-bit integer.
std::int32_t Floor(float value) {
    return static_cast<std::int32_t>(std::floor(value));
}

// What the full popularity loses while a need is unmet: full - floor(full * 0.8).
std::int64_t NeedLoss(std::int32_t full, float factor) {
    // The part kept is floored, so the loss takes the fraction: 7 at a factor of 0.8 keeps 5 of
    // 5.6 and loses 2.
    return static_cast<std::int64_t>(full) - Floor(static_cast<float>(full) * factor);
}

// The provider as a T. Found among its owner's T modules, a look-up the entity keeps, which spares
// every count a cross-cast that fails for most objects; a provider its owner does not list is cast.
template <class T> const T* ProviderAs(const ParkObjectDataProvider& provider) {
    if (const world::GameEntity* owner = provider.Owner()) {
        for (const T* module : owner->GetModules<T>()) {
            if (static_cast<const ParkObjectDataProvider*>(module) == &provider) {
                return module;
            }
        }
        // The owner lists the provider but not as a T, which settles the answer without a cast.
        for (const ParkObjectDataProvider* module : owner->GetModules<ParkObjectDataProvider>()) {
            if (module == &provider) {
                return nullptr;
            }
        }
    }
    return dynamic_cast<const T*>(&provider);
}

// The template of that id among the factories' templates of the kind; null when none has it.
template <class Template>
const Template* FindTemplate(const IFactoryManager* factories, const std::optional<std::string>& id) {
    if (factories == nullptr || !id) {
        return nullptr;
    }
    for (const IGameEntityFactory* factory : factories->TemplateFactories()) {
        // A template with the right id but of another kind fails the cast, and the search goes on
        // with the next factory. The first match wins.
        if (const auto* found =
                factory != nullptr ? dynamic_cast<const Template*>(factory->GetTemplate(*id)) : nullptr) {
            return found;
        }
    }
    return nullptr;
}

} // namespace

// The frame loop and the constants may be null: without a loop a built entity is counted at once,
// and without constants valuing an animal throws.
PopularityManager::PopularityManager(kernel::IMessageBus& bus, PopularityService& service,
                                     world::IParkInstanceView& instances,
                                     const kernel::IGameConstants* constants, platform::IFrameLoop* loop,
                                     kernel::Later<server::IUnlockManager> unlocks,
                                     kernel::Later<server::ISettingsManager> settings,
                                     kernel::Later<IFactoryManager> factories)
    : InitializableService(bus), _messageBus(bus), _service(service), _instances(instances),
      _constants(constants), _loop(loop), _unlocks(unlocks), _settings(settings), _factories(factories) {}

// The end-of-frame callbacks hold a plain pointer to the manager. They check this flag through a
// weak pointer before using it, so one that runs after destruction does nothing.
PopularityManager::~PopularityManager() {
    *_alive = false;
}

void PopularityManager::InitializeSelf() {
    AddSubscribtionForCleanup(
        _messageBus.Subscribe<world::EntityBuiltMessage>([this](const world::EntityBuiltMessage& message) {
            world::GameEntityPtr entity = message.Entity();
            if (entity == nullptr) {
                return;
            }
            // The removed mark is lifted now and not in the deferred call. If the entity is
            // removed again before the frame ends, the mark set by that removal stands and the
            // late count skips it.
            Revive(*entity);
            if (_loop == nullptr) {
                CountEntity(*entity);
                return;
            }
            // Counted once the frame's other handlers have finished the entity.
            std::weak_ptr<world::GameEntity> built = entity;
            // Captured weakly, so waiting for the count does not keep the entity alive; one
            // destroyed in the meantime is not counted.
            _loop->AtEndOfFrame([this, alive = std::weak_ptr<bool>(_alive), built] {
                const auto stillAlive = alive.lock();
                const world::GameEntityPtr held = built.lock();
                if (stillAlive != nullptr && *stillAlive && held != nullptr) {
                    CountEntity(*held);
                }
            });
        }));
    AddSubscribtionForCleanup(_messageBus.Subscribe<world::EntityRemovingMessage>(
        [this](const world::EntityRemovingMessage& message) {
            if (message.Entity() != nullptr) {
                RemovePopularityForEntity(*message.Entity());
            }
        }));
    AddSubscribtionForCleanup(_messageBus.Subscribe<DecorationWaterNeedChangedMessage>(
        [this](const DecorationWaterNeedChangedMessage& message) {
            const world::GameEntity* plant = message.Decoration.Owner();
            const world::GameEntity* unit = plant != nullptr ? UnitOf(*plant) : nullptr;
            if (unit != nullptr) {
                // The new value comes from the plant's own NeedsWater, not from the message, so
                // the plant must already be in its new state when the message is sent.
                Recount(*unit);
            } else {
                // A plant no entity holds: what the thirst takes off or gives back.
                const std::int64_t loss =
                    NeedLoss(GetPopularity(message.Decoration, true), DECORATION_NEED_FACTOR);
                // No unit record exists for such a plant, so the total is moved directly. A plant
                // worth 7 with a factor of 0.8 takes 2 off when thirsty and gives 2 back when
                // watered.
                _total += message.NeedActive ? -loss : loss;
            }
            Refresh();
        }));
    AddSubscribtionForCleanup(_messageBus.Subscribe<EntranceConnectionChangedMessage>(
        [this](const EntranceConnectionChangedMessage& message) {
            if (!_level) {
                _level.emplace();
            }
            const world::GameEntityPtr& entity = message.Entity();
            if (entity == nullptr) {
                return;
            }
            const world::GameEntity* unit = UnitOf(*entity);
            // A member of an enclosure has the enclosure as its unit and is ignored here, since
            // the connection that matters is the enclosure's. The state is taken from the message,
            // so the result does not depend on what the connection module reports at this moment.
            // The comparison also rules out a null unit before it is dereferenced.
            if (unit == entity.get() &&
                Recount(*unit, nullptr, message.ConnectionData().ConnectedToEntrance())) {
                Refresh();
            }
        }));
    AddSubscribtionForCleanup(_messageBus.Subscribe<PreSimTickMessage>([this](const PreSimTickMessage&) {
        // The level record doubles as the mark that counting has begun: once it exists, whichever
        // handler made it, the tick does nothing.
        if (!_level) {
            _level = VOPopularityLevel{};
            CountAll(_instances.CurrentEntityManager());
            Refresh(false);
        }
    }));
    AddSubscribtionForCleanup(
        _messageBus.Subscribe<CompleteParkHandledMessage>([this](const CompleteParkHandledMessage&) {
            if (_instances.IsOwn()) {
                SetNewPopularity();
            }
        }));
    // Until the loading screen is gone Refresh shows no visitor popup, so levels reached while the
    // park is being set up pass without one.
    AddSubscribtionForCleanup(_messageBus.Subscribe<kernel::LoadingScreenHiddenMessage>(
        [this](const kernel::LoadingScreenHiddenMessage&) { _started = true; }));
    // Each initialization gets the full number of retries again.
    _failedTemplateCalls = 0;
    _templatesReceived = _service.getPopularityTemplates.OnComplete(
        [this](const std::vector<VOPopularityLevelTemplate>& table) {
            // Refresh reads the table each time it derives a level, so the total needs no
            // correction when the table arrives.
            _table = table;
            IsInitializedSelf(true);
        });
    // A lost table would leave every level at 0 for the whole session: it is asked again a few
    // times, then the connection fault takes over.
    _templatesFailed = _service.getPopularityTemplates.OnError([this](const kernel::WebError& error) {
        if (IsInitialized()) {
            return;
        }
        // The first request is not a retry: were TemplateRetries 3, failures one to three would
        // ask again and the fourth would fail the initialization.
        if (++_failedTemplateCalls <= TemplateRetries) {
            kernel::Logger::Log("[Popularity] getPopularityTemplates failed (" + error.message +
                                    "), asking again",
                                kernel::LogLevel::Warning);
            RequestTemplates();
            return;
        }
        kernel::Logger::Log(error);
        InitFailed(error);
    });
    // Comes last, so both handlers are in place before an answer can arrive.
    RequestTemplates();
}

void PopularityManager::RequestTemplates() {
    _service.GetPopularityTemplates();
}

void PopularityManager::DeInitializeSelf() {
    // Both handlers go before the state is reset, so a late answer cannot mark the manager as
    // initialized again.
    _templatesReceived.Dispose();
    _templatesFailed.Dispose();
    IsInitializedSelf(false);
}

// The table need not be sorted: of the rows whose need is covered, the one with the highest need
// wins, and on a tie the earlier row stays. With rows needing 0, 100 and 250, a total of 180 gives
// the level of the 100 row. An empty table, or a total below every row, gives 0.
std::int32_t PopularityManager::LevelFor(std::int64_t total) const {
    const VOPopularityLevelTemplate* kept = nullptr;
    for (const VOPopularityLevelTemplate& row : _table) {
        if (row.NeededPopularity <= total &&
            (kept == nullptr || row.NeededPopularity > kept->NeededPopularity)) {
            kept = &row;
        }
    }
    return kept != nullptr ? kept->Level : 0;
}

std::int64_t PopularityManager::GetPopularityForLevel(std::int32_t level) const {
    for (const VOPopularityLevelTemplate& row : _table) {
        if (row.Level == level) {
            return row.NeededPopularity;
        }
    }
    return 0;
}

// The next level is looked up as the current one plus 1, so a gap in the numbering reads like the
// top. If level 2 needs 100 and level 3 needs 250, a value of 180 gives level 2 with the bounds
// 100 and 250.
VOPopularityLevel PopularityManager::GetPopularityLevelForValue(std::int64_t value) const {
    VOPopularityLevel level;
    level.Popularity = value;
    level.CurrentLevel = LevelFor(value);
    level.CurrentLevelPopularity = GetPopularityForLevel(level.CurrentLevel);
    level.NextLevelPopularity = GetPopularityForLevel(level.CurrentLevel + 1);
    return level;
}

// The base value comes from the owner's popularity module, and the provider's kind decides what
// changes it. An animal's level bonus is floored and added before the baby factor applies.
// Example: base 50, level 3 and a level factor of 25 give 2 * 25 / 100 * 50 = 25, so 75; a baby
// factor of 0.5 makes 37.5, which is floored to 37.
std::int32_t PopularityManager::GetPopularity(const ParkObjectDataProvider& dataProvider,
                                              bool ignoreNeed) const {
    const world::GameEntity* entity = dataProvider.Owner();
    const IPopularityProvider* source =
        entity != nullptr ? entity->GetModule<IPopularityProvider>() : nullptr;
    if (source == nullptr) {
        return 0;
    }
    float base = static_cast<float>(source->Popularity());
    float factor = 1.0f;
    if (const auto* decoration = ProviderAs<DecorationDataProvider>(dataProvider)) {
        if (!ignoreNeed && decoration->NeedsWater()) {
            factor = DECORATION_NEED_FACTOR;
        }
    } else if (const auto* animal = ProviderAs<AnimalProvider>(dataProvider)) {
        if (_constants == nullptr) {
            throw std::logic_error("an animal's popularity needs the game constants");
        }
        // Both constants are asked for every animal, so a missing one is reported at once.
        const float babyFactor = _constants->GetNumber(kernel::constkeys::AnimalBabyPopularityFactor);
        const float levelFactor = _constants->GetNumber(kernel::constkeys::AnimalLevelPopularityFactor);
        // A set adult time marks an animal that is still a baby for this calculation.
        if (animal->Data().AdultTime.has_value()) {
            factor = babyFactor;
        }
        const std::int32_t level = animal->Data().Level;
        // Levels 0 and 1 both give no bonus; without the special case level 0 would count as -1
        // step and lower the value.
        const float steps = static_cast<float>(level == 0 ? 0 : level - 1);
        base = base + std::floor(steps * levelFactor / 100.0f * base);
    }
    return Floor(base * factor);
}

std::int32_t PopularityManager::GetPopularityForEnclosure(const world::IEnclosureContainerModule& enclosure,
                                                          bool ignoreNeed) const {
    // The interface does not give its owner, so the module is cross-cast to one that does. Without
    // an owner the needs cannot be read and the contents count in full.
    const auto* module = dynamic_cast<const world::IGameEntityModule*>(&enclosure);
    return PopularityOfEnclosure(enclosure, module != nullptr ? module->Owner() : nullptr, ignoreNeed);
}

std::int32_t PopularityManager::PopularityOfEnclosure(const world::IEnclosureContainerModule& enclosure,
                                                      const world::GameEntity* owner, bool ignoreNeed,
                                                      const world::GameEntity* without) const {
    // The factor applies once, however many needs are active.
    const float factor =
        !ignoreNeed && owner != nullptr && NeedActiveIn(*owner) ? ENCLOSURE_NEED_FACTOR : 1.0f;
    std::int32_t sum = 0;
    for (const world::GameEntityPtr& item : enclosure.ContainedEntities()) {
        if (item == nullptr || item.get() == without) {
            continue;
        }
        if (const auto* provider = item->GetModule<ParkObjectDataProvider>()) {
            // The items are valued with their own needs in any case; ignoreNeed lifts just the
            // enclosure's factor.
            sum += GetPopularity(*provider, false);
        }
    }
    // Floored once over the sum, not per item: three items worth 3 at a factor of 0.8 give 7 from
    // 7.2, where flooring each would give 6. This is why a change inside an enclosure is handled
    // by valuing the whole enclosure again.
    return Floor(factor * static_cast<float>(sum));
}

bool PopularityManager::NeedActiveIn(const world::GameEntity& enclosure) {
    const auto needs = enclosure.GetModules<IEnclosureNeedState>();
    return std::any_of(needs.begin(), needs.end(),
                       [](const IEnclosureNeedState* need) { return need->NeedActive(); });
}

// An entity without a connection module counts as connected.
bool PopularityManager::CutOffFromEntrance(const world::GameEntity& entity) {
    const auto* connection = entity.GetModule<world::IEntranceConnectionModule>();
    return connection != nullptr && !connection->IsConnected();
}

// Works from the given entities alone and neither reads nor changes the running total, so it can
// be asked about a park other than the current one. Enclosures are valued through their contents,
// and whatever is cut off from the entrance adds nothing.
std::int64_t PopularityManager::GetTotalPopularityForInstance(const world::IEntityManager& entities,
                                                              bool ignoreNeed) const {
    const std::array kinds{world::GameEntityTypes::ENCLOSURES(), world::GameEntityTypes::DECORATIONS()};
    std::int64_t total = 0;
    for (const world::GameEntityPtr& entity : entities.GetEntitiesOfTypes(kinds)) {
        if (entity == nullptr) {
            continue;
        }
        if (const auto* enclosure = entity->GetModule<world::IEnclosureContainerModule>()) {
            if (!CutOffFromEntrance(*entity)) {
                // The module's owner is the entity it was found on.
                total += PopularityOfEnclosure(*enclosure, entity.get(), ignoreNeed);
            }
        } else if (const auto* provider = entity->GetModule<ParkObjectDataProvider>();
                   provider != nullptr && !CutOffFromEntrance(*entity)) {
            total += GetPopularity(*provider, ignoreNeed);
        }
    }
    return total;
}

std::int32_t PopularityManager::PopularityOfEntity(const world::GameEntity& entity) const {
    const auto* provider = entity.GetModule<ParkObjectDataProvider>();
    return provider != nullptr ? GetPopularity(*provider, false) : 0;
}

// Finds the entity whose record in the count covers the given one. A container is its own unit, a
// member belongs to the enclosure holding it, and a decoration outside an enclosure stands for
// itself. Everything else gives null and is not counted, such as an animal that is in no
// enclosure. The pointer is not owning.
const world::GameEntity* PopularityManager::UnitOf(const world::GameEntity& entity) {
    if (entity.GetModule<world::IEnclosureContainerModule>() != nullptr) {
        return &entity;
    }
    if (const auto* member = entity.GetModule<world::IObjectInEnclosureModule>()) {
        if (const world::GameEntityPtr enclosure = member->EnclosureEntity()) {
            return enclosure.get();
        }
    }
    const auto* provider = entity.GetModule<ParkObjectDataProvider>();
    return provider != nullptr && provider->GameEntityType() == world::GameEntityTypes::DECORATIONS()
               ? &entity
               : nullptr;
}

// What a unit gives right now, with its needs taken into account. A given connected value
// overrides the state of the connection module, and without names an entity to treat as already
// gone: a member is left out of its enclosure's sum, and a unit named itself gives 0.
std::int64_t PopularityManager::ValueOf(const world::GameEntity& unit, const world::GameEntity* without,
                                        std::optional<bool> connected) const {
    if (!connected.value_or(!CutOffFromEntrance(unit))) {
        return 0;
    }
    if (const auto* enclosure = unit.GetModule<world::IEnclosureContainerModule>()) {
        return PopularityOfEnclosure(*enclosure, &unit, false, without);
    }
    return &unit != without ? PopularityOfEntity(unit) : 0;
}

// Moves the total by the difference between the unit's present value and the one last recorded, so
// repeated calls without a change in the park add nothing. A unit that gave 40 and now gives 32
// takes a total of 100 to 92. Returns whether the value changed; publishing is left to the caller.
bool PopularityManager::Recount(const world::GameEntity& unit, const world::GameEntity* without,
                                std::optional<bool> connected) {
    Counted& counted = _counted[&unit];
    // Records are keyed by address, which a later entity can reuse. The weak pointer tells the two
    // apart.
    if (counted.Unit.lock().get() != &unit) {
        // New, or another entity at the address of one that went without a word: what that one
        // still holds of the total is corrected with the new value.
        counted.Unit = unit.weak_from_this();
        counted.Removed = false;
    }
    // A removed unit stays at 0, so a late need or connection message cannot bring it back into
    // the total before it is built again.
    if (counted.Removed) {
        return false;
    }
    const std::int64_t value = ValueOf(unit, without, connected);
    const std::int64_t change = value - counted.Value;
    counted.Value = value;
    _total += change;
    return change != 0;
}

void PopularityManager::CountAll(const world::IEntityManager* entities) {
    // Clearing also drops the removed marks, so every unit the entity manager still lists is
    // counted afresh.
    _counted.clear();
    _total = 0;
    if (entities == nullptr) {
        return;
    }
    const std::array kinds{world::GameEntityTypes::ENCLOSURES(), world::GameEntityTypes::DECORATIONS()};
    for (const world::GameEntityPtr& entity : entities->GetEntitiesOfTypes(kinds)) {
        if (entity != nullptr && (entity->GetModule<world::IEnclosureContainerModule>() != nullptr ||
                                  entity->GetModule<ParkObjectDataProvider>() != nullptr)) {
            Recount(*entity);
        }
    }
}

void PopularityManager::Revive(const world::GameEntity& entity) {
    if (const auto found = _counted.find(&entity); found != _counted.end()) {
        found->second.Removed = false;
    }
}

// The entity may be a member, in which case its whole enclosure is valued again.
void PopularityManager::CountEntity(const world::GameEntity& entity) {
    const world::GameEntity* unit = UnitOf(entity);
    if (unit != nullptr && Recount(*unit)) {
        Refresh();
    }
}

// The mark must be lifted first, or Recount would skip a unit that had been removed before.
void PopularityManager::AddPopularityOfEntity(world::GameEntity& entity) {
    Revive(entity);
    CountEntity(entity);
}

void PopularityManager::RemovePopularityForEntity(world::GameEntity& entity) {
    const world::GameEntity* unit = UnitOf(entity);
    if (unit == nullptr) {
        return;
    }
    if (unit != &entity) {
        // The member is left out by name, so the result is the same whether or not the enclosure
        // still lists it.
        if (Recount(*unit, &entity)) {
            Refresh();
        }
        return;
    }
    // An enclosure goes with its contents: what the unit gave leaves the total, and the unit is
    // kept out until it is built again.
    Counted& counted = _counted[&entity];
    counted.Unit = entity.weak_from_this();
    const bool changed = counted.Value != 0;
    _total -= counted.Value;
    counted.Value = 0;
    counted.Removed = true;
    if (changed) {
        Refresh();
    }
}

// The amount comes from valuing the enclosure again, so its need modules must already report the
// new state. The needActive argument affects the log text alone, where it picks the sign that
// makes the usual change positive.
void PopularityManager::CorrectForEnclosureNeed(const world::IEnclosureContainerModule& enclosure,
                                                bool needActive, bool silent) {
    const auto* module = dynamic_cast<const world::IGameEntityModule*>(&enclosure);
    const world::GameEntity* owner = module != nullptr ? module->Owner() : nullptr;
    if (owner == nullptr) {
        return;
    }
    const std::int64_t before = _total;
    Recount(*owner);
    kernel::Logger::Log(std::string("[Popularity] an enclosure's ") +
                            (needActive ? "unmet need takes " : "met needs give back ") +
                            std::to_string(needActive ? before - _total : _total - before) +
                            (silent ? " (silently)" : "") + ": total " + std::to_string(_total),
                        kernel::LogLevel::Log);
    Refresh(silent);
}

void PopularityManager::ShowNewVisitorNotification() {
    const server::IUnlockManager* unlocks = _unlocks.Get();
    const server::ISettingsManager* settingsManager = _settings.Get();
    const std::shared_ptr<server::Settings> settings =
        settingsManager != nullptr ? settingsManager->Settings() : nullptr;
    // Missing managers or settings count as a refusal, so the popup appears when both conditions
    // can be confirmed.
    if (unlocks == nullptr || !unlocks->IsFeatureUnlocked(server::UnlockFeature::visitors) ||
        settings == nullptr || !settings->ShowVisitorNotification()) {
        return;
    }
    const std::int32_t level = _level ? _level->CurrentLevel : 0;
    const std::string number = kernel::StringUtils::FormatNumber(
        level, [] { return content::Loca::Get("string_format_separator_thousand"); });
    // Levels 0 and 1 take the singular text, higher ones the plural.
    const std::string title =
        number + " " + content::Loca::Get(level < 2 ? "visitor_new_popup" : "visitors_new_popup");
    auto data = std::make_shared<kernel::StandardNotificationData>(
        kernel::NotificationConfig(NewVisitorPopup, {}), title, "", true, "char_visitorboy_big",
        kernel::PopupPriority::PRIORITY_STANDARD, false);
    // Set before the publish call, which moves the data away.
    data->ShowPopupOverlay = false;
    kernel::Logger::Log("[Popularity] the park reached " + std::to_string(level) + " visitors: " + title,
                        kernel::LogLevel::Log);
    _messageBus.Publish(kernel::ShowPopupMessage(_sender, NewVisitorPopup, std::move(data),
                                                 kernel::ShowPopupOptions{0.0f, true, false}));
}

// Reads the template by id through the factories, so it needs no entity in the park.
std::int32_t PopularityManager::GetPopularityForVOAnimal(const VOAnimal& animal) const {
    const auto* templ = FindTemplate<VOAnimalTemplate>(_factories.Get(), animal.TemplateId());
    return templ != nullptr ? templ->Popularity : 0;
}

std::int32_t PopularityManager::GetPopularityForVODecoration(const VODecoration& decoration) const {
    const auto* templ = FindTemplate<VODecorationTemplate>(_factories.Get(), decoration.TemplateId());
    return templ != nullptr ? templ->popularity : 0;
}

std::int32_t
PopularityManager::GetPopularityForVOEnclosureDecoration(const VOEnclosureDecoration& decoration) const {
    const auto* templ =
        FindTemplate<VOEnclosureDecorationTemplate>(_factories.Get(), decoration.TemplateId());
    return templ != nullptr ? templ->popularity : 0;
}

void PopularityManager::SetNewPopularity() {
    const bool counted = _level.has_value();
    const std::int64_t running = _total;
    // Assigning to the optional writes into the same storage, so a reader holding a reference to
    // the record sees the new values.
    _level = VOPopularityLevel{};
    CountAll(_instances.CurrentEntityManager());
    // The corrections since the last count should have kept the total where the count finds it.
    kernel::Logger::Log("[Popularity] recount " + std::to_string(_total) +
                            (counted ? ", running total was " + std::to_string(running) +
                                           (running == _total ? " (equal)" : " (differs)")
                                     : std::string()),
                        running == _total || !counted ? kernel::LogLevel::Log : kernel::LogLevel::Warning);
    // Silent because the record was just reset to level 0; otherwise each recount of the own park
    // would look like a rise and announce visitors.
    Refresh(true);
}

// Brings the level record in line with the total and publishes it, even when nothing has changed.
void PopularityManager::Refresh(bool silent) {
    // The corrections may come before the first full count; they then start from a zeroed record.
    if (!_level) {
        _level.emplace();
    }
    const std::int32_t oldLevel = _level->CurrentLevel;
    // Must come before the popup, which reads the level to show from the record. A jump from 4 to
    // 6 gives one popup, for 6.
    _level->CurrentLevel = LevelFor(_total);
    if (!silent && _started && _level->CurrentLevel > oldLevel && _instances.IsOwn()) {
        ShowNewVisitorNotification();
    }
    _level->CurrentLevelPopularity = GetPopularityForLevel(_level->CurrentLevel);
    _level->NextLevelPopularity = GetPopularityForLevel(_level->CurrentLevel + 1);
    _level->Popularity = _total;
    // Published last, so subscribers find all fields of the record up to date.
    _messageBus.Publish(PopularityChangedMessage(_sender, *_level, _instances.IsOwn()));
}

} // namespace mirelon::park
