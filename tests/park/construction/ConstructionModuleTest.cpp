/*
 * Takes a construction site through its life: starting the timer, ticking, clicking pins, paying
 * or watching a video, and finishing. Make assembles a real entity with data provider, pins,
 * renderer and construction module, and the fixture's fakes record looks, sounds, effects, popups,
 * payments and sent commands. Two kinds of time run side by side: the wall clock, which moves only
 * when a test changes now, and the frame loop, which drives routines such as the wait for the ice
 * block. Tests act through ticks, pin actions and popup buttons, then compare the recorded results
 * and the batch payloads.
 */
#include "park/construction/ConstructionModule.h"

#include "kernel/messages/Navigate.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/services/MessageBus.h"
#include "kernel/values/CryptoHelper.h"
#include "kernel/values/DateUtils.h"
#include "kernel/values/EpochTime.h"
#include "park/PaymentFakes.h"
#include "park/construction/AccelerateConstructionCommand.h"
#include "park/construction/AccelerateConstructionNotificationData.h"
#include "park/construction/AccelerateConstructionRequest.h"
#include "park/construction/ConstructionSeams.h"
#include "park/construction/IVideoAdsManager.h"
#include "park/factories/FactoryEnvironment.h"
#include "park/factories/IKindDataProviders.h"
#include "park/objects/IPremiumAccountBonuses.h"
#include "park/objects/ParkObjectDataProvider.h"
#include "park/records/BuildingType.h"
#include "park/records/VOParkObject.h"
#include "park/records/VOParkObjectTemplate.h"
#include "platform/anim/Animator.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/RoutineHost.h"
#include "server/account/AccountFakes.h"
#include "server/commands/BatchFakes.h"
#include "server/commands/BatchManager.h"
#include "server/seams/EffectMessage.h"
#include "server/seams/ISoundManager.h"
#include "server/util/VideoProof.h"
#include "server/wallet/PaymentNotificationData.h"
#include "support/FakeServiceLocator.h"
#include "support/RecordedStatistics.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameEntityType.h"
#include "world/entities/IRenderModule.h"
#include "world/entities/PinModule.h"
#include "world/entities/SpatialModule.h"
#include "world/seams/IParkInstanceView.h"

