/*
 * Checks the counts that AllParksManager reports for the own park, then its employee count and its
 * test of product grants against a park type. In the fixture, Add ties a record, its template and
 * an entity together and puts the entity into the own or the foreign park, while TemplateOf finds
 * the template again so that a test can set the field its counts are grouped by. Expected maps are
 * compared whole, so an extra group fails just as a missing one does. The last test needs no parks
 * and hands the manager fake services instead.
 */
#include "kernel/services/MessageBus.h"
#include "park/factories/FactoryRig.h"
#include "park/objects/ParkObjectDataProvider.h"
#include "park/records/AllParksManager.h"
#include "park/records/ParkType.h"
#include "park/records/VOParkObject.h"
#include "park/records/VOParkObjectTemplate.h"
#include "server/account/AccountFakes.h"
#include "server/seams/IAction.h"
#include "server/seams/IEmployeeManager.h"
#include "world/entities/GameEntity.h"
#include "world/entities/IEntityManager.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace mirelon::park {
namespace {

// Entities of every counted kind in the own park, plus one of each in the foreign park (which the
// statistics must not count).
class ParkStatistics : public ::testing::Test {
protected:
    template <class Record, class Template>
    Record& Add(const world::GameEntityType& kind, const std::string& templateId, bool own = true) {
        auto templ = std::make_unique<Template>();
        templ->Id = templateId;
        auto record = std::make_unique<Record>();
        // The counter rises with each Add, giving obj1, obj2 and so on, so two records of the same
        // template still have distinct instance ids.
        record->InstanceId = kernel::MongoId("obj" + std::to_string(++_ids));
        auto entity = world::GameEntity::Create();
        // The provider is built from the objects themselves, not from the owning pointers. Both
        // live on the heap, so their addresses stay the same when the pointers move into the
        // vectors below.
        entity->AddModule(std::make_shared<ParkObjectDataProvider>(*templ, *record, kind,
                                                                   ParkObjectDataProvider::Actions{}));
        (own ? parks.own : parks.foreign)->EntityManager().AddEntity(entity, false);
        // Taken before the move, after which record is null. The reference stays valid as the
        // vectors grow, since only the pointers are relocated.
        Record& result = *record;
        // The vectors must grow together: TemplateOf relies on a record and its template having
        // the same index.
        _templates.push_back(std::move(templ));
        _records.push_back(std::move(record));
        _entities.push_back(entity);
        return result;
    }
    VOParkObjectTemplate& TemplateOf(const VOParkObject& record) {
        for (std::size_t i = 0; i < _records.size(); ++i) {
            // Matches by address, so it needs the very reference that Add returned; a copy of the
            // record ends in the exception. The result has the base type, and callers cast it to
            // the template type they gave Add.
            if (_records[i].get() == &record) {
                return *_templates[i];
            }
        }
        throw std::logic_error("no such record");
    }

