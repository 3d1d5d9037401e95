/*
 * Executes the commands that move, update, remove, replace and create park objects, and checks
 * their payloads along with the changes in park, warehouse and wallet. The fixture offers its
 * fakes through the locator and builds entities whose data provider links template and record to
 * the commands. A test runs a command through Execute(), ValidatePrice() or CommitUpdate(), then
 * reads the payload and the fakes' logs. Refused commands are checked for leaving things as they
 * were. A second fixture adds two enclosures, with an animal in one of them, for moves between
 * enclosures.
 */
#include "kernel/messages/PopupMessages.h"
#include "kernel/services/MessageBus.h"
#include "kernel/values/MongoIdGenerator.h"
#include "park/PlacementFakes.h"
#include "park/objects/ParkObjectDataProvider.h"
#include "park/placement/EnclosureDecorationDataProvider.h"
#include "park/placement/PlacementCommandSeams.h"
#include "park/placement/RemoveEntityCommands.h"
#include "park/placement/ShowTextEffectMessageMessage.h"
#include "park/placement/UpdateEntityCommands.h"
#include "park/records/WarehouseProductInfo.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/RoutineHost.h"
#include "server/commands/BatchFakes.h"
#include "server/commands/BatchManager.h"
#include "server/wallet/Balance.h"
#include "server/wallet/IBalanceProvider.h"
#include "server/wallet/IBasePrice.h"
#include "support/FakeServiceLocator.h"
#include "support/LogCapture.h"
#include "world/entities/EntityMessages.h"
#include "world/entities/GameEntity.h"
#include "world/entities/MeshRenderModule.h"
#include "world/entities/SilentEntityManager.h"
#include "world/entities/SpatialModule.h"
#include "world/placement/PlacementFixture.h"
#include "world/seams/IParkInstanceView.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace mirelon::park {
namespace {

using world::placement_fixtures::At;
using world::placement_fixtures::FakeContainer;

// Fuel only; every other price is refused.
class FuelWallet : public server::IBalanceProvider {
public:
    const server::Balance& Balance() const override { return balance; }
    void Balance(server::Balance value) override { balance = value; }
    void UpdateBalance(const server::IBalanceChange&) override {}
    void RegisterValidator(server::IPriceValidator&, server::PriceType) override {}
    void DeregisterValidator(server::IPriceValidator&, server::PriceType) override {}
    bool ValidatorsReady() const override { return true; }
    server::PaymentFailure HasSufficientBalance(const server::IBasePrice& price,
                                                std::uint32_t amount) override {
        // Logged before the comparison, so a refused price shows up in asked too.
        asked.push_back(price.Price() * amount);
        // An exact match is enough: a balance of 2 covers a total of 2.
        return balance.BalanceFuel() >= price.Price() * amount ? server::PaymentFailure::None
                                                               : server::PaymentFailure::Balance;
    }
    // Takes the total without checking it, so the caller has to ask HasSufficientBalance() first.
    std::int64_t Pay(const server::IBasePrice& price, std::uint32_t amount) override {
        const std::int64_t total = price.Price() * amount;
        balance.BalanceFuel(balance.BalanceFuel() - total);
        return total;
    }
    std::unique_ptr<kernel::ShowPopupMessage> ShowInsufficientAlert(const server::IBasePrice&, std::uint32_t,
                                                                    server::PaymentFailure) override {
        ++alerts;
        return nullptr;
    }
    std::int32_t GetMaxPossibleBuyAmount(const server::IBasePrice&) override { return 0; }

    // The last value is the Fuel. Removing two decorations at one Fuel each leaves 1 of these 3.
    server::Balance balance{0, 0, 0, 0, 0, 3};
    std::vector<std::int64_t> asked;
    int alerts = 0;
};

// Stacks the warehouse hands back, one per product and info.
class Returns : public IWarehouseReturns {
public:
    const server::IProduct* GetProductByObjectTemplateId(const std::string& templateId,
                                                         const std::optional<std::string>&) const override {
        // An unknown template gives null, which is how a removal without a product comes about.
        // Otherwise the pointer leads into the map, whose entries stay where they are when others
        // are added.
        const auto found = products.find(templateId);
        return found != products.end() ? &found->second : nullptr;
    }
    // Logs the return as text, then adds the amount to the product's stack and hands that stack
    // back. A second return of the same product meets the same stack, so two benches yield one
    // stack with a count of 2.
    server::IWarehouseProduct* AddWarehouseProduct(const kernel::MongoId& productId, std::int32_t amount,
                                                   bool increaseXpCount,
                                                   const WarehouseProductInfo* info) override {
        added.push_back(productId.ToString() + (info != nullptr && info->Completed ? " completed" : "") +
                        (increaseXpCount ? " +xp" : ""));
        auto& stack = stacks[productId.ToString()];
        if (!stack) {
            stack = std::make_unique<fakes::Stack>("stack-" + productId.ToString(), 0, 0);
        }
        stack->count += amount;
        return stack.get();
    }

