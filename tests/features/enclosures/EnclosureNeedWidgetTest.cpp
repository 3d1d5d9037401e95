/*
 * Exercises the enclosure need panels for feeding, cleaning and playing, plus the animal context
 * menu with its grow-up, sell and free choices, using entity factories, a message bus, a batch
 * manager and a frame loop over a fake wallet, service and input manager. EnclosureNeedWidgetTest
 * builds one pen and a bare panel, and the derived fixtures add their widget, drag, toy or menu
 * parts. A test typically makes a need overdue, opens a panel through a bus message, plays the
 * gesture by hand and reads bar, effects, stops, wallet and sent commands. Frames pass only when a
 * test steps the loop, and effects land only through EffectEnd::Land. The fake input manager just
 * records stops, so tests using it call CommitInternal or CancelInternal themselves.
 */
#include "features/enclosures/EnclosureNeedWidget.h"

#include "content/localisation/ILocalization.h"
#include "features/enclosures/AnimalContextMenu.h"
#include "features/enclosures/AnimalDataProvider.h"
#include "features/enclosures/EnclosureContainerModule.h"
#include "features/enclosures/EnclosureDataProvider.h"
#include "features/enclosures/EnclosureFeedWidget.h"
#include "features/enclosures/EnclosureNeedCommands.h"
#include "features/enclosures/EnclosureNeedMessages.h"
#include "features/enclosures/EnclosureNeedModule.h"
#include "features/enclosures/EnclosureObjectCommands.h"
#include "features/enclosures/EnclosureObjectNeedKinds.h"
#include "features/enclosures/EnclosureServices.h"
#include "features/enclosures/care/EnclosureCarePin.h"
#include "features/enclosures/care/EnclosureCareWidget.h"
#include "features/enclosures/play/EnclosurePlayWidget.h"
#include "features/enclosures/play/SheepToy.h"
#include "features/enclosures/sale/SellAnimalNotification.h"
#include "input/dragdrop/DragDropCursor.h"
#include "input/dragdrop/DragDropManager.h"
#include "input/modes/InputManager.h"
#include "kernel/messages/EnclosureInterfaceMessages.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/seams/IInputManager.h"
#include "kernel/services/IGameConstants.h"
#include "kernel/values/DateUtils.h"
#include "kernel/values/EpochTime.h"
#include "movement/MovementFakes.h"
#include "movement/agents/AgentModule.h"
#include "park/PaymentFakes.h"
#include "park/PlacementFakes.h"
#include "park/factories/FactoryRig.h"
#include "park/placement/PlacementCommandSeams.h"
#include "park/placement/ShowTextEffectMessageMessage.h"
#include "park/records/AnimalNeedInfo.h"
#include "park/records/AnimalNeedType.h"
#include "park/records/VOParkObject.h"
#include "park/records/VOParkObjectTemplate.h"
#include "platform/anim/Animator.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/RoutineHost.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphics.h"
#include "presentation/effects/Effects.h"
#include "presentation/effects/IEffect.h"
#include "server/account/AccountFakes.h"
#include "server/account/IUser.h"
#include "server/commands/BatchFakes.h"
#include "server/commands/BatchManager.h"
#include "server/seams/ISoundManager.h"
#include "server/wallet/PaymentNotificationData.h"
#include "support/FakeServiceLocator.h"
#include "support/LogCapture.h"
#include "ui/menus/ContextMenuViews.h"
#include "ui/pins/PinFollower.h"
#include "ui/testing/FakeTexts.h"
#include "ui/widgets/ProgressBar.h"
#include "ui/windows/EndHighlightMessage.h"
#include "ui/windows/StartHighlightMessage.h"
#include "world/entities/GameEntity.h"
#include "world/entities/PinModule.h"
#include "world/grid/CellExtensions.h"
#include "world/seams/IGameEntityView.h"

#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::features {
namespace {

using park::AnimalNeedType;

// The frozen present in Unix seconds. Need times are written relative to it: kNow + 3600 is not
// due for an hour, kNow - 10 has been due for ten seconds, and an AdultTime of kNow + 600 makes an
// animal a baby.
constexpr std::int64_t kNow = 1'767'225'600;

// Lets the factories build entities without a pin display: requests to show, hide or refresh a pin
// are dropped and a pin is reported as not visible. The care pin tests build their pin view
// directly instead.
class NoPins : public world::IPinUIRenderManager {
public:
    bool IsPinVisible(const world::PinConfig&) const override { return false; }
    void ShowPin(world::PinConfig&) override {}
    void HidePin(world::PinConfig&) override {}
    void RefreshPinComponent(world::GameEntity&) override {}
};
// A view with neither a focus transform nor an actor, shared by the pen and the animals. The
// posing test therefore gives its animals an actor through an AgentModule rather than through the
// view.
class StillView : public world::IGameEntityView {
public:
    world::IFocusTransformProvider* FocusTransformProvider() override { return nullptr; }
    world::IActorController* Actor() override { return nullptr; }
};
// Keeps the requested stops in order and ends no mode. A test can thus tell "the panel asked for a
// commit" from "the mode committed", and it has to run the second part itself.
struct Input : kernel::IInputManager {
    kernel::IInputMode* GetCurrentInputMode() override { return current; }
    // Null means that no mode is running. A test that points this at a mode it owns must set it
    // back to null before that mode is destroyed.
    kernel::IInputMode* current = nullptr;
    void StopInputMode(kernel::InputModeStop stop) override { stops.push_back(stop); }
    std::vector<kernel::InputModeStop> stops;
};
// Hands out fixed XP bonuses, so the finish amounts can be worked out by hand. With the defaults
// there is no event bonus and no premium bonus.
struct Bonuses : INeedXpBonuses {
    std::int32_t GetAnimalNeedBonusXp(std::int32_t base, const park::VOAnimalTemplate&,
                                      AnimalNeedType) const override {
        bases.push_back(base);
        return eventXp;
    }
    std::int32_t GetAnimalNeedBonusPercent(const park::VOAnimalTemplate&, AnimalNeedType) const override {
        return eventPercent;
    }
    // An empty optional means that no premium bonus applies, which differs from a bonus of 0
    // percent.
    std::optional<std::int32_t> PremiumNeedXpPercent(const std::string&) const override { return premium; }
    void ShowPremiumNeedXpEffect(std::int32_t, const std::string&, world::Cell, float, float) override {}
    std::int32_t eventXp = 0;
    std::int32_t eventPercent = 0;
    std::optional<std::int32_t> premium;
    // Mutable because the query that appends to it is const in the interface.
    mutable std::vector<std::int32_t> bases;
};

// The effect's own end, as the effect queue calls it when the icons have landed.
struct EffectEnd : presentation::AbstractEffect {
    // C++ lets a derived class form a pointer to a protected base member only when the member is
    // named through the derived class, hence &EffectEnd::OnDone. The pointer still has the type of
    // the base's member, so it can be applied to an effect that is not an EffectEnd, and a virtual
    // OnDone would still dispatch to the effect's own version.
    static void Land(presentation::AbstractEffect& effect) { (effect.*(&EffectEnd::OnDone))(); }
};

// The smallest concrete panel: it supplies nothing but its need type, so the tests using it see
// the base widget's behaviour. Food ties it to the 20 XP per animal in the template below.
class FoodPanel : public EnclosureNeedWidget {
public:
    park::AnimalNeedType NeedType() const override { return park::AnimalNeedType::Food; }
};

// Members are built in declaration order, and this order matters: the factories near the end call
// Services(), which refers to the rig, the pins and the providers declared before them. A derived
// fixture can call Services() in its own initialisers because this base is complete by then.
class EnclosureNeedWidgetTest : public ::testing::Test {
public:
    // Templates and definitions are filled in and the services are provided before MakePen and
    // MakePanel run, since both build on them. The two effect subscriptions also come first, so no
    // effect published by a panel is missed.
    EnclosureNeedWidgetTest() {
        pen.Id = "pen";
        pen.Type = "grass";
        trex.Id = "animal_trex";
        trex.AllowedEnclosureType = "grass";
        trex.NeededSpace = 1;
        trex.MaxMates = 10;
        // One entry per need, where the third value is the XP for one animal: 15 for care, 20 for
        // food and 50 for play. The 120 on food is the price of feeding one animal. These numbers
        // return in the expected labels and prices: three animals make "20/60" after one feeding
        // and cost 360 coins.
        trex.NeedsInfo = {{AnimalNeedType::Care, 600, 15, ""},
                          {AnimalNeedType::Food, 900, 20, "", 120},
                          {AnimalNeedType::Play, 700, 50, ""}};
        // The pond repeats the pen except for its id and type. The type is what separates them in
        // the toy test, where water gets the duck instead of the sheep.
        pond = pen;
        pond.Id = "pond";
        pond.Type = "water";
        enclosures.Templates().SetTemplates(std::vector<park::VOEnclosureTemplate>{pen, pond});
        enclosures.ConditionallyAddGameObjectDefinition(testing::MakeDefinition("pen", 10, 10));
        enclosures.ConditionallyAddGameObjectDefinition(testing::MakeDefinition("pond", 10, 10));
        animals.Templates().SetTemplates(std::vector<park::VOAnimalTemplate>{trex});
        animals.ConditionallyAddGameObjectDefinition(testing::MakeDefinition("animal_trex", 1, 1));
        locator.Provide<kernel::IMessageBus>(&rig.bus);
        locator.Provide<kernel::IInputManager>(&input);
        locator.Provide<INeedXpBonuses>(&bonuses);
        locator.Provide<content::ILocalization>(&texts);
        locator.Provide<platform::RoutineHost>(&routines);
        locator.Provide<server::IBatchManager>(&batches);
        locator.Provide<server::IPaymentManager>(&wallet);
        locator.Provide<server::IBalanceProvider>(&wallet);
        // Must run before a test executes the lazy batch to see which commands were sent.
        batches.Initialize();
        // The effects are kept as shared pointers, so a test can inspect them and make them land
        // long after the publishing call has returned.
        effects = rig.bus.Subscribe<presentation::EffectMessage>(
            [this](const presentation::EffectMessage& m) { published.push_back(m.Effect); });
        textEffects = rig.bus.Subscribe<park::ShowTextEffectMessageMessage>(
            [this](const park::ShowTextEffectMessageMessage& m) { texts_shown.push_back(m.Text); });
        MakePen();
        MakePanel();
    }

