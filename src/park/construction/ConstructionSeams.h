#pragma once

#include "world/entities/EntityModule.h"

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::server {
class IAction;
class VOPrice;
} // namespace mirelon::server

namespace mirelon::park {

enum class ParkType : std::int32_t;

class ConstructionModule;

// Hands the construction's context menu (buildings area) to the factories: an info row counting
// down and the accelerate or finish button. The module belongs to the same entity.
class IConstructionMenus {
public:
    virtual ~IConstructionMenus() = default;
    virtual std::shared_ptr<world::EntityModule> MakeConstructionMenu(ConstructionModule& module) const = 0;
};

// The enclosure's pin that invites the player to add an animal (enclosure area).
class IAddAnimalPin : public virtual world::EntityModule {
public:
    virtual void ShowAddDinoPin() = 0;
};

// Makes the action that turns a hatched animal into a baby (tasks area).
class IChangeToBabyActionFactory {
public:
    virtual ~IChangeToBabyActionFactory() = default;
    virtual std::shared_ptr<server::IAction>
    CreateChangeToBabyAction(const std::string& animalTemplateId) = 0;
};

// A running discount on unlocking a park (events area); no park type: every park.
class IParkUnlockDiscount {
public:
    virtual ~IParkUnlockDiscount() = default;
    virtual std::optional<ParkType> DiscountedParkType() const = 0;
    virtual server::VOPrice GetDiscountedPrice(const server::VOPrice& price) const = 0;
};

// The events area's active park-unlock discounts, in its order.
class IParkUnlockDiscounts {
public:
    virtual ~IParkUnlockDiscounts() = default;
    virtual std::vector<const IParkUnlockDiscount*> ActiveParkUnlockDiscounts() const = 0;
};

// The transport window that sells the second park (shop area).
class ITransportWindow {
public:
    virtual ~ITransportWindow() = default;
    // Set once the server has confirmed the purchase; the window then offers the flight.
    virtual void JurassicEraParkBackendUnlocked(bool unlocked) = 0;
};

// A reward granted by the game's staff; it arrives with the park simulation reply.
struct SupportRewardTemplate {
    std::string Id;
    std::vector<nlohmann::json> Actions;
    bool Fetched = false;
    template <class V> void Visit(V& v) {
        v("_id", Id);
        v("actions", Actions);
        v("fetched", Fetched);
    }
};

} // namespace mirelon::park