#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::park {
namespace {

using json = nlohmann::json;

// The starting wall-clock time in whole seconds; the clock and the completion times take
// milliseconds, hence the factors of 1000 further down.
constexpr std::int64_t kNow = 1'900'000'000;
// The video command's hash is taken over the timestamp's text followed by this string.
constexpr const char* kProof = "0123456789012345678901234567890123456789";

// A renderer that only remembers its state. An empty state is the finished look of a building; a
// site under construction shows "construction" or, for animals, also "construction_melted".
class Look : public world::GameEntityModule, public world::IRenderModule {
public:
    const std::string& PrefabName() const override { return name; }
    void SetPrefabName(std::string prefabName) override { name = std::move(prefabName); }
    // The interface wants a reference to a string, so the prefab name serves here as well; no test
    // looks at the layer.
    const std::string& Layer() const override { return name; }
    void SetLayer(std::string) override {}
    const std::optional<std::string>& State() const override { return state; }
    void SetState(std::optional<std::string> value) override { state = std::move(value); }
    std::string name = "site";
    std::optional<std::string> state;
};

class Sounds : public server::ISoundManager {
public:
    void PlaySound(const std::string& name, server::SoundType) override { played.push_back(name); }
    // Kept in playing order, since a finished building plays two sounds in sequence.
    std::vector<std::string> played;
};

class Instances : public world::IParkInstanceView {
public:
    bool IsOwn() const override { return true; }
    world::IEntityManager* CurrentEntityManager() const override { return nullptr; }
};

class Premium : public park::IPremiumAccountBonusManager {
public:
    std::optional<park::PremiumAccountDurationBonus>
    GetActiveDurationBonus(park::PremiumDurationBonusType) const override {
        // Answers the same for every bonus type; no percentage means that no bonus is active.
        return percent ? std::optional(park::PremiumAccountDurationBonus{*percent}) : std::nullopt;
    }
    std::optional<std::int32_t> percent;
};

// Stands in for the ads: a test decides through ready whether one can be shown.
class Videos : public park::IVideoAdsManager {
public:
    bool MayShowAd() const override { return ready; }
    std::int32_t BonusVideosLeft() const override { return left; }
    bool ShowVideoAd(std::function<void()> onSuccess, std::function<void()>) override {
        // The success callback runs inside this call, so a command that shows a video has already
        // had its effect when Execute returns. The failure callback is never used.
        onSuccess();
        return true;
    }
    // Counts bonus videos only; a video reported as not being a bonus leaves the number unchanged.
    void VideoWatched(bool isBonus) override { watched += isBonus ? 1 : 0; }
    bool ready = true;
    std::int32_t left = 3;
    int watched = 0;
};

// Lets a first frozen animal be finished; whether it became a baby is judged here by the "baby"
// key in the sent command.
class BabyActions : public IChangeToBabyActionFactory {
public:
    std::shared_ptr<server::IAction> CreateChangeToBabyAction(const std::string& animalTemplateId) override {
        made.push_back(animalTemplateId);
        return std::make_shared<testing::FakeAction>(server::ActionType::Other, animalTemplateId, 0);
    }
    std::vector<std::string> made;
};

class ConstructionTest : public ::testing::Test {
protected:
    // Commands find their services through the locator, while the module gets its own through
    // Make. Both must be the same objects, or payments and statistics would be recorded in
    // different places.
    ConstructionTest() {
        locator.Provide<kernel::IMessageBus>(&bus);
        locator.Provide<server::IBatchManager>(&batches);
        locator.Provide<server::IStatistics>(&stats);
        locator.Provide<server::IBalanceProvider>(&wallet);
        locator.Provide<platform::RoutineHost>(&routines);
        locator.Provide<IChangeToBabyActionFactory>(&babies);
        batches.Initialize();
        // Prices per started hour: 4 for a building, 3 for an animal, 2 for an enclosure. The
        // expected amounts in the payment tests follow from these.
        wallet.hourPrices = {
            {"finish_building_base", 4}, {"finish_animal_base", 3}, {"finish_enclosure_base", 2}};
        tokens.push_back(bus.Subscribe<kernel::ShowPopupMessage>(
            [this](const kernel::ShowPopupMessage& m) { popups.push_back(m); }));
        tokens.push_back(
            bus.Subscribe<kernel::Navigate>([this](const kernel::Navigate& m) { windows.push_back(m); }));
        tokens.push_back(bus.Subscribe<server::ParticleEffectMessage>(
            [this](const server::ParticleEffectMessage& m) { effects.push_back(m.Effect.EffectName); }));
    }