    // Bundles the references the entity factories need. The result points into this fixture, so
    // what it names has to be declared before a factory that is built from it.
    park::FactoryServices Services() {
        park::FactoryServices services{
            rig.bus,    rig.parks, pins,    world::PlacementContext{rig.ground, rig.bus, rig.loca},
            rig.offers, nullptr,   nullptr, nullptr,
            &rig.ids};
        services.DataProviders = &providers;
        return services;
    }
    // Puts the pen at cell (20, 30). With its ten by ten definition it covers x 20 to 29 and y 30
    // to 39, which is why the test positions such as (25, 0, 35) and the trough at (22, 36) lie
    // inside it. None of its needs is due yet, so a test that wants one due must call SetNeed with
    // a past time.
    void MakePen() {
        record.enclosure_id = "pen";
        record.InstanceId = kernel::MongoId("e1");
        record.CellX = 20;
        record.CellY = 30;
        record.Space = 100;
        record.FoodTime = kernel::EpochTime(kNow + 3600);
        record.CareTime = kernel::EpochTime(kNow + 3600);
        record.PlayTime = kernel::EpochTime(kNow + 3600);
        // The record is a fixture member rather than a local because it is used beyond this call:
        // one test clears its CareTime afterwards and expects the menu to show that, and others
        // copy it to make a second enclosure.
        enclosure = enclosures.CreateEntity(record, {});
        rig.parks.own->EntityManager().AddEntity(enclosure, false);
        enclosure->SetEntityComponent(&view);
    }
    // Creates a male trex, puts it into the park and the pen, and sets its food need to the given
    // state. The returned provider belongs to the animal's entity, so it is good for as long as
    // that entity exists.
    AnimalDataProvider& AddAnimal(bool hungry) {
        // The record sits behind a unique_ptr, so its address stays the same when the vector grows
        // and moves its elements.
        auto& data = *animalRecords.emplace_back(std::make_unique<park::VOAnimal>());
        // The size is read after the new record was added, so the ids run "a1", "a2" and so on
        // without repeating within a test.
        data.InstanceId = kernel::MongoId("a" + std::to_string(animalRecords.size()));
        data.animal_id = "animal_trex";
        data.EnclosureInstanceId = "e1";
        data.Gender = "male";
        world::GameEntityPtr animal = animals.CreateEntity(data, {});
        rig.parks.own->EntityManager().AddEntity(animal, false);
        animal->SetEntityComponent(&view);
        // Joining the park does not put the animal into the pen. The panels count the animals held
        // by this container, so without this line they would see an empty enclosure.
        enclosure->GetModule<EnclosureContainerModule>()->RegisterContainedEntity(animal);
        auto& provider = *animal->GetModule<AnimalDataProvider>();
        provider.ToggleNeed(AnimalNeedType::Food, hungry, false);
        return provider;
    }
    // Wires a panel the way a loaded scene would: the root stays inactive while the bar, label,
    // animator and hide list are attached, so the panel is complete when it is activated.
    void MakePanel() {
        platform::SceneObject& root = graph.CreateObject("Panel");
        root.SetActive(false);
        panel = &root.AddComponent<FoodPanel>();
        platform::SceneObject& bar = graph.CreateObject("Bar", &root);
        panel->ProgressBar = &bar.AddComponent<ui::ProgressBar>();
        platform::SceneObject& label = graph.CreateObject("Xp", &bar);
        panel->_xpLabel = &label.AddComponent<platform::TextLabel>();
        panel->ContainerAnimator = &root.AddComponent<platform::Animator>();
        shownBefore = &graph.CreateObject("Shown");
        hiddenBefore = &graph.CreateObject("Hidden");
        hiddenBefore->SetActive(false);
        // One object is active and the other inactive before the panel is shown. Hiding the panel
        // must give each its earlier state back, and simply activating the whole list would
        // wrongly switch the second one on.
        panel->_hideOnShow = {shownBefore, hiddenBefore};
        root.SetActive(true);
    }
    // Finds the pen's module for one need by walking its need modules. It throws when there is
    // none, so a wrongly built pen fails the test at once instead of handing out a bad reference.
    EnclosureNeedModule& Module(AnimalNeedType type) {
        for (EnclosureNeedModule* module : enclosure->GetModules<EnclosureNeedModule>()) {
            if (module->NeedType() == type) {
                return *module;
            }
        }
        throw std::logic_error("no need module");
    }
    // Binds the enclosure first, because the bar and the XP label are filled from its animals when
    // the panel is shown.
    void Show() {
        panel->SetEnclosure(enclosure->GetModule<EnclosureDataProvider>());
        panel->ToggleVisible(true);
    }
    // Filters the published effects down to the flying XP icons and keeps their order. The
    // pointers are borrowed from the published list, so they must not be used after that list was
    // cleared.
    std::vector<const presentation::CollectEffect*> Collects() const {
        std::vector<const presentation::CollectEffect*> collects;
        for (const auto& effect : published) {
            if (const auto* collect = dynamic_cast<const presentation::CollectEffect*>(effect.get())) {
                collects.push_back(collect);
            }
        }
        return collects;
    }
    // Steps the loop in hundredths of a second. The running float sum can put one step more or
    // less into a span, so the checks on waits leave a margin: a wait of 0.05 s is tested after
    // 0.03 s and after 0.07 s, not exactly at its end.
    void Run(float seconds) {
        for (float t = 0; t < seconds; t += 0.01f) {
            loop.Step(0.01f);
        }
    }

    testing::FactoryRig rig;
    testing::FakeBatchService service;
    // Commands gather in a lazy batch and reach service.sent only when that batch is executed, so
    // a test has to execute it before it looks for them.
    server::BatchManager batches{rig.bus, &service};
    // Starts with 1000 in funds and counts the payments in executed, which lets the tests tell
    // "paid nothing" from "paid a price of 0".
    testing::Wallet wallet;
    NoPins pins;
    StillView view;
    testing::FakeServiceLocator locator;
    Input input;
    Bonuses bonuses;
    ui::testing::FakeTexts texts;
    platform::FrameLoop loop;
    platform::SceneGraph graph{loop};
    platform::RoutineHost routines{loop};
    // The present is fixed at kNow and the offset is zero, so stepping the frame loop advances
    // waits and animations but leaves the needs exactly as due as before.
    kernel::DateUtils clock{[] { return kernel::DateUtils::FromUnixTime(kNow); },
                            [] { return kernel::TimeSpan{}; }};
    // The arguments are positional and the empty braces leave a source unset. Sources made from an
    // object are bound to it directly, while those made from the locator are looked up late. That
    // lateness is relied on: AnimalMenuTest provides IAnimalActions only after this member has
    // been built, and one test later replaces it with null.
    KindDataProviders providers{
        kernel::Later<kernel::DateUtils>(clock),
        [] { return 0.5f; },
        {},
        {},
        {},
        kernel::Later<kernel::IMessageBus>(rig.bus),
        {},
        kernel::Later<platform::RoutineHost>(routines),
        {},
        {},
        EnclosureObjectSources{{}, kernel::Later<server::IPaymentManager>(wallet), {}, {}, {}, {}},
        {},
        {},
        {},
        EnclosureLateSources{
            {},
            {kernel::Later<kernel::IMessageBus>(locator), kernel::Later<kernel::IInputManager>(locator),
             kernel::Later<park::IInstanceManager>(locator), kernel::Later<server::IPaymentManager>(locator),
             kernel::Later<IAnimalActions>(locator)},
            {},
            {}}};
    park::VOEnclosureTemplate pen;
    park::VOEnclosureTemplate pond;
    park::VOAnimalTemplate trex;
    park::EnclosureFactory enclosures{Services()};
    park::AnimalFactory animals{Services(), false};
    park::VOEnclosure record;
    world::GameEntityPtr enclosure;
    std::vector<std::unique_ptr<park::VOAnimal>> animalRecords;
    FoodPanel* panel = nullptr;
    platform::SceneObject* shownBefore = nullptr;
    platform::SceneObject* hiddenBefore = nullptr;
    std::vector<std::shared_ptr<presentation::IEffect>> published;
    std::vector<std::string> texts_shown;
    kernel::MessageSubscriptionToken effects;
    kernel::MessageSubscriptionToken textEffects;
};

// One of three animals is satisfied, so the panel must open with the bar at 1 of 3 and the label
// at 1 x 20 of 3 x 20 XP. The open animation is set a frame later than the values, and closing
// behaves the same way.
TEST_F(EnclosureNeedWidgetTest, ShowingCountsSatisfiedAnimalsAndRestoresTheHiddenObjectsExactly) {
    AddAnimal(false);
    AddAnimal(true);
    AddAnimal(true);
    EXPECT_FALSE(panel->IsVisible()) << "every panel starts hidden";
    Show();
    EXPECT_FLOAT_EQ(panel->ProgressBar->CurrentAmount(), 1);
    EXPECT_FLOAT_EQ(panel->ProgressBar->MaxAmount(), 3);
    EXPECT_EQ(panel->_xpLabel->Text(), "20/60");
    EXPECT_FALSE(panel->ContainerAnimator->GetBool("Open")) << "the animation waits for the end of the frame";
    loop.Step(0.01f);
    EXPECT_TRUE(panel->ContainerAnimator->GetBool("Open"));
    EXPECT_FALSE(shownBefore->ActiveSelf());

    // A second showing keeps the flags from before the first.
    panel->ToggleVisible(true);
    // Showing twice and hiding once is the trap here. If the second showing had stored the flags
    // again, shownBefore would have been remembered as inactive and would stay off after this
    // hide.
    panel->ToggleVisible(false);
    EXPECT_TRUE(shownBefore->ActiveSelf());
    EXPECT_FALSE(hiddenBefore->ActiveSelf());
    loop.Step(0.01f);
    EXPECT_FALSE(panel->ContainerAnimator->GetBool("Open"));
}

// Two hungry animals need two steps at 20 XP each. The finish has to wait for the effect of the
// step that filled the bar, plus 0.05 s, and must not be started by an earlier step's effect that
// lands later than the bar was filled.
TEST_F(EnclosureNeedWidgetTest, OnlyTheFillingStepStartsTheFinishAfterItsEffectLanded) {
    AddAnimal(true);
    AddAnimal(true);
    Show();
    // The position is the middle of the pen: 20 + 5 and 30 + 5. The second step uses another x, as
    // a second animal would stand elsewhere.
    panel->UpdateNeedProgress({25, 0, 35});
    EXPECT_EQ(panel->_xpLabel->Text(), "20/40");
    panel->UpdateNeedProgress({26, 0, 35});
    EXPECT_EQ(panel->_xpLabel->Text(), "40/40");
    ASSERT_EQ(Collects().size(), 2u);
    EXPECT_FLOAT_EQ(Collects()[0]->Duration(), 0.45f);
    EXPECT_EQ(Collects()[0]->Amount(), 20);
    // The first step's landing starts nothing.
    EffectEnd::Land(static_cast<presentation::AbstractEffect&>(*published[0]));
    // Four times the finish delay, so a finish wrongly started by the first landing would have
    // shown itself by now.
    Run(0.2f);
    EXPECT_TRUE(input.stops.empty());
    EffectEnd::Land(static_cast<presentation::AbstractEffect&>(*published[1]));
    Run(0.03f);
    EXPECT_TRUE(input.stops.empty()) << "0.05 s after the landing";
    // Brings the time since the second landing to about 0.07 s, past the 0.05 s wait, so exactly
    // one commit must have been asked for.
    Run(0.04f);
    EXPECT_EQ(input.stops, std::vector<kernel::InputModeStop>{kernel::InputModeStop::Commit});
}

// Runs the finish once with XP and once with 0 XP, as a trough does. Without XP there are no icons
// and no bonus text, but the particles and the commit still have to come.
TEST_F(EnclosureNeedWidgetTest, FinishEffectsWithEventAndPremiumBonusesAndTheTroughFinishWithoutXp) {
    // The xp value is per animal: 20 for three animals gives the 60 that heads the amounts. The
    // event's 10 is added before the premium share is taken, so 20 percent of 70 makes 14 rather
    // than 12.
    struct Case {
        std::int32_t xp;
        std::vector<std::int64_t> amounts;
        std::size_t texts;
    };
    // Earned 60, event 10 at 25 %, premium 20 % of 70.
    const Case cases[] = {{20, {60, 10, 14}, 1}, {0, {}, 0}};
    for (int i = 0; i < 3; ++i) {
        AddAnimal(true);
    }
    bonuses.eventXp = 10;
    bonuses.eventPercent = 25;
    bonuses.premium = 20;
    for (const Case& c : cases) {
        published.clear();
        texts_shown.clear();
        input.stops.clear();
        Show();
        // Fills the bar with three steps. Their effects are not made to land, so they start no
        // finish of their own, and the WaitAndFinish call below is the one being measured.
        for (int i = 0; i < 3; ++i) {
            panel->UpdateNeedProgress({25, 0, 35});
        }
        // Drops the icons of the three steps, so that Collects() returns the finish's icons alone.
        published.clear();
        panel->WaitAndFinish(c.xp, 0.05f);
        Run(0.5f);
        std::vector<std::int64_t> amounts;
        std::vector<float> xs;
        for (const auto* collect : Collects()) {
            amounts.push_back(collect->Amount());
            xs.push_back(collect->From().x);
        }
        EXPECT_EQ(amounts, c.amounts) << "xp " << c.xp;
        // Neighbouring icons start 250 apart. With no icons at all the loop body does not run,
        // which is what the case without XP needs.
        for (std::size_t i = 1; i < xs.size(); ++i) {
            EXPECT_FLOAT_EQ(xs[i] - xs[i - 1], 250.0f);
        }
        ASSERT_EQ(texts_shown.size(), c.texts);
        if (c.texts > 0) {
            EXPECT_NE(texts_shown[0].find("xp_event_bonus_texteffect"), std::string::npos);
            EXPECT_NE(texts_shown[0].find("percent=25"), std::string::npos);
            EXPECT_EQ(panel->CurrentXp(), 70) << "the event XP counts before the premium bonus";
        }
        const bool particles = std::any_of(published.begin(), published.end(), [](const auto& effect) {
            return dynamic_cast<const presentation::ParticleEffect*>(effect.get()) != nullptr;
        });
        EXPECT_TRUE(particles);
        EXPECT_EQ(input.stops, std::vector<kernel::InputModeStop>{kernel::InputModeStop::Commit});
        // Closes the panel so that the next case opens it afresh on the same three animals.
        panel->ToggleVisible(false);
    }
}

// While a panel is open, the module of its need is flagged as being handled, and the other needs'
// modules stay untouched. The flag must fall on hiding even though the enclosure was unbound
// before, so the panel has to remember the flagged module separately from its enclosure.
TEST_F(EnclosureNeedWidgetTest, APanelFlagsItsOwnNeedAndClearsItOnEveryHide) {
    AddAnimal(true);
    Show();
    EXPECT_TRUE(Module(AnimalNeedType::Food).IsHandlingNeed);
    EXPECT_FALSE(Module(AnimalNeedType::Care).IsHandlingNeed) << "the care pin stays free";
    // Unbound before the hide, as the commit's hide message does.
    panel->SetEnclosure(nullptr);
    panel->ToggleVisible(false);
    EXPECT_FALSE(Module(AnimalNeedType::Food).IsHandlingNeed);
    EXPECT_EQ(panel->AnimalDataProviders().size(), 1u) << "the animals stay";
}

// Disposing frees the modules while the entity object lives on, so holding the entity says nothing
// about its modules. The panel's link to the flagged module must read as null from then on, and
// hiding must skip the flag reset.
TEST_F(EnclosureNeedWidgetTest, APanelOpenWhileItsEnclosureIsDisposedLeavesTheFreedModuleAlone) {
    AddAnimal(true);
    Show();
    ASSERT_EQ(panel->HandledNeedModule(), &Module(AnimalNeedType::Food));
    // A reload disposes the park before the HUD closes the panel; the entity itself is still held.
    enclosure->Dispose();
    EXPECT_EQ(panel->HandledNeedModule(), nullptr);
    panel->ToggleVisible(false); // the sanitizer build sees a write to the freed module
    EXPECT_FALSE(panel->IsVisible());
}

// Feeding

class TroughGains : public kernel::IGameConstants {
public:
    // Only the two trough gains have a value; other keys read 0. The 3.7 is deliberately not
    // whole: the expected trough price is 120 x 3 = 360, not 444, which shows that the gain is cut
    // to a whole number before it multiplies the price.
    float GetNumber(std::string_view key) const override {
        return key == "feeding_trough_charge_gain_normal"    ? 3.7f
               : key == "feeding_trough_charge_gain_premium" ? 2.0f
                                                             : 0.0f;
    }
    const std::string& GetString(std::string_view) const override { return _empty; }
    bool HasConstant(std::string_view) const override { return true; }
    bool HasStringConstant(std::string_view) const override { return false; }

private:
    std::string _empty;
};

// Turns the three bucket prices into text in the order free, normal, premium, so one comparison
// covers amount, currency and order, and a failure is readable.
std::vector<std::string> Shown(const std::array<BucketPrice, 3>& prices) {
    std::vector<std::string> shown;
    for (const BucketPrice& bucket : prices) {
        shown.push_back(std::to_string(bucket.Price.Price()) +
                        (bucket.Price.Currency() == server::Currency::Premium ? " premium" : " coins"));
    }
    return shown;
}

// Food prices of 120, 500 and 501 coins give premium prices of 1, 2 and 3 for one animal, and that
// figure is then multiplied by the animals: 501 with two animals makes 3 x 2 = 6. The pair 500 and
// 501 sits on both sides of a rounding step.
TEST(FeedBucketPricesTest, DirectPricesScaleWithTheAnimalsAndTroughPricesWithTheGains) {
    struct Case {
        std::int32_t basePrice;
        std::uint32_t animals;
        std::vector<std::string> direct;
    };
    const Case cases[] = {{120, 3, {"0 coins", "360 coins", "3 premium"}},
                          {500, 2, {"0 coins", "1000 coins", "4 premium"}},
                          {501, 2, {"0 coins", "1002 coins", "6 premium"}}};
    for (const Case& c : cases) {
        park::AnimalNeedInfo food{AnimalNeedType::Food, 900, 20, "", c.basePrice};
        EXPECT_EQ(Shown(DirectBucketPrices(food, c.animals)), c.direct) << c.basePrice;
    }
    TroughGains gains;
    park::AnimalNeedInfo food{AnimalNeedType::Food, 900, 20, "", 120};
    // A trough's price depends on its gains and not on the number of animals: 120 x 3 coins for
    // the normal bucket, and 1 x 2 for the premium one.
    EXPECT_EQ(Shown(TroughBucketPrices(food, &gains)),
              (std::vector<std::string>{"0 coins", "360 coins", "2 premium"}));
}

// Records the drag events an object receives.
class DragRecorder : public platform::Component,
                     public platform::IBeginDragHandler,
                     public platform::IEndDragHandler {
public:
    // Strings in arrival order let a single comparison check both how often and in which order the
    // events came.
    void OnBeginDrag(platform::PointerEventData&) override { events.push_back("begin"); }
    void OnEndDrag(platform::PointerEventData&) override { events.push_back("end"); }
    std::vector<std::string> events;
};

// Adds what feeding needs: a trough template, the feed widget with its three buckets, and a drag
// manager. The panel is opened and closed over the bus, and a drag mode is started by hand through
// Drag().
class FeedingTest : public EnclosureNeedWidgetTest {
public:
    FeedingTest() {
        park::VOEnclosureObjectTemplate trough;
        trough.Id = "trough";
        trough.AllowedEnclosureType = "grass";
        trough.Type = park::EnclosureObjectTypes::Feeding;
        objects.Templates().SetTemplates(std::vector<park::VOEnclosureObjectTemplate>{trough});
        objects.ConditionallyAddGameObjectDefinition(testing::MakeDefinition("trough", 2, 1));
        platform::SceneObject& root = graph.CreateObject("Feed");
        root.SetActive(false);
        feed = &root.AddComponent<EnclosureFeedWidget>();
        feed->ProgressBar = &graph.CreateObject("Bar", &root).AddComponent<ui::ProgressBar>();
        // Loops over the addresses of the widget's bucket fields, so each field receives a bucket
        // of its own while the root is still inactive.
        for (FoodBucket** bucket : {&feed->_freeBucket, &feed->_defaultBucket, &feed->_premiumBucket}) {
            *bucket = &graph.CreateObject("Bucket", &root).AddComponent<FoodBucket>();
        }
        root.SetActive(true);
        platform::SceneObject& drags = graph.CreateObject("Drags");
        manager = &drags.AddComponent<input::DragDropManager>();
        // The second slot takes the input switchboard, as the test about lifting the finger shows.
        // It is null here, so modes are started and ended by the tests directly.
        manager->Connect({&rig.bus, nullptr, nullptr, nullptr});
        cursor = &graph.CreateObject("Cursor", &drags).AddComponent<platform::Image>();
        hides = rig.bus.Subscribe<kernel::ToggleFeedInterfaceMessage>(
            [this](const kernel::ToggleFeedInterfaceMessage& m) {
                // Counts only hides that name no enclosure, the form the feeding mode's commit
                // sends. Hides published by a test for a certain enclosure carry it and are not
                // counted.
                if (!m.Visible() && m.Enclosure() == nullptr) {
                    ++hidesSent;
                }
            });
    }
    // Opens the panel by the message it listens for instead of a direct call, so the subscription
    // and the check of the enclosure are tested along with it.
    void Open(bool trough = false) {
        rig.bus.Publish(kernel::ToggleFeedInterfaceMessage(sender, true, enclosure.get(), trough));
    }
    // Creates the bucket's drag mode and starts it without a switchboard. The caller owns the mode
    // and must keep it for as long as the drag is meant to last.
    std::unique_ptr<input::DragDropInputMode> Drag(FoodBucket& bucket) {
        auto mode = bucket.DragControl()->CreateInputMode(*manager, &rig.bus, std::any(&bucket), *cursor);
        mode->Start();
        return mode;
    }
    // Does by hand what a bucket dragged over a hungry animal does: the need is cleared first,
    // then the message goes out. The panel and the running mode count the feeding from that
    // message.
    void Feed(AnimalDataProvider& animal) {
        animal.ToggleNeed(AnimalNeedType::Food, false, false);
        rig.bus.Publish(AnimalFedMessage(sender, &animal));
    }
    // Places the one trough of a test inside the pen and registers it with the given container. It
    // uses the single troughRecord, so a second call within a test writes over the record of the
    // first trough.
    world::GameEntityPtr AddTrough(const world::GameEntityPtr& into) {
        troughRecord.InstanceId = kernel::MongoId("o1");
        troughRecord.EnclosureObjectId = kernel::MongoId("trough");
        troughRecord.CellX = 22;
        troughRecord.CellY = 36;
        troughRecord.EnclosureInstanceId = "e1";
        world::GameEntityPtr trough = objects.CreateEntity(troughRecord, {});
        rig.parks.own->EntityManager().AddEntity(trough, false);
        into->GetModule<EnclosureContainerModule>()->RegisterContainedEntity(trough);
        return trough;
    }
    static const void* AsDragged(FoodBucket& bucket) {
        // The drag-over call takes an untyped pointer. With several base classes, the address of
        // the interface part can differ from that of the bucket, so the bucket is converted to the
        // interface first and only then to void; casting it directly could hand over another
        // address.
        return static_cast<const void*>(static_cast<input::IDragObjectDataProvider*>(&bucket));
    }

