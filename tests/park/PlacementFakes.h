/*
 * Provides recording test doubles for placing park objects: stacks and products as plain data, and
 * services that note each removal, stat increment, XP grant and construction start in public
 * fields. A Provider builds its create command through a factory picked by the test and remembers
 * the result, and Make supplies such a factory for a given command class. Enclosure bundles a
 * template, a record, a container and an entity so that a placement can find something to join.
 * Several doubles refer to each other by raw pointer or reference, so the test has to keep the
 * referenced objects alive.
 */
#pragma once

#include "park/objects/ParkObjectDataProvider.h"
#include "park/objects/PlacementSeams.h"
#include "park/placement/PlacementCommandSeams.h"
#include "park/records/WarehouseProductInfo.h"
#include "server/account/IStatistics.h"
#include "server/commands/AbstractCommand.h"
#include "world/entities/GameEntity.h"
#include "world/factories/placement/PlacementRoles.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

// The warehouse, catalogue, statistics, XP and construction of a placement, as tests of the park
// objects (and of placements against the local server) need them.
namespace mirelon::park::fakes {

class Stack : public IWarehouseStack {
public:
    Stack(std::string id, std::int32_t count, std::int32_t xpCount)
        : id(id), count(count), xpCount(xpCount) {}
    const kernel::MongoId& Id() const override { return id; }
    std::int32_t Count() const override { return count; }
    std::int32_t XpCount() const override { return xpCount; }
    // The pointer leads into this stack's own optional, so it is valid while the stack lives and
    // info is not reassigned. It is null until a test fills info.
    const WarehouseProductInfo* Info() const override { return info ? &*info : nullptr; }

    kernel::MongoId id;
    std::int32_t count;
    std::int32_t xpCount;
    std::optional<WarehouseProductInfo> info;
};

class Product : public IPlaceableProduct {
public:
    explicit Product(std::string id) : id(id) {}
    const kernel::MongoId& Id() const override { return id; }
    std::uint32_t MinLevel() const override { return 0; }
    std::string Skin() const override { return ""; }
    std::string LocalizedName() const override { return name; }
    std::uint32_t IncludeCategory() const override { return 0; }
    std::uint32_t ShopCategory() const override { return 0; }
    std::uint32_t ShopSubCategory() const override { return 0; }
    bool IsNew() const override { return false; }
    void IsNew(bool) override {}
    bool HasConvertibleInfo() const override { return false; }
    std::int32_t PlacementXp() const override { return 15; }
    std::optional<std::string> VariantId() const override { return std::nullopt; }

    kernel::MongoId id;
    std::string name;
};

// A warehouse that takes items out as the real one does: the count and the never-placed count
// drop, neither below 0.
class Warehouse : public server::IProductManager {
public:
    const server::IProduct* GetProduct(const kernel::MongoId&) const override { return nullptr; }
    std::vector<server::IProduct*> GetProducts() override { return {}; }
    std::int32_t GetProductCount(const kernel::MongoId&) const override { return 0; }
    // A registered stack is returned even when its count is 0, so an empty stack can be told from
    // an unknown product, which gives null.
    server::IWarehouseProduct* GetWarehouseProductByTemplateId(const kernel::MongoId& productId,
                                                               const std::string*, bool, bool) override {
        const auto it = byProduct.find(productId.ToString());
        return it != byProduct.end() ? it->second : nullptr;
    }
    // The id names a stack while the map is keyed by product, so the stacks are searched one by
    // one. With count 3 and xpCount 1, removing 2 used items leaves 1 and 0; without the used flag
    // xpCount stays 1. An emptied stack remains registered, and an unknown id changes no stack but
    // is still listed in removals.
    void RemoveWarehouseProduct(const kernel::MongoId& id, std::int32_t amount, bool used) override {
        removals.push_back(id.ToString());
        for (auto& [product, stack] : byProduct) {
            if (stack->id == id) {
                stack->count = std::max(0, stack->count - amount);
                if (used) {
                    stack->xpCount = std::max(0, stack->xpCount - amount);
                }
            }
        }
    }
    void RefreshWarehouseProducts(const nlohmann::json&) override {}
    void LoadNewWarehouseProductsList() override {}
    void SaveNewShopProductsList() override {}

    // Keyed by product id, not by stack id. The stacks belong to the test and must outlive their
    // use here.
    std::map<std::string, Stack*> byProduct;
    std::vector<std::string> removals;
};

class Statistics : public server::IStatistics {
public:
    float GetStatValue(const std::string& name) const override {
        // Looking up with find keeps a read from adding a zero entry, which would otherwise show
        // up in Stats.
        const auto it = stats.find(name);
        return it != stats.end() ? it->second : 0;
    }
    // The name is added to order on every increment, repeats included, so a test can check the
    // sequence as well as the totals. SetStat leaves order alone.
    void IncrementStat(const std::string& name, float amount) override {
        stats[name] += amount;
        order.push_back(name);
    }
    void ResetStat(const std::string&) override {}
    void SetStat(const std::string& name, float amount) override { stats[name] = amount; }
    void GetStatisticFieldFromServer(const std::string&) override {}
    const std::map<std::string, float>& Stats() const override { return stats; }

