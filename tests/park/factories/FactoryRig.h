#pragma once

#include "kernel/seams/ILoca.h"
#include "kernel/services/MessageBus.h"
#include "kernel/values/MongoIdGenerator.h"
#include "park/factories/ParkObjectFactories.h"
#include "park/instances/IInstanceManager.h"
#include "park/instances/IPathNetwork.h"
#include "park/instances/Instance.h"
#include "support/IdleParkManager.h"
#include "world/entities/EntityManager.h"
#include "world/factories/GameObjectDefinition.h"
#include "world/factories/placement/AnimalPlaceableModule.h"
#include "world/factories/placement/IPlacementEnvironment.h"
#include "world/seams/IPinUIRenderManager.h"

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace mirelon::testing {

// Implements the network interface but not IPathRouting, so code that looks for routing finds
// none. Tests of parks without routing depend on that.
class IdlePathNetwork : public park::IPathNetwork {
public:
    void Init() override {}
    void DeInit() override {}
    void Dispose() override {}
};

class IdlePins : public world::IPinUIRenderManager {
public:
    bool IsPinVisible(const world::PinConfig&) const override { return false; }
    void ShowPin(world::PinConfig&) override {}
    void HidePin(world::PinConfig&) override {}
    void RefreshPinComponent(world::GameEntity&) override {}
};

// An open park of solid ground with nothing on it.
class OpenGround : public world::IPlacementEnvironment {
public:
    // Null means there is no own park to look into, so placement code under this environment sees
    // no other entities.
    world::IEntityManager* OwnEntityManager() const override { return nullptr; }
    bool IsPositionUnlocked(std::int32_t, std::int32_t) const override { return true; }
    bool IsCellWater(std::int32_t, std::int32_t) const override { return false; }
    std::optional<world::TerrainFlags> ProductTerrainFlags(const world::GameEntity&) const override {
        return world::TerrainFlags{false, true};
    }
    bool IsPathCellFree(world::Cell) const override { return true; }
};

class KeyLoca : public kernel::ILoca {
public:
    // Gives the key back as the text, so a test can check which key was asked for without any
    // translations.
    std::string Get(std::string_view key) const override { return std::string(key); }
};

class NoEnclosureOffers : public world::IAnimalPlacementServices {
public:
    std::optional<world::EnclosureOffer> FindEnclosureOffer(std::string_view) const override {
        return std::nullopt;
    }
    std::int32_t PlayerLevel() const override { return 1; }
    void StartEnclosurePlacement(const world::EnclosureOffer&) override {}
    float CameraZoom() const override { return 1.0f; }
    world::Vector3 CameraFocusPoint() const override { return {}; }
    std::optional<world::Vector3> ScenePosition(const world::GameEntity&) const override {
        return std::nullopt;
    }
};

// The own park and one foreign park; which one is shown and whether a switch runs is set by the
// test.
class TwoParks : public park::IInstanceManager {
public:
    explicit TwoParks(kernel::IMessageBus& bus)
        : own(Make(bus, true, *this)), foreign(Make(bus, false, *this)) {}
    park::Instance& Own() const override { return *own; }
    park::Instance* Friend() const override { return foreign.get(); }
    // Throws between a reload's de-initialisation and the next park, as the real one does.
    park::Instance& Current() const override {
        // Checked before showForeign, so the missing park wins whichever one is chosen.
        if (noCurrent) {
            throw std::logic_error("no current park instance");
        }
        return showForeign ? *foreign : *own;
    }
    // Follows showForeign alone and keeps answering while noCurrent is set, when Current() throws.
    bool IsOwn() const override { return !showForeign; }
    bool Switching() const override { return switching; }
    world::IEntityManager* CurrentEntityManager() const override {
        // Asks the flag first because Current() would throw; callers get null instead.
        return noCurrent ? nullptr : &Current().EntityManager();
    }

    // Public so that a test can put in an instance with another network. References taken from
    // Own() before such a swap are dead afterwards.
    std::unique_ptr<park::Instance> own;
    std::unique_ptr<park::Instance> foreign;
    bool showForeign = false;
    bool switching = false;
    bool noCurrent = false;

private:
    // Static because it runs while TwoParks is still being built. Each entity manager gets the
    // address of the parks object, so that object must stay where it is.
    static std::unique_ptr<park::Instance> Make(kernel::IMessageBus& bus, bool isOwn, const TwoParks& parks) {
        return std::make_unique<park::Instance>(std::make_unique<world::EntityManager>(bus, &parks),
                                                std::make_unique<IdleParkManager>(),
                                                std::make_unique<IdlePathNetwork>(), isOwn,
                                                isOwn ? park::InstanceType::Own : park::InstanceType::Friend);
    }
};

// Makes one component per entry in states. The default is a single component without a state;
// passing "a" and nullopt gives two. The footprint is width x height from 0,0, while the baby's is
// 1 x 1 whatever the size.
inline std::shared_ptr<world::GameObjectDefinition>
MakeDefinition(const std::string& id, int width, int height,
               std::vector<std::optional<std::string>> states = {std::nullopt}) {
    auto def = std::make_shared<world::GameObjectDefinition>();
    def->Id = id;
    def->Occupation = world::CellSet(0, 0, width, height);
    def->BabyOccupation = world::CellSet(0, 0, 1, 1);
    for (auto& state : states) {
        def->Components.push_back(std::make_shared<world::GameObjectDefinition::Component>(
            world::GameObjectDefinition::Component{"skin", state, "mesh"}));
    }
    return def;
}

// Everything a kind factory is made with.
struct FactoryRig {
    // First, because the parks are built on it, and destroyed last for the same reason.
    kernel::MessageBus bus;
    TwoParks parks{bus};
    IdlePins pins;
    OpenGround ground;
    KeyLoca loca;
    NoEnclosureOffers offers;
    // A fixed clock and device name keep the generator's inputs the same in every run.
    kernel::MongoIdGenerator ids{[] { return std::int64_t{1'700'000'000'000}; }, "device"};
    // Passes on the rig's own members, ids by address, so a fixture has to declare the rig before
    // the manager that uses them. The three services given as null are ones these tests do
    // without.
    park::FactoryServices Services() {
        return park::FactoryServices{bus,    parks,   pins,    world::PlacementContext{ground, bus, loca},
                                     offers, nullptr, nullptr, nullptr,
                                     &ids};
    }
};

} // namespace mirelon::testing
