/*
 * Taps task rows and checks which window, popup, tip or camera move answers, and also what some of
 * the conditions count. The fixture fills the service locator with a real bus, product manager and
 * frame loop next to small fakes, and keeps an own park and a friend's park in which tests place
 * entities. A Taps object listens on the bus and records what a tap sends, so it has to be created
 * before the first OnClick. A typical test fills parks, catalogue and warehouse, registers a
 * condition from a JSON record, taps it and compares the records. Services that only one test
 * needs are given to the locator before the condition that uses them registers.
 */
#include "features/breeding/IBreedingManager.h"
#include "features/breeding/ui/StartBreedingNotification.h"
#include "features/buildings/WindowBuildingModules.h"
#include "features/enclosures/AnimalDataProvider.h"
#include "features/enclosures/EnclosureNeedSeams.h"
#include "features/products/ProductManager.h"
#include "features/products/ProductService.h"
#include "features/products/ShopWindowAction.h"
#include "features/products/VOProduct.h"
#include "kernel/messages/Navigate.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/messages/WindowMessages.h"
#include "kernel/services/MessageBus.h"
#include "park/buildings/BuildingDataProvider.h"
#include "park/employees/EmployeeDataProvider.h"
#include "park/employees/EmployeeSeams.h"
#include "park/factories/IFactoryManager.h"
#include "park/instances/IInstanceManager.h"
#include "park/instances/IPathNetwork.h"
#include "park/instances/Instance.h"
#include "park/objects/ParkObjectDataProvider.h"
#include "park/offline/ParkVisitorSeams.h"
#include "park/popularity/IPopularityManager.h"
#include "park/popularity/PopularityMessages.h"
#include "park/records/AnimalNeedType.h"
#include "park/records/BreedingRecords.h"
#include "park/records/BuildingType.h"
#include "park/records/EmployeeRecords.h"
#include "park/records/ParkType.h"
#include "park/records/VOParkObject.h"
#include "park/records/VOParkObjectTemplate.h"
#include "platform/json/Reader.h"
#include "platform/loop/FrameLoop.h"
#include "server/account/StatisticsMessages.h"
#include "support/FakeServiceLocator.h"
#include "support/IdleParkManager.h"
#include "support/RecordedStatistics.h"
#include "support/RecordingRemote.h"
#include "tasks/actions/ActionFactory.h"
#include "tasks/conditions/ConditionReader.h"
#include "tasks/conditions/StarterPackageBoughtCondition.h"
#include "tasks/seams/IStarterPackOffer.h"
#include "ui/account/IHelpNotification.h"
#include "ui/settings/IPremiumAccountManager.h"
#include "ui/windows/WindowActions.h"
#include "world/entities/EntityManager.h"
#include "world/entities/GameEntity.h"
#include "world/entities/ITemplateNameProviderModule.h"
#include "world/entities/SpatialModule.h"
#include "world/factories/placement/PlacementMessages.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace mirelon::tasks {
namespace {

using json = nlohmann::json;

// A park instance is built with a path network of its own; this one does nothing, as no test here
// walks a path.
struct NoPaths : park::IPathNetwork {
    void Init() override {}
    void DeInit() override {}
    void Dispose() override {}
};

// Holds both parks for the whole test and lets showForeign choose the one on screen. Switching
// moves no entities, so a test can tell whether a condition looks at the own park or at the shown
// one.
class Parks : public park::IInstanceManager {
public:
    // Both parks share the one bus, so a message says nothing by itself about which of them it
    // concerns.
    explicit Parks(kernel::IMessageBus& bus) : own(Make(bus, true)), foreign(Make(bus, false)) {}
    park::Instance& Own() const override { return *own; }
    park::Instance* Friend() const override { return foreign.get(); }
    park::Instance& Current() const override { return showForeign ? *foreign : *own; }
    bool IsOwn() const override { return !showForeign; }
    bool Switching() const override { return false; }
    // Follows showForeign, so code that asks for the current entity manager sees the friend's
    // entities while that park is shown.
    world::IEntityManager* CurrentEntityManager() const override { return &Current().EntityManager(); }

    std::unique_ptr<park::Instance> own;
    std::unique_ptr<park::Instance> foreign;
    bool showForeign = false;

private:
    // Passes this object to the entity manager while its own constructor is still running. The
    // pointer may be kept at that moment, but Current() has no answer until both parks are built.
    std::unique_ptr<park::Instance> Make(kernel::IMessageBus& bus, bool isOwn) {
        return std::make_unique<park::Instance>(std::make_unique<world::EntityManager>(bus, this),
                                                std::make_unique<mirelon::testing::IdleParkManager>(),
                                                std::make_unique<NoPaths>(), isOwn,
                                                isOwn ? park::InstanceType::Own : park::InstanceType::Friend);
    }
};

// An enclosure need whose state the test sets directly. One flag answers both HasNeed and
// NeedActive, so a need that exists but is not active can't be expressed with it.
class Need : public world::GameEntityModule, public features::IEnclosureNeed {
public:
    Need(park::AnimalNeedType type, bool due) : type(type), due(due) {}
    park::AnimalNeedType NeedType() const override { return type; }
    bool HasNeed() const override { return due; }
    bool NeedActive() const override { return due; }
    void ResetNeed(world::GameEntity&) override { due = false; }
    // Does nothing, so that a due flag keeps the value the test gave it, however often the
    // simulation runs.
    void UpdateSimulation() override {}
    park::AnimalNeedType type;
    bool due;
};

// Templates by product id, as the factories would answer.
class Templates : public park::IFactoryManager {
public:
    std::shared_ptr<world::GameEntity> CreateNewEntityFromProduct(const server::IProduct*, bool,
                                                                  const park::DataParams&) override {
        return nullptr;
    }
    park::IGameEntityFactory* GetFactoryByProduct(const server::IProduct*) const override { return nullptr; }
    // Looks up by the catalogue id, for instance p_ball, and not by the template's own id ball. A
    // null product and an unknown id both end in null, as the null product is mapped to the end of
    // the map before anything is read from it.
    const park::VOParkObjectTemplate* GetTemplateByProduct(const server::IProduct* product) const override {
        const auto it = product != nullptr ? byProduct.find(product->Id().ToString()) : byProduct.end();
        return it == byProduct.end() ? nullptr : it->second.get();
    }
    std::shared_ptr<world::GameEntity> CreateEntity(park::VOParkObject&) override { return nullptr; }
    std::shared_ptr<world::GameEntity> CreateEntityAndAdd(park::VOParkObject&) override { return nullptr; }
    std::shared_ptr<world::GameObjectDefinition> GetGameObjectDefinition(const std::string&,
                                                                         const std::string&) const override {
        return nullptr;
    }
    std::vector<park::IGameEntityFactory*> TemplateFactories() const override { return {}; }
    std::vector<world::IGameObjectDefinitionRepository*> CharacterFactories() const override { return {}; }