    park::EnclosureObjectFactory objects{Services(), nullptr};
    // Tests change Charges in this record after the trough was created and expect its food module
    // to see the new value.
    park::VOEnclosureObject troughRecord;
    EnclosureFeedWidget* feed = nullptr;
    input::DragDropManager* manager = nullptr;
    platform::Image* cursor = nullptr;
    kernel::MessageSender sender{this};
    kernel::MessageSubscriptionToken hides;
    int hidesSent = 0;
};

// Two of three animals are hungry, yet the normal bucket costs 120 x 3 = 360 and the premium one 1
// x 3: the price covers the whole enclosure. Feeding sends nothing by itself. One commit then
// makes a single payment and a single command.
TEST_F(FeedingTest, EachHungryAnimalFedOnceThenOneCommandAtTheBucketsPrice) {
    Module(AnimalNeedType::Food).SetNeed(kernel::EpochTime(kNow - 10));
    AnimalDataProvider& first = AddAnimal(true);
    AnimalDataProvider& second = AddAnimal(true);
    AddAnimal(false);
    Open();
    ASSERT_TRUE(feed->IsVisible());
    EXPECT_EQ(feed->_defaultBucket->BucketPrice().Price(), 360u);
    EXPECT_EQ(feed->_premiumBucket->BucketPrice().Price(), 3u);
    auto mode = Drag(*feed->_defaultBucket);
    Feed(first);
    Feed(second);
    EXPECT_EQ(static_cast<EnclosureFeedInputMode&>(*mode).FedAnimals(), 2);
    mode->CommitInternal();
    EXPECT_EQ(hidesSent, 1);
    EXPECT_FALSE(feed->IsVisible()) << "the commit's hide closes the panel";
    EXPECT_EQ(wallet.executed, 1);
    EXPECT_EQ(wallet.funds, 1000 - 360);
    // Until this call the command waits in the lazy batch, although the wallet was charged at the
    // commit.
    batches.LazyBatch().Execute();
    ASSERT_EQ(service.sent.size(), 1u);
    EXPECT_EQ(service.sent[0].payloads[0].value("command_name", ""), "feedEnclosure");
    EXPECT_EQ(service.sent[0].payloads[0].value("food_type", ""), "normal");
}

// A lifted finger commits the drag: the whole enclosure is fed at the bucket's price even when the
// drag reached no animal; an uncharged trough's commit pays for no feeding.
TEST_F(FeedingTest, ACommitThatReachedNoAnimalFeedsTheEnclosureAndTheTroughPaysNoFeeding) {
    AddAnimal(true);
    // The trough case has to run first. It expects untouched funds and an empty list of sent
    // batches, and the direct case after it changes both.
    for (bool trough : {true, false}) {
        SCOPED_TRACE(trough ? "trough" : "direct");
        Module(AnimalNeedType::Food).SetNeed(kernel::EpochTime(kNow - 10));
        Open(trough);
        auto mode = Drag(*feed->_defaultBucket);
        mode->CommitInternal();
        batches.LazyBatch().Execute();
        if (trough) {
            EXPECT_EQ(wallet.executed, 0);
            EXPECT_EQ(wallet.funds, 1000);
            EXPECT_TRUE(service.sent.empty());
        } else {
            EXPECT_EQ(wallet.executed, 1);
            // Nobody was reached by the drag, but the pen holds one animal, so the price is 120 x
            // 1.
            EXPECT_EQ(wallet.funds, 1000 - 120) << "the normal bucket's price for one animal";
            ASSERT_EQ(service.sent.size(), 1u);
            EXPECT_EQ(service.sent[0].payloads[0].value("command_name", ""), "feedEnclosure");
            EXPECT_FALSE(Module(AnimalNeedType::Food).HasNeed());
        }
    }
    // Both cases hid the panel once, so the trough's commit closes the panel too, even though it
    // pays nothing.
    EXPECT_EQ(hidesSent, 2);
}

// Both hides arrive on the same bus, so the panel must compare the enclosure in the message with
// its own. A hide for this one works as a cancel: it asks the input manager for a cancel stop and
// releases the need flag.
TEST_F(FeedingTest, AHideForAnotherEnclosureIsIgnoredAndOneForThisOneCancels) {
    AddAnimal(true);
    Open();
    // Declared before the entity made from it, so it is destroyed after that entity.
    park::VOEnclosure second = record;
    second.InstanceId = kernel::MongoId("e2");
    auto other = enclosures.CreateEntity(second, {});
    rig.bus.Publish(kernel::ToggleFeedInterfaceMessage(sender, false, other.get(), false));
    EXPECT_TRUE(feed->IsVisible());
    rig.bus.Publish(kernel::ToggleFeedInterfaceMessage(sender, false, enclosure.get(), false));
    EXPECT_FALSE(feed->IsVisible());
    EXPECT_EQ(input.stops, std::vector<kernel::InputModeStop>{kernel::InputModeStop::Cancel});
    EXPECT_FALSE(Module(AnimalNeedType::Food).IsHandlingNeed);
}

// Changes one condition at a time from the first row, in which the animal is fed, so a failing row
// names the condition that was not checked.
TEST_F(FeedingTest, ABucketFeedsOnlyAHungryAnimalOfItsOwnEnclosureWithoutATrough) {
    struct Case {
        const char* name;
        bool hungry;
        bool ownBucket; // the bucket was set up for the animal's enclosure
        bool aBucket;   // the dragged item is a bucket at all
        bool trough;
        bool fed;
    };
    const Case cases[] = {{"hungry", true, true, true, false, true},
                          {"satisfied", false, true, true, false, false},
                          {"another enclosure's bucket", true, false, true, false, false},
                          {"not a bucket", true, true, false, false, false},
                          {"enclosure with a trough", true, true, true, true, false}};
    for (const Case& c : cases) {
        // Each case brings its own animal, and the end of the loop takes it out of the pen again,
        // so the cases do not see each other's animals.
        AnimalDataProvider& animal = AddAnimal(c.hungry);
        std::vector<world::GameEntityPtr> contents{animal.Owner()->shared_from_this()};
        if (c.trough) {
            contents.push_back(AddTrough(enclosure));
        }
        Open(c.trough);
        park::VOEnclosure otherRecord = record;
        otherRecord.InstanceId = kernel::MongoId("e2");
        const world::GameEntityPtr other = enclosures.CreateEntity(otherRecord, {});
        // Opening the panel has just set the bucket up for the pen, so the change to the other
        // enclosure has to come after Open(). The price of 1 plays no part here.
        if (!c.ownBucket) {
            feed->_defaultBucket->SetData(server::VOPrice(1, server::Currency::Default), FoodType::Normal,
                                          other->GetModule<EnclosureDataProvider>(), false);
        }
        int fedMessages = 0;
        auto token = rig.bus.Subscribe<AnimalFedMessage>([&](const AnimalFedMessage& m) {
            EXPECT_EQ(m.Animal, &animal);
            ++fedMessages;
        });
        // The address of a plain int stands for some other dragged item. The animal has to find
        // out that it is not a bucket before it uses it as one.
        int notABucket = 0;
        animal.HandleDragOver(c.aBucket ? AsDragged(*feed->_defaultBucket) : &notABucket);
        EXPECT_EQ(fedMessages, c.fed ? 1 : 0) << c.name;
        // A hungry animal that was not fed must still be hungry. For the satisfied animal the
        // expected value is false either way.
        EXPECT_EQ(animal.ActiveNeeds().at(AnimalNeedType::Food), c.hungry && !c.fed) << c.name;
        if (c.fed) {
            // The first pass cleared the need, so dragging the same bucket over the animal again
            // must not publish a second message.
            animal.HandleDragOver(AsDragged(*feed->_defaultBucket));
            EXPECT_EQ(fedMessages, 1) << c.name << ": an animal is fed once";
        }
        // The panel is closed while the animal is still inside; after that the contents can leave
        // without an open panel reacting to it.
        feed->OnCancel();
        for (const world::GameEntityPtr& held : contents) {
            enclosure->GetModule<EnclosureContainerModule>()->UnregisterContainedEntity(held);
        }
    }
}

// A trough fills in one step, so the bar runs to 1. The charged message is published by hand,
// which keeps the trough's own purchase out of the count: a payment seen at the end could only
// come from the mode's commit, and there must be none.
TEST_F(FeedingTest, AFilledTroughStepsTheBarAndCommitsWithoutXp) {
    AddAnimal(true);
    const world::GameEntityPtr trough = AddTrough(enclosure);
    Open(true);
    ASSERT_TRUE(feed->IsTrough());
    ASSERT_NE(feed->ProgressBar, nullptr);
    EXPECT_EQ(feed->ProgressBar->MaxAmount(), 1.0f);
    auto mode = Drag(*feed->_defaultBucket);
    rig.bus.Publish(
        EnclosureObjectFoodChargedMessage(sender, *trough->GetModule<EnclosureObjectFoodModule>()));
    EXPECT_EQ(feed->ProgressBar->CurrentAmount(), 1.0f);
    // The finish waits 0.15 s, which this step does not reach and the next one, at about 0.2 s,
    // passes.
    Run(0.1f);
    EXPECT_TRUE(input.stops.empty()) << "the finish waits 0.15 s";
    Run(0.1f);
    EXPECT_EQ(input.stops, std::vector<kernel::InputModeStop>{kernel::InputModeStop::Commit});
    EXPECT_TRUE(Collects().empty()) << "no XP flies for a trough";
    mode->CommitInternal();
    EXPECT_EQ(wallet.executed, 0) << "the trough's own command pays for it";
}

// The first OnDrag moves the gesture from the bucket to the cursor object: the bucket gets its end
// event, the cursor its begin event, and the event's pointerDrag is switched over. This must
// happen once, since a second begin would restart the cursor's drag.
TEST_F(FeedingTest, TheCursorTakesTheDragOverAndTheEndOfTheBucketsDragLeavesTheModeRunning) {
    AddAnimal(true);
    Open();
    platform::SceneObject& cursorObject = graph.CreateObject("FeedCursor");
    auto& dragCursor = cursorObject.AddComponent<input::EnclosureFeedDragDropCursor>();
    auto& cursorEvents = cursorObject.AddComponent<DragRecorder>();
    manager->Cursor(&dragCursor);
    auto& bucketEvents = feed->_defaultBucket->Owner().AddComponent<DragRecorder>();
    auto mode = Drag(*feed->_defaultBucket);
    platform::PointerEventData event;
    // The drag starts out belonging to the bucket's object, as it would after a press on the
    // bucket.
    event.pointerDrag = feed->_defaultBucket->Owner().Ref();
    static_cast<input::DragDropDragMode&>(*mode).OnDrag(event);
    EXPECT_EQ(bucketEvents.events, std::vector<std::string>{"end"});
    EXPECT_EQ(cursorEvents.events, std::vector<std::string>{"begin"});
    EXPECT_EQ(event.pointerDrag.Get(), &cursorObject);
    static_cast<input::DragDropDragMode&>(*mode).OnDrag(event);
    EXPECT_EQ(cursorEvents.events, std::vector<std::string>{"begin"}) << "taken over once";
    EXPECT_TRUE(mode->Running());
}

// Hands an object's end of drag to the running drag mode, as the bucket's drag object does.
class EndDragToMode : public platform::Component, public platform::IEndDragHandler {
public:
    void OnEndDrag(platform::PointerEventData& event) override {
        // The component is added to the bucket before the mode exists, so an end event arriving
        // before the link is set is ignored.
        if (mode != nullptr) {
            mode->OnEndDrag(event);
        }
    }
    // Borrowed, not owned. The component has to be removed, or this set back to null, before the
    // mode is destroyed.
    input::DragDropDragMode* mode = nullptr;
};

// Lifting the finger commits the feeding: the enclosure is fed whole at the bucket's price, however
// many animals were reached. The bucket's own end of drag, when the cursor takes over, ends nothing.
TEST_F(FeedingTest, LiftingTheFingerCommitsTheFeedingForTheWholeEnclosure) {
    struct Case {
        const char* name;
        int fed;
    };
    std::vector<AnimalDataProvider*> animals;
    // Three animals serve both cases; their hunger is set again at the start of each.
    while (animals.size() < 3) {
        animals.push_back(&AddAnimal(true));
    }
    for (const Case& c : {Case{"one of three reached", 1}, Case{"none reached", 0}}) {
        SCOPED_TRACE(c.name);
        // The commit of the first case cleared the enclosure's food need, so it has to be made due
        // again before the second case.
        Module(AnimalNeedType::Food).SetNeed(kernel::EpochTime(kNow - 10));
        for (AnimalDataProvider* animal : animals) {
            animal->ToggleNeed(AnimalNeedType::Food, true, false);
        }
        Open();
        // This is a working input manager, unlike the recording one in the fixture. It ends the
        // mode when the commit is asked for, so the test covers the whole way from the lifted
        // finger to the command.
        input::InputManager switchboard;
        platform::SceneObject& drags = graph.CreateObject("LiftDrags");
        auto& lifting = drags.AddComponent<input::DragDropManager>();
        lifting.Connect({&rig.bus, &switchboard, nullptr, nullptr});
        platform::SceneObject& cursorObject = graph.CreateObject("LiftCursor");
        lifting.Cursor(&cursorObject.AddComponent<input::EnclosureFeedDragDropCursor>());
        // The bucket's end event now reaches the running mode, as it does in a real drag. The mode
        // thus gets an end of drag while the cursor is taking over, and it must tell that one from
        // the finger being lifted.
        auto& bucketEnd = feed->_defaultBucket->Owner().AddComponent<EndDragToMode>();
        std::unique_ptr<input::DragDropInputMode> mode = feed->_defaultBucket->DragControl()->CreateInputMode(
            lifting, &rig.bus, std::any(feed->_defaultBucket), *cursor);
        auto& feeding = static_cast<input::DragDropDragMode&>(*mode);
        bucketEnd.mode = &feeding;
        switchboard.StartInputMode(*mode);
        // Funds and sent batches add up over the two cases, so the checks compare with the values
        // from just before the drag.
        const std::int64_t fundsBefore = wallet.funds;
        const std::size_t sentBefore = service.sent.size();

        platform::PointerEventData event;
        event.pointerDrag = feed->_defaultBucket->Owner().Ref();
        feeding.OnDrag(event);
        EXPECT_EQ(switchboard.GetCurrentInputMode(), mode.get()) << "the bucket's end leaves it running";
        for (int i = 0; i < c.fed; ++i) {
            Feed(*animals[static_cast<std::size_t>(i)]);
        }

        feeding.OnEndDrag(event);
        EXPECT_NE(switchboard.GetCurrentInputMode(), mode.get()) << "the lift ends the mode";
        EXPECT_FALSE(feed->IsVisible());
        // A second end of drag after the lift must change nothing. Had it committed again, the
        // funds below would be short by 720 instead of 360.
        feeding.OnEndDrag(event);
        batches.LazyBatch().Execute();
        EXPECT_EQ(wallet.funds, fundsBefore - 360) << "the bucket's price for three animals";
        ASSERT_EQ(service.sent.size(), sentBefore + 1);
        const nlohmann::json& sent = service.sent.back().payloads[0];
        EXPECT_EQ(sent.value("command_name", ""), "feedEnclosure");
        // With 20 XP for each animal and a factor of 2 for normal food, three animals give 120,
        // whether one of them was reached or none.
        EXPECT_EQ(sent.value("client_xp", 0), 3 * 2 * 20) << "three animals, normal food";
        EXPECT_FALSE(Module(AnimalNeedType::Food).HasNeed());
        // The batch is answered here, before the next case puts its own command into a batch.
        service.Reply({true}, service.sent.back().batchId);
        // The component holds a plain pointer to this round's mode, which is destroyed when the
        // loop body ends. Left in place, it would pass the next round's takeover event to a
        // destroyed mode.
        feed->_defaultBucket->Owner().RemoveComponent(bucketEnd);
    }
}

// An empty trough accepts a bucket set up for its own enclosure, pays at once and publishes the
// charged message. A trough that still has charges and a bucket of another enclosure must lead to
// neither a payment nor a message.
TEST_F(FeedingTest, AnEmptyTroughFillsFromABucketOfItsOwnEnclosureDraggedOverIt) {
    struct Case {
        const char* name;
        std::int32_t charges;
        bool ownBucket;
        bool charged;
    };
    const Case cases[] = {{"empty, own bucket", 0, true, true},
                          {"still charged", 2, true, false},
                          {"another enclosure's bucket", 0, false, false}};
    AddAnimal(true);
    const world::GameEntityPtr trough = AddTrough(enclosure);
    auto& food = *trough->GetModule<EnclosureObjectFoodModule>();
    park::VOEnclosure otherRecord = record;
    otherRecord.InstanceId = kernel::MongoId("e2");
    const world::GameEntityPtr other = enclosures.CreateEntity(otherRecord, {});
    int chargedMessages = 0;
    auto token = rig.bus.Subscribe<EnclosureObjectFoodChargedMessage>(
        [&](const EnclosureObjectFoodChargedMessage&) { ++chargedMessages; });
    for (const Case& c : cases) {
        chargedMessages = 0;
        wallet.executed = 0;
        // Written into the record the trough was made from, so one trough serves all three cases
        // although the first one charges it.
        troughRecord.Charges = c.charges;
        Open(true);
        if (!c.ownBucket) {
            // As in the animal test, the bucket is given to the other enclosure after Open(),
            // which would otherwise set it up for this one.
            feed->_defaultBucket->SetData(server::VOPrice(1, server::Currency::Default), FoodType::Normal,
                                          other->GetModule<EnclosureDataProvider>(), true);
        }
        food.HandleDragOver(AsDragged(*feed->_defaultBucket));
        EXPECT_EQ(wallet.executed, c.charged ? 1 : 0) << c.name;
        EXPECT_EQ(chargedMessages, c.charged ? 1 : 0) << c.name;
        int notABucket = 0;
        // Follows the bucket within the same case, so the counts stay as they were: 1 after a
        // successful charge, 0 otherwise.
        food.HandleDragOver(&notABucket);
        EXPECT_EQ(chargedMessages, c.charged ? 1 : 0) << c.name << ": anything but a bucket is ignored";
        feed->OnCancel();
    }
}

// An actor that remembers the turn it was asked for and finishes it when told.
struct PosingActor : testing::FakeActorController {
    void SetTargetRotation(platform::Quaternion, float tolerance, RotationCallback callback) override {
        // The callback is stored instead of being run, which keeps the animal in the middle of its
        // turn until the test calls it. The states before and after the turn can then be checked
        // separately.
        turnTolerance = tolerance;
        turned = std::move(callback);
    }
    // Counted so that the test can see that hiding the panel releases each animal's turn exactly
    // once.
    void ResetTargetRotation() override { ++resets; }
    float turnTolerance = 0.0f;
    RotationCallback turned;
    int resets = 0;
};

// Opening the panel puts the animals into the Pet state, stops the sad look and asks for a turn
// with a tolerance of 5. The petting pose starts when the turn is done. Closing undoes this for
// finished and unfinished turns alike, and only the animal that is still hungry gets its sad look
// back.
TEST_F(FeedingTest, ShownTheAnimalsTurnToTheViewerAndPoseAndHiddenTheHungryOnesLookSadAgain) {
    Module(AnimalNeedType::Food).SetNeed(kernel::EpochTime(kNow - 10));
    AnimalDataProvider* hungry = &AddAnimal(true);
    AnimalDataProvider* fed = &AddAnimal(false);
    std::vector<std::unique_ptr<PosingActor>> actors;
    std::vector<std::unique_ptr<testing::FakeAnimator>> animators;
    std::vector<std::shared_ptr<movement::AgentModule>> agents;
    // The order here fixes the indexes used below: 0 is the hungry animal, 1 the satisfied one.
    for (AnimalDataProvider* animal : {hungry, fed}) {
        auto agent = std::make_shared<movement::AgentModule>(
            std::vector<std::unique_ptr<movement::IAgentBehaviour>>{}, nullptr);
        actors.push_back(std::make_unique<PosingActor>());
        animators.push_back(std::make_unique<testing::FakeAnimator>());
        actors.back()->animator = animators.back().get();
        agent->Controller(actors.back().get());
        animal->Owner()->AddModule(agent);
        agents.push_back(agent);
    }
    // Gives the hungry animal the look it would already have, so the test can see the panel take
    // it away and bring it back.
    animators[0]->bools["Sad"] = true;
    Open();
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ((i == 0 ? hungry : fed)->Owner()->CurrentState(), world::GameEntityState::Pet) << i;
        EXPECT_FALSE(animators[i]->Bool("Sad")) << i;
        EXPECT_FLOAT_EQ(actors[i]->turnTolerance, 5.0f) << i;
        ASSERT_TRUE(actors[i]->turned) << i;
    }
    // Finishes the first animal's turn alone. The second one is left turning, so the close further
    // down is also tested on an unfinished turn.
    actors[0]->turned();
    EXPECT_EQ(hungry->Owner()->CurrentState(), world::GameEntityState::Default);
    EXPECT_TRUE(animators[0]->Bool("Pet"));
    EXPECT_EQ(animators[0]->triggers, std::vector<std::string>{"TriggerPet"});
    EXPECT_FALSE(animators[1]->Bool("Pet")) << "still turning";