    // An object of the kind, its timer running out `secondsLeft` from now (none: finished).
    template <class Templ, class Record> struct Site {
        Templ templ;
        Record record;
        world::GameEntityPtr entity = world::GameEntity::Create();
        std::shared_ptr<Look> look = std::make_shared<Look>();
        // Owned by the entity, so it is no longer valid once the entity is gone.
        ConstructionModule* module = nullptr;
    };
    template <class Templ, class Record>
    std::unique_ptr<Site<Templ, Record>> Make(const world::GameEntityType& kind, const char* commandName,
                                              const char* templateId, std::int32_t constructionTime,
                                              std::optional<double> secondsLeft) {
        // The site lives on the heap because the modules refer to its record and template;
        // returning it by pointer keeps their addresses the same.
        auto site = std::make_unique<Site<Templ, Record>>();
        site->templ.Id = templateId;
        site->templ.ConstructionTimeSeconds = constructionTime;
        // Every site has the same id, so the expected payloads can be written out in full; only
        // the command name tells kinds apart.
        site->record.InstanceId = kernel::MongoId("a00000000000000000000001");
        if (secondsLeft) {
            // Counted from the fixed starting time, not from now. Going through milliseconds keeps
            // fractions: 0.5 seconds left becomes 500 milliseconds past the start.
            site->record.CompletionTime(kernel::EpochTime::FromMilliSeconds((kNow + *secondsLeft) * 1000.0));
        }
        site->entity->AddModule(std::make_shared<ParkObjectDataProvider>(site->templ, site->record, kind,
                                                                         ParkObjectDataProvider::Actions{}));
        auto pin = std::make_shared<world::PinModule>(bus, instances, pins);
        site->entity->AddModule(pin);
        site->entity->SetRenderer(site->look);
        auto spatial = std::make_shared<world::SpatialModule>(site->entity.get());
        site->entity->SetSpatial(spatial);
        spatial->Init(10, 10, world::CellSet(0, 0, 2, 2));
        // Comes after the pin module, because the construction module is given a pointer to it.
        auto module = std::make_shared<ConstructionModule>(
            site->record, site->templ, pin.get(), commandName, &clock,
            ConstructionModule::Services{&bus, &sounds, &stats, &wallet, &videos, &proof, &premium, nullptr});
        site->module = module.get();
        site->entity->AddModule(module);
        // Set last, when modules, renderer and position are in place, so the module can react to
        // the state by choosing the look.
        site->entity->SetCurrentState(world::GameEntityState::Default);
        return site;
    }
    auto Building(std::optional<double> secondsLeft, BuildingType type = BuildingType::STORE(),
                  std::int32_t time = 3600) {
        auto site = Make<VOBuildingTemplate, VOBuilding>(world::GameEntityTypes::BUILDINGS(), "Building",
                                                         "building_shop", time, secondsLeft);
        // The type can be set after the module was built, since the module refers to this template
        // and does not need it before the test begins.
        site->templ.BuildingType = type;
        site->record.BuildingId = "building_shop";
        return site;
    }
    // The default thaw time of 1000 seconds puts the point where the ice melts at 500 seconds
    // left.
    auto Animal(std::optional<double> secondsLeft, std::int32_t time = 1000) {
        auto site = Make<VOAnimalTemplate, VOAnimal>(world::GameEntityTypes::ANIMALS(), "Animal",
                                                     "animal_trex", time, secondsLeft);
        site->record.animal_id = "animal_trex";
        return site;
    }

    // Which construction pins show: accelerate, finish.
    std::string Pins(ConstructionModule& module) const {
        // Gives two characters: "C-" when only the accelerate pin shows, "-F" when only the finish
        // pin does, and "--" for neither.
        return std::string(pins.IsPinVisible(module.AcceleratePin()) ? "C" : "-") +
               (pins.IsPinVisible(module.FinishPin()) ? "F" : "-");
    }
    std::shared_ptr<server::PaymentNotificationData> PopupData(std::size_t index) {
        // Returns null when the popup carries another kind of data, as the choice popup does, and
        // throws when there is no popup at that index.
        return std::dynamic_pointer_cast<server::PaymentNotificationData>(popups.at(index).Data());
    }
    void Confirm(std::size_t index) {
        // Clicks the popup's single button as a player would. A failed assertion ends this helper
        // only, and the test goes on after it.
        auto data = PopupData(index);
        ASSERT_NE(data, nullptr);
        ASSERT_EQ(data->Config.NotificationButtons.size(), 1u);
        data->Config.NotificationButtons[0].OnClick(popup);
    }
    json Sent() {
        // Flushes what is waiting, then gathers the payloads of every batch sent so far, not just
        // the new ones. Tests with several cases therefore clear service.sent in between. When
        // nothing was queued the result is an empty array.
        batches.LazyBatch().Execute();
        json all = json::array();
        for (const auto& batch : service.sent) {
            for (const auto& entry : batch.payloads) {
                all.push_back(entry);
            }
        }
        return all;
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            // Each frame is 0.02 seconds, so 50 frames make one second. Only routines advance; the
            // wall clock, and with it the remaining construction time, stands still.
            loop.Step(0.02f);
        }
    }

    class Popup : public kernel::INotification {
    public:
        void Close() override { ++closed; }
        int closed = 0;
    };