    // Owns the templates, since GetTemplateByProduct hands out raw pointers. An entry must not be
    // dropped while a condition may still look at its template.
    std::map<std::string, std::shared_ptr<park::VOParkObjectTemplate>> byProduct;
};

// Writes down tips in place of showing them.
class Tips : public ui::IHelpNotification {
public:
    // Folds the flags into the text: a tip that is animated but not forced is stored as its id
    // followed by the word animated, so one string comparison checks all three arguments.
    void Initialize(const std::string& tipId, bool animate, bool force) override {
        shown.push_back(tipId + (animate ? " animated" : "") + (force ? " forced" : ""));
    }
    std::vector<std::string> shown;
};

// The handlers capture this object by its address, so it has to stay where it was built and must
// not be copied or moved.
struct Taps {
    explicit Taps(kernel::IMessageBus& bus)
        : windows(
              bus.Subscribe<kernel::Navigate>([this](const kernel::Navigate& m) { opened.push_back(m); })),
          closes(bus.Subscribe<kernel::CloseCurrentWindowMessage>(
              [this](const kernel::CloseCurrentWindowMessage&) { ++closed; })),
          popups(bus.Subscribe<kernel::ShowPopupMessage>(
              [this](const kernel::ShowPopupMessage& m) { shown.push_back(m); })),
          focus(bus.Subscribe<world::FocusTransformMessage>(
              [this](const world::FocusTransformMessage& m) { focused.push_back(m.Position); })) {}
    // Gives null when the message carried no action or one of another type, which is why tests
    // assert on it before reading the filter. An index past the recorded windows throws through
    // at() and fails the test.
    const features::ShopWindowAction* Action(std::size_t i) const {
        return dynamic_cast<const features::ShopWindowAction*>(opened.at(i).TypedWindowAction.get());
    }
    std::vector<kernel::Navigate> opened;
    std::vector<kernel::ShowPopupMessage> shown;
    std::vector<platform::Vector3> focused;
    int closed = 0;
    // Declared after the records: the lists exist before the first handler can be called, and the
    // subscriptions end before the lists are destroyed.
    kernel::MessageSubscriptionToken windows, closes, popups, focus;
};

class ConditionTaps : public ::testing::Test {
protected:
    // Offers just the services that many taps share. No localization is among them, so texts are
    // compared as bare keys in this fixture.
    ConditionTaps() {
        locator.Provide<kernel::IMessageBus>(&bus);
        locator.Provide<park::IInstanceManager>(&parks);
        locator.Provide<platform::IFrameLoop>(&loop);
        locator.Provide<server::IStatistics>(&stats);
        locator.Provide<server::IProductManager>(&products);
        locator.Provide<park::IFactoryManager>(&templates);
        locator.Provide<ui::IHelpNotification>(&tips);
    }

    // A catalogue product of the construction type, building the template.
    static json Product(const std::string& id, const std::string& constructionType,
                        const std::string& objectId, std::vector<std::string> shopCategories = {}) {
        // The _id names the product in the catalogue and the warehouse, while object_id names the
        // template it builds; tests keep the two apart as p_ball and ball. A minimum level of 0
        // keeps a level limit out of the picks.
        return {{"_id", id},
                {"Categories", {"construction"}},
                {"construction_info", {{"construction_type", constructionType}, {"object_id", objectId}}},
                {"shop_categories", shopCategories},
                {"shop_info", {{"min_level", 0}}}};
    }
    // Calls the handler for the server's answer directly, so no request has to be sent and
    // answered first. The records go through their text form because the response type is read
    // from JSON text.
    void Catalogue(const json& templates_) {
        products.GetProducts_OnComplete(
            platform::json::ReadText<features::GetProductsResponse>(json{{"templates", templates_}}.dump()));
    }
    // Hands the stacks over as the new state of the warehouse. A stack refers to its product by
    // product_id, so the catalogue is filled first in the tests.
    void Stock(const json& stacks) { products.RefreshWarehouseProducts(stacks); }

    // An entity of the kind standing on the cell, in the own park unless told.
    world::GameEntityPtr Placed(const world::GameEntityType& kind,
                                std::unique_ptr<park::VOParkObjectTemplate> templ, std::int32_t x,
                                std::int32_t y, bool own = true) {
        // All kinds share a decoration record, because the tests tell the entities apart by their
        // kind and their template.
        auto record = std::make_unique<park::VODecoration>();
        auto entity = world::GameEntity::Create();
        // The provider is given the template and the record by reference, so both have to stay at
        // their addresses after this method returns.
        entity->AddModule(std::make_shared<park::ParkObjectDataProvider>(
            *templ, *record, kind, park::ParkObjectDataProvider::Actions{}));
        // Place and data are attached before the entity joins a park, so whatever looks at it from
        // then on finds it complete.
        auto spatial = std::make_shared<world::SpatialModule>(entity.get());
        entity->SetSpatial(spatial);
        spatial->Init(static_cast<float>(x), static_cast<float>(y), world::CellSet(0, 0, 1, 1));
        (own ? parks.own : parks.foreign)->EntityManager().AddEntity(entity, false);
        // Moving the pointers into the fixture's lists changes their owner but not the address of
        // the objects, so the references taken above stay valid.
        held.push_back(std::move(templ));
        records.push_back(std::move(record));
        return entity;
    }
    // Places a pen and adds one need module for each pair of type and due flag. An empty list
    // gives a pen without any need module, which some taps skip and others accept.
    world::GameEntityPtr Enclosure(std::int32_t x, std::int32_t y,
                                   std::vector<std::pair<park::AnimalNeedType, bool>> needs) {
        auto templ = std::make_unique<park::VOEnclosureTemplate>();
        templ->Id = "pen";
        auto entity = Placed(world::GameEntityTypes::ENCLOSURES(), std::move(templ), x, y);
        for (const auto& [type, due] : needs) {
            entity->AddModule(std::make_shared<Need>(type, due));
        }
        return entity;
    }

    // Reads and registers in one step, so the target and the other keys must already be in the
    // record, and services and counters must be set up before the call. An unknown type is
    // reported and returned as null.
    std::unique_ptr<VOCondition> Register(const json& record) {
        auto condition = ReadCondition(record);
        EXPECT_NE(condition, nullptr) << record.dump();
        if (condition != nullptr) {
            condition->Register();
        }
        return condition;
    }
    // Casting to a reference throws for a condition that is no task row, so a test fails at this
    // point and not later on a null pointer.
    static ui::ITaskCondition& Shown(VOCondition& condition) {
        return dynamic_cast<ui::ITaskCondition&>(condition);
    }

