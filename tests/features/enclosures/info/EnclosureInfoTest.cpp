/*
 * Checks the enclosure info screen: the breeding check on its own, the animals tab and objects
 * tab, and the cells that draw their entries. A shared fixture builds one enclosure whose
 * container the tests fill by hand, then a test opens a tab on the enclosure's data provider and
 * reads back texts, active panels and entries. What the player would trigger is called directly,
 * and the navigation, popup and close messages it puts on the bus are collected as text lines in a
 * log that is compared as a whole. Tabs take in changed fakes or contents when opened again, so
 * tests call OpenTab after such a change.
 */
#include "features/enclosures/AnimalDataProvider.h"
#include "features/enclosures/EnclosureContainerModule.h"
#include "features/enclosures/EnclosureDataProvider.h"
#include "features/enclosures/EnclosureObjectDataProvider.h"
#include "features/enclosures/EnclosureServices.h"
#include "features/enclosures/extension/EnclosureExtensions.h"
#include "features/enclosures/info/EnclosureInfoCells.h"
#include "features/enclosures/info/EnclosureInfoWindow.h"
#include "features/enclosures/lair/LairBreedingSeams.h"
#include "kernel/messages/Navigate.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/messages/WindowMessages.h"
#include "kernel/values/DateUtils.h"
#include "kernel/values/EpochTime.h"
#include "kernel/values/MongoId.h"
#include "park/factories/FactoryRig.h"
#include "park/placement/EnclosureDecorationDataProvider.h"
#include "park/records/VOParkObject.h"
#include "park/records/VOParkObjectTemplate.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "server/account/AccountFakes.h"
#include "server/seams/IProductManager.h"
#include "server/wallet/VOPrice.h"
#include "support/FakeServiceLocator.h"
#include "support/UiFixture.h"
#include "ui/widgets/Displays.h"
#include "world/entities/GameEntity.h"
#include "world/factories/placement/PlacementRoles.h"