    testing::FakeServiceLocator locator;
    kernel::MessageBus bus;
    platform::FrameLoop loop;
    platform::RoutineHost routines{loop};
    testing::FakeBatchService service;
    server::BatchManager batches{bus, &service};
    testing::RecordedStatistics stats;
    testing::Wallet wallet;
    Sounds sounds;
    Instances instances;
    ShownPins pins{bus};
    Premium premium;
    Videos videos;
    BabyActions babies;
    server::VideoProof proof{kProof};
    Popup popup;
    // The wall clock's current value. The clock reads it anew on each call, so adding seconds here
    // lets time pass for sites that already exist.
    std::chrono::milliseconds now{kNow * 1000};
    kernel::DateUtils clock{[this] { return kernel::UtcTime(now); }, [] { return kernel::TimeSpan{}; }};
    std::vector<kernel::ShowPopupMessage> popups;
    std::vector<kernel::Navigate> windows;
    std::vector<std::string> effects;
    // Declared last and so destroyed first: the subscriptions go before the lists they write to
    // and before the bus.
    std::vector<kernel::MessageSubscriptionToken> tokens;
};

// Timer

TEST_F(ConstructionTest, APremiumConstructionBonusShortensEveryBuildingButAStore) {
    struct Case {
        const char* name;
        BuildingType type;
        std::optional<std::int32_t> percent;
        std::int32_t duration;
    };
    // A bonus of 20 percent takes 720 off 3600 seconds and leaves 2880, while a store keeps the
    // full time.
    const Case cases[] = {
        {"store with bonus", BuildingType::STORE(), 20, 3600},
        {"employee building with bonus", BuildingType::EMPLOYEE(), 20, 2880},
        {"employee building without bonus", BuildingType::EMPLOYEE(), std::nullopt, 3600},
        // A bonus of 100 % or more takes the whole time off, never more.
        {"employee building with 100 %", BuildingType::EMPLOYEE(), 100, 0},
        {"employee building with 150 %", BuildingType::EMPLOYEE(), 150, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        premium.percent = c.percent;
        auto site = Building(std::nullopt, c.type);
        EXPECT_EQ(site->module->StartConstruction(), c.duration);
        // Even a duration of zero writes a completion time, namely the current moment, so the
        // building still looks like a site until someone finishes it.
        EXPECT_EQ(site->record.CompletionTime()->ToLong(), kNow + c.duration);
        EXPECT_EQ(site->look->state, "construction");
    }
}

TEST_F(ConstructionTest, AFrozenAnimalMeltsBelowHalfItsThawTime) {
    struct Case {
        double secondsLeft;
        const char* look;
    };
    // The limit itself still counts as frozen: with a thaw time of 1000 seconds, 500 left shows
    // the plain block and 499.5 the melted one. Running out of time changes nothing more, because
    // the player still has to finish the animal.
    for (const Case& c : {Case{1000, "construction"}, Case{500, "construction"},
                          Case{499.5, "construction_melted"}, Case{0, "construction_melted"}}) {
        SCOPED_TRACE(c.secondsLeft);
        auto site = Animal(c.secondsLeft);
        site->module->UpdateSimulation();
        EXPECT_EQ(site->look->state, c.look);
    }
}

// A site's look follows its clock on every tick (above); a finished animal's look is asked for
// again only when its state, its modules or another look could have changed it.
TEST_F(ConstructionTest, AFinishedAnimalsLookIsAskedForAgainOnlyAfterAChange) {
    // Supplies the look of a grown animal and counts how often it is asked, which is what shows
    // whether the module remembers the answer.
    struct Source : world::GameEntityModule, IAnimalRenderSource {
        bool IsBaby() const override { return false; }
        std::optional<std::string> GetRenderState() const override {
            ++asked;
            return state;
        }
        std::optional<std::string> state = "trex_adult";
        mutable int asked = 0;
    };
    auto site = Animal(std::nullopt);
    auto source = std::make_shared<Source>();
    site->entity->AddModule(source); // after the entity's state was set, as a late provider is
    for (int tick = 0; tick < 3; ++tick) {
        site->module->UpdateSimulation();
    }
    EXPECT_EQ(site->look->state, "trex_adult");
    // The first tick notices the new module and asks; the next two find nothing changed.
    EXPECT_EQ(source->asked, 1);

    // A new answer from the source alone is not noticed; it takes the other look set on the next
    // line to make the module ask again.
    source->state = "trex_variant";
    site->module->SetRendererState(std::nullopt); // another look set in between
    site->module->UpdateSimulation();
    EXPECT_EQ(site->look->state, "trex_variant");

    source->state = "trex_baby";
    // Each of the two state changes asks once by itself, so the tick that follows does not need
    // to.
    site->entity->SetCurrentState(world::GameEntityState::Placing);
    site->entity->SetCurrentState(world::GameEntityState::Default);
    site->module->UpdateSimulation();
    EXPECT_EQ(site->look->state, "trex_baby");
    // Adds up to one for the new module, one after the other look and two for the state changes.
    EXPECT_EQ(source->asked, 4) << "the two state changes and the tick after the other look";
}

TEST_F(ConstructionTest, TheFinishPinShowsOnceLessThanAWholeSecondIsLeftAndNothingFinishesWithoutAClick) {
    struct Case {
        double secondsLeft;
        const char* pins;
    };
    // Whole seconds count: 1.5 still has one left and can be accelerated, while 0.5 has none and
    // can be finished. A site a day overdue behaves like one that has just run out.
    for (const Case& c : {Case{1.5, "C-"}, Case{0.5, "-F"}, Case{-86400, "-F"}}) {
        SCOPED_TRACE(c.secondsLeft);
        auto site = Building(c.secondsLeft);
        for (int tick = 0; tick < 3; ++tick) {
            site->module->UpdateSimulation();
        }
        EXPECT_EQ(Pins(*site->module), c.pins);
        EXPECT_TRUE(site->module->UnderConstruction());
        if (c.secondsLeft > 1) {
            // The accelerate pin carries the completion time for its countdown. It must be stored
            // as exactly this type, as any_cast throws on any other.
            EXPECT_EQ(std::any_cast<kernel::EpochTime>(site->module->AcceleratePin().AdditionalData),
                      *site->record.CompletionTime());
        }
    }
    // Checked once for all cases together: ticking alone must never send a command.
    EXPECT_EQ(Sent(), json::array());
}

TEST_F(ConstructionTest, AMovedSiteShowsItsFinishedLookWhileAnAnimalKeepsItsIceBlock) {
    auto building = Building(600);
    auto animal = Animal(600);
    // The two sites are of different types, so the loop runs over their entities.
    for (auto* site : {building->entity.get(), animal->entity.get()}) {
        site->SetCurrentState(world::GameEntityState::Placing);
    }
    // While being moved a building drops its construction look, and it gets it back as soon as it
    // is set down.
    EXPECT_EQ(building->look->state, std::nullopt);
    EXPECT_EQ(animal->look->state, "construction");
    building->entity->SetCurrentState(world::GameEntityState::Default);
    EXPECT_EQ(building->look->state, "construction");
}

TEST_F(ConstructionTest, TheFinishPinFinishesABuildingAtOnceWithItsEffects) {
    auto site = Building(0.5);
    site->module->UpdateSimulation();
    // The click finishes a building within this call; unlike an animal it has no animation to wait
    // for.
    site->module->CommitPinAction(site->module->FinishPin());

    EXPECT_FALSE(site->module->UnderConstruction());
    EXPECT_EQ(site->look->state, std::nullopt);
    // A finished site shows neither pin, so it cannot be clicked a second time.
    EXPECT_EQ(Pins(*site->module), "--");
    EXPECT_EQ(sounds.played, (std::vector<std::string>{"saw_cut_wood", "hammer_wood"}));
    EXPECT_EQ(effects, std::vector<std::string>{"ConfettiParticles"});
    EXPECT_EQ(Sent(),
              json::parse(R"([{"command_name":"finishBuilding","instance_id":"a00000000000000000000001"}])"));
}

TEST_F(ConstructionTest, AnAnimalHatchesWhenBreakEndsOrAfterTheBoundedWaitWithoutAnimator) {
    // Two animals with no time left: one is never told that its animation ended and has to rely on
    // the time limit, the other gets the event.
    auto waited = Animal(0);
    auto broken = Animal(0);
    for (auto* site : {waited.get(), broken.get()}) {
        site->module->UpdateSimulation();
        site->module->CommitPinAction(site->module->FinishPin());
        EXPECT_TRUE(site->module->UnderConstruction())
            << "the time clears only when the ice block has broken";
        EXPECT_TRUE(site->module->WaitingForFinishAnimation());
    }
    // Only the end of "Break" counts; the end of another animation must not hatch the animal
    // early.
    broken->module->OnAnimationFinished(platform::Animator::StringToHash("Other"));
    EXPECT_TRUE(broken->module->UnderConstruction());
    broken->module->OnAnimationFinished(platform::Animator::StringToHash("Break"));
    EXPECT_FALSE(broken->module->UnderConstruction());

    // After 250 frames, 5 seconds, the animal is still waiting; 60 more bring it to 6.2 seconds
    // and it has hatched. The limit lies between the two, so an animal without an animator cannot
    // stay in its ice for good.
    Frames(250);
    EXPECT_TRUE(waited->module->UnderConstruction());
    Frames(60);
    EXPECT_FALSE(waited->module->UnderConstruction());
    EXPECT_FALSE(waited->module->WaitingForFinishAnimation());
    EXPECT_EQ(waited->look->state, std::nullopt);
    // The second finish of a breaking animal is refused: only the two clicks were sent.
    EXPECT_EQ(Sent().size(), 2u);
}

// Acceleration

TEST_F(ConstructionTest, ThePaidFinishCostsEveryStartedHourAndIsPricedWhenTheConfirmationOpens) {
    struct Case {
        double secondsLeft;
        std::uint32_t price;
    };
    // One second and 3600 seconds are both one started hour and cost 4; one second more starts the
    // second hour and costs 8.
    for (const Case& c : {Case{1, 4}, Case{3600, 4}, Case{3601, 8}}) {
        SCOPED_TRACE(c.secondsLeft);
        popups.clear();
        auto site = Building(c.secondsLeft);
        site->module->CommitPinAction(site->module->AcceleratePin());
        ASSERT_EQ(popups.size(), 1u) << "no ad ready would skip the choice; here the choice opens";
        popups.clear();
        // Opens the paid confirmation directly, going past the choice between video and payment;
        // the price is worked out at this point.
        site->module->BuyAccelerateConstruction();
        ASSERT_EQ(popups.size(), 1u);
        auto data = PopupData(0);
        ASSERT_TRUE(data && data->Price);
        EXPECT_EQ(data->Price->Price(), c.price);
        EXPECT_EQ(data->Title, "finish_construction");
        EXPECT_EQ(data->ImageName, "icon_product_building_shop");
    }
}

TEST_F(ConstructionTest, ConfirmingThePaidFinishPaysAndFinishesTheSite) {
    // An hour and a half makes two started hours at 4 each, so 8 is taken from the 1000 in the
    // wallet.
    auto site = Building(5400);
    site->module->BuyAccelerateConstruction();
    // This leaves 5300 seconds, so the site is still unfinished when the player confirms.
    now += std::chrono::seconds(100); // the price stays the one shown
    Confirm(0);
    EXPECT_EQ(wallet.funds, 1000 - 8);
    EXPECT_FALSE(site->module->UnderConstruction());
    EXPECT_EQ(stats.GetStatValue("building_shop_finished"), 1);
    EXPECT_EQ(Sent(), json::parse(R"([{"command_name":"accelerateBuilding","price_payed":8,
                                        "instance_id":"a00000000000000000000001"}])"));
}