    feed->OnCancel();
    EXPECT_TRUE(animators[0]->Bool("Sad")) << "still hungry";
    EXPECT_EQ(animators[0]->triggers.back(), "TriggerSad");
    EXPECT_FALSE(animators[1]->Bool("Sad"));
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_FALSE(animators[i]->Bool("Pet")) << i;
        EXPECT_EQ(actors[i]->resets, 1) << i;
    }
    // Its turn never ended, so closing the panel has to bring it back to the default state;
    // otherwise it would remain in Pet.
    EXPECT_EQ(fed->Owner()->CurrentState(), world::GameEntityState::Default);
    for (const auto& agent : agents) {
        agent->Controller(nullptr); // the actors go before the animals
    }
}

// The button asks for a commit only if the input manager's current mode is a running bucket drag.
// In both situations the panel itself closes, which shows here because the fake input manager does
// not end the mode.
TEST_F(FeedingTest, TheFinishButtonCommitsARunningBucketDragAndOtherwiseOnlyCloses) {
    Module(AnimalNeedType::Food).SetNeed(kernel::EpochTime(kNow - 10));
    AddAnimal(true);
    Open();
    feed->OnFinish();
    EXPECT_FALSE(feed->IsVisible());
    EXPECT_TRUE(input.stops.empty()) << "no drag ran: nothing to commit";

    Open();
    auto mode = Drag(*feed->_defaultBucket);
    input.current = mode.get();
    feed->OnFinish();
    EXPECT_EQ(input.stops, std::vector<kernel::InputModeStop>{kernel::InputModeStop::Commit});
    EXPECT_FALSE(feed->IsVisible());
    // The mode is a local that dies at the end of the test, so the fixture's input must not point
    // at it any longer.
    input.current = nullptr;
}

