#include "tasks/conditions/InParkCondition.h"

#include "kernel/services/IMessageBus.h"
#include "park/instances/IInstanceManager.h"
#include "park/instances/Instance.h"
#include "park/objects/ParkObjectDataProvider.h"
#include "park/records/VOPark.h"
#include "park/records/VOParkTemplate.h"
#include "park/spawning/ParkMessages.h"
#include "platform/loop/IFrameLoop.h"
#include "tasks/conditions/ConditionServices.h"
#include "world/entities/EntityMessages.h"
#include "world/entities/GameEntity.h"
#include "world/entities/IEntityManager.h"

#include <optional>
#include <stdexcept>
#include <unordered_map>
#include <vector>

namespace mirelon::tasks {
namespace {

// One walk over a park's entities of one kind (or all of them), shared by the park counters that
// count in the same frame while the park's entities stay the same: the entities in the manager's
// order, and by the template id of their park object data. Each counter still tests its
// candidates itself, so what it counts is read when it counts; the walk only says which entities
// it needs to look at. A walk is dropped when the frame ends or the manager's revision moves (an
// entity added, removed or filed anew), and is not kept for a manager without a revision or
// without a frame loop.
class Census {
public:
    struct Walk {
        std::uint64_t revision = 0;
        const platform::IFrameLoop* loop = nullptr;
        std::uint64_t frame = 0;
        // The manager holds these entities for as long as its revision stays.
        std::vector<const world::GameEntity*> all;
        bool grouped = false;
        std::unordered_map<std::string, std::vector<const world::GameEntity*>> byTemplate;

        const std::vector<const world::GameEntity*>& OfTemplate(const std::string& id) {
            if (!grouped) {
                grouped = true;
                for (const world::GameEntity* entity : all) {
                    if (const auto* data = entity->GetModule<park::ParkObjectDataProvider>()) {
                        byTemplate[data->Template().Id].push_back(entity);
                    }
                }
            }
            static const std::vector<const world::GameEntity*> none;
            const auto it = byTemplate.find(id);
            return it != byTemplate.end() ? it->second : none;
        }
    };