// The paid finish's confirmation outlives its object (a reload, the game's end): the object ends
// with its park, not with the popup, whose confirmation then only closes it. A disposed object
// that something else still holds has lost its modules all the same.
TEST_F(ConstructionTest, AnOpenPaidFinishConfirmationDoesNotKeepItsObject) {
    for (const bool animal : {false, true}) {
        for (const bool disposed : {false, true}) {
            SCOPED_TRACE(std::string(animal ? "animal" : "building") + (disposed ? " disposed" : " ended"));
            popups.clear();
            service.sent.clear();
            // Just one of the two is filled in each pass, because buildings and animals have
            // different site types.
            auto site = animal ? nullptr : Building(600);
            auto frozen = animal ? Animal(600) : nullptr;
            // Must not be used after the resets below, which may destroy the module it refers to.
            ConstructionModule& module = animal ? *frozen->module : *site->module;
            std::weak_ptr<world::GameEntity> object = animal ? frozen->entity : site->entity;
            // Holds the entity in the disposed passes only, so that it outlives its site but loses
            // its modules; in the other passes the last owner goes with the site.
            const world::GameEntityPtr kept = disposed ? object.lock() : nullptr;
            module.BuyAccelerateConstruction();
            ASSERT_EQ(popups.size(), 1u);
            site.reset();
            frozen.reset();
            if (kept != nullptr) {
                kept->Dispose();
            }
            EXPECT_EQ(object.expired(), !disposed) << "the popup's request holds its object weakly";
            std::vector<kernel::CloseCurrentPopupMessage> closed;
            auto closing = bus.Subscribe<kernel::CloseCurrentPopupMessage>(
                [&](const kernel::CloseCurrentPopupMessage& m) { closed.push_back(m); });
            const std::int64_t funds = wallet.funds;
            Confirm(0);
            EXPECT_EQ(closed.size(), 1u);
            // Nothing may be charged for an object that is no longer there; the click does no more
            // than close the popup.
            EXPECT_EQ(wallet.funds, funds);
            EXPECT_EQ(Sent(), json::array());
            popups.clear(); // the request ends with its popup, after its object
        }
    }
}