    std::map<std::string, float> stats;
    std::vector<std::string> order;
};

class XpGrant : public IPlacementXpGrant {
public:
    // Writes amount and cell as one text, so 15 XP at cell 4,9 becomes "15@4,9". Grants from the
    // screen end in "@screen" and share the same list, which keeps the order of both kinds.
    void GrantXp(std::int32_t amount, world::Cell cell) override {
        grants.push_back(std::to_string(amount) + "@" + std::to_string(cell.X()) + "," +
                         std::to_string(cell.Y()));
    }
    void GrantXpFromScreen(std::int32_t amount, const server::ScreenPoint&) override {
        grants.push_back(std::to_string(amount) + "@screen");
    }
    std::vector<std::string> grants;
};

class Construction : public IConstructionModule {
public:
    std::int32_t StartConstruction() override {
        ++starts;
        return 600;
    }
    // Lets a test tell whether construction began, and that it did not begin twice.
    int starts = 0;
};

// A provider whose kind command the test chooses.
class Provider : public ParkObjectDataProvider {
public:
    using Factory = std::function<std::shared_ptr<server::AbstractCommand>(const IPlaceableProduct&,
                                                                           Provider&, IWarehouseStack*)>;
    Provider(VOParkObjectTemplate& t, VOParkObject& d, world::GameEntityType kind, std::string create,
             Factory f)
        : ParkObjectDataProvider(t, d, std::move(kind), {create, "", ""}), _factory(std::move(f)) {}
    // Without a factory the base class builds its own command. Either way the command is kept in
    // lastCommand, so a test can still inspect it after the caller is done with it.
    std::shared_ptr<server::AbstractCommand> CreateEntityCommand(const IPlaceableProduct& product,
                                                                 IWarehouseStack* stack) override {
        lastCommand = _factory ? _factory(product, *this, stack)
                               : ParkObjectDataProvider::CreateEntityCommand(product, stack);
        return lastCommand;
    }
    std::shared_ptr<server::AbstractCommand> lastCommand;

private:
    // Empty when the constructor gets nullptr, as Enclosure passes; calling an empty std::function
    // would throw, hence the test before its use.
    Factory _factory;
};

// C needs a constructor taking the product, the provider and the stack pointer, and must derive
// from AbstractCommand for the result to convert.
template <class C> Provider::Factory Make() {
    return [](const IPlaceableProduct& p, Provider& d, IWarehouseStack* s) {
        return std::make_shared<C>(p, d, s);
    };
}

// An enclosure's container that records what joins it; also a need module of the enclosure.
class EnclosureContainer : public world::IEnclosureContainerModule, public IEnclosureNeedModule {
public:
    std::vector<world::Cell> GetInvalidCells(const world::GameEntity&,
                                             std::vector<world::NotPlaceableReason>&) override {
        return {};
    }
    const world::CellSet& GetInnerCells() const override { return _inner; }
    bool CanHost(const world::GameEntity&, bool) const override { return true; }
    world::EntitySequence ContainedEntities() const override { return contained; }
    // Entities are kept in the order they join, without a check for duplicates. Unregistering does
    // nothing, so the list shows what has joined, not what is inside at the moment.
    void RegisterContainedEntity(const world::GameEntityPtr& entity) override { contained.push_back(entity); }
    void UnregisterContainedEntity(const world::GameEntityPtr&) override {}
    void ResetNeed(world::GameEntity& animal) override { resets.push_back(&animal); }

    world::EntitySequence contained;
    // Plain addresses in call order, meant for comparing identity; they do not keep the animals
    // alive.
    std::vector<world::GameEntity*> resets;

private:
    world::CellSet _inner;
};

// An enclosure entity: a data provider with the id and the container.
struct Enclosure {
    // The ids are filled in before the provider is attached, so code that looks at the entity's
    // modules finds a complete record. The members' own initializers have already created
    // container and entity when this body runs.
    explicit Enclosure(const std::string& id) {
        templ.Id = "savanna";
        record.InstanceId = kernel::MongoId(id);
        entity->AddModule(std::make_shared<Provider>(templ, record, world::GameEntityTypes::ENCLOSURES(),
                                                     "createEnclosure", nullptr));
        entity->AddModule(container);
    }
    // The provider inside the entity was built on this object's templ and record. A copy would
    // share that entity while holding separate data, so copying is ruled out.
    Enclosure(const Enclosure&) = delete;
    Enclosure& operator=(const Enclosure&) = delete;

    VOEnclosureTemplate templ;
    VOEnclosure record;
    std::shared_ptr<EnclosureContainer> container = std::make_shared<EnclosureContainer>();
    world::GameEntityPtr entity = world::GameEntity::Create();
};

} // namespace mirelon::park::fakes