// Cleaning

TEST_F(FeedingTest, FiveSecondsWithoutADragPointAtTheFreeBucketUntilADragOrTheHidingEndsIt) {
    // A negative time switches the action off. The three rows cover the pointer appearing after
    // five idle seconds and the two ways of stopping it earlier.
    struct Case {
        const char* name;
        float dragAfter; // seconds shown before a bucket is taken up; < 0: none
        float hideAfter; // seconds shown before the panel hides; < 0: stays
        int started;
    };
    const Case cases[] = {
        {"left alone", -1, -1, 1},
        {"a drag within the five seconds", 2, -1, 0},
        {"hidden within the five seconds", -1, 3, 0},
    };
    Module(AnimalNeedType::Food).SetNeed(kernel::EpochTime(kNow - 10));
    AddAnimal(true);
    std::vector<const platform::SceneObject*> started;
    std::vector<const platform::SceneObject*> ended;
    auto starts = rig.bus.Subscribe<ui::StartHighlightMessage>(
        [&](const ui::StartHighlightMessage& m) { started.push_back(m.Target()); });
    auto ends = rig.bus.Subscribe<ui::EndHighlightMessage>(
        [&](const ui::EndHighlightMessage& m) { ended.push_back(m.Target()); });
    for (const Case& c : cases) {
        started.clear();
        Open();
        std::unique_ptr<input::DragDropInputMode> mode;
        // Runs for 5.5 s, half a second beyond the limit, so a pointer that was not stopped has
        // time to appear. Drag and hide are tried at the start of a tenth, before the frames of
        // that tenth are stepped.
        for (float t = 0; t < 5.5f; t += 0.1f) {
            // The test on the mode keeps the drag to a single start, since the time condition
            // stays true for the remaining steps.
            if (c.dragAfter >= 0 && !mode && t >= c.dragAfter) {
                mode = Drag(*feed->_freeBucket);
            }
            // The visibility test does the same for hiding: after the first cancel the panel is
            // closed and the branch is skipped.
            if (c.hideAfter >= 0 && feed->IsVisible() && t >= c.hideAfter) {
                feed->OnCancel();
            }
            Run(0.1f);
        }
        EXPECT_EQ(static_cast<int>(started.size()), c.started) << c.name;
        if (!started.empty()) {
            EXPECT_EQ(started[0], &feed->_freeBucket->Owner()) << c.name;
        }
        // Cleared directly before the cancel, so what is counted comes from the hiding and not
        // from an end sent earlier by the drag. The message is expected in the row where the panel
        // was already hidden as well.
        ended.clear();
        feed->OnCancel();
        EXPECT_FALSE(ended.empty()) << c.name << ": hiding ends the pointer";
    }
}

// Adds the care widget and helpers that play a cleaning without footprint objects: the care
// module's counters are set directly and each wipe is reported to it.
class CleaningTest : public EnclosureNeedWidgetTest {
public:
    CleaningTest() {
        platform::SceneObject& root = graph.CreateObject("Care");
        root.SetActive(false);
        care = &root.AddComponent<EnclosureCareWidget>();
        care->ProgressBar = &graph.CreateObject("Bar", &root).AddComponent<ui::ProgressBar>();
        care->_xpLabel = &graph.CreateObject("Xp", &root).AddComponent<platform::TextLabel>();
        root.SetActive(true);
        platform::SceneObject& drags = graph.CreateObject("Drags");
        manager = &drags.AddComponent<input::DragDropManager>();
        manager->Connect({&rig.bus, nullptr, nullptr, nullptr});
        cursor = &graph.CreateObject("Cursor", &drags).AddComponent<platform::Image>();
    }
    EnclosureCareModule& CareModule() {
        // The downcast relies on the module found for the Care need being an EnclosureCareModule.
        // A module of another class here would make it undefined.
        return static_cast<EnclosureCareModule&>(Module(AnimalNeedType::Care));
    }
    // A due cleaning with that many animals in all and its footprints out.
    void Due(int animals) {
        // Fills the pen up to the wanted number and keeps the animals already there, so a call
        // with 2 followed by one with 6 adds four.
        while (static_cast<int>(animalRecords.size()) < animals) {
            AddAnimal(true);
        }
        CareModule().SetNeed(kernel::EpochTime(kNow - 10));
        // There are at least five footprints, however few animals live in the pen: 2 animals have
        // 5, 6 animals have 6.
        CareModule().SpawnedFootPrints = std::max(5, animals);
        CareModule().RemovedFootPrints = 0;
    }
    void Toggle(bool show) {
        rig.bus.Publish(kernel::ToggleCareInterfaceMessage(sender, enclosure.get(), show));
    }
    void Wipe(int count) {
        for (int i = 0; i < count; ++i) {
            // Reports a removed footprint at the middle of a cell. The x moves on by one with each
            // wipe, so the effects do not all start at the same place.
            CareModule().OnFootPrintRemoved({20.5f + static_cast<float>(i), 0.0f, 30.5f});
        }
    }
    std::unique_ptr<input::DragDropInputMode> Wiping() {
        // The control is kept in the fixture, so it is still there while the returned mode is
        // running. A second call replaces it.
        control = std::make_unique<EnclosureCareControl>(std::any(care),
                                                         enclosure->GetModule<EnclosureDataProvider>());
        auto mode = control->CreateInputMode(*manager, &rig.bus, std::any(care), *cursor);
        mode->Start();
        return mode;
    }
    std::vector<std::string> Sent() {
        // Executes the waiting batch and then lists the commands of all batches sent so far. The
        // result therefore covers the whole test and not just what is new since the last call.
        batches.LazyBatch().Execute();
        std::vector<std::string> names;
        for (const auto& batch : service.sent) {
            for (const auto& payload : batch.payloads) {
                names.push_back(payload.value("command_name", ""));
            }
        }
        return names;
    }

    EnclosureCareWidget* care = nullptr;
    input::DragDropManager* manager = nullptr;
    platform::Image* cursor = nullptr;
    std::unique_ptr<EnclosureCareControl> control;
    kernel::MessageSender sender{this};
};

// The footprints that exceed the number of animals move the bar and give nothing else; from then
// on each one makes one animal happy and sends one XP icon. With 2 animals and 5 footprints the
// icons after each wipe number 0, 0, 0, 1, 2. With 6 and 6 the first wipe already counts.
TEST_F(CleaningTest, TheFirstFootprintsOnlyMoveTheBarAndEachOfTheLastMakesAnAnimalHappy) {
    struct Case {
        int animals;    // in the enclosure after this case's animals were added
        int footprints; // max(5, animals)
        int barOnly;    // footprints - animals
    };
    const Case cases[] = {{2, 5, 3}, {6, 6, 0}};
    for (const Case& c : cases) {
        Due(c.animals);
        published.clear();
        input.stops.clear();
        Toggle(true);
        ASSERT_TRUE(care->IsVisible());
        EXPECT_FLOAT_EQ(care->ProgressBar->MaxAmount(), static_cast<float>(c.footprints)) << c.animals;
        EXPECT_FLOAT_EQ(care->ProgressBar->CurrentAmount(), 0.0f);
        for (int i = 1; i <= c.footprints; ++i) {
            Wipe(1);
            EXPECT_FLOAT_EQ(care->ProgressBar->CurrentAmount(), static_cast<float>(i))
                << c.animals << " #" << i;
            EXPECT_EQ(static_cast<int>(Collects().size()), std::max(0, i - c.barOnly))
                << c.animals << " #" << i;
        }
        const std::vector<AnimalDataProvider*> held = care->AnimalDataProviders();
        // The running icon count could also be right if one animal were chosen twice, so the
        // animals marked as fulfilled are counted too.
        const int happy =
            static_cast<int>(std::count_if(held.begin(), held.end(), [](const AnimalDataProvider* animal) {
                return animal->NeedFulfilledInMinigame;
            }));
        EXPECT_EQ(happy, c.animals) << "each animal made happy once";
        // 15 XP for each animal: "30/30" for two and "90/90" for six.
        const std::string full = std::to_string(15 * c.animals);
        EXPECT_EQ(care->_xpLabel->Text(), full + "/" + full);
        // Only the last footprint's effect starts the finish.
        EffectEnd::Land(static_cast<presentation::AbstractEffect&>(*published.back()));
        Run(0.1f);
        EXPECT_EQ(input.stops, std::vector<kernel::InputModeStop>{kernel::InputModeStop::Commit})
            << c.animals;
        // Closes the panel before the next case adds animals and resets the footprint counters.
        care->OnCancel();
    }
}