TEST_F(ConstructionTest, APaidFinishThatCannotBePaidOrCameTooLateFinishesAndChargesNothing) {
    // The payment refuses although the client's check passed.
    testing::Wallet poor;
    poor.funds = 0;
    // The popup is priced and checked with the full wallet, but the payment itself runs against
    // the empty one, which is how the refusal comes up only at the last step.
    wallet.executeWith = &poor;
    auto refused = Building(600);
    refused->module->BuyAccelerateConstruction();
    Confirm(0);
    EXPECT_EQ(wallet.executed, 1);
    // Finishing depends on the payment having succeeded, so the site goes on building and neither
    // sound nor effect gives a false sign.
    EXPECT_TRUE(refused->module->UnderConstruction());
    EXPECT_TRUE(sounds.played.empty());
    EXPECT_TRUE(effects.empty());

    // Finished while the popup was open: the already-finished popup, no payment.
    wallet.executeWith = nullptr;
    popups.clear();
    auto late = Building(600);
    late->module->BuyAccelerateConstruction();
    EXPECT_TRUE(AccelerateConstructionRequest(*late->module).Validate().Ok());
    // One second more than the site had left, so its time is up while the popup is still open.
    now += std::chrono::seconds(601);
    // Nor does the hurry itself pass once the time is up: the server takes no free one.
    EXPECT_FALSE(AccelerateConstructionRequest(*late->module).Validate().Ok());
    Confirm(0);
    ASSERT_EQ(popups.size(), 2u);
    EXPECT_EQ(PopupData(1)->Title, "popup_buy_finish_construction_already_finished_title");
    // The second popup still shows a price, that of the one hour which had been started when the
    // confirmation opened.
    EXPECT_EQ(PopupData(1)->Price->Price(), 4u);
    // Still the one attempt from the first half: the late confirmation never gets as far as the
    // payment.
    EXPECT_EQ(wallet.executed, 1);
    EXPECT_EQ(wallet.funds, 1000);
    EXPECT_EQ(Sent(), json::array());
}

