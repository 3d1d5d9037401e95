/*
 * Runs an enclosure extension request through a real payment manager and checks its effect on the
 * enclosure record, the spatial module, the balance, the JSON it sends and the messages on the
 * bus. The fixture registers its services in the locator first; a test then builds an enclosure
 * with Make and has Extend execute one request at a price of 100. The provider works on the
 * fixture's own record and templates, so tests set these up beforehand and read the results from
 * them afterwards. Both bus subscriptions write into one list, which lets a test compare the order
 * of the messages too.
 */
#include "features/enclosures/ExtendEnclosureRequest.h"

#include "features/enclosures/EnclosureDataProvider.h"
#include "kernel/services/IGameConstants.h"
#include "kernel/services/MessageBus.h"
#include "park/objects/ParkObjectDataProvider.h"
#include "park/placement/PlacementCommandSeams.h"
#include "park/placement/ShowTextEffectMessageMessage.h"
#include "park/records/EnclosureCells.h"
#include "park/records/VOParkObject.h"
#include "park/records/VOParkObjectTemplate.h"
#include "server/commands/BatchFakes.h"
#include "server/commands/BatchManager.h"
#include "server/wallet/PaymentManager.h"
#include "support/FakeServiceLocator.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameEntityType.h"
#include "world/entities/SpatialModule.h"
#include "world/factories/placement/PlacementMessages.h"
#include "world/placement/PlacementFixture.h"

#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace mirelon::features {
namespace {

// The one constant the extension reads.
class Constants : public kernel::IGameConstants {
public:
    // The key is ignored, so this answers even when HasConstant denies the key. A missing constant
    // can be noticed only by asking HasConstant first.
    float GetNumber(std::string_view) const override { return spaceAdded; }
    const std::string& GetString(std::string_view) const override { return _empty; }
    bool HasConstant(std::string_view key) const override {
        return present && key == ExtendEnclosureRequest::SpaceAddedConstant;
    }
    bool HasStringConstant(std::string_view) const override { return false; }
    // The fraction tells truncation from rounding: a space of 35 must become 45, while 10.9
    // rounded to 11 would make it 46.
    float spaceAdded = 10.9f; // read truncated
    bool present = true;

private:
    std::string _empty;
};

// An animal reduced to what the space check reads. Needed space and the limit of mates come from
// the template passed in, so changing the fixture's template changes this animal too; the setters
// drop what they are given.
class AnimalData : public park::ParkObjectDataProvider, public world::IAnimalDataProvider {
public:
    AnimalData(park::VOAnimalTemplate& templ, park::VOAnimal& record)
        : ParkObjectDataProvider(templ, record, world::GameEntityTypes::ANIMALS(), {}) {}
    std::string AnimalTemplateId() const override { return "rex"; }
    void RefreshAnimations() override {}
    std::optional<std::string> EnclosureInstanceId() const override { return std::nullopt; }
    void SetEnclosureInstanceId(std::optional<std::string>) override {}
    std::string AllowedEnclosureType() const override { return "grass"; }
    std::shared_ptr<world::GameEntity> EnclosureEntity() const override { return nullptr; }
    void SetEnclosureEntity(const std::shared_ptr<world::GameEntity>&) override {}
};

// An 8 x 4 enclosure at (20, 32) holding one animal kind that needs 10 space, at most 4 mates.
class ExtendEnclosureRequestTest : public ::testing::Test {
protected:
    // The managers are initialised only after the services are in the locator, and both steps
    // precede any provider or request. The balance of 1000 covers the longest test, which runs six
    // requests at 100 each.
    ExtendEnclosureRequestTest() {
        locator.Provide<kernel::IMessageBus>(&bus);
        locator.Provide<server::IBatchManager>(&batches);
        locator.Provide<kernel::IGameConstants>(&constants);
        batches.Initialize();
        wallet.Initialize();
        wallet.OnUserDataReceived(server::Balance(1000, 0, 0, 0, 0, 0));
        tokens.push_back(bus.Subscribe<park::ShowTextEffectMessageMessage>(
            [this](const park::ShowTextEffectMessageMessage& m) { texts.push_back(m.Text); }));
        // The marker goes into the same list as the effect texts, so the position of "extended"
        // shows whether the extension was announced before a text.
        tokens.push_back(bus.Subscribe<world::EnclosureExtendedMessage>(
            [this](const world::EnclosureExtendedMessage&) { texts.push_back("extended"); }));
        templ.Id = "enclosure_grass";
        animalTemplate.NeededSpace = 10;
        animalTemplate.MaxMates = 4;
        record.InstanceId = kernel::MongoId(std::string("000000005f00000000000078"));
        record.CellX = 20;
        record.CellY = 32;
        record.Space = 35;
    }
    // The entities are disposed in the destructor's body, while the record, templates and bus they
    // were built on still exist. The animal is null in tests that call only Make(false), hence the
    // check.
    ~ExtendEnclosureRequestTest() override {
        for (const world::GameEntityPtr& entity : {enclosure, animal}) {
            if (entity != nullptr) {
                entity->Dispose();
            }
        }
    }

