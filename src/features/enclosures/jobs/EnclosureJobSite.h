#pragma once

#include "kernel/messages/MessageSender.h"
#include "park/objects/IJobSite.h"
#include "world/entities/IGameEntityModule.h"

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace mirelon::kernel {
class IMessageBus;
}

namespace mirelon::features {

class AnimalDataProvider;
class EnclosureDataProvider;
class IEnclosureNeed;
class EnclosureObjectNeedModule;

// The zookeeper's booked work at an enclosure (employees area): each call does the work and
// records it in the employee's log.
class IZookeeperWorkLog {
public:
    virtual ~IZookeeperWorkLog() = default;
    // Refills an object that has no charges left.
    virtual void RechargeEnclosureObject(park::VOEmployee* employee, EnclosureDataProvider& enclosure,
                                         EnclosureObjectNeedModule& object) = 0;
    // Collects the XP an object stored; the animal is the enclosure's first, or none.
    virtual void CollectXp(park::VOEmployee* employee, EnclosureObjectNeedModule& object,
                           AnimalDataProvider* firstAnimal) = 0;
    // Meets an active need of the enclosure.
    virtual void SatisfyAnimalNeed(park::VOEmployee* employee, IEnclosureNeed& need) = 0;
};

// The enclosure as a place of work: zookeepers take "care" there while the animals need something
// or an object wants refilling or holds XP, and the animals take "enclosure" while there are any.
// Nothing is offered while the enclosure is being placed. The action spots are the border's spot
// cells with corners, relative to the enclosure's cell.
class EnclosureJobSite : public world::GameEntityModule, public park::IJobSite {
public:
    static constexpr std::string_view CareJob = "care";
    static constexpr std::string_view EnclosureJob = "enclosure";

    struct Services {
        kernel::IMessageBus* Bus = nullptr;
        // Asked when the work is done: the employees area may come after the park's objects.
        std::function<IZookeeperWorkLog*()> WorkLog;
    };

    EnclosureJobSite(EnclosureDataProvider& enclosure, Services services);

    bool HasJob(std::string_view jobType) const override;
    // "care": refills empty objects and collects stored XP, then closes the open panel of each
    // active need and meets it. Without a work log nothing is booked (logged).
    void DoJob(std::string_view jobType, park::VOEmployee* employee) override;
    world::Cell GetJobDirection(world::Cell from) const override;
    world::Cell ClosestCell(world::Cell from) const override;
    std::optional<std::vector<world::Cell>> ActionSpotCells() const override;

private:
    bool ContainsAnimals() const;
    std::vector<EnclosureObjectNeedModule*> ObjectNeeds() const;
    std::vector<IEnclosureNeed*> Needs() const;

    EnclosureDataProvider& _enclosure;
    Services _services;
    kernel::MessageSender _sender{this};
};

} // namespace mirelon::features