TEST_F(ConstructionTest, OnlyTheFirstFrozenAnimalFinishedByPaymentHatchesAsABaby) {
    struct Case {
        float frozenBefore;
        const char* payload;
        std::size_t windows;
    };
    const Case cases[] = {
        {0, R"({"command_name":"accelerateAnimal","price_payed":3,"instance_id":"a00000000000000000000001",
                "baby":true})",
         1},
        {1, R"({"command_name":"accelerateAnimal","price_payed":3,"instance_id":"a00000000000000000000001"})",
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frozenBefore);
        stats.stats = {{"frozen_finished", c.frozenBefore}};
        popups.clear();
        windows.clear();
        service.sent.clear();
        // With an ad ready, a building would get the choice popup, so seeing the paid confirmation
        // here comes from the site being an animal.
        videos.ready = true;
        // Fifteen minutes are one started hour, which costs 3 for an animal.
        auto site = Animal(900);
        site->module->ShowAccelerateNotifications(); // animals never get the video choice
        ASSERT_EQ(popups.size(), 1u);
        EXPECT_EQ(PopupData(0)->Title, "finish_animal_construction");
        Confirm(0);
        // Paying melts the block at once, although 900 of 1000 seconds were left and a tick would
        // still show it frozen.
        EXPECT_EQ(site->look->state, "construction_melted");
        EXPECT_EQ(Sent(), json::array({json::parse(c.payload)}));
        service.Reply({true});
        Frames(400); // 8 s: the bounded wait and the baby window's delay
        EXPECT_FALSE(site->module->UnderConstruction());
        EXPECT_EQ(windows.size(), c.windows);
        // The count rises only together with the baby window, so both cases end at 1: from 0 by
        // one, and from 1 by none.
        EXPECT_EQ(stats.GetStatValue("frozen_finished"), c.frozenBefore + c.windows);
    }
}