    // Builds a fresh enclosure around the shared record. The returned reference lives as long as
    // the entity holds the module, so a test takes a new one after each call instead of keeping an
    // old one.
    EnclosureDataProvider& Make(bool withAnimal) {
        enclosure = world::GameEntity::Create();
        auto spatial = std::make_shared<world::SpatialModule>(enclosure.get());
        enclosure->SetSpatial(spatial);
        // The cells are relative to the position: 8 x 4 at (20, 32) covers columns 20..27 and rows
        // 32..35 of the world.
        spatial->Init(20.0f, 32.0f, world::CellSet(0, 0, 8, 4));
        spatial->SetRotation(record.Rotation); // as the factory does
        auto provider = std::make_shared<EnclosureDataProvider>(*enclosure, templ, record);
        enclosure->AddModule(provider);
        // The container is added without an animal as well, so the "no animal" case means an empty
        // container and not a missing one.
        auto container = std::make_shared<world::placement_fixtures::FakeContainer>();
        enclosure->AddModule(container);
        if (withAnimal) {
            animal = world::GameEntity::Create();
            animal->AddModule(std::make_shared<AnimalData>(animalTemplate, animalRecord));
            container->contained.push_back(animal);
        }
        return *provider;
    }
    // The request is executed by the wallet and not directly, so the price takes part in the
    // outcome. It is returned after a refusal too; callers have to look at Executed(). Cell (29,
    // 33) lies to the right of the unturned enclosure, whose last column is 27.
    std::shared_ptr<ExtendEnclosureRequest> Extend(EnclosureDataProvider& provider) {
        auto request = std::make_shared<ExtendEnclosureRequest>(
            provider, server::VOPrice(100, server::Currency::Default), world::Cell::GetCell(29, 33));
        wallet.ExecuteRequest(*request);
        return request;
    }