    std::map<std::string, fakes::Product> products;
    std::map<std::string, std::unique_ptr<fakes::Stack>> stacks;
    std::vector<std::string> added;
};

// Links an animal to its enclosure by a weak pointer: the enclosure's container already owns the
// animal through its contained list, so a shared pointer back would form a cycle.
// EnclosureEntity() gives null once the enclosure is gone.
class Membership : public world::GameEntityModule, public world::IObjectInEnclosureModule {
public:
    std::string AllowedEnclosureType() const override { return "savanna"; }
    std::shared_ptr<world::GameEntity> EnclosureEntity() const override { return enclosure.lock(); }
    void SetEnclosureEntity(const std::shared_ptr<world::GameEntity>& value) override { enclosure = value; }
    std::weak_ptr<world::GameEntity> enclosure;
};

// Counts the resets, so a test can tell a move between enclosures from an update within one.
class Need : public IEnclosureNeedModule {
public:
    void ResetNeed(world::GameEntity&) override { ++resets; }
    int resets = 0;
};

class Charges : public IEnclosureObjectCharges, public world::IEnclosureObjectNeedModule {
public:
    void SetCharges(std::int32_t value, bool) override { charges = value; }
    void SetXpFactor(float value) override { xpFactor = value; }
    void ValidateCharges() override { ++validations; }
    void UpdatePins() override {}
    // The start values of 5 and 2 differ from what an object has after losing its charges, 0 and a
    // factor of 1, so the loss is visible.
    std::int32_t charges = 5;
    float xpFactor = 2.0f;
    int validations = 0;
};

class Info : public IWarehouseInfoProvider {
public:
    // Reports the object as completed. Returns turns this into the word "completed" in its log,
    // which proves that the info travelled along with the removed object.
    std::optional<WarehouseProductInfo> GetWarehouseProductInfo() const override {
        WarehouseProductInfo info;
        info.Completed = true;
        return info;
    }
};

class PlacementCommands : public ::testing::Test {
protected:
    PlacementCommands() {
        locator.Provide<kernel::IMessageBus>(&bus);
        locator.Provide<server::IBatchManager>(&batches);
        locator.Provide<server::IStatistics>(&statistics);
        locator.Provide<server::IProductManager>(&warehouse);
        locator.Provide<IWarehouseReturns>(&returns);
        locator.Provide<IPlacementXpGrant>(&xp);
        locator.Provide<server::IBalanceProvider>(&wallet);
        locator.Provide<platform::RoutineHost>(&routines);
        locator.Provide<kernel::MongoIdGenerator>(&ids);
        batches.Initialize();
        // Products are found by template id. "shop" has no entry here, so removing a shop is
        // refused until the test adds its product.
        returns.products.emplace("bench", fakes::Product("product_bench"));
        returns.products.emplace("palm", fakes::Product("product_palm"));
        returns.products.emplace("stone", fakes::Product("product_stone"));
        returns.products.emplace("sand", fakes::Product("product_sand"));
        returns.products.emplace("zebra", fakes::Product("product_zebra"));
    }

    // An entity with a footprint and its data provider, in the own park.
    template <class Provider = ParkObjectDataProvider, class... Args>
    std::pair<world::GameEntityPtr, std::shared_ptr<Provider>> Entity(world::Cell cell, const char* layer,
                                                                      Args&&... args) {
        auto entity = world::GameEntity::Create();
        auto render = std::make_shared<world::MeshRenderModule>(bus);
        render->SetLayer(layer);
        entity->SetRenderer(render);
        auto spatial = std::make_shared<world::SpatialModule>(entity.get());
        entity->SetSpatial(spatial);
        spatial->Init(static_cast<float>(cell.X()), static_cast<float>(cell.Y()), world::CellSet(0, 0, 1, 1));
        // The arguments are forwarded as they come, so the provider works on the test's own
        // record. Changes made through it can be read there afterwards, as with bench.CellX, and
        // the record has to live as long as the provider is used.
        auto provider = std::make_shared<Provider>(std::forward<Args>(args)...);
        entity->AddModule(provider);
        // The park receives the entity last, when renderer, footprint and provider are already
        // attached, so it does not index a half-built one.
        own.AddEntity(entity, false);
        return {entity, provider};
    }

    // Places the enclosure at (10, 40) with the shared enclosureTemplate, so two enclosures made
    // this way differ by their record and its instance id, not by position. The container is
    // returned along with the entity because tests fill and read its contained list directly.
    std::pair<world::GameEntityPtr, std::shared_ptr<FakeContainer>> Enclosure(VOParkObject& record) {
        auto [entity, provider] =
            Entity(At(10, 40), "GameObject", enclosureTemplate, record, world::GameEntityTypes::ENCLOSURES(),
                   ParkObjectDataProvider::Actions{"", "updateEnclosure", "removeEnclosure"});
        auto container = std::make_shared<FakeContainer>();
        entity->AddModule(container);
        return {entity, container};
    }