// The number of wiped footprints must outlast the closing of the panel. After two of five wipes
// the reopened bar stands at 2 of 5, while the progress and the XP are still 0, because the first
// three footprints belong to no animal.
TEST_F(CleaningTest, ReopeningContinuesTheCountAndAHideForAnotherEnclosureIsIgnored) {
    Due(2);
    Toggle(true);
    Wipe(2);
    park::VOEnclosure second = record;
    second.InstanceId = kernel::MongoId("e2");
    const world::GameEntityPtr other = enclosures.CreateEntity(second, {});
    rig.bus.Publish(kernel::ToggleCareInterfaceMessage(sender, other.get(), false));
    EXPECT_TRUE(care->IsVisible());
    Toggle(false);
    EXPECT_FALSE(care->IsVisible());
    EXPECT_EQ(input.stops, std::vector<kernel::InputModeStop>{kernel::InputModeStop::Cancel});
    EXPECT_FALSE(CareModule().IsHandlingNeed);
    Toggle(true);
    EXPECT_FLOAT_EQ(care->ProgressBar->CurrentAmount(), 2.0f);
    EXPECT_FLOAT_EQ(care->ProgressBar->MaxAmount(), 5.0f);
    EXPECT_EQ(care->GetProgress(), 0);
    EXPECT_EQ(care->_xpLabel->Text(), "0/30") << "no animal was made happy yet";
    // Brings the total to four wipes, one more than the three without an animal.
    Wipe(2);
    EXPECT_EQ(care->GetProgress(), 1) << "the fourth footprint of five made one animal happy";
}

// Cleaning differs from feeding here: lifting the finger ends nothing, and what gets sent depends
// on the footprints and not on how the mode ended. A cancel with one of five left sends no
// command, and a cancel after the last one sends the cleaning.
TEST_F(CleaningTest, AWipeSurvivesALiftedFingerAndACancelSendsTheCleaningOnlyOnceAllFootprintsAreGone) {
    Due(2);
    Toggle(true);
    auto mode = Wiping();
    Wipe(4);
    mode->SetDown(false, {}, false, false);
    EXPECT_TRUE(input.stops.empty()) << "lifting the finger keeps the wipe";
    EXPECT_TRUE(mode->Running());
    mode->CancelInternal();
    EXPECT_TRUE(Sent().empty()) << "one footprint is left";
    EXPECT_TRUE(CareModule().HasNeed());

    // Starts a new wipe on the same need. The four footprints wiped before still count, so one
    // more completes the cleaning.
    mode = Wiping();
    Wipe(1);
    mode->CancelInternal();
    EXPECT_EQ(Sent(), std::vector<std::string>{"cleanEnclosure"});
    EXPECT_FALSE(CareModule().HasNeed());
    EXPECT_FALSE(care->IsVisible()) << "the mode's hide message closed the panel";
}

// A reload disposes the park under a running wipe: its end then sends nothing for the freed
// enclosure and says so.
TEST_F(CleaningTest, AWipeEndingAfterItsEnclosureWasDisposedSendsNothing) {
    Due(2);
    Toggle(true);
    auto mode = Wiping();
    // All five footprints are gone, so with a living enclosure the end of the mode would send the
    // cleaning. That makes the empty list below meaningful.
    Wipe(5);
    Toggle(false);
    // Set up before the disposal, so that a line logged from there on is caught.
    testing::LogCapture log;
    enclosure->Dispose();
    mode->CommitInternal();
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(log.Contains("the enclosure is gone")) << log.Text();
}

// The open panel has to follow its animals: with one of two gone it stays, and with the last one
// gone it closes like a cancel and releases the need flag.
TEST_F(CleaningTest, TheLastAnimalLeavingClosesTheOpenPanel) {
    Due(2);
    Toggle(true);
    auto* container = enclosure->GetModule<EnclosureContainerModule>();
    // A copy, since the test still needs the second animal after the first has left the panel's
    // list.
    const std::vector<AnimalDataProvider*> held = care->AnimalDataProviders();
    container->UnregisterContainedEntity(held[0]->Owner()->shared_from_this());
    EXPECT_TRUE(care->IsVisible()) << "one animal is left";
    container->UnregisterContainedEntity(held[1]->Owner()->shared_from_this());
    EXPECT_FALSE(care->IsVisible());
    EXPECT_EQ(input.stops, std::vector<kernel::InputModeStop>{kernel::InputModeStop::Cancel});
    EXPECT_FALSE(CareModule().IsHandlingNeed);
}

// Playing

TEST(ToyCellChoiceTest, TheFarthestFreeCellWithinFiveAndWithinTheSwipesAngleFirstOnTies) {
    const world::Cell from = world::Cell::GetCell(10, 10);
    const auto cell = [](int x, int y) { return world::Cell::GetCell(x, y); };
    // An empty direction means a free choice, which is not the same as a direction of zero length.
    // An empty result means that no cell fits.
    struct Case {
        const char* what;
        std::vector<world::Cell> free;
        std::optional<platform::Vector3> direction;
        std::optional<world::Cell> chosen;
    };
    // Distances are straight lines from (10, 10). Cell (14, 13) is exactly 5 away and still
    // allowed, (16, 10) is 6 away and not. For the swipe along x, (14, 11) is about 4.12 away and
    // 14 degrees off, so it beats (14, 10) at 4, while (10, 15) is farther but at a right angle.
    // Cell (12, 13) is about 56 degrees off, well beyond 25.8.
    const Case cases[] = {
        {"farthest within 5", {cell(11, 10), cell(14, 13), cell(16, 10)}, std::nullopt, cell(14, 13)},
        {"the first on equal distances", {cell(13, 14), cell(14, 13)}, std::nullopt, cell(13, 14)},
        {"its own cell never", {cell(10, 10)}, std::nullopt, std::nullopt},
        {"a swipe along +x",
         {cell(14, 10), cell(10, 15), cell(14, 11)},
         platform::Vector3{3, 0, 0},
         cell(14, 11)},
        {"nothing within 25.8 degrees",
         {cell(10, 14), cell(12, 13)},
         platform::Vector3{1, 0, 0},
         std::nullopt},
        {"a zero swipe points nowhere", {cell(12, 10)}, platform::Vector3{0, 0, 0}, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ToyCellChoice::Farthest(c.free, from, c.direction), c.chosen) << c.what;
    }
}

// Keeps the names of the played sounds, so a test can count the kick sounds separately from the
// kicks.
struct KickSounds : server::ISoundManager {
    void PlaySound(const std::string& name, server::SoundType) override { played.push_back(name); }
    std::vector<std::string> played;
};

TEST(CarePinPunch, SwingsAboutTheScaleAndDiesAwayToIt) {
    EXPECT_FLOAT_EQ(CarePinPunch(0.0f, 0.2f, 10), 0.0f);
    EXPECT_FLOAT_EQ(CarePinPunch(1.0f, 0.2f, 10), 0.0f);
    EXPECT_NEAR(CarePinPunch(0.05f, 0.2f, 10), 0.19f, 1e-5f) << "the first swing outwards";
    EXPECT_NEAR(CarePinPunch(0.15f, 0.2f, 10), -0.17f, 1e-5f) << "then inwards";
    EXPECT_LT(std::abs(CarePinPunch(0.85f, 0.2f, 10)), std::abs(CarePinPunch(0.05f, 0.2f, 10)));
}

// Provides a user manager as well, because the pin's wobble depends on whether the user has
// finished the tutorial.
class CarePinTest : public CleaningTest {
public:
    CarePinTest() { locator.Provide<server::IUserManager>(&users); }
    // Builds a new pin view under its own parent. The component is looked up among inactive
    // objects too, and it is given the pen's pin module before it is activated, so its start
    // already sees what it belongs to.
    EnclosureCarePinComponent& MakePin() {
        platform::SceneObject& root = MakeCarePinView(graph, graph.CreateObject("Pins"));
        auto* pin = root.GetComponentInChildren<EnclosureCarePinComponent>(true);
        pin->MoveToGameObject->InfoProvider(enclosure->GetModule<world::PinModule>());
        pin->Owner().SetActive(true);
        return *pin;
    }
    testing::FakeUserManager users;
};

TEST_F(CarePinTest, BeforeTheTutorialIsDoneThePinWobblesTwoSecondsAfterItAppeared) {
    // The largest scale the pin reaches within the next seconds.
    const auto peak = [&](EnclosureCarePinComponent& pin, float seconds) {
        float most = 0.0f;
        // Looks at the scale after each step, since a punch is short and a single look at the end
        // of the span could miss it.
        for (float t = 0; t < seconds; t += 0.01f) {
            loop.Step(0.01f);
            most = std::max(most, pin.Owner().LocalScale().x);
        }
        return most;
    };
    for (bool finished : {false, true}) {
        users.User()->TutorialFinished(finished);
        EnclosureCarePinComponent& pin = MakePin();
        // The user's tutorial flag is set before the pin is made, because the timer is already
        // chosen when the pin appears: 2 s with the tutorial unfinished, 0 for no wobble.
        EXPECT_FLOAT_EQ(pin.WobbleTimer(), finished ? 0.0f : 2.0f) << finished;
        EXPECT_FLOAT_EQ(peak(pin, 1.9f), 1.0f) << finished;
        EXPECT_FALSE(pin.Wobbling()) << finished;
        // The wobble starts after 2 s: a 2 s pause, then the punch, again and again.
        EXPECT_FLOAT_EQ(peak(pin, 2.0f), 1.0f) << finished;
        EXPECT_EQ(pin.Wobbling(), !finished) << finished;
        // The rounds begin about 3.9 s after the pin appeared, just before the first punch at
        // about 4 s. Each round takes 2.3 s: a window of 0.5 s that holds the punch and 1.8 s
        // inside the following pause. The second round shows that the wobble repeats.
        for (int round = 1; round <= 2; ++round) {
            EXPECT_EQ(peak(pin, 0.5f) > 1.1f, !finished) << finished << ": punch " << round;
            EXPECT_FLOAT_EQ(peak(pin, 1.8f), 1.0f) << finished << ": pause " << round;
        }
    }
}

// The pin doubles as the handle for a cleaning drag. Its control must lead to the pen and create
// the care mode, and dragging over the pin itself must count as a click once, although OnDrag is
// called again while the finger stays there.
TEST_F(CarePinTest, DraggedThePinIsTheCleaningCursorAndTheFingerOverItOpensThePanelOnce) {
    Due(2);
    EnclosureCarePinComponent& pin = MakePin();
    int clicks = 0;
    pin.Clicked = [&](ui::PinComponent&) {
        ++clicks;
        return true;
    };
    EXPECT_EQ(pin.CursorType(), input::DragCursorType::EnclosureCareCursor);
    auto* control = dynamic_cast<EnclosureCareControl*>(pin.DragControl());
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->Enclosure(), enclosure->GetModule<EnclosureDataProvider>());
    EXPECT_TRUE(control->ShouldScrollAtBorder());
    auto mode = control->CreateInputMode(*manager, &rig.bus, pin.DragSource(), *cursor);
    mode->Start();
    ASSERT_NE(dynamic_cast<EnclosureCareInputMode*>(mode.get()), nullptr);
    platform::PointerEventData over;
    over.pointerCurrentRaycast.gameObject = pin.IconImage->Owner().Ref();
    mode->OnDrag(over);
    mode->OnDrag(over);
    EXPECT_EQ(clicks, 1) << "the pin reports its click once per showing";
    platform::PointerEventData elsewhere;
    elsewhere.pointerCurrentRaycast.gameObject = cursor->Owner().Ref();
    mode->OnDrag(elsewhere);
    EXPECT_EQ(clicks, 1);
}