    // The walk for this manager, kind and frame; null when none may be kept.
    static std::shared_ptr<Walk> Of(const world::IEntityManager& entities,
                                    const world::GameEntityType* kind) {
        const auto* loop = Service<platform::IFrameLoop>();
        const std::optional<std::uint64_t> revision = entities.Revision();
        if (loop == nullptr || !revision.has_value()) {
            return nullptr;
        }
        // Revisions are unique to one manager's state, so one slot per kind serves every manager.
        static std::unordered_map<std::string, std::shared_ptr<Walk>> walks;
        std::shared_ptr<Walk>& slot = walks[kind != nullptr ? kind->TypeString() : std::string()];
        if (slot == nullptr || slot->revision != *revision || slot->loop != loop ||
            slot->frame != loop->FrameCount()) {
            // A new walk replaces the slot's, so a count still going over the old one keeps it.
            auto walk = std::make_shared<Walk>();
            walk->revision = *revision;
            walk->loop = loop;
            walk->frame = loop->FrameCount();
            const world::EntitySequence list =
                kind != nullptr ? entities.GetEntitiesOfType(*kind) : entities.GetEntities();
            walk->all.reserve(list.size());
            for (const auto& entity : list) {
                if (entity != nullptr) {
                    walk->all.push_back(entity.get());
                }
            }
            slot = std::move(walk);
        }
        return slot;
    }
};

park::Instance* OwnInstance(const park::IInstanceManager* instances) {
    if (instances == nullptr) {
        return nullptr;
    }
    try {
        return &instances->Own();
    } catch (const std::logic_error&) {
        return nullptr;
    }
}

} // namespace

BaseInParkCondition::BaseInParkCondition() : _instances(Service<park::IInstanceManager>()) {}

BaseInParkCondition::~BaseInParkCondition() = default;

void BaseInParkCondition::Init() {
    _instances = Service<park::IInstanceManager>();
    _registration = std::make_shared<bool>(true);
    auto* bus = Bus();
    if (bus == nullptr) {
        return;
    }
    Subscribe(bus->Subscribe<park::ParkMessage>([this](const park::ParkMessage& m) { OnParkReceived(m); }));
    Subscribe(bus->Subscribe<world::EntityBuiltMessage>(
        [this](const world::EntityBuiltMessage& m) { OnEntityBuilt(m); }));
    Subscribe(bus->Subscribe<world::EntityRemovingMessage>(
        [this](const world::EntityRemovingMessage& m) { OnEntityRemoving(m); }));
}

void BaseInParkCondition::DeInit() {
    _registration.reset();
}

std::int32_t BaseInParkCondition::CalcProgress() const {
    park::Instance* own = OwnInstance(_instances);
    if (own == nullptr || own->Disposed()) {
        return 0;
    }
    std::int32_t count = 0;
    const world::GameEntityType* kind = CountedKind();
    if (const std::shared_ptr<Census::Walk> walk = Census::Of(own->EntityManager(), kind)) {
        const std::string* templateId = CountedTemplateId();
        for (const world::GameEntity* entity :
             templateId != nullptr ? walk->OfTemplate(*templateId) : walk->all) {
            if (CheckEntityMatch(*entity)) {
                ++count;
            }
        }
        return count;
    }
    const world::EntitySequence entities =
        kind != nullptr ? own->EntityManager().GetEntitiesOfType(*kind) : own->EntityManager().GetEntities();
    for (const auto& entity : entities) {
        if (entity != nullptr && CheckEntityMatch(*entity)) {
            ++count;
        }
    }
    return count;
}

bool BaseInParkCondition::IsOwnParkEntity(const world::GameEntity& entity) const {
    park::Instance* own = OwnInstance(_instances);
    return own != nullptr && _instances->GetInstanceByGameEntity(entity) == own;
}

void BaseInParkCondition::OnParkReceived(const park::ParkMessage& message) {
    park::Instance* own = OwnInstance(_instances);
    if (own == nullptr || message.Park() == nullptr || !_instances->IsOwn()) {
        return;
    }
    const auto& ownPark = own->ParkManager().ParkData();
    const park::VOParkTemplate* ownTemplate = own->ParkManager().Template();
    const kernel::MongoId* ownTemplateId = ownPark != nullptr       ? &ownPark->TemplateId()
                                           : ownTemplate != nullptr ? &ownTemplate->Id()
                                                                    : nullptr;
    if (ownTemplateId == nullptr || message.Park()->TemplateId() != *ownTemplateId) {
        return;
    }
    const std::int32_t count = CalcProgress();
    if (RawProgress() >= count) {
        Progress(count);
    } else {
        // Objects still being added while the park loads: count once the frame is through.
        RefreshAtEndOfFrame();
    }
}

void BaseInParkCondition::OnEntityBuilt(const world::EntityBuiltMessage& message) {
    // A friend's park builds into its own instance; only the own park counts.
    if (message.Entity() != nullptr && IsOwnParkEntity(*message.Entity()) &&
        CheckEntityMatch(*message.Entity())) {
        Progress(RawProgress() + 1);
    }
}

void BaseInParkCondition::OnEntityRemoving(const world::EntityRemovingMessage& message) {
    if (message.Entity() != nullptr && IsOwnParkEntity(*message.Entity()) &&
        CheckEntityMatch(*message.Entity())) {
        Progress(RawProgress() - 1);
    }
}

void BaseInParkCondition::RefreshAtEndOfFrame() {
    auto* loop = Service<platform::IFrameLoop>();
    if (loop == nullptr) {
        RefreshProgress();
        return;
    }
    loop->AtEndOfFrame([this, registration = std::weak_ptr<bool>(_registration)] {
        if (registration.lock() != nullptr) {
            RefreshProgress();
        }
    });
}

} // namespace mirelon::tasks