    // The command names of every entry, sent or still queued, in batch order.
    std::vector<std::string> Entries() {
        // Sent batches come first and the lazy queue after them, so a command that is still queued
        // is listed last even if it was issued earlier.
        std::vector<std::string> names;
        for (const auto& batch : service.sent) {
            for (const auto& payload : batch.payloads) {
                // A payload without an instance_id yields an empty id and leaves a trailing blank
                // in the text, as in "moveMultiple ".
                names.push_back(payload["command_name"].get<std::string>() + " " +
                                payload.value("instance_id", std::string()));
            }
        }
        for (const auto& entry : batches.LazyBatch().TakeQueued()) {
            names.push_back((*entry.Data)["command_name"].get<std::string>() + " " +
                            entry.Data->value("instance_id", std::string()));
        }
        return names;
    }

    testing::FakeServiceLocator locator;
    kernel::MessageBus bus;
    testing::FakeBatchService service;
    server::BatchManager batches{bus, &service};
    fakes::Statistics statistics;
    fakes::Warehouse warehouse;
    fakes::XpGrant xp;
    Returns returns;
    FuelWallet wallet;
    // Work that commands put off to the end of the frame runs when a test steps this loop.
    platform::FrameLoop loop;
    platform::RoutineHost routines{loop};
    kernel::MongoIdGenerator ids{[] { return std::int64_t{1767225600000}; }, "device-1"};
    world::SilentEntityManager own{bus};
    VOParkObjectTemplate enclosureTemplate;
};

TEST_F(PlacementCommands, UpdatePayloadsSendTheScaleAsTextAndTheRotationUnsigned) {
    VOParkObjectTemplate benchTemplate;
    benchTemplate.Id = "bench";
    VODecoration bench;
    bench.InstanceId = kernel::MongoId("d1");
    auto [entity, provider] =
        Entity(At(3, 4), "GameObject", benchTemplate, bench, world::GameEntityTypes::DECORATIONS(),
               ParkObjectDataProvider::Actions{"", "updateDecoration", "removeDecoration"});
    // The sign is dropped on the way out: -90 is sent as 90, not as 270.
    entity->Spatial()->SetRotation(-90);
    // Copies the entity's cell and rotation into the record, where the payload takes them from.
    ASSERT_TRUE(provider->UpdatePosition());
    auto command = std::make_shared<UpdateEntityCommand>("updateDecoration", *provider);
    ASSERT_TRUE(command->Execute().Ok());
    EXPECT_EQ(command->TransferText(),
              R"({"command_name":"updateDecoration","prototype_id":"bench","cell_x":3,)"
              R"("cell_y":4,"rotation":90,"instance_id":"d1","scale":"1"})");
    EXPECT_EQ(command->GetBatchType(), server::AbstractCommand::BatchType::Instant);

    VOParkObject enclosureRecord;
    enclosureRecord.InstanceId = kernel::MongoId("enc1");
    enclosureTemplate.Id = "enc_savanna";
    auto [enclosure, container] = Enclosure(enclosureRecord);
    auto [animal, animalProvider] =
        Entity(At(12, 43), "Agent", enclosureTemplate, enclosureRecord, world::GameEntityTypes::ANIMALS(),
               ParkObjectDataProvider::Actions{});
    animal->AddModule(std::make_shared<world::placement_fixtures::FakeAnimalData>("a", "zebra", "savanna"));
    // The position list carries whole cells: 12.7 and 43.2 go out as 12 and 43.
    animal->Spatial()->MoveTo(12.7f, 43.2f);
    auto [plant, plantProvider] =
        Entity(At(11, 41), "GameObject", benchTemplate, bench,
               world::GameEntityTypes::ENCLOSURE_DECORATIONS(), ParkObjectDataProvider::Actions{});
    plant->AddModule(std::make_shared<world::placement_fixtures::FakeDecorationData>("p", "savanna"));
    // The contained entities are sorted by kind into separate lists. No enclosure object is among
    // them, and its list is still sent, as an empty array.
    container->contained = {animal, plant};
    ParkObjectDataProvider enclosureProvider(enclosureTemplate, enclosureRecord,
                                             world::GameEntityTypes::ENCLOSURES(), {});
    // UpdatePosition() was not called for the enclosure, so the payload has cell 0, 0 although the
    // entity stands at (10, 40).
    auto enclosureCommand = std::make_shared<UpdateEnclosureCommand>(
        "updateEnclosure", *enclosure->GetModule<ParkObjectDataProvider>());
    ASSERT_TRUE(enclosureCommand->Execute().Ok());
    EXPECT_EQ(
        enclosureCommand->TransferText(),
        R"({"command_name":"updateEnclosure","prototype_id":"enc_savanna","cell_x":0,"cell_y":0,"rotation":0,)"
        R"("instance_id":"enc1","scale":"1","animal_positions":[{"X":12,"Y":43}],)"
        R"("enclosure_object_positions":[],"enclosure_decoration_positions":[{"X":11,"Y":41}]})");
}

// Starts with the animal in enc1 and a trough in enc2. A test changes the enclosure id in the
// animal's record and calls Update(). The command then has to bring the two containers, the needs
// and the charges in line with that record.
class Reregistration : public PlacementCommands {
protected:
    void SetUp() override {
        enclosureTemplate.Id = "enc_savanna";
        record1.InstanceId = kernel::MongoId("enc1");
        record2.InstanceId = kernel::MongoId("enc2");
        std::tie(enclosure1, container1) = Enclosure(record1);
        std::tie(enclosure2, container2) = Enclosure(record2);
        need = std::make_shared<Need>();
        enclosure2->AddModule(need);
        trough = std::make_shared<Charges>();
        auto [troughEntity, troughProvider] =
            Entity(At(31, 41), "GameObject", enclosureTemplate, troughRecord,
                   world::GameEntityTypes::ENCLOSURE_OBJECTS(), ParkObjectDataProvider::Actions{});
        troughEntity->AddModule(trough);
        // The trough is the sole member of enc2 until an animal joins, hence the size of 1 where
        // the named enclosure is missing.
        container2->contained = {troughEntity};

        animalTemplate.Id = "zebra";
        animalRecord.InstanceId = kernel::MongoId("an1");
        animalRecord.EnclosureInstanceId = "enc1";
        std::tie(animal, animalProvider) =
            Entity(At(12, 42), "Agent", animalTemplate, animalRecord, world::GameEntityTypes::ANIMALS(),
                   ParkObjectDataProvider::Actions{"", "updateAnimal", ""});
        membership = std::make_shared<Membership>();
        animal->AddModule(membership);
        // The start state is held in three places that agree: the id in the record, this pointer
        // and the container's list. Editing just the record makes them differ, and that difference
        // is what tells the command that the animal has moved.
        membership->enclosure = enclosure1;
        container1->contained = {animal};
    }