// Adds the play widget, which brings its own toy. Sounds and pointer highlights are counted, and
// the toy's choice of cells is made predictable in Open().
class PlayingTest : public EnclosureNeedWidgetTest {
public:
    PlayingTest() {
        // The toys are made from templates in the scene graph, so these have to exist before a
        // panel is opened.
        RegisterPlayToyTemplates(graph);
        locator.Provide<server::ISoundManager>(&sounds);
        platform::SceneObject& root = graph.CreateObject("Play");
        root.SetActive(false);
        play = &root.AddComponent<EnclosurePlayWidget>();
        play->ProgressBar = &graph.CreateObject("Bar", &root).AddComponent<ui::ProgressBar>();
        play->_xpLabel = &graph.CreateObject("Xp", &root).AddComponent<platform::TextLabel>();
        root.SetActive(true);
        highlights = rig.bus.Subscribe<ui::StartHighlightMessage>(
            [this](const ui::StartHighlightMessage&) { ++pointers; });
    }
    EnclosureNeedModule& PlayNeed() { return Module(AnimalNeedType::Play); }
    // Two trex (50 XP each) with their play due, and the panel open on a free 10 x 10 interior.
    void Open(world::GameEntityPtr on = nullptr) {
        // Without an argument the panel opens on the pen.
        on = on != nullptr ? on : enclosure;
        // Adds the two animals on the first call only and does not touch their play need
        // afterwards. A test that opens the panel twice therefore sees the state in which the
        // first round left them.
        while (animalRecords.size() < 2) {
            AddAnimal(false).ToggleNeed(AnimalNeedType::Play, true, false);
        }
        PlayNeed().SetNeed(kernel::EpochTime(kNow - 10));
        rig.bus.Publish(kernel::TogglePlayInterfaceMessage(sender, on.get(), true));
        // A failed ASSERT in a helper leaves the helper and not the calling test, so the caller
        // would carry on after it.
        ASSERT_TRUE(play->IsVisible());
        ASSERT_NE(play->CurrentSheepToy(), nullptr);
        // With every cell free and a draw that returns 0, a kick without a direction takes the
        // first candidate, so its target can be predicted.
        Toy().IsCellFree = [](world::Cell) { return true; };
        Toy().Draw = [](std::int32_t) { return 0; };
        loop.Step(0.01f); // the toy starts: no target yet
    }
    SheepToyComponent& Toy() { return *play->CurrentSheepToy(); }
    std::vector<std::int64_t> CollectAmounts() const {
        std::vector<std::int64_t> amounts;
        for (const auto* collect : Collects()) {
            amounts.push_back(collect->Amount());
        }
        return amounts;
    }
    std::vector<std::string> Sent() {
        batches.LazyBatch().Execute();
        std::vector<std::string> names;
        for (const auto& batch : service.sent) {
            for (const auto& payload : batch.payloads) {
                names.push_back(payload.value("command_name", ""));
            }
        }
        return names;
    }
    bool PlayActive(const AnimalDataProvider& animal) const {
        // An animal without an entry for play counts as not wanting to play, the same as an entry
        // set to false.
        const auto it = animal.ActiveNeeds().find(AnimalNeedType::Play);
        return it != animal.ActiveNeeds().end() && it->second;
    }

    KickSounds sounds;
    EnclosurePlayWidget* play = nullptr;
    int pointers = 0;
    kernel::MessageSubscriptionToken highlights;
    kernel::MessageSender sender{this};
};

// Two animals at 50 XP make 100, shared over three kicks as 33, 33 and 34, so the last kick
// carries what the division leaves over. A fourth kick still moves the toy and plays its sound but
// adds no XP and is not counted.
TEST_F(PlayingTest, ThreeKicksGiveAThirdEachWithTheRestLastAndTheFinishSendsThePlaying) {
    Open();
    EXPECT_FLOAT_EQ(play->ProgressBar->MaxAmount(), 3.0f);
    const world::Cell far = world::Cell::GetCell(0, 0); // outside the hot zone: a tap kicks at random
    for (int kick = 1; kick <= 4; ++kick) {
        play->PlayMode()->OnClicked(far);
        EXPECT_TRUE(Toy().TargetCell.has_value()) << kick;
    }
    EXPECT_EQ(CollectAmounts(), (std::vector<std::int64_t>{33, 33, 34})) << "a fourth kick adds nothing";
    EXPECT_EQ(play->ClicksDone(), 3);
    EXPECT_EQ(play->_xpLabel->Text(), "100/100");
    EXPECT_EQ(sounds.played, std::vector<std::string>(4, EnclosurePlayInputMode::KickSound));

    // Collects() returns pointers to const for reading. Landing an effect changes it, hence the
    // const_cast.
    EffectEnd::Land(static_cast<presentation::AbstractEffect&>(
        const_cast<presentation::CollectEffect&>(*Collects().back())));
    Run(0.1f);
    EXPECT_EQ(input.stops, std::vector<kernel::InputModeStop>{kernel::InputModeStop::Commit});
    play->PlayMode()->CommitInternal(); // what the switchboard does with that stop
    EXPECT_EQ(Sent(), std::vector<std::string>{"playWithAnimals"});
    EXPECT_FALSE(PlayNeed().HasNeed());
    EXPECT_FALSE(play->IsVisible()) << "the command's hide closed the panel";
    EXPECT_EQ(play->CurrentSheepToy(), nullptr);
    for (const AnimalDataProvider* animal : play->AnimalDataProviders()) {
        EXPECT_FALSE(PlayActive(*animal));
    }
}

TEST_F(PlayingTest, ClosingShortOfThreeKicksLeavesThePlayDueAndSendsNothing) {
    // The order matters, because the second Open() does not make the animals' play due again.
    // After two kicks it still is; after three the animals are satisfied. In both rounds the panel
    // is cancelled, so no command goes out and the enclosure's own need stays.
    for (const int kicks : {2, 3}) {
        Open();
        for (int i = 0; i < kicks; ++i) {
            play->PlayMode()->ClickSheepToy({});
        }
        play->OnCancel();
        EXPECT_FALSE(play->IsVisible());
        for (const AnimalDataProvider* animal : play->AnimalDataProviders()) {
            EXPECT_EQ(PlayActive(*animal), kicks < 3) << kicks << " kicks";
        }
    }
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(PlayNeed().HasNeed());
}

// A swipe and a tap each count as one kick, and both kick at the release. The click that follows a
// tap only adds the sound, so the tap must not be counted twice.
TEST_F(PlayingTest, ASwipeFromNearTheToyKicksItAlongTheSwipeAndATapNearItKicksOnceOnRelease) {
    Open();
    play->PlayMode()->ClickSheepToy({}); // the first kick draws cell 0 of the interior
    ASSERT_TRUE(Toy().TargetCell.has_value());
    const world::Cell at = *Toy().TargetCell;
    // Puts the toy where it was heading without running the frames of its movement, so the swipe
    // starts from a known cell.
    Toy().Owner().SetPosition(world::CellExtensions::ToWorldPos(at));
    sounds.played.clear();

    // A swipe: pressed on the toy, released three cells along +x, and no click after a drag.
    input::InputMode& mode = *play->PlayMode();
    ASSERT_TRUE(mode.IsHotZone(at));
    mode.SetDown(true, at, false, false);
    mode.SetDown(false, at.Translated(3, 0), false, false);
    ASSERT_TRUE(Toy().TargetCell.has_value());
    const world::Cell swiped = *Toy().TargetCell;
    // The direction is the way from press to release, three cells along x. The expected cell comes
    // from the same choice function, and the next check adds independently that the toy really
    // moved to a higher x.
    EXPECT_EQ(swiped, ToyCellChoice::Farthest(Toy().FreeCells(), at, platform::Vector3{3, 0, 0}));
    EXPECT_GT(swiped.X(), at.X());
    // No OnClicked was sent for the swipe, and the sound belongs to the click.
    EXPECT_TRUE(sounds.played.empty());
    EXPECT_EQ(play->ClicksDone(), 2);

    // A tap near the toy: the release kicks, the click only sounds.
    Toy().Owner().SetPosition(world::CellExtensions::ToWorldPos(swiped));
    mode.SetDown(true, swiped, false, false);
    mode.SetDown(false, swiped, false, false);
    mode.OnClicked(swiped);
    EXPECT_EQ(play->ClicksDone(), 3);
    EXPECT_EQ(sounds.played, std::vector<std::string>{EnclosurePlayInputMode::KickSound});
    const world::Cell now = Toy().CurrentCell();
    // The hot zone compares squared distances with 12: four cells to the side make 16 and fall
    // outside, two by two make 8 and fall inside.
    EXPECT_FALSE(mode.IsHotZone(now.Translated(4, 0))) << "16 > 12";
    EXPECT_TRUE(mode.IsHotZone(now.Translated(2, 2))) << "8 <= 12";
}

// The wobble drops from 15 on land to 3 on water, a fifth. The pointer appears after five seconds
// without a kick, so a kick right after opening has to restart that wait: 5.1 s later the count is
// still 1.
TEST_F(PlayingTest, WaterGetsTheDuckAtAFifthOfTheWobbleAndAnIdleToyGetsThePointerAfterFiveSeconds) {
    Open();
    EXPECT_FLOAT_EQ(Toy().WobbleAmplitude(), 15.0f);
    Run(5.1f);
    EXPECT_EQ(pointers, 1);
    play->OnCancel();

    // A copy of the pen's record with its own instance id. The enclosure_id selects the pond
    // template, and through it the water type and the duck.
    park::VOEnclosure water = record;
    water.enclosure_id = "pond";
    water.InstanceId = kernel::MongoId("e2");
    const world::GameEntityPtr pondEntity = enclosures.CreateEntity(water, {});
    rig.parks.own->EntityManager().AddEntity(pondEntity, false);
    Open(pondEntity);
    EXPECT_EQ(Toy().Owner().Name(), SheepToyComponent::DuckTemplate);
    EXPECT_FLOAT_EQ(Toy().WobbleAmplitude(), 3.0f);
    play->PlayMode()->ClickSheepToy({});
    Run(5.1f);
    EXPECT_EQ(pointers, 1) << "a kick before five seconds keeps the pointer away";
}

TEST_F(PlayingTest, TheLastAnimalLeavingClosesTheOpenPanelAndTakesTheToyAway) {
    Open();
    auto* container = enclosure->GetModule<EnclosureContainerModule>();
    for (AnimalDataProvider* animal : play->AnimalDataProviders()) {
        container->UnregisterContainedEntity(animal->Owner()->shared_from_this());
    }
    EXPECT_FALSE(play->IsVisible());
    EXPECT_EQ(play->CurrentSheepToy(), nullptr);
    EXPECT_EQ(input.stops, std::vector<kernel::InputModeStop>{kernel::InputModeStop::Cancel});
}

// Records the animal commands in place of running them. The two flags let a test switch breeding
// and a running discount on and off between calls.
struct Actions : IAnimalActions {
    void TransgenderAnimal(AnimalDataProvider&) override { ++genderChanges; }
    void FreeAnimal(server::IWarehouseProduct& stack, std::int32_t amount, world::Cell cell) override {
        // Stack, amount and cell go into one string, so a single comparison shows that the right
        // stack was freed at the right place.
        freed.push_back(stack.Id().ToString() + " x" + std::to_string(amount) + " at " +
                        std::to_string(cell.X()) + "," + std::to_string(cell.Y()));
    }
    void InstantGrowUp(const std::string&, const server::VOPrice& price, std::int32_t,
                       AnimalDataProvider&) override {
        growUps.push_back(price.Price());
    }
    bool IsAnimalBusy(const AnimalDataProvider&) const override { return busy; }
    void StartPetting(AnimalDataProvider&, bool setLastZoom) override { pettings.push_back(setLastZoom); }
    // Halves the price while a discount runs and returns an empty optional otherwise, so 20
    // becomes 10 in the grow-up test.
    std::optional<server::VOPrice> DiscountedGrowUpPrice(const server::VOPrice& price) const override {
        if (!discount) {
            return std::nullopt;
        }
        return server::VOPrice(price.Price() / 2, price.Currency());
    }
    bool busy = false;
    bool discount = false;
    int genderChanges = 0;
    std::vector<std::uint32_t> growUps;
    std::vector<bool> pettings;
    std::vector<std::string> freed;
};

class AnimalMenuTest : public EnclosureNeedWidgetTest {
public:
    // Runs after the base fixture has built its factories, which works because the menu's sources
    // look the service up in the locator late.
    AnimalMenuTest() { locator.Provide<IAnimalActions>(&actions); }
    AnimalContextMenu& Menu(AnimalDataProvider& animal) {
        return *animal.Owner()->GetModule<AnimalContextMenu>();
    }
    // Returns the labels of all buttons, with " (off)" after the disabled ones. One comparison
    // then shows both which buttons exist and which can be pressed.
    static std::vector<std::string> Enabled(const std::vector<ui::ContextMenuButtonConfig>& buttons) {
        std::vector<std::string> enabled;
        for (const auto& button : buttons) {
            enabled.push_back(button.Label + (button.Enabled ? "" : " (off)"));
        }
        return enabled;
    }
    Actions actions;
};