#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::features {
namespace {

// Holds the entities it is given.
class Container : public world::GameEntityModule, public world::IEnclosureContainerModule {
public:
    // Reporting no invalid cells, together with CanHost answering true, keeps placement rules out
    // of these tests.
    std::vector<world::Cell> GetInvalidCells(const world::GameEntity&,
                                             std::vector<world::NotPlaceableReason>&) override {
        return {};
    }
    const world::CellSet& GetInnerCells() const override { return inner; }
    bool CanHost(const world::GameEntity&, bool) const override { return true; }
    // Entities come back in the order they were registered, which is why tests can address the
    // first animal as held[0] and the next as held[1].
    world::EntitySequence ContainedEntities() const override { return held; }
    void RegisterContainedEntity(const world::GameEntityPtr& entity) override { held.push_back(entity); }
    // Unregistering does nothing, so a test that needs an emptied container clears held itself.
    void UnregisterContainedEntity(const world::GameEntityPtr&) override {}
    world::CellSet inner;
    world::EntitySequence held;
};

// Answers the questions behind the obstacle check and the running view. The defaults describe a
// site where nothing stands in the way: building ready, a slot free, nothing running.
struct Breeding : IEnclosureBreeding {
    bool BreedingBuildingReady() const override { return ready; }
    bool HasFreeSlot() const override { return freeSlot; }
    std::optional<std::int64_t> RunningBreedingEnd(const world::GameEntity&) const override {
        return running;
    }
    bool ready = true;
    bool freeSlot = true;
    // End of the running breeding in epoch seconds; empty means that none runs.
    std::optional<std::int64_t> running;
};

// Serves the start button, apart from Breeding above. Its freeSlot is a separate flag, so changing
// one of the two leaves the other as it was.
struct LairBreeding : ILairBreeding {
    std::optional<LairBreedingSlot> BreedingSlotFor(const world::GameEntity&) const override { return {}; }
    void FinishBreeding(const world::GameEntity&) override {}
    bool IsBreedingBuildingReady() const override { return true; }
    bool CheckIfEnclosureIsBreedable(const world::GameEntity&) const override { return true; }
    bool HasAvailableBreedingSlot() const override { return freeSlot; }
    void ShowStartBreedingPopup(const world::GameEntity& enclosure) override {
        // The popup is not built; the address is kept so that a test can compare it with its own
        // enclosure.
        offered.push_back(&enclosure);
    }
    bool IsBreedingEventActive() const override { return false; }
    bool freeSlot = true;
    std::vector<const world::GameEntity*> offered;
};

struct GenderSwitch : IAnimalGenderSwitch {
    // The gender changes at once, so a tab reopened right after the call already sees the new one.
    void SwitchGender(AnimalDataProvider& animal) override {
        animal.ToggleGender();
        ++switched;
    }
    int switched = 0;
};

// An enclosure from the park's factory whose container the test fills with animals of one
// species (space 10, 3 each, at most 5 mates, lair stage 2 needed) and a lair; the two tabs are
// views on objects of a small UI scene.
class EnclosureInfoTest : public ::testing::Test {
protected:
    EnclosureInfoTest() {
        locator.Provide<kernel::IMessageBus>(&rig.bus);
        locator.Provide<IEnclosureBreeding>(&breeding);
        locator.Provide<IAnimalGenderSwitch>(&genders);
        locator.Provide<ILairBreeding>(&lairBreeding);
        locator.Provide<kernel::DateUtils>(&clock);
        // The id "pen" has to match in three places: this template, the object definition and the
        // enclosure_id of the record. The record is turned into an entity through it.
        templ.Id = "pen";
        templ.Type = "sand";
        // The list holds a copy of templ. Changing templ later does not reach the factory, and a
        // test that does so hands it to the provider with SetTemplate.
        factory.Templates().SetTemplates(std::vector<park::VOEnclosureTemplate>{templ});
        factory.ConditionallyAddGameObjectDefinition(testing::MakeDefinition("pen", 3, 2));
        species.Id = "raptor";
        species.NeededSpace = 3;
        species.MaxMates = 5;
        // Lair stage 2 is the lowest that suffices, so AddLair(2) sits exactly on the limit and
        // AddLair(3) lies above it.
        species.RequiredLairLevel = 2;
        species.BreedingChance = 35;
        species.BreedingDuration = 7200;
        species.BreedingPrice = server::VOPrice(250, server::Currency::Default);
        lairTemplate.Id = "nesting_site_sand";
        lairTemplate.Type = park::EnclosureObjectTypes::Lair;

        record.enclosure_id = "pen";
        record.InstanceId = kernel::MongoId("e1");
        record.Space = 10;
        enclosure = factory.CreateEntity(record, {});
        // EnclosureContainerModule has to go before the fake is added, so that a container lookup
        // on the enclosure finds the one the tests fill through AddAnimal and AddLair.
        enclosure->RemoveModules<EnclosureContainerModule>();
        enclosure->AddModule(container);
        // A plain pointer to a module the enclosure owns; it stays good because the fixture keeps
        // the enclosure and does not remove this module.
        provider = enclosure->GetModule<EnclosureDataProvider>();

        platform::SceneObject& tabs = screen.graph.CreateObject("Tabs");
        animalsView = &MakeAnimalsView(tabs);
        // The tokens are members declared after rig, so they live through the test and are
        // destroyed before rig and its bus.
        tokens.push_back(rig.bus.Subscribe<kernel::Navigate>([this](const kernel::Navigate& m) {
            std::string line = "navigate " + m.WindowType;
            // The breeding window takes only its typed action; a text one would be refused.
            if (const auto* action =
                    dynamic_cast<const EnclosureBreedingWindowAction*>(m.TypedWindowAction.get())) {
                // The action holds the enclosure weakly. A live one is logged by its instance id,
                // here "e1", and an empty or expired one as "no enclosure", so the log tells a
                // window opened in general from one opened on this enclosure.
                const std::shared_ptr<world::GameEntity> shown = action->Enclosure.lock();
                line += " for " + (shown ? shown->GetModule<EnclosureDataProvider>()->Id() : "no enclosure");
            } else if (m.WindowType == "BreedingWindow") {
                // The extra words make a comparison with the expected line fail when the breeding
                // window is asked for without its typed action.
                line += " without its action";
            }
            log.push_back(line);
        }));
        tokens.push_back(
            rig.bus.Subscribe<kernel::ShowPopupMessage>([this](const kernel::ShowPopupMessage& m) {
                log.push_back("popup " + m.Type());
                popup = m.Data();
            }));
    }

    EnclosureInfoAnimalsView& MakeAnimalsView(platform::SceneObject& parent) {
        platform::SceneObject& object = screen.graph.CreateObject("Animals", &parent);
        // The object stays inactive until its widgets are assigned and is activated last, so
        // whatever the view does on activation finds its fields set.
        object.SetActive(false);
        auto& view = object.AddComponent<EnclosureInfoAnimalsView>();
        auto label = [&](const char* name) {
            return &screen.graph.CreateObject(name, &object).AddComponent<platform::TextLabel>();
        };
        view._titleText = label("Title");
        // These three objects are alternatives: the obstacle with its remedy, the offer to breed,
        // and the breeding under way. Tests read ActiveSelf on them to see which one the tab
        // chose.
        view._noBreedingPossibleView = &screen.graph.CreateObject("NoBreeding", &object);
        view._breedingView = &screen.graph.CreateObject("Breeding", &object);
        view._currentbreedingView = &screen.graph.CreateObject("Current", &object);
        view._noBreedingPossibleText = label("Text");
        view._breedingChanceText = label("Chance");
        view._noBreedingPossibleButton =
            &screen.graph.CreateObject("Remedy", &object).AddComponent<platform::Button>();
        view._breedingChanceFill =
            &screen.graph.CreateObject("Fill", &object).AddComponent<platform::Image>();
        view._breedingTimeText = &screen.graph.CreateObject("Time", &object).AddComponent<ui::TimeDisplay>();
        view._currentbreedingTimeText =
            &screen.graph.CreateObject("RunningTime", &object).AddComponent<ui::TimeDisplay>();
        view._breedingPriceDisplay =
            &screen.graph.CreateObject("Price", &object).AddComponent<ui::PriceDisplay>();
        object.SetActive(true);
        return view;
    }