    // Executes the update for the given kind of member and expects success, even where the named
    // enclosure does not exist. The kind decides what follows a move: for an animal the needs of
    // the new enclosure are reset, for an enclosure object its charges are emptied. The payload is
    // returned for tests that look into it.
    std::string
    Update(UpdateEnclosureMemberCommand::Member member = UpdateEnclosureMemberCommand::Member::Animal) {
        auto command =
            std::make_shared<UpdateEnclosureMemberCommand>("updateAnimal", *animalProvider, member);
        EXPECT_TRUE(command->Execute().Ok());
        return command->TransferText();
    }

    VOParkObject record1, record2, troughRecord;
    VOParkObjectTemplate animalTemplate;
    VOAnimal animalRecord;
    world::GameEntityPtr enclosure1, enclosure2, animal;
    std::shared_ptr<FakeContainer> container1, container2;
    std::shared_ptr<ParkObjectDataProvider> animalProvider;
    std::shared_ptr<Membership> membership;
    std::shared_ptr<Need> need;
    std::shared_ptr<Charges> trough;
};

TEST_F(Reregistration, WithinItsOwnEnclosureNothingChanges) {
    const std::string sent = Update();
    // The closing brace in the searched text also fixes enclosure_instance_id as the last field of
    // the payload.
    EXPECT_NE(sent.find(R"("scale":"1","enclosure_instance_id":"enc1"})"), std::string::npos) << sent;
    EXPECT_EQ(container1->contained, world::EntitySequence{animal});
    EXPECT_EQ(need->resets, 0);
}

TEST_F(Reregistration, IntoAnotherEnclosureItMovesAndItsNeedsStartAfresh) {
    // The record is changed first and the command reads the target from it; neither container is
    // touched by the test itself.
    animalRecord.EnclosureInstanceId = "enc2";
    Update();
    EXPECT_TRUE(container1->contained.empty());
    // The trough was in the list first and the animal is appended, so it is found at the back.
    EXPECT_EQ(container2->contained.back(), animal);
    EXPECT_EQ(need->resets, 1);
    // The trough in the new enclosure is validated again although it is not the object that moved.
    EXPECT_EQ(trough->validations, 1);
    EXPECT_EQ(trough->charges, 5) << "the animal's move leaves the trough's charges";
}

TEST_F(Reregistration, ANamedEnclosureThatIsMissingLeavesTheObjectInNoneAndWarns) {
    // Has to exist before Update() runs in order to catch the warning.
    testing::LogCapture log;
    animalRecord.EnclosureInstanceId = "enc-gone";
    Update();
    // The animal leaves enc1 although no other enclosure takes it in.
    EXPECT_TRUE(container1->contained.empty());
    EXPECT_EQ(container2->contained.size(), 1u);
    EXPECT_TRUE(log.Contains("names enclosure 'enc-gone', which the park does not hold"));
}

TEST_F(Reregistration, AnObjectMovedToAnotherEnclosureLosesItsCharges) {
    auto charges = std::make_shared<Charges>();
    animal->AddModule(charges);
    animalRecord.EnclosureInstanceId = "enc2";
    // The moved object is treated as an enclosure object here, so its own charges drop from 5 to 0
    // and its factor from 2 to 1. The move of an animal in the test before leaves charges alone
    // and resets the needs.
    Update(UpdateEnclosureMemberCommand::Member::EnclosureObject);
    EXPECT_EQ(charges->charges, 0);
    EXPECT_FLOAT_EQ(charges->xpFactor, 1.0f);
    EXPECT_EQ(need->resets, 0) << "needs reset for animals only";
}

TEST_F(PlacementCommands, RemovalPutsTheObjectIntoTheWarehouseAndTheParkLosesItsPopularity) {
    VODecorationTemplate palmTemplate;
    palmTemplate.Id = "palm";
    palmTemplate.popularity = 5;
    VODecoration palm;
    palm.InstanceId = kernel::MongoId("d7");
    auto [entity, provider] =
        Entity(At(6, 8), "GameObject", palmTemplate, palm, world::GameEntityTypes::DECORATIONS(),
               ParkObjectDataProvider::Actions{"", "", "removeDecoration"});
    entity->AddModule(std::make_shared<Info>());

    // Both subscribers write into this one list, so comparing it proves the order: first the
    // removing message, while the park still holds the entity, then the popularity text.
    std::vector<std::string> seen;
    auto removing = bus.Subscribe<world::EntityRemovingMessage>([&](const world::EntityRemovingMessage& m) {
        seen.push_back(std::string("removing, indexed ") + (own.GetEntities().size() == 1 ? "yes" : "no"));
        EXPECT_EQ(m.Entity(), entity);
    });
    auto text = bus.Subscribe<ShowTextEffectMessageMessage>([&](const ShowTextEffectMessageMessage& m) {
        // The text is the popularity with its sign turned, 5 becoming -5, at the object's cell.
        // The colour check is printed as a number, 1 for true.
        seen.push_back(m.Text + " at " + std::to_string(m.At.X()) + "," + std::to_string(m.At.Y()) + " red " +
                       std::to_string(m.TextColour.r == 1 && m.TextColour.g == 0) + " " + m.Icon);
    });
    std::vector<std::string> called;
    auto command = std::make_shared<RemoveEntityCommand>(
        "removeDecoration", *provider, [&](server::IWarehouseProduct* stack, world::Cell cell) {
            called.push_back(stack->Id().ToString() + "@" + std::to_string(cell.X()) + "," +
                             std::to_string(cell.Y()));
        });
    ASSERT_TRUE(command->Execute().Ok());

    EXPECT_EQ(seen, (std::vector<std::string>{"removing, indexed yes", "-5 at 6,8 red 1 visitor_big"}));
    EXPECT_EQ(returns.added, std::vector<std::string>{"product_palm completed"}) << "its info goes along";
    EXPECT_TRUE(own.GetEntities().empty());
    EXPECT_TRUE(entity->Disposed());
    EXPECT_EQ(
        command->TransferText(),
        R"({"command_name":"removeDecoration","instance_id":"d7","user_product_id":"stack-product_palm"})");
    // A plain removal waits in the lazy batch, whereas RemoveGroundCommand in the next test is
    // Instant.
    EXPECT_EQ(batches.LazyBatch().QueuedCount(), 1u);
    EXPECT_TRUE(called.empty()) << "the callback waits for the end of the frame";
    // The entity is already disposed when the callback runs in this step, yet the callback still
    // gets the stack and the cell (6, 8) on which the object stood.
    loop.Step(0.016f);
    EXPECT_EQ(called, std::vector<std::string>{"stack-product_palm@6,8"});
}

TEST_F(PlacementCommands, RemovalWithoutAProductIsRefusedAndChangesNothing) {
    VOParkObjectTemplate shopTemplate;
    shopTemplate.Id = "shop";
    VOBuilding shop;
    auto [entity, provider] =
        Entity(At(6, 8), "GameObject", shopTemplate, shop, world::GameEntityTypes::BUILDINGS(),
               ParkObjectDataProvider::Actions{"", "", "removeBuilding"});
    std::vector<std::string> texts;
    auto token = bus.Subscribe<ShowTextEffectMessageMessage>(
        [&](const ShowTextEffectMessageMessage& m) { texts.push_back(m.Text); });
    auto command = std::make_shared<RemoveEntityCommand>("removeBuilding", *provider);
    // The refusal comes before any change: the entity stays in the park, nothing reaches the
    // warehouse and nothing is queued.
    EXPECT_FALSE(command->Execute().Ok());
    EXPECT_EQ(own.GetEntities().size(), 1u);
    EXPECT_TRUE(returns.added.empty());
    EXPECT_EQ(batches.LazyBatch().QueuedCount(), 0u);

    returns.products.emplace("shop", fakes::Product("product_shop"));
    // The same provider serves a second command, which succeeds now that the product exists. So
    // the refused attempt left the object in a usable state.
    auto ground = std::make_shared<RemoveGroundCommand>("removeBuilding", *provider);
    ASSERT_TRUE(ground->Execute().Ok());
    EXPECT_TRUE(texts.empty()) << "no popularity, no text";
    EXPECT_EQ(ground->GetBatchType(), server::AbstractCommand::BatchType::Instant);
}

TEST_F(PlacementCommands, BulldozerMovesAreChargedInFuelBeforeAnythingChanges) {
    VOParkObjectTemplate benchTemplate;
    benchTemplate.Id = "bench";
    VODecoration a, b;
    a.InstanceId = kernel::MongoId("d1");
    b.InstanceId = kernel::MongoId("d2");
    // Supplies the update command that a move of several objects asks each object for. The
    // providers below get empty Actions, so the command name comes from this override.
    struct Updating : ParkObjectDataProvider {
        using ParkObjectDataProvider::ParkObjectDataProvider;
        std::shared_ptr<server::AbstractCommand> UpdateEntityCommand() override {
            // The park:: prefix is needed because the method of the same name hides the class
            // inside this scope.
            return std::make_shared<park::UpdateEntityCommand>("updateDecoration", *this);
        }
    };
    auto [first, firstProvider] =
        Entity<Updating>(At(5, 5), "GameObject", benchTemplate, a, world::GameEntityTypes::DECORATIONS(),
                         ParkObjectDataProvider::Actions{});
    auto [second, secondProvider] =
        Entity<Updating>(At(7, 5), "GameObject", benchTemplate, b, world::GameEntityTypes::DECORATIONS(),
                         ParkObjectDataProvider::Actions{});
    // Just the first object is in Placing. It must stay there when the move is refused and return
    // to Default when it succeeds.
    first->SetCurrentState(world::GameEntityState::Placing);
    std::vector<std::string> moved;
    auto token = bus.Subscribe<world::EntityMovedMessage>([&](const world::EntityMovedMessage& m) {
        moved.push_back(std::to_string(m.Old()->X()) + "," + std::to_string(m.Old()->Y()) + "->" +
                        std::to_string(m.New().X()) + "," + std::to_string(m.New().Y()));
    });

    // One Fuel stands against a price of 2 for the two objects, so the move is refused.
    wallet.balance.BalanceFuel(1);
    // The offset leads from the new cell back to the old one, for objects that already stand at
    // their new place: the one at (5, 5) reports 5 + (-2) = 3 as its old x.
    auto refused = std::make_shared<MoveMultipleCommand>(world::EntitySequence{first, second}, At(-2, 0));
    EXPECT_FALSE(refused->ValidatePrice(true));
    EXPECT_EQ(wallet.asked, std::vector<std::int64_t>{2}) << "one Fuel per object";
    EXPECT_EQ(first->CurrentState(), world::GameEntityState::Placing);
    EXPECT_TRUE(moved.empty());
    EXPECT_TRUE(service.sent.empty());
    EXPECT_EQ(batches.LazyBatch().QueuedCount(), 0u);

    wallet.balance.BalanceFuel(3);
    auto command = std::make_shared<MoveMultipleCommand>(world::EntitySequence{first, second}, At(-2, 0));
    // On success ValidatePrice() pays and carries out the command itself, so no Execute() call
    // follows. Of 3 Fuel, 2 are taken and 1 is left.
    ASSERT_TRUE(command->ValidatePrice(true));
    EXPECT_EQ(wallet.balance.BalanceFuel(), 1);
    EXPECT_EQ(first->CurrentState(), world::GameEntityState::Default);
    EXPECT_EQ(moved, (std::vector<std::string>{"3,5->5,5", "5,5->7,5"}));
    EXPECT_EQ(command->TransferText(), R"({"command_name":"moveMultiple","price_payed":2})");
    EXPECT_EQ(Entries(),
              (std::vector<std::string>{"updateDecoration d1", "updateDecoration d2", "moveMultiple "}))
        << "each object's own update goes before the move";
}

TEST_F(PlacementCommands, BulldozerRemovalOfTwoDecorationsChargesTwoFuelAndListsBoth) {
    VODecorationTemplate benchTemplate;
    benchTemplate.Id = "bench";
    VODecoration a, b;
    a.InstanceId = kernel::MongoId("d1");
    b.InstanceId = kernel::MongoId("d2");
    auto decorationRole = [](const world::GameEntityPtr& entity) {
        // Adds nothing but its type, which gives the entity the role of a decoration. Both benches
        // then appear in deco_list, and ground_list is sent empty.
        struct Role : world::IDecorationDataProvider {};
        entity->AddModule(std::make_shared<Role>());
    };
    auto [first, p1] = Entity(At(5, 5), "GameObject", benchTemplate, a, world::GameEntityTypes::DECORATIONS(),
                              ParkObjectDataProvider::Actions{});
    auto [second, p2] = Entity(At(7, 5), "GameObject", benchTemplate, b,
                               world::GameEntityTypes::DECORATIONS(), ParkObjectDataProvider::Actions{});
    decorationRole(first);
    decorationRole(second);

    auto command = std::make_shared<RemoveMultipleCommand>(world::EntitySequence{first, second});
    ASSERT_TRUE(command->ValidatePrice(true));
    EXPECT_EQ(wallet.balance.BalanceFuel(), 1);
    EXPECT_TRUE(own.GetEntities().empty());
    // Both benches land on one stack, so its count is 2 and the two entries of deco_list name the
    // same stack id.
    EXPECT_EQ(returns.stacks["product_bench"]->count, 2);
    EXPECT_EQ(command->TransferText(),
              R"({"command_name":"removeMultiple","price_payed":2,)"
              R"("deco_list":{"d1":"stack-product_bench","d2":"stack-product_bench"},)"
              R"("ground_list":{}})");
}

TEST_F(PlacementCommands, AReplacedTileKeepsItsIdAndTheOldOneGoesBack) {
    VOParkObjectTemplate stone, sand;
    stone.Id = "stone";
    sand.Id = "sand";
    VOGround oldTile, newTile;
    // The old tile has an id and the new one starts without. On success the new tile takes over
    // g1, so the id survives the replacement.
    oldTile.InstanceId = kernel::MongoId("g1");
    auto [oldEntity, oldProvider] =
        Entity(At(20, 35), "Path", stone, oldTile, world::GameEntityTypes::PATHS(),
               ParkObjectDataProvider::Actions{});
    auto [newEntity, newProvider] = Entity(At(20, 35), "Path", sand, newTile, world::GameEntityTypes::PATHS(),
                                           ParkObjectDataProvider::Actions{});
    returns.products.at("sand") = fakes::Product("product_sand");

    struct Case {
        std::int32_t count, xpCount;
        bool ok;
        std::size_t grants;
    };
    // Starts empty, so the first replacement has no item to use and is refused.
    fakes::Stack sandStack("stack-sand", 0, 0);
    warehouse.byProduct["product_sand"] = &sandStack;
    // The provider of the new tile comes first, that of the old one second. The refused command
    // gives the new tile no id and leaves both tiles in the park.
    auto empty = std::make_shared<ReplaceGroundCommand>(*newProvider, *oldProvider);
    EXPECT_FALSE(empty->Execute().Ok()) << "an empty stack would go below zero";
    EXPECT_TRUE(newTile.InstanceId.IsNull());
    EXPECT_EQ(own.GetEntities().size(), 2u);

    sandStack.count = 2;
    // None of the two items earns experience any more, so no grant is expected. The replacement
    // still uses up one item, and the count goes from 2 to 1.
    sandStack.xpCount = 0;
    auto placedBefore = std::make_shared<ReplaceGroundCommand>(*newProvider, *oldProvider);
    ASSERT_TRUE(placedBefore->Execute().Ok());
    EXPECT_TRUE(xp.grants.empty()) << "an item placed before earns nothing";
    EXPECT_EQ(newTile.InstanceId, kernel::MongoId("g1"));
    EXPECT_EQ(sandStack.count, 1);
    EXPECT_EQ(own.GetEntities(), world::EntitySequence{newEntity});
    // The old tile goes back without "completed" or "+xp" in the log, so neither a completed info
    // nor experience comes with it.
    EXPECT_EQ(returns.added, std::vector<std::string>{"product_stone"});
    EXPECT_EQ(placedBefore->TransferText(),
              R"({"command_name":"replaceGround","instance_id":"g1","prototype_id":"sand",)"
              R"("user_product_id":"stack-sand","remove_user_product_id":"stack-product_stone"})");
}

TEST_F(PlacementCommands, AReplacementGrantsExperienceOnlyForANeverPlacedItem) {
    VOParkObjectTemplate stone, sand;
    stone.Id = "stone";
    sand.Id = "sand";
    VOGround oldTile, newTile;
    auto [oldEntity, oldProvider] =
        Entity(At(20, 35), "Path", stone, oldTile, world::GameEntityTypes::PATHS(),
               ParkObjectDataProvider::Actions{});
    auto [newEntity, newProvider] = Entity(At(20, 35), "Path", sand, newTile, world::GameEntityTypes::PATHS(),
                                           ParkObjectDataProvider::Actions{});
    // One item that still counts for experience, so placing it brings a grant and an entry under
    // "sand_built" in the statistics.
    fakes::Stack sandStack("stack-sand", 1, 1);
    warehouse.byProduct["product_sand"] = &sandStack;
    auto command = std::make_shared<ReplaceGroundCommand>(*newProvider, *oldProvider);
    ASSERT_TRUE(command->Execute().Ok());
    EXPECT_EQ(xp.grants, std::vector<std::string>{"15@0,0"});
    EXPECT_EQ(statistics.stats["sand_built"], 1);
    EXPECT_FALSE(newTile.InstanceId.IsNull()) << "neither tile had an id: a new one";
}

TEST_F(PlacementCommands, EnclosureDecorationsEnterAndLeaveTheirEnclosure) {
    VOParkObject enclosureRecord;
    enclosureRecord.InstanceId = kernel::MongoId("enc1");
    auto [enclosure, container] = Enclosure(enclosureRecord);
    // Presents the fixture's park as the current one. The manager is null at first, so it is set
    // before the view is provided to the locator.
    struct Instances : world::IParkInstanceView {
        bool IsOwn() const override { return true; }
        world::IEntityManager* CurrentEntityManager() const override { return manager; }
        world::IEntityManager* manager = nullptr;
    } instances;
    instances.manager = &own;
    locator.Provide<world::IParkInstanceView>(&instances);

    VOEnclosureDecorationTemplate palmTemplate;
    palmTemplate.Id = "palm";
    // Written with a capital, while the statistics key expected below,
    // "enclosure_deco_savanna_built", is in lower case.
    palmTemplate.allowed_enclosure_type = "Savanna";
    palmTemplate.popularity = 4;
    VOEnclosureDecoration palm;
    palm.InstanceId = kernel::MongoId("ed1");
    // Stands on the enclosure's own cell, (10, 40). The record names no enclosure yet; the create
    // command has to find it and fill in enc1.
    auto [entity, provider] =
        Entity<EnclosureDecorationDataProvider>(At(10, 40), "GameObject", palmTemplate, palm);
    EXPECT_TRUE(provider->EntityClicked(true));
    EXPECT_FALSE(provider->EntityClicked(false)) << "not in a friend's park";
    EXPECT_FALSE(provider->HasJob(0));

    fakes::Product product("product_palm");
    fakes::Stack stack("stack-palm", 1, 1);
    warehouse.byProduct["product_palm"] = &stack;
    auto create = provider->CreateEntityCommand(product, &stack);
    ASSERT_TRUE(create->Execute().Ok());
    EXPECT_EQ(palm.EnclosureInstanceId, "enc1");
    EXPECT_EQ(palm.EnclosureDecorationId, "palm");
    EXPECT_EQ(container->contained, world::EntitySequence{entity});
    // The statistics are counted in a fixed order: the enclosure type, then enclosure decorations
    // as a whole, then the template.
    EXPECT_EQ(statistics.order, (std::vector<std::string>{"enclosure_deco_savanna_built",
                                                          "enclosure_deco_built", "palm_built"}));
    EXPECT_NE(create->TransferText().find(R"("enclosure_instance_id":"enc1")"), std::string::npos);

    // Tells the provider which enclosure the decoration is in, so that the removal can take it out
    // of that container.
    provider->SetEnclosureEntity(enclosure);
    // Through the base, as the sale and the plain removal ask for it.
    ParkObjectDataProvider& asParkObject = *provider;
    // Building the command already takes the decoration out of its container, so a command that is
    // built but not executed would still leave it out. The call through the base reaches the
    // derived provider, as the command name "removeEnclosureDeco" shows.
    auto removal = asParkObject.RemoveEntityCommand({}, std::nullopt);
    EXPECT_TRUE(container->contained.empty()) << "taken out before the removal is built";
    ASSERT_TRUE(removal->Execute().Ok());
    EXPECT_EQ(removal->CommandName(), "removeEnclosureDeco");
}

TEST_F(PlacementCommands, AnEnclosureDecorationWithoutAnEnclosureIsNotPlaced) {
    VOEnclosureDecorationTemplate palmTemplate;
    palmTemplate.Id = "palm";
    VOEnclosureDecoration palm;
    auto [entity, provider] =
        Entity<EnclosureDecorationDataProvider>(At(5, 50), "GameObject", palmTemplate, palm);
    fakes::Product product("product_palm");
    fakes::Stack stack("stack-palm", 1, 1);
    auto create = provider->CreateEntityCommand(product, &stack);
    // Refused before the stack is touched, so the item is not lost and the count stays at 1.
    EXPECT_FALSE(create->Execute().Ok());
    EXPECT_EQ(stack.count, 1);
}

} // namespace
} // namespace mirelon::park

namespace mirelon::park {
namespace {

TEST_F(PlacementCommands, CommitUpdateSendsTheKindsUpdateCommand) {
    VOParkObjectTemplate benchTemplate;
    benchTemplate.Id = "bench";
    VODecoration bench;
    bench.InstanceId = kernel::MongoId("d1");
    auto [entity, provider] =
        Entity(At(3, 4), "GameObject", benchTemplate, bench, world::GameEntityTypes::DECORATIONS(),
               ParkObjectDataProvider::Actions{"", "updateDecoration", "removeDecoration"});
    // Moves the entity alone. The record learns the new cell in CommitUpdate(), which also issues
    // the update command, so CellX reads 6 afterwards.
    entity->Spatial()->MoveTo(At(6, 7));
    provider->CommitUpdate(false);
    EXPECT_EQ(Entries(), std::vector<std::string>{"updateDecoration d1"});
    EXPECT_EQ(bench.CellX, 6);
}

} // namespace
} // namespace mirelon::park