// Conditions switch buttons off but do not remove them; only a baby has one more. Hunger leaves
// the menu buttons alone and blocks moving and removing, while breeding also switches off freeing
// and the gender change. Petting stays possible throughout.
TEST_F(AnimalMenuTest, ButtonsAreDisabledNeverHiddenByNeedsAndBreedingAndABabyHasFive) {
    struct Case {
        const char* name;
        bool hungry;
        bool busy;
        bool baby;
        bool moveAndRemove;
        std::vector<std::string> buttons;
    };
    const Case cases[] = {
        {"free adult",
         false,
         false,
         false,
         true,
         {"button_buy (off)", "button_free", "button_toogle_gender", "button_pet"}},
        {"hungry adult",
         true,
         false,
         false,
         false,
         {"button_buy (off)", "button_free", "button_toogle_gender", "button_pet"}},
        {"breeding adult",
         false,
         true,
         false,
         false,
         {"button_buy (off)", "button_free (off)", "button_toogle_gender (off)", "button_pet"}},
        {"baby",
         false,
         false,
         true,
         true,
         {"button_buy (off)", "button_free", "button_toogle_gender", "button_pet", "button_instant_grow"}},
    };
    for (const Case& c : cases) {
        AnimalDataProvider& animal = AddAnimal(c.hungry);
        // An adult time ten minutes ahead of the frozen clock makes the animal a baby.
        if (c.baby) {
            animal.GetAnimalData().AdultTime = kernel::EpochTime(kNow + 600);
        }
        actions.busy = c.busy;
        AnimalContextMenu& menu = Menu(animal);
        EXPECT_EQ(Enabled(menu.GetContextMenuButtonConfigs()), c.buttons) << c.name;
        for (const auto& base : menu.GetContextMenuBaseButtonConfigs()) {
            EXPECT_EQ(base.Enabled, c.moveAndRemove) << c.name;
        }
        EXPECT_EQ(menu.IsBaby(), c.baby) << c.name;
    }
}

// The values are written into the animal's data after it was created, and the menu has to show
// them. With no CareTime the care row reads "0s". A click opens the menu when the argument says
// the park is the player's own, and is refused otherwise.
TEST_F(AnimalMenuTest, TheHeaderAndTheNeedTimesAndTheOpenMenuInTheOwnParkOnly) {
    AnimalDataProvider& animal = AddAnimal(false);
    animal.GetAnimalData().Gender = "female";
    animal.GetAnimalData().Level = 3;
    animal.GetAnimalData().Shiny = true;
    record.CareTime.reset();
    AnimalContextMenu& menu = Menu(animal);
    EXPECT_EQ(menu.GetGender(), ui::ContextMenuGender::FEMALE);
    EXPECT_EQ(menu.Level(), 3);
    EXPECT_TRUE(menu.Shiny());
    EXPECT_TRUE(menu.EntityClicked(true));
    EXPECT_FALSE(menu.EntityClicked(false));
    std::vector<std::string> labels;
    for (const auto& row : menu.GetContextMenuInfoElementConfigs()) {
        labels.push_back(row.Icon + ":" + row.Label);
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"feed_2:", "clean_enclosure_2:0s", "toy_big:"}));
}

// A closable popup as the popup manager hands it to a button.
struct Popup : kernel::INotification {
    // Counted, so a popup that was closed twice would show up as well as one left open.
    void Close() override { ++closed; }
    int closed = 0;
};

// The price the player agreed to must be the price that is paid. The popup shows 20; a discount
// then makes it 10, so the first confirmation pays nothing, closes its popup and asks again with
// 10. The second confirmation pays that.
TEST_F(AnimalMenuTest, GrowingUpPaysThePriceShownAndAsksAgainWhenADiscountStartedMeanwhile) {
    wallet.hourPrices[AnimalContextMenu::GrowUpBuyOption] = 20;
    AnimalDataProvider& baby = AddAnimal(false);
    baby.GetAnimalData().AdultTime = kernel::EpochTime(kNow + 600);
    std::vector<std::shared_ptr<kernel::INotificationData>> asked;
    auto token = rig.bus.Subscribe<kernel::ShowPopupMessage>(
        [&](const kernel::ShowPopupMessage& m) { asked.push_back(m.Data()); });
    const auto confirm = [&](Popup& popup) {
        // Takes the latest popup data, so the second call presses the button of the popup with the
        // new price.
        auto* data = dynamic_cast<server::PaymentNotificationData*>(asked.back().get());
        ASSERT_NE(data, nullptr);
        data->Config.NotificationButtons.at(0).OnClick(popup);
    };
    AnimalContextMenu& menu = Menu(baby);
    menu.OnInstantGrowPressed();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(dynamic_cast<server::PaymentNotificationData&>(*asked[0]).Price->Price(), 20u);
    actions.discount = true;
    Popup first;
    confirm(first);
    EXPECT_TRUE(actions.growUps.empty()) << "the price changed since it was shown";
    EXPECT_EQ(first.closed, 1);
    ASSERT_EQ(asked.size(), 2u) << "asked again";
    EXPECT_EQ(dynamic_cast<server::PaymentNotificationData&>(*asked[1]).Price->Price(), 10u);
    Popup second;
    confirm(second);
    EXPECT_EQ(actions.growUps, std::vector<std::uint32_t>{10});
}

// Named constants; a missing one is missing.
struct SaleConstants : kernel::IGameConstants {
    // A missing name makes at() throw, so the code under test has to ask HasConstant first. The
    // case with the empty table depends on this.
    float GetNumber(std::string_view key) const override { return values.at(std::string(key)); }
    const std::string& GetString(std::string_view) const override { return empty; }
    bool HasConstant(std::string_view key) const override { return values.count(std::string(key)) != 0; }
    bool HasStringConstant(std::string_view) const override { return false; }
    std::map<std::string, float> values;
    std::string empty;
};

// Coins: level 3 at a price of 250 adds 10 x 2 levels above the first x 2 whole hundreds, so 290;
// 199 holds one whole hundred and gives 209 at level 2. XP: 25 x 0.5 is cut to 12, and the levels
// raise it to 13 and 14. Without the constants the coins stay at the shop price and the XP is 0.
TEST(SellAnimalOffer, TheLevelRaisesTheCoinsOnWholeHundredsAndTheFreeXp) {
    SaleConstants constants;
    constants.values = {{"animal_level_sell_factor", 10.0f},
                        {"animal_free_xp_factor", 0.5f},
                        {"animal_level_free_xp_factor", 10.0f}};
    SaleConstants none;
    struct Case {
        const char* name;
        std::int32_t price;
        std::int32_t level;
        const kernel::IGameConstants* constants;
        std::int32_t coins;
        std::int32_t xp;
    };
    const Case cases[] = {
        {"level 1 sells at the shop price", 250, 1, &constants, 250, 12},
        {"level 3: 10 x 2 x 2 more", 250, 3, &constants, 290, 14},
        {"199 counts one whole hundred", 199, 2, &constants, 209, 13},
        {"a level of 0 counts as 1", 250, 0, &constants, 250, 12},
        {"no constants: the shop price and no XP", 250, 3, &none, 250, 0},
        {"no constant table at all", 250, 3, nullptr, 250, 0},
    };
    for (const Case& c : cases) {
        const SellAnimalOffer offer = ComputeSellAnimalOffer(c.price, c.level, 25, c.constants);
        EXPECT_EQ(offer.Coins, c.coins) << c.name;
        EXPECT_EQ(offer.FreeXp, c.xp) << c.name;
    }
}

// The warehouse that takes a removed animal in, and the sale of the stack that took it.
struct AnimalWarehouse : park::IWarehouseReturns, park::IParkObjectSale {
    // The two interfaces ask for the product with different parameters. Both lookups return the
    // same product, so storing and selling speak of the same item.
    const server::IProduct* GetProductByObjectTemplateId(const std::string&,
                                                         const std::optional<std::string>&) const override {
        return &product;
    }
    server::IWarehouseProduct* AddWarehouseProduct(const kernel::MongoId&, std::int32_t amount, bool,
                                                   const park::WarehouseProductInfo*) override {
        // One stack collects what is stored and a sale does not take from it, so its count at the
        // end tells how many animals went in.
        stack.count += amount;
        return &stack;
    }
    const server::IProduct* GetProductByObjectTemplateId(const std::string&) const override {
        return &product;
    }
    std::uint32_t SellPrice(const server::IProduct&) const override { return 250; }
    void SellItem(server::IWarehouseProduct& sold, std::int32_t amount,
                  std::optional<world::Cell> cell) override {
        sales.push_back(sold.Id().ToString() + " x" + std::to_string(amount) + " at " +
                        (cell ? std::to_string(cell->X()) + "," + std::to_string(cell->Y()) : "-"));
    }
    park::fakes::Product product{"product_trex"};
    park::fakes::Stack stack{"w-trex", 0, 0};
    std::vector<std::string> sales;
};

// Both choices first move the animal from the pen into the warehouse and then act on the stack
// that took it, at the cell where the animal stood. The popup closes at once, but the rest waits
// for the end of the frame.
TEST_F(AnimalMenuTest, FreeOpensTheSellOrFreePopupAndEachChoiceStoresTheAnimalThenSellsOrFreesItsStack) {
    AnimalWarehouse warehouse;
    locator.Provide<park::IWarehouseReturns>(&warehouse);
    locator.Provide<park::IParkObjectSale>(&warehouse);
    std::vector<std::shared_ptr<kernel::INotificationData>> asked;
    std::vector<std::string> types;
    auto token = rig.bus.Subscribe<kernel::ShowPopupMessage>([&](const kernel::ShowPopupMessage& m) {
        asked.push_back(m.Data());
        types.push_back(m.Type());
    });
    struct Case {
        const char* name;
        bool free;
    };
    const Case cases[] = {{"sell", false}, {"free", true}};
    for (const Case& c : cases) {
        asked.clear();
        types.clear();
        actions.freed.clear();
        warehouse.sales.clear();
        AnimalDataProvider& animal = AddAnimal(false);
        const world::Cell cell = world::Cell::GetCell(23, 34);
        // Moves the animal away from its default place, so the expected cell can only come from
        // this animal's own position.
        animal.Owner()->Spatial()->MoveTo(cell);
        const std::vector<std::string> atItsCell{"w-trex x1 at 23,34"};
        auto buttons = Menu(animal).GetContextMenuButtonConfigs();
        ui::ContextMenuButton view;
        ASSERT_EQ(buttons.at(1).Label, "button_free");
        buttons.at(1).ClickDelegate(view);
        ASSERT_EQ(types, std::vector<std::string>{"SellAnimalNotification"}) << c.name;
        const auto* data = dynamic_cast<const SellAnimalNotificationData*>(asked[0].get());
        ASSERT_NE(data, nullptr) << c.name;
        // The popup data refers to the animal weakly, so an open popup does not keep it alive, and
        // the link has to be locked before use.
        EXPECT_EQ(data->Animal.lock().get(), animal.Owner()) << c.name;

        Popup popup;
        Menu(animal).OnSellConfirmed(popup, c.free);
        EXPECT_EQ(popup.closed, 1) << c.name;
        EXPECT_TRUE(actions.freed.empty() && warehouse.sales.empty())
            << c.name << ": waits for the end of the frame";
        loop.Step(0.016f);
        // Exactly one of the two lists is filled in each case, so this also shows that a sold
        // animal is not freed as well, nor the other way round.
        EXPECT_EQ(actions.freed, c.free ? atItsCell : std::vector<std::string>{}) << c.name;
        EXPECT_EQ(warehouse.sales, c.free ? std::vector<std::string>{} : atItsCell) << c.name;
        // The animal has left the pen, which also means that the next case starts with an empty
        // one.
        EXPECT_TRUE(enclosure->GetModule<EnclosureContainerModule>()
                        ->GetContainedModules<AnimalDataProvider>()
                        .empty())
            << c.name;
    }
    // One animal from each of the two cases.
    EXPECT_EQ(warehouse.stack.count, 2);
}

// The command service has to be checked before the animal is stored. Otherwise the animal would
// have left the park for the warehouse with nothing there to free it. The popup is closed all the
// same.
TEST_F(AnimalMenuTest, FreeingWithoutTheAnimalCommandsKeepsTheAnimalInThePark) {
    AnimalWarehouse warehouse;
    locator.Provide<park::IWarehouseReturns>(&warehouse);
    locator.Provide<park::IParkObjectSale>(&warehouse);
    // Replaces the service the fixture provided with null, which the late lookup then finds.
    locator.Provide<IAnimalActions>(nullptr);
    AnimalDataProvider& animal = AddAnimal(false);
    Popup popup;
    Menu(animal).OnSellConfirmed(popup, true);
    loop.Step(0.016f);
    EXPECT_EQ(popup.closed, 1);
    EXPECT_EQ(warehouse.stack.count, 0) << "nothing went into the warehouse";
    EXPECT_EQ(
        enclosure->GetModule<EnclosureContainerModule>()->GetContainedModules<AnimalDataProvider>().size(),
        1u);
}

} // namespace
} // namespace mirelon::features