    // An animal of the species, "male" or "female", a baby when asked.
    AnimalDataProvider& AddAnimal(const char* gender, bool baby = false) {
        // The provider is built from a reference to the record. Holding the record behind a
        // unique_ptr keeps its address the same when the vector grows with the next animal.
        auto& data = animals.emplace_back(std::make_unique<park::VOAnimal>());
        data->Gender = gender;
        if (baby) {
            // This lies far beyond the fixture's clock, which stands at 1'800'000'000, so the
            // animal has not grown up yet. Without it AdultTime keeps its default and the animal
            // counts as adult.
            data->AdultTime = kernel::EpochTime(4'000'000'000);
        }
        auto entity = std::make_shared<world::GameEntity>();
        auto animal = std::make_shared<AnimalDataProvider>(species, *data, AnimalDataProvider::Services{});
        entity->AddModule(animal);
        // The container's entry keeps the entity and its provider alive, so the returned reference
        // is good until held is cleared.
        container->RegisterContainedEntity(entity);
        return *animal;
    }
    void AddLair(std::int32_t stage) {
        // There is one lair record for the fixture, so a second call would overwrite the stage set
        // by the first.
        lairRecord.UpgradeStage = stage;
        auto entity = std::make_shared<world::GameEntity>();
        entity->AddModule(std::make_shared<EnclosureObjectDataProvider>(
            lairTemplate, lairRecord, EnclosureObjectDataProvider::Services{}));
        container->RegisterContainedEntity(entity);
    }
    std::vector<const AnimalDataProvider*> Animals() const {
        std::vector<const AnimalDataProvider*> list;
        for (const auto& entity : container->held) {
            // Entities without this module, such as the lair or a decoration, are passed over. The
            // list keeps the order of registration.
            if (const auto* animal = entity->GetModule<AnimalDataProvider>()) {
                list.push_back(animal);
            }
        }
        return list;
    }
    // "+" for an add entry, "x" for the extend entry, "a" for an animal.
    std::string Entries() const {
        std::string shown;
        for (const AnimalInfoEntry& entry : animalsView->Entries()) {
            // AddButton is asked first, so an entry with both flags would read as "+".
            shown += entry.AddButton ? "+" : entry.ExpandButton ? "x" : "a";
        }
        return shown;
    }

    // Takes the rig's services but puts the fixture's own data providers in, so that the enclosure
    // the factory creates carries the EnclosureDataProvider the constructor fetches.
    park::FactoryServices Services() {
        park::FactoryServices services = rig.Services();
        services.DataProviders = &providers;
        return services;
    }

    mirelon::testing::FakeServiceLocator locator;
    testing::FactoryRig rig;
    // Built from rig.bus, so it has to be declared after rig.
    KindDataProviders providers{kernel::Later<kernel::DateUtils>(),         {}, {}, {}, {},
                                kernel::Later<kernel::IMessageBus>(rig.bus)};
    mirelon::testing::UiFixture screen;
    Breeding breeding;
    LairBreeding lairBreeding;
    // A clock that stands still makes computed end times exact numbers that a test can compare.
    kernel::DateUtils clock{[] { return kernel::UtcTime(std::chrono::seconds(1'800'000'000)); },
                            [] { return kernel::TimeSpan{}; }};
    GenderSwitch genders;
    park::VOEnclosureTemplate templ;
    park::VOEnclosure record;
    park::VOAnimalTemplate species;
    park::VOEnclosureObjectTemplate lairTemplate;
    park::VOEnclosureObject lairRecord;
    // Owns the animal records. They pile up here even when a test clears the container, and go
    // with the fixture.
    std::vector<std::unique_ptr<park::VOAnimal>> animals;
    std::shared_ptr<Container> container = std::make_shared<Container>();
    world::GameEntityPtr enclosure;
    EnclosureDataProvider* provider = nullptr;
    EnclosureInfoAnimalsView* animalsView = nullptr;
    std::vector<kernel::MessageSubscriptionToken> tokens;
    std::vector<std::string> log;
    std::shared_ptr<kernel::INotificationData> popup;
    // Declared after rig and providers because its initializer calls Services(), which reads both;
    // members are initialized in the order of declaration.
    park::EnclosureFactory factory{Services()};
};

// Calls CheckIfBreedable directly with a made-up site, so neither the tab nor the breeding fakes
// take part. Rows with several things missing pin the order: a building that is not ready wins
// over slot, lair and mate, and a missing slot wins over a missing lair.
TEST_F(EnclosureInfoTest, TheFirstObstacleInTheFixedOrderNamesItsRemedy) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, bool>> animals; // gender, baby
        BreedingSite site;
        BreedingObstacle obstacle;
        // Stays 0 except in the rows for a lair that is too low, where the check also reports the
        // stage the species needs, 2.
        std::int32_t required = 0;
    };
    // In order: building ready, slot free, lair present, and the lair's stage. The stage is
    // optional, and an empty one counts as too low, not as good enough.
    const BreedingSite ready{true, true, true, 2};
    // The row with a lair at stage 1 has a proper pair of adults, so nothing but the stage can
    // stop it. The rows lacking a mate use the ready site for the same reason.
    const Case cases[] = {
        {"no animal", {}, ready, BreedingObstacle::NoAnimal},
        {"building under construction, whatever else is missing",
         {{"male", false}},
         {false, false, false, {}},
         BreedingObstacle::BuildingNotReady},
        {"no lair and no slot: the slot comes first",
         {{"male", false}, {"female", false}},
         {true, false, false, {}},
         BreedingObstacle::NoFreeSlot},
        {"no lair", {{"male", false}, {"female", false}}, {true, true, false, {}}, BreedingObstacle::NoLair},
        {"lair below the species' stage",
         {{"male", false}, {"female", false}},
         {true, true, true, 1},
         BreedingObstacle::LairLevelTooLow,
         2},
        {"lair without a provider",
         {{"male", false}, {"female", false}},
         {true, true, true, std::nullopt},
         BreedingObstacle::LairLevelTooLow,
         2},
        {"two adult males", {{"male", false}, {"male", false}}, ready, BreedingObstacle::NoMate},
        {"a baby is never a mate", {{"male", false}, {"female", true}}, ready, BreedingObstacle::NoMate},
        {"a pair of adults", {{"male", false}, {"female", false}}, ready, BreedingObstacle::None},
    };
    for (const Case& c : cases) {
        // Each row starts from an empty container; otherwise a female from one row would serve as
        // the mate in a later one.
        container->held.clear();
        for (const auto& [gender, baby] : c.animals) {
            AddAnimal(gender, baby);
        }
        const BreedingCheck check = CheckIfBreedable(Animals(), c.site);
        EXPECT_EQ(check.Obstacle, c.obstacle) << c.name;
        EXPECT_EQ(check.RequiredLairLevel, c.required) << c.name;
    }
    EXPECT_EQ(ObstacleTextKey(BreedingObstacle::NoFreeSlot),
              "breeding_impossible_no_slots_notification_desc");
    EXPECT_EQ(ObstacleTextKey(BreedingObstacle::None), "");
}

// Goes from zero to three animals on one view, reopening the tab each time, so it also shows that
// title and entries are rebuilt and not added to.
TEST_F(EnclosureInfoTest, AnEmptyEnclosureListsAddAndExtendUnderItsOwnNameAndSendsToTheShop) {
    animalsView->_titleText->SetText("raptor_name"); // what an earlier enclosure left
    animalsView->OpenTab(*provider);
    EXPECT_EQ(Entries(), "+x");
    EXPECT_EQ(animalsView->_titleText->Text(), "pen_name");
    EXPECT_EQ(animalsView->_noBreedingPossibleText->Text(), "enclosure_info_breeding_no_dino");
    EXPECT_TRUE(animalsView->_noBreedingPossibleView->ActiveSelf());
    // Remedy() returns something callable that may be empty. The ASSERT ends the test here, before
    // an empty one gets called on the next line.
    ASSERT_TRUE(animalsView->Remedy());
    animalsView->Remedy()();
    // Comparing the whole log also proves that opening the tab sent no navigation or popup of its
    // own.
    EXPECT_EQ(log, std::vector<std::string>{"navigate ShopWindow"});

    // Three animals fill the space (10 over 3 each): no add entry, the extend entry still last.
    AddAnimal("male");
    AddAnimal("female");
    animalsView->OpenTab(*provider);
    // Two animals use 6 of the 10 space, and the 4 left still take one that needs 3, so the add
    // entry stays. A third animal brings the use to 9, and the 1 left is too little.
    EXPECT_EQ(Entries(), "aa+x");
    AddAnimal("male");
    animalsView->OpenTab(*provider);
    EXPECT_EQ(Entries(), "aaax");
    // With animals inside, the title names their species; "pen_name" above was the title for the
    // empty enclosure.
    EXPECT_EQ(animalsView->_titleText->Text(), "raptor_name");
}

TEST_F(EnclosureInfoTest, EachObstacleGetsItsRemedyAndABuildingNotReadyLeavesNoStaleOne) {
    // Two adult males and a lair at the needed stage leave the missing mate as the sole obstacle.
    AddAnimal("male");
    AddAnimal("male");
    AddLair(2);
    animalsView->OpenTab(*provider);
    EXPECT_EQ(animalsView->_noBreedingPossibleText->Text(), "enclosure_info_breeding_no_mate");
    ASSERT_TRUE(animalsView->Remedy());
    EXPECT_TRUE(animalsView->_noBreedingPossibleButton->Interactable());

    // The building goes back under construction: the text changes and the button may not keep
    // the no-mate action from before.
    breeding.ready = false;
    animalsView->OpenTab(*provider);
    EXPECT_EQ(animalsView->_noBreedingPossibleText->Text(),
              "enclosure_info_window_no_breeding_building_build");
    // Both are checked because they are separate things: the stored action must be gone and the
    // button must no longer take a press.
    EXPECT_FALSE(animalsView->Remedy());
    EXPECT_FALSE(animalsView->_noBreedingPossibleButton->Interactable());

    // No free slot: the breeding window.
    breeding.ready = true;
    // The two males are still inside, so this also shows that a missing slot is named before a
    // missing mate, whose remedy for two adults would be a popup.
    breeding.freeSlot = false;
    animalsView->OpenTab(*provider);
    ASSERT_TRUE(animalsView->Remedy());
    animalsView->Remedy()();
    // The remedy opens the breeding window without an enclosure, whereas the button of a running
    // breeding below names this one.
    EXPECT_EQ(log, std::vector<std::string>{"navigate BreedingWindow for no enclosure"});

    // A running breeding's button opens the breeding window on this enclosure.
    log.clear();
    // The fake reports no running breeding at this point. The call relies on the enclosure the tab
    // was last opened with.
    animalsView->GotoCurrentBreeding();
    EXPECT_EQ(log, std::vector<std::string>{"navigate BreedingWindow for e1"});
}

TEST_F(EnclosureInfoTest, SwitchingAGenderFlipsTheFirstAdultAndReopensTheTabWhichThenOffersBreeding) {
    AddAnimal("male", true); // a baby first: it is not the one switched
    // The reference is kept to check later that this very animal was switched.
    AnimalDataProvider& first = AddAnimal("male");
    AddAnimal("male");
    AddLair(2);
    animalsView->OpenTab(*provider);
    ASSERT_EQ(animalsView->Breeding().Obstacle, BreedingObstacle::NoMate);
    // With two adults a switch of gender can make a pair, so the remedy asks through a popup. The
    // popup is merely recorded here, and the test calls SwitchGender itself further down.
    animalsView->Remedy()();
    EXPECT_EQ(log, std::vector<std::string>{"popup StandardNotification"})
        << "two adults: asked, not the shop";

    animalsView->SwitchGender();
    // One call for two adult males: switching both would again leave two of the same gender and no
    // pair.
    EXPECT_EQ(genders.switched, 1);
    EXPECT_EQ(first.GetGender(), AnimalGender::Female);
    // The test has not called OpenTab again, so the new result comes from SwitchGender reopening
    // the tab.
    EXPECT_EQ(animalsView->Breeding().Obstacle, BreedingObstacle::None);
    EXPECT_TRUE(animalsView->_breedingView->ActiveSelf());
    EXPECT_FALSE(animalsView->_noBreedingPossibleView->ActiveSelf());
    // The species' chance of 35 appears twice: as the text "35%" and as a fill of 35 / 100 = 0.35.
    EXPECT_EQ(animalsView->_breedingChanceText->Text(), "35%");
    EXPECT_FLOAT_EQ(animalsView->_breedingChanceFill->FillAmount(), 0.35f);
    // A breeding started now ends after the species' two hours, at its price.
    ASSERT_TRUE(animalsView->_breedingTimeText->Time());
    // The clock's 1'800'000'000 plus the breeding duration of 7200 seconds gives 1'800'007'200.
    EXPECT_EQ(animalsView->_breedingTimeText->Time()->ToLong(), 1'800'007'200);
    ASSERT_NE(animalsView->_breedingPriceDisplay->VoPrice(), nullptr);
    EXPECT_EQ(animalsView->_breedingPriceDisplay->VoPrice()->Price(), 250u);

    // The start button offers the start-breeding popup for this enclosure only while a slot is free.
    lairBreeding.freeSlot = false;
    // The tab is not reopened and breeding.freeSlot is still true, so the refusal comes from
    // asking ILairBreeding at the moment of the press.
    animalsView->StartBreeding();
    EXPECT_TRUE(lairBreeding.offered.empty());
    lairBreeding.freeSlot = true;
    animalsView->StartBreeding();
    EXPECT_EQ(lairBreeding.offered, std::vector<const world::GameEntity*>{enclosure.get()});

    // A breeding that runs shows the running view instead, with its end.
    breeding.running = 1'900'000'000;
    // The pair could still breed, yet a running breeding takes precedence over the offer. Its end
    // is shown as the fake gives it, with no duration added.
    animalsView->OpenTab(*provider);
    EXPECT_TRUE(animalsView->_currentbreedingView->ActiveSelf());
    EXPECT_FALSE(animalsView->_breedingView->ActiveSelf());
    ASSERT_TRUE(animalsView->_currentbreedingTimeText->Time());
    EXPECT_EQ(animalsView->_currentbreedingTimeText->Time()->ToLong(), 1'900'000'000);
}

// Counterpart to the test with two adults: switching a lone adult cannot make a pair, and the baby
// does not count, so the remedy leads straight to the shop without a popup.
TEST_F(EnclosureInfoTest, OneAdultAndABabyLackAMateAndTheRemedyIsTheShop) {
    AddAnimal("male");
    AddAnimal("female", true);
    // Stage 3 exceeds the needed 2, so the lair is accepted and the missing mate is what remains.
    AddLair(3);
    animalsView->OpenTab(*provider);
    EXPECT_EQ(animalsView->_noBreedingPossibleText->Text(), "enclosure_info_breeding_no_mate");
    animalsView->Remedy()();
    EXPECT_EQ(log, std::vector<std::string>{"navigate ShopWindow"});
}

// Products the objects tab looks up by id.
class Product : public server::IProduct {
public:
    Product(std::string id, std::uint32_t minLevel) : _id(std::move(id)), _minLevel(minLevel) {}
    const kernel::MongoId& Id() const override { return _id; }
    // The level at which the slot allows buying; the slot compares it with the level given to
    // Refresh.
    std::uint32_t MinLevel() const override { return _minLevel; }
    std::string Skin() const override { return "skin_" + _id.ToString(); }
    std::string LocalizedName() const override { return _id.ToString(); }
    std::uint32_t IncludeCategory() const override { return 64; }
    std::uint32_t ShopCategory() const override { return 0; }
    std::uint32_t ShopSubCategory() const override { return 0; }
    bool IsNew() const override { return false; }
    void IsNew(bool) override {}
    bool HasConvertibleInfo() const override { return false; }

private:
    kernel::MongoId _id;
    std::uint32_t _minLevel;
};

TEST_F(EnclosureInfoTest, AnObjectSlotBelowItsLevelShowsTheLevelAndCannotBeBought) {
    platform::SceneObject& object = screen.graph.CreateObject("Toy");
    object.SetActive(false);
    auto& slot = object.AddComponent<EnclosureObjectInfoViewModel>();
    // The level text and the shop picture are children of the button's object, while the check
    // picture hangs on the slot. Hiding the button therefore takes the first two with it and
    // leaves the check visible.
    slot._buyButton = &screen.graph.CreateObject("Buy", &object).AddComponent<platform::Button>();
    slot._levelText =
        &screen.graph.CreateObject("Level", &slot._buyButton->Owner()).AddComponent<platform::TextLabel>();
    slot._shopImage = &screen.graph.CreateObject("Shop", &slot._buyButton->Owner());
    slot._checkImage = &screen.graph.CreateObject("Check", &object);
    object.SetActive(true);
    const Product toy("toy_ball", 6);

    // The second argument says whether the object is already there, the last is the player's
    // level. Level 4 is below the needed 6, so the level text takes the place of the shop picture.
    slot.Refresh(&toy, false, ProductFilter(), 4);
    EXPECT_EQ(slot._levelText->Text(), "Lvl 6");
    EXPECT_TRUE(slot._levelText->Owner().ActiveSelf());
    EXPECT_FALSE(slot._shopImage->ActiveSelf());
    EXPECT_FALSE(slot._buyButton->Interactable());
    EXPECT_FALSE(slot._checkImage->ActiveSelf());

    // Level 6 equals the minimum, and that is enough: the limit is inclusive.
    slot.Refresh(&toy, false, ProductFilter(), 6);
    EXPECT_FALSE(slot._levelText->Owner().ActiveSelf());
    EXPECT_TRUE(slot._buyButton->Interactable());
    slot.OnBuy();
    EXPECT_EQ(log, std::vector<std::string>{"navigate ShopWindow"});

    // Once the object is there, the check replaces the button, and level 4 being below 6 no longer
    // matters.
    slot.Refresh(&toy, true, std::nullopt, 4);
    EXPECT_TRUE(slot._checkImage->ActiveSelf());
    EXPECT_FALSE(slot._buyButton->Owner().ActiveSelf());
}

TEST_F(EnclosureInfoTest, TheObjectsTabCountsTheDecorationSpaceAndEndsTheListWithAddAndExtend) {
    platform::SceneObject& object = screen.graph.CreateObject("Objects");
    auto& view = object.AddComponent<EnclosureInfoObjectsView>();
    view._sizeCount = &screen.graph.CreateObject("Size", &object).AddComponent<platform::TextLabel>();
    view._popularityCount =
        &screen.graph.CreateObject("Popularity", &object).AddComponent<platform::TextLabel>();

    // With nothing in the container the list is just the two placeholders, add before extend.
    view.OpenTab(*provider);
    ASSERT_EQ(view.Decorations().size(), 2u);
    EXPECT_TRUE(view.Decorations()[0].AddButton);
    EXPECT_TRUE(view.Decorations()[1].ExpandButton);

    // 10 decoration space plus 4 per extension, one extension; decorations of 3 and 5.
    templ.DecoSpace = 10;
    templ.DecoSpaceIncrease = 4;
    provider->Data().Extensions = 1;
    // Decoration providers are built from references to these objects. Each sits behind its own
    // unique_ptr, so the second round of the loop does not move what the first provider was given.
    std::vector<std::unique_ptr<park::VOEnclosureDecorationTemplate>> templates;
    std::vector<std::unique_ptr<park::VOEnclosureDecoration>> records;
    for (const std::int32_t space : {3, 5}) {
        auto& decoTemplate = templates.emplace_back(std::make_unique<park::VOEnclosureDecorationTemplate>());
        decoTemplate->needed_space = space;
        // Twice the space, so that the popularity total differs from the used space and a mix-up
        // of the two sums would show.
        decoTemplate->popularity = space * 2;
        auto& deco = records.emplace_back(std::make_unique<park::VOEnclosureDecoration>());
        auto entity = std::make_shared<world::GameEntity>();
        entity->AddModule(std::make_shared<park::EnclosureDecorationDataProvider>(*decoTemplate, *deco));
        container->RegisterContainedEntity(entity);
    }
    // Hands over the changed decoration numbers; the template the provider got from the factory
    // came from an earlier copy.
    provider->SetTemplate(templ);
    view.OpenTab(*provider);
    // Used space is 3 + 5 = 8, and capacity is 10 + 1 * 4 = 14. Popularity adds up to 6 + 10 = 16.
    EXPECT_EQ(view._sizeCount->Text(), "8/14");
    EXPECT_EQ(view._popularityCount->Text(), "16");
    // The size is asserted before indexing, since reading past the end of a vector is undefined.
    // Decorations fill indexes 0 and 1, then come add and extend.
    ASSERT_EQ(view.Decorations().size(), 4u);
    EXPECT_NE(view.Decorations()[1].Decoration, nullptr);
    EXPECT_TRUE(view.Decorations()[2].AddButton);
    EXPECT_TRUE(view.Decorations()[3].ExpandButton);
}

struct ExtensionStarter : IEnclosureExtensionStarter {
    // Records the enclosure without extending it, so a test can tell which one was asked for and
    // how often.
    void StartExtension(world::GameEntity& enclosure) override { started.push_back(&enclosure); }
    std::vector<const world::GameEntity*> started;
};

// A cell with its three faces, as the window's list template makes it.
template <class Cell> Cell& MakeCell(mirelon::testing::UiFixture& screen, const char* mainFace) {
    platform::SceneObject& object = screen.graph.CreateObject("Cell");
    object.SetActive(false);
    auto& cell = object.AddComponent<Cell>();
    auto face = [&](const char* name) {
        platform::SceneObject& f = screen.graph.CreateObject(name, &object);
        f.AddComponent<platform::Button>();
        return &f;
    };
    platform::SceneObject* main = face(mainFace);
    cell._addButton = face("Add");
    cell._expandButton = face("Extend");
    // The two cell types have differently named fields, so the choice has to be made at compile
    // time: with a plain if, both branches would have to compile for either type.
    if constexpr (std::is_same_v<Cell, EnclosureAnimalInfoViewModel>) {
        cell._animalView = main;
        cell._animalImage = &screen.graph.CreateObject("Picture", main).AddComponent<platform::Image>();
        cell._genderImage = &screen.graph.CreateObject("Gender", main).AddComponent<platform::Image>();
        cell._babyImage = &screen.graph.CreateObject("Baby", main);
        cell._levelText = &screen.graph.CreateObject("Level", main).AddComponent<platform::TextLabel>();
        cell._popularityText =
            &screen.graph.CreateObject("Popularity", main).AddComponent<platform::TextLabel>();
    } else {
        cell._decoView = main;
        cell._productImage = &screen.graph.CreateObject("Picture", main).AddComponent<platform::Image>();
        cell._sizeText = &screen.graph.CreateObject("Size", main).AddComponent<platform::TextLabel>();
    }
    object.SetActive(true);
    return cell;
}

// "animal", "add", "extend" or "hidden": the face a cell shows.
template <class Cell> std::string FaceOf(const Cell& cell, const platform::SceneObject* main) {
    // The cell's own object is asked first, because a face can keep its own active flag while its
    // parent is off.
    if (!cell.Owner().ActiveSelf()) {
        return "hidden";
    }
    // Exactly one face may be active. Zero or several come back as text with the count, which
    // matches no expected name and shows up in the failed comparison.
    const int shown =
        int(main->ActiveSelf()) + int(cell._addButton->ActiveSelf()) + int(cell._expandButton->ActiveSelf());
    if (shown != 1) {
        return "faces shown: " + std::to_string(shown);
    }
    return main->ActiveSelf() ? "main" : cell._addButton->ActiveSelf() ? "add" : "extend";
}

TEST_F(EnclosureInfoTest, AnAnimalCellShowsItsAnimalOrOneButtonFace) {
    mirelon::testing::FakeProductManager products;
    // The ids are "product_" followed by the species id, or by the variant id when the animal has
    // one. Both products exist, so picking the wrong one gives a wrong picture and not a missing
    // one.
    products.products.push_back(std::make_unique<mirelon::testing::FakeProduct>("product_raptor", 1, 64));
    products.products.push_back(std::make_unique<mirelon::testing::FakeProduct>("product_raptor_red", 1, 64));
    locator.Provide<server::IProductManager>(&products);
    AnimalDataProvider& male = AddAnimal("male");
    male.GetAnimalData().Level = 4;
    AnimalDataProvider& baby = AddAnimal("female", true);
    baby.GetAnimalData().VariantId = "raptor_red";
    auto& cell = MakeCell<EnclosureAnimalInfoViewModel>(screen, "Animal");

    struct Case {
        const char* name;
        std::optional<AnimalInfoEntry> entry;
        const char* face;
    };
    // The entity is released right after the weak pointer is taken, which leaves that pointer
    // expired. The row using it still passes a live provider, so hiding the cell has to come from
    // the weak pointer.
    world::GameEntityPtr gone = std::make_shared<world::GameEntity>();
    const std::weak_ptr<world::GameEntity> departed = gone;
    gone.reset();
    // The row with the live animal comes last because the checks after the loop read the picture,
    // gender and level it leaves in the cell.
    const Case cases[] = {
        {"no data", std::nullopt, "hidden"},
        {"add", AnimalInfoEntry{nullptr, {}, true, false}, "add"},
        {"extend", AnimalInfoEntry{nullptr, {}, false, true}, "extend"},
        {"both flags", AnimalInfoEntry{nullptr, {}, true, true}, "hidden"},
        {"neither flag nor animal", AnimalInfoEntry{nullptr, {}, false, false}, "hidden"},
        {"an animal that left the park", AnimalInfoEntry{&male, departed, false, false}, "hidden"},
        {"an animal", AnimalInfoEntry{&male, container->held[0], false, false}, "main"},
    };
    for (const Case& c : cases) {
        // One cell runs through the rows, so each call must undo the previous one: "add" has to
        // show again a cell that "no data" hid.
        cell.Data(c.entry);
        EXPECT_EQ(FaceOf(cell, cell._animalView), c.face) << c.name;
    }
    EXPECT_EQ(cell._animalImage->Sprite(), "skin_product_raptor");
    EXPECT_EQ(cell._genderImage->Sprite(), "Male_icn_2");
    EXPECT_FALSE(cell._babyImage->ActiveSelf());
    EXPECT_EQ(cell._levelText->Text(), "4");

    // A variant shows its own product; a baby wears its badge.
    cell.Data(AnimalInfoEntry{&baby, container->held[1], false, false});
    EXPECT_EQ(cell._animalImage->Sprite(), "skin_product_raptor_red");
    EXPECT_EQ(cell._genderImage->Sprite(), "Female_icn_2");
    EXPECT_TRUE(cell._babyImage->ActiveSelf());
}

TEST_F(EnclosureInfoTest, CellFacesOpenTheShopOrCloseTheWindowAndExtendTheEnclosure) {
    ExtensionStarter starter;
    // Provided before an extend button is pressed, as the cells reach the starter through the
    // locator.
    locator.Provide<IEnclosureExtensionStarter>(&starter);
    tokens.push_back(rig.bus.Subscribe<kernel::CloseCurrentWindowMessage>(
        [this](const kernel::CloseCurrentWindowMessage&) { log.push_back("close window"); }));
    auto& animalCell = MakeCell<EnclosureAnimalInfoViewModel>(screen, "Animal");
    auto& decorationCell = MakeCell<EnclosureDecorationInfoViewModel>(screen, "Decoration");
    // Cells hold their enclosure weakly, so it can disappear while a cell is still on screen; the
    // end of the test acts this out with reset().
    animalCell.Enclosure = enclosure;
    decorationCell.Enclosure = enclosure;

    animalCell.Data(AnimalInfoEntry{nullptr, {}, true, false});
    animalCell.OnBuy();
    decorationCell.DecorationData(DecorationInfoEntry{nullptr, false, true});
    decorationCell.OnExtend();
    // The extra parentheses keep the macro from splitting the braced list at its comma. The log
    // holds one line per press: buying just navigates, extending just closes the window.
    EXPECT_EQ(log, (std::vector<std::string>{"navigate ShopWindow", "close window"}));
    EXPECT_EQ(starter.started, std::vector<const world::GameEntity*>{enclosure.get()});

    // An enclosure removed meanwhile: the window stays and nothing starts.
    log.clear();
    // Clears the cell's link only; the enclosure itself lives on in the fixture.
    animalCell.Enclosure.reset();
    animalCell.OnExtend();
    EXPECT_TRUE(log.empty());
    // The count is still 1 from the decoration cell's earlier press.
    EXPECT_EQ(starter.started.size(), 1u);
}

TEST_F(EnclosureInfoTest, ADecorationCellShowsItsPictureAndSizeAndPlaceholdersTheirFace) {
    mirelon::testing::FakeProductManager products;
    products.products.push_back(std::make_unique<mirelon::testing::FakeProduct>("product_fern", 1, 64));
    locator.Provide<server::IProductManager>(&products);
    park::VOEnclosureDecorationTemplate fern;
    fern.Id = "fern";
    fern.needed_space = 3;
    park::VOEnclosureDecoration record;
    // The entry below carries a plain pointer to this entity, unlike the weak one in an animal's
    // entry, so the local shared pointer keeps it alive through the test.
    auto entity = std::make_shared<world::GameEntity>();
    entity->AddModule(std::make_shared<park::EnclosureDecorationDataProvider>(fern, record));
    auto& cell = MakeCell<EnclosureDecorationInfoViewModel>(screen, "Decoration");

    cell.DecorationData(DecorationInfoEntry{entity.get(), false, false});
    EXPECT_EQ(FaceOf(cell, cell._decoView), "main");
    EXPECT_EQ(cell._productImage->Sprite(), "skin_product_fern");
    EXPECT_EQ(cell._sizeText->Text(), "3");
    cell.DecorationData(DecorationInfoEntry{nullptr, true, false});
    EXPECT_EQ(FaceOf(cell, cell._decoView), "add");
    // No entry at all hides the whole cell, where a placeholder entry still shows one of its
    // button faces.
    cell.DecorationData(std::nullopt);
    EXPECT_EQ(FaceOf(cell, cell._decoView), "hidden");
}

} // namespace
} // namespace mirelon::features