    mirelon::testing::FakeServiceLocator locator;
    // The bus has to stay above the parks and the product manager, because they are built from it
    // and members are initialised in the order of their declaration.
    kernel::MessageBus bus;
    Parks parks{bus};
    platform::FrameLoop loop;
    mirelon::testing::RecordedStatistics stats;
    mirelon::testing::RecordingRemote remote;
    // The same holds here: remote, service and manager are built from one another in this order.
    features::ProductService service{remote};
    features::ProductManager products{service, bus};
    Templates templates;
    Tips tips;
    kernel::MessageSender sender{this};
    // Owns the templates handed to Placed; the list next to it does the same for their records.
    std::vector<std::unique_ptr<park::VOParkObjectTemplate>> held;
    std::vector<std::unique_ptr<park::VODecoration>> records;
};

// Takes the enclosure conditions through one table of key, icon and text, and checks for each row
// that it reads its counter on registration and follows a change.
TEST_F(ConditionTaps, EnclosureMembersCountTheirStatisticsKeysAndShowTheirIcons) {
    struct Case {
        json record;
        const char* key;
        const char* icon;
        const char* text;
    };
    // The concern defaults to food. For built objects the object type decides the icon when it is
    // given, so Sand with Toy shows achievements_toy; with an enclosure type alone the icon
    // follows the enclosure. The same enclosure type has different pictures for decorations and
    // objects: Ice gives enclosure_deco_tropical in one and enclosure_deco_fire in the other. An
    // object condition with only one of the two types uses the same text key, whichever type it
    // is.
    const std::vector<Case> cases = {
        {{{"type", "EnclosureConcernCondition"}, {"concern_type", "care"}},
         "animal_need_care_complete",
         "icon_need_care",
         "task_enclosure_concern_care_text"},
        {{{"type", "EnclosureConcernCondition"}},
         "animal_need_food_complete",
         "icon_need_food",
         "task_enclosure_concern_food_text"},
        {{{"type", "EnclosureConcernCondition"}, {"concern_type", "pet"}},
         "animal_need_pet_complete",
         "pet",
         "task_enclosure_concern_pet_text"},
        {{{"type", "EnclosureDecoBuiltCondition"}, {"enclosure_type", "Ice"}},
         "enclosure_deco_ice_built",
         "enclosure_deco_tropical",
         "task_build_enclosure_decoration_for_type"},
        {{{"type", "EnclosureDecoBuiltCondition"}, {"enclosure_type", "Sand"}, {"calc_start_count", true}},
         "enclosure_deco_sand_built",
         "enclosure_deco_desert",
         "task_build_enclosure_decoration_for_type_startcount"},
        {{{"type", "EnclosureDecoBuiltCondition"}},
         "enclosure_deco_built",
         "achievements_enclosure_deco",
         "task_build_enclosure_decoration_text"},
        {{{"type", "EnclosureExtendedCondition"}},
         "enclosure_extensions_used",
         "extend_park",
         "task_extend_enclosures"},
        {{{"type", "EnclosureObjectBuiltCondition"},
          {"enclosure_type", "Sand"},
          {"enclosure_object_type", "Toy"}},
         "enclosure_object_sand_toy_built",
         "achievements_toy",
         "task_build_enclosure_object_of_enclosure_and_object_type_text"},
        {{{"type", "EnclosureObjectBuiltCondition"}, {"enclosure_object_type", "Lair"}},
         "enclosure_object_lair_built",
         "achievements_nesting",
         "task_build_enclosure_object_of_object_type_text"},
        {{{"type", "EnclosureObjectBuiltCondition"}, {"enclosure_type", "Ice"}},
         "enclosure_object_ice_built",
         "enclosure_deco_fire",
         "task_build_enclosure_object_of_object_type_text"},
        {{{"type", "EnclosureObjectBuiltCondition"}, {"enclosure_type", "Forest_Steppe"}},
         "enclosure_object_forest_steppe_built",
         "enclosure_deco_forest",
         "task_build_enclosure_object_of_object_type_text"},
        {{{"type", "EnclosureObjectBuiltCondition"}},
         "enclosure_object_built",
         "enclosure_v2",
         "task_build_enclosure_object_text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record.dump());
        // The statistics belong to the fixture and live through all rows, so the key of the row
        // before has to go.
        stats.stats.clear();
        // Written straight into the store without a message, so the 3 below can only have been
        // read during registration.
        stats.stats[c.key] = 3;
        json record = c.record;
        record["target"] = 5;
        auto condition = Register(record);
        ASSERT_NE(condition, nullptr);
        // With a start count the count runs from the registration.
        EXPECT_EQ(condition->RawProgress(), 3);
        // The store is changed before the message goes out, so store and message agree on 4 when
        // the condition recounts.
        stats.stats[c.key] = 4;
        bus.Publish(server::StatisticChangedMessage(sender, c.key, 4, 3));
        EXPECT_EQ(condition->RawProgress(), 4);
        EXPECT_EQ(Shown(*condition).GetIcon(), c.icon);
        // The bare key is expected, as no localization service is offered in this fixture.
        EXPECT_EQ(condition->GetTaskText(), c.text);
    }
}

// Checks the parameters a condition reports about itself: the names are lowered, a type that was
// not given is null, and the need of a concern goes out under another name than the one it was
// read from.
TEST_F(ConditionTaps, EnclosureMembersSendTheirTypesBack) {
    auto both = Register({{"type", "EnclosureObjectBuiltCondition"},
                          {"target", 1},
                          {"enclosure_type", "Sand"},
                          {"enclosure_object_type", "Toy"}});
    EXPECT_EQ(both->GetParams(), (json{{"enclosure_type", "sand"}, {"enclosure_object_type", "toy"}}));
    auto none = Register({{"type", "EnclosureDecoBuiltCondition"}, {"target", 1}});
    EXPECT_EQ(none->GetParams(), (json{{"enclosure_type", nullptr}}));
    auto concern = Register({{"type", "EnclosureConcernCondition"}, {"target", 1}, {"concern_type", "play"}});
    // Read as concern_type but sent as sub_type.
    EXPECT_EQ(concern->GetParams(), (json{{"sub_type", "play"}}));
}

// Places toys and a trough and checks that copies of one template count once, that the type filter
// holds and that a friend's objects are left out.
TEST_F(ConditionTaps, ObjectVarietyCountsDistinctTemplatesOfTheObjectTypeInTheOwnPark) {
    // All objects stand on the same cell, because the count depends on their templates and not on
    // their place.
    const auto object = [this](const std::string& id, park::EnclosureObjectTypes type, bool own = true) {
        auto templ = std::make_unique<park::VOEnclosureObjectTemplate>();
        templ->Id = id;
        templ->Type = type;
        return Placed(world::GameEntityTypes::ENCLOSURE_OBJECTS(), std::move(templ), 1, 1, own);
    };
    object("ball", park::EnclosureObjectTypes::Toy);
    object("ball", park::EnclosureObjectTypes::Toy);
    object("swing", park::EnclosureObjectTypes::Toy);
    object("trough", park::EnclosureObjectTypes::Feeding);
    // This toy stands in the friend's park. If it counted, the toys would come to 3 and the
    // condition would be met.
    object("rope", park::EnclosureObjectTypes::Toy, false);
    auto toys = Register(
        {{"type", "EnclosureObjectVarietyInParkCondition"}, {"target", 3}, {"enclosure_object_type", "Toy"}});
    // Two balls and a swing are 2 different toys.
    EXPECT_EQ(toys->Progress(), 2);
    auto any = Register({{"type", "EnclosureObjectVarietyInParkCondition"}, {"target", 3}});
    // Without an object type the trough counts too: ball, swing and trough.
    EXPECT_EQ(any->Progress(), 3);
    EXPECT_EQ(Shown(*toys).GetIcon(), "achievements_toy");
    EXPECT_EQ(Shown(*any).GetIcon(), "enclosure_v2");
}

// Covers the ways a concern tap picks an enclosure: one whose need is due goes first, and with
// none due, or for petting, the nearest with some need module is taken.
TEST_F(ConditionTaps, ConcernTapPrefersEnclosuresInNeedAndPetTakesTheNearestWithAnyNeed) {
    using T = park::AnimalNeedType;
    Enclosure(2, 2, {{T::Food, false}});
    // Food is due here and care is not, so this pen is the answer to the food tap only.
    Enclosure(10, 10, {{T::Food, true}, {T::Care, false}});
    Enclosure(1, 1, {}); // no need module: never a candidate
    Taps taps(bus);

    auto food = Register({{"type", "EnclosureConcernCondition"}, {"target", 1}, {"concern_type", "food"}});
    // The pen at 2 is nearer, but its food need is not due, so the camera goes to the one at 10.
    Shown(*food).OnClick();
    auto care = Register({{"type", "EnclosureConcernCondition"}, {"target", 1}, {"concern_type", "care"}});
    Shown(*care).OnClick(); // nobody needs care: the nearest with a need module
    auto pet = Register({{"type", "EnclosureConcernCondition"}, {"target", 1}, {"concern_type", "pet"}});
    // Petting has no need module of its own in these pens. The pen at 2 is chosen although its
    // food need is not due, so for petting it is enough that a module is there.
    Shown(*pet).OnClick();
    ASSERT_EQ(taps.focused.size(), 3u);
    EXPECT_EQ(taps.focused[0].x, 10.0f);
    EXPECT_EQ(taps.focused[1].x, 2.0f);
    EXPECT_EQ(taps.focused[2].x, 2.0f);
    // These taps only move the camera; the window the task row sits in is neither closed nor
    // replaced by the tap.
    EXPECT_EQ(taps.closed, 0);
    EXPECT_TRUE(taps.opened.empty());
}

// Moving the camera and showing the tip are independent here: with no pen to look at the popup
// still comes, and with one both happen.
TEST_F(ConditionTaps, ExtendedTapShowsTheTipEvenWithoutEnclosures) {
    Taps taps(bus);
    auto extended = Register({{"type", "EnclosureExtendedCondition"}, {"target", 1}});
    Shown(*extended).OnClick();
    EXPECT_TRUE(taps.focused.empty());
    ASSERT_EQ(taps.shown.size(), 1u);
    EXPECT_EQ(taps.shown[0].Type(), "HelpNotification");
    // Duplicates have to be allowed, or a second tap could be swallowed while the first tip is
    // still open.
    EXPECT_TRUE(taps.shown[0].DoublicatsOfTypeAllowed());
    EXPECT_EQ(Shown(*extended).GetTooltip(), extended->GetTaskText());

    // A pen without need modules is enough for this tap, unlike for the concern taps.
    Enclosure(4, 4, {});
    Shown(*extended).OnClick();
    ASSERT_EQ(taps.focused.size(), 1u);
    EXPECT_EQ(taps.focused[0].x, 4.0f);
    // The recorder gathers both taps, so 2 means one popup for each.
    EXPECT_EQ(taps.shown.size(), 2u);
}

// Follows one rule through three tasks: a stored stack that fits all the wishes of the task opens
// the warehouse, anything else leads to the shop.
TEST_F(ConditionTaps, ObjectBuiltTapOpensTheWarehouseOnAFittingStackElseTheShopShelf) {
    auto toy = std::make_shared<park::VOEnclosureObjectTemplate>();
    toy->Id = "ball";
    toy->Type = park::EnclosureObjectTypes::Toy;
    // The ball is a toy for grass pens and the trough a feeding object for sand pens, so neither
    // of them is a toy for sand.
    toy->AllowedEnclosureType = "Grass";
    auto trough = std::make_shared<park::VOEnclosureObjectTemplate>();
    trough->Id = "trough";
    trough->Type = park::EnclosureObjectTypes::Feeding;
    trough->AllowedEnclosureType = "Sand";
    // The map is keyed by product id, which is how a product from the warehouse or the catalogue
    // finds the template whose type is compared.
    templates.byProduct = {{"p_ball", toy}, {"p_trough", trough}};
    Catalogue(json::array(
        {Product("p_ball", "Enclosure_Object", "ball"), Product("p_trough", "Enclosure_Object", "trough")}));
    Taps taps(bus);

    // A toy for grass is stored, but the task asks for sand toys: the sand shelf opens.
    Stock(json::array({{{"_id", "s1"}, {"product_id", "p_ball"}, {"count", 1}}}));
    auto sandToys = Register({{"type", "EnclosureObjectBuiltCondition"},
                              {"target", 1},
                              {"enclosure_type", "Sand"},
                              {"enclosure_object_type", "Toy"}});
    // The stored ball matches the object type but not the enclosure type, and both must match for
    // the warehouse to open.
    Shown(*sandToys).OnClick();
    ASSERT_EQ(taps.opened.size(), 1u);
    EXPECT_EQ(taps.opened[0].WindowType, "ShopWindow");
    ASSERT_NE(taps.Action(0), nullptr);
    EXPECT_FALSE(taps.Action(0)->UseCategories);
    // The wished enclosure type becomes the shelf of the shop, while the construction type keeps
    // the list to enclosure objects.
    EXPECT_EQ(taps.Action(0)->Filter.ProductShopSubCategories(), features::ShopSubCategories::sand);
    EXPECT_EQ(taps.Action(0)->Filter.ConstructionType(), park::ConstructionType::Enclosure_Object);

    // Only an object type and nothing of it stored: the shop lists exactly the products of it.
    auto troughs = Register(
        {{"type", "EnclosureObjectBuiltCondition"}, {"target", 1}, {"enclosure_object_type", "Feeding"}});
    // The trough is in the catalogue but not in the warehouse. With no enclosure type there is no
    // shelf to open, so the filter names the matching products themselves.
    Shown(*troughs).OnClick();
    ASSERT_EQ(taps.opened.size(), 2u);
    EXPECT_EQ(taps.opened[1].WindowType, "ShopWindow");
    EXPECT_EQ(taps.Action(1)->Filter.IncludeIds(), std::optional(std::vector<std::string>{"p_trough"}));

    // A stored toy serves the toy task: the warehouse opens on it alone.
    auto anyToy = Register(
        {{"type", "EnclosureObjectBuiltCondition"}, {"target", 1}, {"enclosure_object_type", "Toy"}});
    // The same stored ball that failed the sand task fits here, because this task names no
    // enclosure type.
    Shown(*anyToy).OnClick();
    ASSERT_EQ(taps.opened.size(), 3u);
    EXPECT_EQ(taps.opened[2].WindowType, "WarehouseWindow");
    EXPECT_FALSE(taps.opened[2].ShowAdvisor);
    EXPECT_FALSE(taps.opened[2].DeleteHistory);
    // The filter names the stored product, so the player sees only the stacks that serve the task.
    EXPECT_EQ(taps.Action(2)->Filter.IncludeIds(), std::optional(std::vector<std::string>{"p_ball"}));
    EXPECT_EQ(taps.closed, 0);
}

// For variety the shop filter works the other way round from the built tap: it names what must not
// be listed and leaves the rest of the catalogue in.
TEST_F(ConditionTaps, VarietyTapExcludesTheOtherObjectTypesFromTheShop) {
    auto toy = std::make_shared<park::VOEnclosureObjectTemplate>();
    toy->Id = "ball";
    toy->Type = park::EnclosureObjectTypes::Toy;
    auto trough = std::make_shared<park::VOEnclosureObjectTemplate>();
    trough->Id = "trough";
    trough->Type = park::EnclosureObjectTypes::Feeding;
    templates.byProduct = {{"p_ball", toy}, {"p_trough", trough}};
    Catalogue(json::array(
        {Product("p_ball", "Enclosure_Object", "ball"), Product("p_trough", "Enclosure_Object", "trough")}));
    Taps taps(bus);
    auto toys = Register(
        {{"type", "EnclosureObjectVarietyInParkCondition"}, {"target", 1}, {"enclosure_object_type", "Toy"}});
    Shown(*toys).OnClick();
    ASSERT_EQ(taps.opened.size(), 1u);
    EXPECT_EQ(taps.opened[0].WindowType, "ShopWindow");
    // With toys wanted, the trough is the only product of another type, so it alone is shut out.
    EXPECT_EQ(taps.Action(0)->Filter.ExcludeIds(), std::optional(std::vector<std::string>{"p_trough"}));

    // Once a ball is stored, the same condition leads to the warehouse. The choice is made at the
    // tap and not at registration.
    Stock(json::array({{{"_id", "s1"}, {"product_id", "p_ball"}, {"count", 2}}}));
    Shown(*toys).OnClick();
    ASSERT_EQ(taps.opened.size(), 2u);
    EXPECT_EQ(taps.opened[1].WindowType, "WarehouseWindow");
    EXPECT_FALSE(taps.opened[1].Tracking);
}

// Runs decoration, entity and enclosure tasks through one table. They share the same course: close
// the current window once, then open the warehouse if something fitting is stored and the shop if
// not.
TEST_F(ConditionTaps, BuiltObjectTapsCloseTheWindowAndPreferTheWarehouse) {
    auto bench = std::make_shared<park::VODecorationTemplate>();
    bench->Id = "bench";
    bench->subtype = park::DecorationSubType::Special;
    auto rose = std::make_shared<park::VODecorationTemplate>();
    rose->Id = "rose";
    rose->subtype = park::DecorationSubType::Flower;
    auto grass = std::make_shared<park::VOEnclosureTemplate>();
    grass->Id = "pen_grass";
    grass->Type = "Grass";
    templates.byProduct = {{"p_bench", bench}, {"p_rose", rose}, {"p_pen", grass}};
    Catalogue(json::array({Product("p_bench", "Decoration", "bench", {"decoration", "special"}),
                           Product("p_rose", "Decoration", "rose", {"decoration", "flower"}),
                           Product("p_pen", "Enclosure", "pen_grass", {"enclosure", "grass"})}));
    // The bench and the grass pen are stored, the rose is not. This alone decides between
    // warehouse and shop in the table below.
    Stock(json::array({{{"_id", "s1"}, {"product_id", "p_bench"}, {"count", 1}},
                       {{"_id", "s2"}, {"product_id", "p_pen"}, {"count", 1}}}));
    Taps taps(bus);

    struct Case {
        json record;
        const char* window;
        // Empty when the filter names no products at all, which is not the same as an empty list
        // of them.
        std::optional<std::vector<std::string>> include;
        bool useCategories;
    };
    // Special finds the stored bench, Flower would need the rose and goes to the shop. An entity
    // task names its product in both windows, since it asks for one template. The last row shows
    // that a stored pen is no help when its type differs: the pen is for grass and the task wants
    // sand. useCategories is true for the entity task even in the warehouse, where the other tasks
    // set it to false.
    const std::vector<Case> cases = {
        {{{"type", "DecorationBuiltCondition"}, {"sub_type", "Special"}},
         "WarehouseWindow",
         std::vector<std::string>{"p_bench"},
         false},
        {{{"type", "DecorationBuiltCondition"}, {"sub_type", "Flower"}}, "ShopWindow", std::nullopt, true},
        {{{"type", "DecorationVarietyInParkCondition"}, {"sub_type", "Special"}},
         "WarehouseWindow",
         std::vector<std::string>{"p_bench"},
         false},
        {{{"type", "EntityBuiltCondition"}, {"template_id", "rose"}},
         "ShopWindow",
         std::vector<std::string>{"p_rose"},
         true},
        {{{"type", "EntityBuiltCondition"}, {"template_id", "bench"}},
         "WarehouseWindow",
         std::vector<std::string>{"p_bench"},
         true},
        {{{"type", "EnclosureBuiltCondition"}, {"sub_type", "Grass"}},
         "WarehouseWindow",
         std::vector<std::string>{"p_pen"},
         false},
        {{{"type", "EnclosureBuiltCondition"}, {"sub_type", "Sand"}}, "ShopWindow", std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record.dump());
        // The recorder serves all rows, so it is emptied before each one; otherwise index 0 would
        // still be the window of the first row.
        taps.opened.clear();
        taps.closed = 0;
        json record = c.record;
        record["target"] = 1;
        auto condition = Register(record);
        Shown(*condition).OnClick();
        // Closed exactly once, in contrast to the enclosure object taps above, which leave the
        // current window alone.
        EXPECT_EQ(taps.closed, 1);
        ASSERT_EQ(taps.opened.size(), 1u);
        EXPECT_EQ(taps.opened[0].WindowType, c.window);
        EXPECT_EQ(taps.opened[0].Mode, kernel::WindowMode::NonModal);
        ASSERT_NE(taps.Action(0), nullptr);
        EXPECT_EQ(taps.Action(0)->Filter.IncludeIds(), c.include);
        EXPECT_EQ(taps.Action(0)->UseCategories, c.useCategories);
    }
}

// Both tasks are registered without a sub type. The built task then shows decorations of all sub
// categories, while the variety task keeps the rule and starts at the flowers.
TEST_F(ConditionTaps, DecorationTapsMarkTheSubCategoryRules) {
    Taps taps(bus);
    auto anyDecoration = Register({{"type", "DecorationBuiltCondition"}, {"target", 1}});
    Shown(*anyDecoration).OnClick();
    auto anyVariety = Register({{"type", "DecorationVarietyInParkCondition"}, {"target", 1}});
    Shown(*anyVariety).OnClick();
    ASSERT_EQ(taps.opened.size(), 2u);
    EXPECT_TRUE(taps.Action(0)->Filter.IgnoreSubCategory());
    EXPECT_FALSE(taps.Action(1)->Filter.IgnoreSubCategory());
    EXPECT_EQ(taps.Action(1)->Filter.ProductShopSubCategories(), features::ShopSubCategories::flower);
}

// Walks through four animal tasks: a species the shop doesn't sell, any frozen animal, a species
// that is sold, and an enclosure type for which an animal is stored.
TEST_F(ConditionTaps, AnimalTapsOpenTheWarehouseForFrozenAnimalsAndHighlightTheSpeciesInTheShop) {
    auto trex = std::make_shared<park::VOAnimalTemplate>();
    trex->Id = "trex";
    trex->AllowedEnclosureType = "Sand";
    json trexProduct = Product("p_trex", "Animal", "trex", {"animal", "sand"});
    // Set for this product only, which makes the difference between the two species: the raptor
    // has the same shop categories but is not sold in the shop.
    trexProduct["include_category"] = "include_shop";
    auto raptor = std::make_shared<park::VOAnimalTemplate>();
    raptor->Id = "raptor";
    templates.byProduct = {{"p_trex", trex}, {"p_raptor", raptor}};
    Catalogue(json::array({trexProduct, Product("p_raptor", "Animal", "raptor", {"animal", "sand"})}));
    Taps taps(bus);

    // Not sold in the shop: only its source popup may answer, never the shop.
    auto unsold =
        Register({{"type", "AnimalBuiltCondition"}, {"target", 1}, {"animal_template_id", "raptor"}});
    Shown(*unsold).OnClick();
    EXPECT_TRUE(taps.opened.empty());

    auto frozen = Register({{"type", "AnimalBuiltCondition"}, {"target", 1}, {"is_frozen", true}});
    Shown(*frozen).OnClick();
    ASSERT_EQ(taps.opened.size(), 1u);
    EXPECT_EQ(taps.opened[0].WindowType, "WarehouseWindow");
    // No action goes along, so the warehouse opens without a filter for the frozen animals.
    EXPECT_EQ(taps.opened[0].TypedWindowAction, nullptr);

    auto species =
        Register({{"type", "AnimalBuiltCondition"}, {"target", 1}, {"animal_template_id", "trex"}});
    Shown(*species).OnClick();
    ASSERT_EQ(taps.opened.size(), 2u);
    EXPECT_EQ(taps.opened[1].WindowType, "ShopWindow");
    EXPECT_TRUE(taps.opened[1].ShowAdvisor);
    EXPECT_TRUE(taps.opened[1].DeleteHistory);
    // The highlight holds the template id trex and not the product id p_trex, unlike the id lists
    // of the filters above.
    EXPECT_EQ(taps.Action(1)->ProductTemplateIdsforHighlight, std::vector<std::string>{"trex"});

    // Stored only now, after the species tap has been checked; a stored trex during that tap could
    // have led to the warehouse instead of the shop.
    Stock(json::array({{{"_id", "s1"}, {"product_id", "p_trex"}, {"count", 1}}}));
    auto sand = Register({{"type", "AnimalBuiltCondition"}, {"target", 1}, {"enclosure_type", "Sand"}});
    // The trex fits through the enclosure type of its template, so the stored animal is offered
    // before the shop.
    Shown(*sand).OnClick();
    ASSERT_EQ(taps.opened.size(), 3u);
    EXPECT_EQ(taps.opened[2].WindowType, "WarehouseWindow");
}

// The test sets one number, and both the getter and the calculation return it, so it doesn't
// matter which of the two a condition asks.
class Visitors : public park::IParkVisitors {
public:
    std::int32_t CurrentMaxVisitorCount() const override { return max; }
    void CurrentMaxVisitorCount(std::int32_t value) override { max = value; }
    std::int32_t CalcMaxVisitors(bool) override { return max; }
    std::int32_t OnFriendVisitorCount() const override { return 0; }
    std::int32_t max = 0;
};

// The count comes from the visitor service and not from the message, which carries no number.
// Changes that arrive while a friend's park is shown must not touch it.
TEST_F(ConditionTaps, VisitorCountFollowsTheOwnParksCapacityAndItsTapShowsTheTip) {
    Visitors visitors;
    locator.Provide<park::IParkVisitors>(&visitors);
    visitors.max = 40;
    auto count = Register({{"type", "VisitorCountCondition"}, {"target", 100}});
    // Already 40 without any message, so the capacity is read during registration.
    EXPECT_EQ(count->Progress(), 40);
    visitors.max = 60;
    parks.showForeign = true;
    // The service already says 60, but the message is passed over while the friend's park is on
    // screen.
    bus.Publish(park::VisitorCountChangedMessage(sender));
    EXPECT_EQ(count->Progress(), 40) << "a friend's park is shown";
    parks.showForeign = false;
    // The same message is now accepted and brings the count up to date, so the change that was
    // passed over is not lost.
    bus.Publish(park::VisitorCountChangedMessage(sender));
    EXPECT_EQ(count->Progress(), 60);
    EXPECT_EQ(Shown(*count).GetIcon(), "visitor");
    Shown(*count).OnClick();
    EXPECT_EQ(tips.shown, std::vector<std::string>{"tip_visitors animated"});
}

// One object plays manager, level manager and account, so a test changes hasAccount or level in a
// single place and all three agree.
class Premium : public ui::IPremiumAccountManager,
                public ui::IPremiumAccountLevelManager,
                public ui::IPremiumAccount {
public:
    // Null stands for a player without an account, whatever the level field still says.
    const IPremiumAccount* GetPremiumAccount() const override { return hasAccount ? this : nullptr; }
    bool IsFeatureUnlocked() const override { return hasAccount; }
    bool IsAccountEnabled() const override { return hasAccount; }
    void SetQuestTimeStamp() override {}
    IPremiumAccountLevelManager& GetLevelManager() override { return *this; }
    void GrantXp(std::int32_t) override {}
    void ShowOverviewWindow() override { ++overviews; }
    const std::optional<kernel::EpochTime>& NextQuestTime() const override { return none; }
    const std::optional<kernel::EpochTime>& ExpireTime() const override { return none; }
    std::uint32_t CurrentLevel() const override { return level; }
    bool DailyBonusCollectable() const override { return false; }

    bool hasAccount = true;
    std::uint32_t level = 2;
    int overviews = 0;
    // A member because the two time getters return references; a local value would be gone as soon
    // as they return.
    std::optional<kernel::EpochTime> none;
};

// Covers both sources of the level: the account when the condition registers, and the message
// afterwards.
TEST_F(ConditionTaps, PremiumLevelStartsAtTheAccountsLevelAndFollowsItsLevelUps) {
    Premium premium;
    locator.Provide<ui::IPremiumAccountManager>(&premium);
    auto level = Register({{"type", "PmaLevelReachedCondition"}, {"target", 4}});
    EXPECT_EQ(level->Progress(), 2);
    // The account object still says level 2, so the condition can meet its target of 4 only by
    // taking the level from the message.
    bus.Publish(ui::PremiumAccountLevelUpMessage(sender, 4));
    EXPECT_TRUE(level->Fulfilled());
    Shown(*level).OnClick();
    EXPECT_EQ(premium.overviews, 1);

    premium.hasAccount = false;
    auto noAccount = Register({{"type", "PmaLevelReachedCondition"}, {"target", 1}});
    // The level field is still 2, yet without an account the count has to be 0, so the target of 1
    // is not met.
    EXPECT_EQ(noAccount->Progress(), 0);
}

// Files a character under the employees' kind, as its character factory does.
class EmployeeKind : public world::GameEntityModule, public world::ITemplateNameProviderModule {
public:
    // The name is the type string of the employees' kind, so an employee is found by its kind
    // whatever its own template is called.
    std::string TemplateName() const override { return world::GameEntityTypes::EMPLOYEES().TypeString(); }
    world::GameEntityType GameEntityType() const override { return world::GameEntityTypes::EMPLOYEES(); }
};

// The teams are handed out by reference, so the empty list has to live in the object.
struct NoTeams : park::IEmployeeTeams {
    const std::vector<park::VOEmployeeTeam*>& EmployeeTeams() const override { return teams; }
    std::vector<park::VOEmployeeTeam*> teams;
};

// The tap should lead to an employee worth visiting. One small entry in the work log is enough to
// pass an employee over, even if another entry is large.
TEST_F(ConditionTaps, XpTapSkipsEmployeesWhoseLogShowsLittleCollected) {
    NoTeams teams;
    park::VOEmployeeTemplate keeper;
    keeper.Id = "zookeeper";
    // The providers keep referring to these records. The vector may grow and move its pointers,
    // but the records themselves stay at their addresses.
    std::vector<std::unique_ptr<park::VOEmployee>> staff;
    // Fills the log before the data provider is built around the record, and adds the entity to
    // the own park last, when its kind and place are known.
    const auto employee = [&](std::int32_t x, std::vector<park::VOEmployeeWork> log) {
        staff.push_back(std::make_unique<park::VOEmployee>());
        staff.back()->WorkLog = std::move(log);
        auto entity = world::GameEntity::Create();
        entity->AddModule(std::make_shared<park::EmployeeDataProvider>(
            keeper, *staff.back(), teams, world::GameEntityTypes::EMPLOYEES(), true,
            park::EmployeeDataProvider::Services{}));
        entity->AddModule(std::make_shared<EmployeeKind>());
        auto spatial = std::make_shared<world::SpatialModule>(entity.get());
        entity->SetSpatial(spatial);
        spatial->Init(static_cast<float>(x), 0.0f, world::CellSet(0, 0, 1, 1));
        parks.own->EntityManager().AddEntity(entity, false);
    };
    park::VOEmployeeWork little;
    little.XPCollected = 5;
    park::VOEmployeeWork plenty;
    plenty.XPCollected = 30;
    // This employee stands first and has 30 in one entry, but the entry of 5 rules it out.
    employee(3, {little, plenty});
    employee(8, {plenty});
    Taps taps(bus);
    auto xp = Register({{"type", "XpCollectedCondition"}, {"target", 1000}});
    Shown(*xp).OnClick();
    ASSERT_EQ(taps.focused.size(), 1u);
    // Only the employee at 8 has no small entry, so the camera goes there and not to the first one
    // at 3.
    EXPECT_EQ(taps.focused[0].x, 8.0f);
}

// Three taps, two windows: the recorder's indexes skip the shop feature, because that tap opens
// nothing.
TEST_F(ConditionTaps, PlayerTapsOpenTheSettingsProfileAndTheWarehouseForTheTools) {
    Taps taps(bus);
    auto bulldozer =
        Register({{"type", "FeatureUnlockedCondition"}, {"target", 1}, {"feature", "bulldozer"}});
    Shown(*bulldozer).OnClick();
    auto shop = Register({{"type", "FeatureUnlockedCondition"}, {"target", 1}, {"feature", "shop"}});
    Shown(*shop).OnClick(); // no window for other features
    auto profile = Register({{"type", "ProfilePictureChangedCondition"}, {"target", 1}});
    Shown(*profile).OnClick();
    ASSERT_EQ(taps.opened.size(), 2u);
    EXPECT_EQ(taps.opened[0].WindowType, "WarehouseWindow");
    EXPECT_EQ(taps.opened[0].Mode, kernel::WindowMode::NonModal);
    EXPECT_TRUE(taps.opened[0].DeleteHistory);
    EXPECT_EQ(taps.opened[1].WindowType, "SettingsMenuWindow");
    // The settings block everything behind them, while the warehouse above opens beside the game.
    EXPECT_EQ(taps.opened[1].Mode, kernel::WindowMode::FullyModal);
    // The window name alone isn't enough here; the action has to be of the type made for the
    // settings window.
    EXPECT_NE(dynamic_cast<const ui::SettingsMenuWindowAction*>(taps.opened[1].TypedWindowAction.get()),
              nullptr);
}

// Buildings of the own park with their tills and upgrades, for the money and upgrade taps.
struct Building {
    // Template and record sit together so that one allocation keeps both at a fixed address for
    // the provider, and a test can change the money in the record later.
    park::VOBuildingTemplate templ;
    park::VOBuilding record;
};

// The first half empties tills step by step and watches where the camera goes; the second half
// taps upgrade tasks in a park where nothing can be upgraded.
TEST_F(ConditionTaps,
       MoneyTapFocusesAStoreWithAFifthOfItsCapElseTheTicketOfficeAndUpgradeTapsFallBackToTheShop) {
    std::vector<std::unique_ptr<Building>> buildings;
    // Money and cap are written to the store's part or to the ticket office's part of the record,
    // depending on the type. The cap is a whole number, so a fifth of it is cut down: 12 / 5 gives
    // 2.
    const auto build = [&](const park::BuildingType& type, std::int32_t x, double money, std::int64_t cap) {
        auto b = std::make_unique<Building>();
        b->templ.Id = type.TypeString() + std::to_string(x);
        b->templ.BuildingType = type;
        if (type == park::BuildingType::STORE()) {
            b->record.StoreInfo = park::StoreInfo{money, cap};
        } else {
            b->record.TicketOfficeInfo = park::TicketOfficeInfo{money, cap};
        }
        auto entity = world::GameEntity::Create();
        entity->AddModule(std::make_shared<park::BuildingDataProvider>(
            b->templ, b->record, nullptr, park::BuildingDataProvider::Services{}));
        auto spatial = std::make_shared<world::SpatialModule>(entity.get());
        entity->SetSpatial(spatial);
        spatial->Init(static_cast<float>(x), 0.0f, world::CellSet(0, 0, 1, 1));
        parks.own->EntityManager().AddEntity(entity, false);
        buildings.push_back(std::move(b));
    };
    build(park::BuildingType::STORE(), 10, 1.0, 12);        // 12 / 5 = 2: not yet
    build(park::BuildingType::TICKETOFFICE(), 20, 4.0, 20); // 20 / 5 = 4: worth it
    build(park::BuildingType::STORE(), 30, 2.0, 12);        // worth it
    Taps taps(bus);
    auto money = Register({{"type", "MoneyCollectedFromStoreCondition"}, {"target", 1}});
    // The store at 10 holds 1 of the 2 it needs, the store at 30 holds exactly 2 and is taken. The
    // ticket office at 20 would do as well, but stores are looked at first although it was built
    // earlier.
    Shown(*money).OnClick();
    ASSERT_EQ(taps.focused.size(), 1u);
    EXPECT_FLOAT_EQ(taps.focused[0].x, 30.0f) << "a store comes before the ticket office";
    // Index 2 is the store at 30, as the list keeps the order of the calls. With its till empty no
    // store reaches its fifth, and the ticket office with 4 of 4 is next.
    buildings[2]->record.StoreInfo->Money = 0.0;
    parks.showForeign = true; // the own park's tills, whatever is shown
    Shown(*money).OnClick();
    ASSERT_EQ(taps.focused.size(), 2u);
    EXPECT_FLOAT_EQ(taps.focused[1].x, 20.0f);
    // One below the fifth of 4, so the last building worth a visit is gone and the tap leaves the
    // camera alone.
    buildings[1]->record.TicketOfficeInfo->Money = 3.0;
    Shown(*money).OnClick();
    EXPECT_EQ(taps.focused.size(), 2u) << "nothing worth emptying";
    parks.showForeign = false;

    // No building can be upgraded: a ticket office gives nothing, a store type the shop's shops.
    auto office = Register({{"type", "UpgradeBuildingTypeFinishedCondition"},
                            {"target", 1},
                            {"building_type", "ticket_office"}});
    Shown(*office).OnClick();
    EXPECT_TRUE(taps.opened.empty());
    auto store = Register(
        {{"type", "UpgradeBuildingTypeFinishedCondition"}, {"target", 1}, {"building_type", "store"}});
    Shown(*store).OnClick();
    ASSERT_EQ(taps.opened.size(), 1u);
    EXPECT_EQ(taps.opened[0].WindowType, "ShopWindow");
    ASSERT_NE(taps.Action(0), nullptr);
    // The shop opens with its categories, so the player lands on the shelf of shops and not on a
    // list of single products.
    EXPECT_TRUE(taps.Action(0)->UseCategories);
    auto started = Register({{"type", "UpgradesStartedCondition"}, {"target", 1}});
    Shown(*started).OnClick();
    EXPECT_EQ(taps.focused.size(), 2u) << "no upgradable building to show";
}

// Here the pens are taken in the order they were placed, and a need has to be due. The taps for
// frozen animals and for species in the park follow at the end.
TEST_F(ConditionTaps, AnimalMemberTapsFocusTheEnclosureInNeedAndOpenTheAnimalShelf) {
    Enclosure(5, 5, {{park::AnimalNeedType::Food, false}, {park::AnimalNeedType::Play, true}});
    Enclosure(9, 9, {{park::AnimalNeedType::Food, true}});
    Taps taps(bus);
    // The condition is gone when the call ends, so each tap is made by a fresh one and only the
    // recorder carries over.
    const auto tap = [&](const json& record) {
        auto condition = Register(record);
        Shown(*condition).OnClick();
    };
    // The first pen has a food need that isn't due, so the second pen answers.
    tap({{"type", "AnimalNeedFulfilledCondition"}, {"target", 1}, {"need", "Food"}});
    ASSERT_EQ(taps.focused.size(), 1u);
    EXPECT_FLOAT_EQ(taps.focused[0].x, 9.0f) << "the first enclosure whose food is due";
    // The play need of the first pen is due and counts as well, so the first pen answers now.
    tap({{"type", "AnimalNeedFulfilledCondition"}, {"target", 1}});
    ASSERT_EQ(taps.focused.size(), 2u);
    EXPECT_FLOAT_EQ(taps.focused[1].x, 5.0f) << "any need: the first with one due";
    // A care need counts only where animals live; these pens hold none.
    Enclosure(1, 1, {{park::AnimalNeedType::Care, true}});
    tap({{"type", "AnimalNeedFulfilledCondition"}, {"target", 1}, {"need", "Care"}});
    EXPECT_EQ(taps.focused.size(), 2u);

    tap({{"type", "AnimalDefrostedCondition"}, {"target", 1}});
    EXPECT_TRUE(taps.opened.empty()) << "no frozen animal stored";
    tap({{"type", "AnimalSpeciesInParkCondition"}, {"target", 3}});
    ASSERT_EQ(taps.opened.size(), 1u);
    EXPECT_EQ(taps.opened[0].WindowType, "ShopWindow");
    ASSERT_NE(taps.Action(0), nullptr);
    // The animals are listed in ascending order and without categories, and no filter by species
    // is checked, since the task asks for any species.
    EXPECT_EQ(taps.Action(0)->ShopOrderOverride, features::ShopWindowAction::OrderOverride::ascending);
    EXPECT_FALSE(taps.Action(0)->UseCategories);
}

// The breeding service as the bred taps ask it: a ready building, the test's animals and slots.
class BreedingFake : public features::IBreedingManager {
public:
    std::size_t DoneSlotCount() const override { return 0; }
    bool IsBreedingBuildingReady(bool) override { return ready; }
    const park::VOBreedingSlotTemplate* GetTemplateBySlotID(const std::string&) const override {
        return nullptr;
    }
    park::VOBreedingSlot* GetSlotByTemplateID(const std::string&) override { return nullptr; }
    park::VOBreedingSlot* GetSlotById(const kernel::MongoId&) override { return nullptr; }
    std::vector<park::VOBreedingSlot>& GetCurrentBreedingSlots() override { return slots; }
    const std::vector<park::VOBreedingSlotTemplate>& GetSlotTemplates() const override { return templates_; }
    park::VOBreedingSlot* GetBreedingSlotForEnclosure(const features::EnclosureContainerModule*) override {
        return nullptr;
    }
    // The free flag alone decides. The slot can be reported as available even while it still holds
    // the breeding of an earlier step, which the test below relies on.
    park::VOBreedingSlot* CheckForAvailabelBreedinSlot() override { return free ? &slots.front() : nullptr; }
    const park::VOBreedingSlotTemplate* GetFirstLockedSlot() const override { return nullptr; }
    void StartBreedingInSlot(const kernel::MongoId&, const kernel::MongoId&, const kernel::MongoId&,
                             const kernel::MongoId&, kernel::EpochTime, std::int32_t) override {}
    bool IsAnimalBusy(const features::AnimalDataProvider&) const override { return false; }
    void UnlockSlot(park::VOBreedingSlot) override {}
    park::VOBreedingSlot* GetNextDoneSlot() override { return nullptr; }
    std::vector<park::VOBreedingSlot*> GetDoneSlots() override { return {}; }
    void FinishBreeding(park::VOBreedingSlot&) override {}
    bool CheckIfEnclosureIsBreedable(const features::EnclosureContainerModule*) const override {
        return false;
    }
    std::int32_t GetBreedingChance(const park::VOBreedingProcess&, bool, bool) const override { return 0; }
    std::int32_t GetEventBonusBreedingChance(const features::AnimalDataProvider&) const override { return 0; }
    std::int32_t GetBaseBreedingChance(const park::VOBreedingProcess&) const override { return 0; }
    std::vector<features::AnimalDataProvider*> GetBussyAnimals() const override { return {}; }
    // Matches one species by its id. With breedingSpecies emptied no real id matches, which means
    // nothing is breeding.
    park::VOBreedingSlot* IsAnimalTypeBreeding(const std::string& id) override {
        return id == breedingSpecies ? &slots.front() : nullptr;
    }
    std::vector<features::EnclosureContainerModule*> GetBussyEnclosures() const override { return {}; }
    bool IsEnclosureBusyByMongoId(const kernel::MongoId&) const override { return false; }
    world::GameEntity* BreedingBuildingEntity() override { return nullptr; }
    // Set by the test for all animals at once; the animal passed in is not looked at.
    bool IsBreedingPossible(const features::AnimalDataProvider&) const override { return possible; }
    void OpenBreedingImpossibleNotification(features::AnimalDataProvider&) override { ++impossible; }
    std::optional<std::vector<features::AnimalDataProvider*>>
    GetAnimalsOfType(const std::optional<std::string>&) const override {
        // Returns the test's animals whatever type was asked for, so a test has to put in only
        // animals of the species it taps.
        return animals;
    }
    features::AnimalDataProvider*
    GetHighestLevelAnimal(const std::vector<features::AnimalDataProvider*>* list) const override {
        // The first animal stands for the one with the highest level. An empty list and a null
        // list both give null.
        return list != nullptr && !list->empty() ? list->front() : nullptr;
    }
    features::AnimalDataProvider* FindOwnAnimal(const kernel::MongoId&) const override { return nullptr; }
    features::EnclosureContainerModule* FindOwnEnclosure(const kernel::MongoId&) const override {
        return nullptr;
    }

    bool ready = true;
    bool free = true;
    bool possible = true;
    int impossible = 0;
    std::string breedingSpecies;
    std::vector<features::AnimalDataProvider*> animals;
    // Holds one slot from the start, because two methods above return the address of the front
    // element and need it to exist.
    std::vector<park::VOBreedingSlot> slots = std::vector<park::VOBreedingSlot>(1);
    std::vector<park::VOBreedingSlotTemplate> templates_;
};

// One condition is tapped four times while the breeding service changes around it: a running
// breeding, a free slot, an impossible breeding and a building that isn't ready.
TEST_F(ConditionTaps, BredTapsOpenTheRunningBreedingOrLeadAnAnimalToAFreeSlot) {
    BreedingFake breeding;
    locator.Provide<features::IBreedingManager>(&breeding);
    Taps taps(bus);
    auto bred = Register({{"type", "AnimalsBredCondition"}, {"target", 1}, {"animal_id", "animal_stego"}});

    // A stego breeding runs: its enclosure's page of the breeding window.
    breeding.breedingSpecies = "animal_stego";
    // The breeding has to be put into the slot before its enclosure can be written through the
    // arrow below, as the slot's breeding is optional and starts empty.
    breeding.slots.front().CurrentBreeding = park::VOBreedingProcess{};
    breeding.slots.front().CurrentBreeding->EnclosureID = kernel::MongoId("000000005f0000000000008a");
    Shown(*bred).OnClick();
    ASSERT_EQ(taps.opened.size(), 1u);
    EXPECT_EQ(taps.opened[0].WindowType, "BreedingWindow");
    const auto* page =
        dynamic_cast<const features::BreedingWindowAction*>(taps.opened[0].TypedWindowAction.get());
    ASSERT_NE(page, nullptr);
    // The id of the enclosure in the slot must arrive in the action unchanged, so the window opens
    // on that pen.
    EXPECT_EQ(page->EnclosureId, std::optional<std::string>("000000005f0000000000008a"));

    // Nothing breeding, one animal: the window, then the start popup on the free slot.
    breeding.breedingSpecies.clear();
    park::VOAnimalTemplate species;
    species.Id = "animal_stego";
    park::VOAnimal record;
    // Refers to the species and the record declared just before it, so they have to come first and
    // live as long as the animal is in the list.
    features::AnimalDataProvider animal{species, record, features::AnimalDataProvider::Services{}};
    breeding.animals = {&animal};
    Shown(*bred).OnClick();
    ASSERT_EQ(taps.opened.size(), 2u);
    EXPECT_EQ(taps.opened[1].WindowType, "BreedingWindow");
    ASSERT_EQ(taps.shown.size(), 1u);
    // The popup comes on top of the breeding window opened by the same tap, so this step adds one
    // entry to each record.
    EXPECT_EQ(taps.shown[0].Type(), "StartBreedingNotification");

    breeding.possible = false;
    // The window opens here too, as the third one, but the explanation takes the place of the
    // start popup: popups stay at 1.
    Shown(*bred).OnClick();
    EXPECT_EQ(breeding.impossible, 1) << "the breeding service tells why";
    EXPECT_EQ(taps.shown.size(), 1u);

    breeding.ready = false;
    // Three windows came from the three taps before this one, so an unchanged 3 shows that the
    // building is asked before anything opens.
    Shown(*bred).OnClick();
    EXPECT_EQ(taps.opened.size(), 3u) << "a building not ready opens nothing";
}

// Collects the three remaining taps: a tip for changing parks, the shop for a building that isn't
// stored, and no reaction when there is nothing to collect.
TEST_F(ConditionTaps, FurtherMemberTapsShowTheTransportTipAndTheBuildingShelf) {
    Taps taps(bus);
    auto park = Register({{"type", "BeInParkCondition"}, {"target", 1}, {"park_id", "park_jurassic"}});
    Shown(*park).OnClick();
    // The word animated comes from the recorder and stands for the animate flag; the tip is not
    // forced.
    EXPECT_EQ(tips.shown, std::vector<std::string>{"tip_transport_01 animated"});

    auto building = Register({{"type", "BuildingBuiltCondition"}, {"target", 1}, {"building_type", "store"}});
    Shown(*building).OnClick();
    ASSERT_EQ(taps.opened.size(), 1u) << "nothing stored: the shop";
    EXPECT_EQ(taps.opened[0].WindowType, "ShopWindow");
    ASSERT_NE(taps.Action(0), nullptr);
    EXPECT_TRUE(taps.Action(0)->UseCategories);

    auto pins = Register({{"type", "CollectXpPinsCondition"}, {"target", 1}});
    // No entity stands in either park in this test, so the camera has no place to go.
    Shown(*pins).OnClick();
    EXPECT_TRUE(taps.focused.empty()) << "no XP waits anywhere";
}

// Offers a pack without an end time, whose rewards the test fills in as JSON action records, and
// notes the delay of each popup it is asked for.
struct StarterOffer : tasks::IStarterPackOffer {
    std::vector<json> rewards;
    std::vector<float> popups;
    std::optional<std::int64_t> StarterPackOfferEnd() const override { return std::nullopt; }
    std::vector<json> StarterPackRewards() const override { return rewards; }
    void ShowStarterPackPopup(float delaySeconds) override { popups.push_back(delaySeconds); }
};

// The row takes its icon from the first animal among the rewards and falls back to a general one.
// Finding it needs the catalogue, to learn which product is an animal and which skin it has.
TEST_F(ConditionTaps, StarterPackRowShowsThePacksFirstAnimalAndOpensItsPopup) {
    // The rewards are JSON records of actions, so the factory has to be offered before a row is
    // asked for its icon.
    TaskActionFactory actions;
    locator.Provide<server::IActionFactory>(&actions);
    // Puts the shop category inside shop_info and adds a skin, unlike the fixture's Product, and
    // builds no template, because only category and skin matter here.
    const auto product = [](const std::string& id, const std::string& category, const std::string& skin) {
        return json{
            {"_id", id}, {"Skin", skin}, {"shop_info", {{"min_level", 0}, {"shop_categories", {category}}}}};
    };
    Catalogue(
        json::array({product("p_bench", "decoration", "bench_skin"), product("p_rex", "animal", "rex_skin"),
                     product("p_raptor", "animal", "raptor_skin")}));
    const auto adds = [](const std::string& id) {
        return json{{"type", "AddProductAction"}, {"product_id", id}, {"amount", 1}};
    };
    const json coins = {{"type", "GrantBalanceAction"}, {"currency", "default"}, {"amount", 5}};
    struct Case {
        std::vector<json> rewards;
        std::string icon;
    };
    // No rewards, or rewards without an animal, give the general icon. In the third case the
    // unknown product, the coins and the bench are passed over, and of the two animals the rex
    // wins because it comes before the raptor.
    const std::vector<Case> cases = {
        {{}, "quest_dinos"},
        {{coins, adds("p_bench")}, "quest_dinos"},
        {{adds("p_unknown"), coins, adds("p_bench"), adds("p_rex"), adds("p_raptor")}, "rex_skin"},
    };
    for (const Case& c : cases) {
        StarterOffer offer;
        offer.rewards = c.rewards;
        // Built directly and not through ReadCondition, as it takes the offer by reference; the
        // offer is declared first and so outlives the row.
        StarterPackageBoughtCondition row(offer, "p.starter");
        EXPECT_EQ(row.GetIcon(), c.icon) << json(c.rewards).dump();
    }
    StarterOffer offer;
    StarterPackageBoughtCondition row(offer, "p.starter");
    row.OnClick();
    // Exactly one popup, and without delay, since the player asked for it by tapping.
    EXPECT_EQ(offer.popups, std::vector<float>{0.0f});
}

} // namespace
} // namespace mirelon::tasks