    kernel::MessageBus bus;
    testing::TwoParks parks{bus};
    AllParksManager manager{bus, nullptr, kernel::Later<IInstanceManager>(parks)};

private:
    int _ids = 0;
    std::vector<std::unique_ptr<VOParkObjectTemplate>> _templates;
    std::vector<std::unique_ptr<VOParkObject>> _records;
    std::vector<world::GameEntityPtr> _entities;
};

TEST_F(ParkStatistics, AnimalsByTemplateAndLevelInTheOwnParkOnly) {
    // Level is written after the entity has joined the park, so the count has to reflect the
    // record's value at the time of the query.
    Add<VOAnimal, VOAnimalTemplate>(world::GameEntityTypes::ANIMALS(), "animal_rex").Level = 2;
    Add<VOAnimal, VOAnimalTemplate>(world::GameEntityTypes::ANIMALS(), "animal_rex").Level = 2;
    Add<VOAnimal, VOAnimalTemplate>(world::GameEntityTypes::ANIMALS(), "animal_rex").Level = 5;
    Add<VOAnimal, VOAnimalTemplate>(world::GameEntityTypes::ANIMALS(), "animal_raptor").Level = 1;
    // Same template and level as the first two; were the foreign park included, level 2 would show
    // 3 instead of 2.
    Add<VOAnimal, VOAnimalTemplate>(world::GameEntityTypes::ANIMALS(), "animal_rex", false).Level = 2;

    const std::map<std::string, std::map<std::int32_t, std::int32_t>> expected = {
        {"animal_rex", {{2, 2}, {5, 1}}}, {"animal_raptor", {{1, 1}}}};
    EXPECT_EQ(manager.GetAnimals(), expected);
}

TEST_F(ParkStatistics, DecorationsAndEnclosureContentsBySubTypeAndEnclosureType) {
    auto deco = [&](const std::string& id, DecorationSubType subtype, bool own = true) {
        auto& record =
            Add<VODecoration, VODecorationTemplate>(world::GameEntityTypes::DECORATIONS(), id, own);
        // The subtype belongs to the template, and Add makes a new template on each call even for
        // a repeated id, so it has to be set for both roses separately.
        static_cast<VODecorationTemplate&>(TemplateOf(record)).subtype = subtype;
    };
    deco("deco_rose", DecorationSubType::Flower);
    deco("deco_rose", DecorationSubType::Flower);
    deco("deco_oak", DecorationSubType::Tree);
    deco("deco_oak", DecorationSubType::Tree, false);
    const std::map<DecorationSubType, std::map<std::string, std::int32_t>> decorations = {
        {DecorationSubType::Flower, {{"deco_rose", 2}}}, {DecorationSubType::Tree, {{"deco_oak", 1}}}};
    EXPECT_EQ(manager.GetDecoProgress(), decorations);

    // The allowed type is text: any letter case parses; one that names no type is left out.
    auto inner = [&](const std::string& id, const std::string& allowed) {
        auto& record = Add<VOEnclosureDecoration, VOEnclosureDecorationTemplate>(
            world::GameEntityTypes::ENCLOSURE_DECORATIONS(), id);
        static_cast<VOEnclosureDecorationTemplate&>(TemplateOf(record)).allowed_enclosure_type = allowed;
    };
    inner("edeco_rock", "sand");
    inner("edeco_rock", "Sand");
    inner("edeco_palm", "forest_steppe");
    inner("edeco_odd", "lava");
    inner("edeco_none", "");
    // Five are added and three counted: "sand" and "Sand" fall under one key and give 2, the palm
    // gives 1, and the last two create no group at all.
    const std::map<EnclosureType, std::map<std::string, std::int32_t>> enclosureDecorations = {
        {EnclosureType::Sand, {{"edeco_rock", 2}}}, {EnclosureType::Forest_Steppe, {{"edeco_palm", 1}}}};
    EXPECT_EQ(manager.GetEnclosureDecoProgress(), enclosureDecorations);

    auto object = [&](const std::string& id, EnclosureObjectTypes type) {
        auto& record = Add<VOEnclosureObject, VOEnclosureObjectTemplate>(
            world::GameEntityTypes::ENCLOSURE_OBJECTS(), id);
        static_cast<VOEnclosureObjectTemplate&>(TemplateOf(record)).Type = type;
    };
    object("eo_trough", EnclosureObjectTypes::Feeding);
    object("eo_wheel", EnclosureObjectTypes::Toy);
    object("eo_ball", EnclosureObjectTypes::Toy);
    // Two toys with different ids stay separate entries of 1 and are not summed per type. The
    // order of adding does not matter, as the maps sort their keys.
    const std::map<EnclosureObjectTypes, std::map<std::string, std::int32_t>> objects = {
        {EnclosureObjectTypes::Feeding, {{"eo_trough", 1}}},
        {EnclosureObjectTypes::Toy, {{"eo_ball", 1}, {"eo_wheel", 1}}}};
    EXPECT_EQ(manager.GetEnclosureObjectProgress(), objects);
}

TEST_F(ParkStatistics, BuildingsUnderConstructionAreNotCounted) {
    Add<VOBuilding, VOBuildingTemplate>(world::GameEntityTypes::BUILDINGS(), "building_shop");
    // This second shop differs from the first only in its Completion time, which keeps it out of
    // the count; otherwise building_shop would be 2.
    Add<VOBuilding, VOBuildingTemplate>(world::GameEntityTypes::BUILDINGS(), "building_shop").Completion =
        kernel::EpochTime(1'900'000'000);
    Add<VOBuilding, VOBuildingTemplate>(world::GameEntityTypes::BUILDINGS(), "building_toilet");
    Add<VOBuilding, VOBuildingTemplate>(world::GameEntityTypes::BUILDINGS(), "building_toilet", false);
    const std::map<std::string, std::int32_t> expected = {{"building_shop", 1}, {"building_toilet", 1}};
    EXPECT_EQ(manager.GetBuildings(), expected);
}

TEST(ParkStatisticsServices, EmployeesAndProductGrantsComeFromTheirServices) {
    struct Employees : server::IEmployeeManager {
        std::int32_t GetXpByEmployeeType(server::EmployeeType, bool, bool) override { return 0; }
        std::int32_t GetEmployeeCount() const override { return 4; }
    } employees;
    // The lists hold IAction pointers, but the product id is offered by IAddProductAction, so one
    // object has to implement both for a grant to be traced to its product.
    struct Grant : server::IAction, server::IAddProductAction {
        explicit Grant(std::string id) : id(std::move(id)) {}
        server::ActionType Type() const override { return server::ActionType::AddProduct; }
        void Execute(server::GlobalActionParams&) override {}
        nlohmann::json GetParams() const override { return nlohmann::json::object(); }
        std::string ProductId() const override { return id; }
        std::uint32_t Amount() const override { return 1; }
        void Amount(std::uint32_t) override {}
        std::shared_ptr<server::IVisualizableAction> CopyGrant() const override { return nullptr; }
        std::string id;
    };
    testing::FakeProductManager products;
    products.products.push_back(std::make_unique<testing::FakeProduct>("product_jurassic_fern", 1, 0));
    // Limits the fern to one park type. The next product keeps the default parkTypes and is
    // expected to fit both types asked about below.
    products.products.back()->parkTypes = {static_cast<std::int32_t>(ParkType::jurassic)};
    products.products.push_back(std::make_unique<testing::FakeProduct>("product_anywhere", 1, 0));

    kernel::MessageBus bus;
    // Services go in by position; the two empty braces skip earlier parameters so that the
    // employee and product fakes land in their own slots.
    AllParksManager manager{bus,
                            nullptr,
                            {},
                            {},
                            kernel::Later<server::IEmployeeManager>(employees),
                            kernel::Later<server::IProductManager>(products)};
    EXPECT_EQ(manager.GetEmployeeCount(), 4);
    // Without an employee service the count falls back to 0 and does not fail.
    EXPECT_EQ(AllParksManager(bus, nullptr).GetEmployeeCount(), 0);

    // No product is registered as product_unknown, yet this list is expected to pass for main: an
    // id that cannot be found does not rule a list out.
    const std::vector<std::shared_ptr<server::IAction>> anywhere = {
        std::make_shared<Grant>("product_anywhere"), std::make_shared<Grant>("product_unknown")};
    const std::vector<std::shared_ptr<server::IAction>> fern = {
        std::make_shared<Grant>("product_anywhere"), std::make_shared<Grant>("product_jurassic_fern")};
    EXPECT_TRUE(manager.DoesActionListOnlyContainParkType(anywhere, ParkType::main));
    EXPECT_TRUE(manager.DoesActionListOnlyContainParkType(fern, ParkType::jurassic));
    // One product that does not fit is enough to fail the whole list: product_anywhere would pass
    // for main, but the fern beside it is jurassic only.
    EXPECT_FALSE(manager.DoesActionListOnlyContainParkType(fern, ParkType::main));
}

} // namespace
} // namespace mirelon::park