TEST_F(ConstructionTest, AVideoTakesItsMinutesOffAndFinishesASiteItOvertakes) {
    struct Case {
        double minutesLeft;
        bool finished;
        std::int64_t secondsLeftAfter;
    };
    // The video takes 30 minutes off. With 20 left the site is overtaken and finishes with zero
    // seconds, not a negative rest; with 50 left it keeps 20 minutes, which is 1200 seconds.
    for (const Case& c : {Case{20, true, 0}, Case{50, false, 1200}}) {
        SCOPED_TRACE(c.minutesLeft);
        service.sent.clear();
        effects.clear();
        stats.stats.clear();
        videos.watched = 0;
        auto site = Building(c.minutesLeft * 60);
        auto command =
            std::make_shared<AccelerateConstructionCommand>(*site->module, videos, proof, clock, 30.0f);
        ASSERT_TRUE(command->Execute().Ok());
        EXPECT_EQ(site->module->UnderConstruction(), !c.finished);
        EXPECT_EQ(site->module->RemainingSeconds(), c.secondsLeftAfter);
        // The finished count rises only when the video covers all the remaining time; shortening
        // it does not count.
        EXPECT_EQ(stats.GetStatValue("building_shop_finished"), c.finished ? 1 : 0);
        EXPECT_EQ(videos.watched, 1);
        const json sent = Sent();
        ASSERT_EQ(sent.size(), 1u) << "the video command is the only one sent";
        EXPECT_EQ(sent[0]["command_name"], "accelerateBuildingConstructionTime");
        EXPECT_EQ(sent[0]["timestamp"], kNow);
        // The hash covers the same timestamp that is sent, written as decimal text and followed by
        // the proof string, so the two values have to match.
        EXPECT_EQ(sent[0]["video_hash"], kernel::MD5Helper::CalculateHash(std::to_string(kNow) + kProof));
        service.Reply({true});
    }
    stats.stats.clear();
    // Animals cannot be hurried with a video: the command fails for them even though an ad is
    // ready and time is left.
    auto animal = Animal(600);
    EXPECT_FALSE(std::make_shared<AccelerateConstructionCommand>(*animal->module, videos, proof, clock, 30.0f)
                     ->Execute()
                     .Ok());
}

TEST_F(ConstructionTest, TheChoiceOpensOnlyForASiteWithAnAdReady) {
    auto site = Building(600);
    // Without an ad there is nothing to choose between, so the paid confirmation opens straight
    // away.
    videos.ready = false;
    site->module->ShowAccelerateNotifications();
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].Type(), "BigImageStandardNotification");
    videos.ready = true;
    site->module->ShowAccelerateNotifications();
    ASSERT_EQ(popups.size(), 2u);
    EXPECT_EQ(popups[1].Type(), ConstructionModule::ChoicePopup);
    auto data = std::dynamic_pointer_cast<AccelerateEntityConstructionNotificationData>(popups[1].Data());
    ASSERT_NE(data, nullptr);
    // The popup's data refers to the module weakly, so an open choice does not keep the object
    // alive.
    EXPECT_EQ(data->ConstructionModule.lock().get(), site->module);
    popups.clear(); // the paid confirmation's request holds the object too
    // Releases the last owner of the entity and so its module, while the site struct itself lives
    // on; site->module must not be used after this.
    site->entity.reset();
    EXPECT_EQ(data->ConstructionModule.lock().get(), nullptr);
}

} // namespace
} // namespace mirelon::park