    // The order of the members matters: the bus and the batch service come before the managers
    // built from them, and the tokens come last, so they are destroyed before the list their
    // callbacks write to.
    testing::FakeServiceLocator locator;
    kernel::MessageBus bus;
    testing::FakeBatchService service;
    server::BatchManager batches{bus, &service};
    server::PaymentManager wallet{nullptr, bus, nullptr};
    Constants constants;
    park::VOEnclosureTemplate templ;
    park::VOEnclosure record;
    park::VOAnimalTemplate animalTemplate;
    park::VOAnimal animalRecord;
    world::GameEntityPtr enclosure;
    world::GameEntityPtr animal;
    std::vector<std::string> texts;
    std::vector<kernel::MessageSubscriptionToken> tokens;
};

TEST_F(ExtendEnclosureRequestTest, TheSpaceTextShowsWhenTheAnimalsGainRoomForAMate) {
    struct Case {
        std::int32_t space;
        std::int32_t needed;
        bool withAnimal;
        bool shown;
    };
    // The count that fits is the space divided by the need, rounded down and capped at MaxMates.
    // For 41 and a need of 20, both 41 / 20 and 51 / 20 give 2, so nothing is gained. A need of 0
    // must be handled before that division.
    const Case cases[] = {
        {35, 10, true, true},   // 3 fit, then 4 of at most 4
        {45, 10, true, false},  // 5 would fit, but 4 is the most
        {31, 10, true, true},   // 3.1 to 4.1: one more fits
        {41, 20, true, false},  // 2 fit before and after 51
        {35, 0, true, false},   // no need: no text
        {35, 10, false, false}, // no animal
    };
    for (const Case& c : cases) {
        // Each run adds 10 to the space and one to the extensions of the shared record, and leaves
        // its texts behind, so all of them are set anew per case.
        texts.clear();
        record.Space = c.space;
        record.Extensions = 2;
        animalTemplate.NeededSpace = c.needed;
        EnclosureDataProvider& provider = Make(c.withAnimal);
        ASSERT_TRUE(Extend(provider)->Executed()) << c.space;
        EXPECT_EQ(record.Space, c.space + 10) << c.space;
        EXPECT_EQ(record.Extensions, 3) << c.space;
        const bool shown =
            std::find(texts.begin(), texts.end(), "enclosure_space_increased_texteffect") != texts.end();
        EXPECT_EQ(shown, c.shown) << c.space << " " << c.needed;
        // The extension is announced before any space text, in the cases without a text as well.
        EXPECT_EQ(texts.front(), "extended");
    }
}

TEST_F(ExtendEnclosureRequestTest, ATurnedEnclosureIsSentUnturnedAndKeepsItsTurn) {
    // Has to be set before Make, which hands the rotation to the spatial module.
    record.Rotation = 90;
    EnclosureDataProvider& provider = Make(false);
    const world::CellSet turned = enclosure->Spatial()->LocalCells();
    // A width of 4 proves that the 8 x 4 shape really was turned; otherwise the comparison after
    // the request would say nothing about rotation.
    ASSERT_EQ(turned.Bounds().Width, 4);
    const auto request = Extend(provider);
    ASSERT_TRUE(request->Executed());
    EXPECT_EQ(enclosure->Spatial()->LocalCells(), turned);
    EXPECT_EQ(enclosure->Spatial()->GetCell(), world::Cell::GetCell(20, 32));

    const nlohmann::json sent = nlohmann::json::parse(request->TransferText());
    // The shape is decoded from the sent JSON and not read from the entity: the entity stays 4
    // wide, whereas the command must carry the unturned 8 x 4.
    const park::EnclosureCells::DecodeResult shape =
        park::EnclosureCells::Decode(sent["cells"].get<std::string>());
    ASSERT_TRUE(shape.cells.has_value()) << shape.error;
    EXPECT_EQ(shape.cells->Bounds().Width, 8);
    EXPECT_EQ(shape.cells->Bounds().Height, 4);
    EXPECT_EQ(sent["cell_x"], 20);
    EXPECT_EQ(sent["cell_y"], 32);
}

TEST_F(ExtendEnclosureRequestTest, WithoutTheSpaceConstantNothingIsPaidOrChanged) {
    // Only HasConstant changes its answer. The refusal must leave the full 1000 in the wallet, and
    // neither "extended" nor a space text may appear.
    constants.present = false;
    EnclosureDataProvider& provider = Make(true);
    EXPECT_FALSE(Extend(provider)->Executed());
    EXPECT_EQ(wallet.Balance().BalanceDefault(), 1000);
    EXPECT_EQ(record.Space, 35);
    EXPECT_EQ(record.Extensions, 0);
    EXPECT_TRUE(texts.empty());
}

} // namespace
} // namespace mirelon::features
