/*
 * Checks the conditions that count what the player's own park holds, along with friends, guild
 * membership, sold items and employees. The fixture has an own and a friend's park, a real message
 * bus and a frame loop that moves only when a test steps it. Helpers add objects silently, and
 * separate helpers publish the build, removal and park messages, so a test can tell a count moved
 * by a message from one found by walking the park. Some recounts wait for loop.Step, so the
 * progress is often read both before and after it. The later tests also tap a condition and look
 * at the messages this publishes.
 */
#include "features/staff/StaffMessages.h"
#include "input/placement/ProductPlacementSeams.h"
#include "kernel/messages/HudMessages.h"
#include "kernel/messages/Navigate.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/messages/StandardNotificationData.h"
#include "kernel/messages/WindowMessages.h"
#include "kernel/services/MessageBus.h"
#include "kernel/values/DateUtils.h"
#include "park/buildings/BuildingDataProvider.h"
#include "park/employees/EmployeeSeams.h"
#include "park/instances/IInstanceManager.h"
#include "park/instances/IPathNetwork.h"
#include "park/instances/Instance.h"
#include "park/instances/ParkSwitchedMessage.h"
#include "park/objects/ParkObjectDataProvider.h"
#include "park/records/BuildingType.h"
#include "park/records/EmployeeRecords.h"
#include "park/records/VOPark.h"
#include "park/records/VOParkObject.h"
#include "park/records/VOParkObjectTemplate.h"
#include "park/spawning/ParkMessages.h"
#include "platform/loop/FrameLoop.h"
#include "support/FakeServiceLocator.h"
#include "support/IdleParkManager.h"
#include "tasks/conditions/ConditionReader.h"
#include "tasks/seams/StoryMessages.h"
#include "tasks/seams/StorySeams.h"
#include "ui/hud/HudSeams.h"
#include "world/entities/EntityManager.h"
#include "world/entities/EntityMessages.h"
#include "world/entities/GameEntity.h"

#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace mirelon::tasks {
namespace {

using json = nlohmann::json;

// Does nothing; it is here because a park::Instance is built with a path network.
struct NoPaths : park::IPathNetwork {
    void Init() override {}
    void DeInit() override {}
    void Dispose() override {}
};

// A park manager whose park record has a template id.
class NamedParkManager : public mirelon::testing::IdleParkManager {
public:
    explicit NamedParkManager(const std::string& templateId) : _park(std::make_shared<park::VOPark>()) {
        _park->TemplateId(kernel::MongoId(templateId));
    }
    // Returns the same shared record on each call, so the record sent in a ParkMessage is the very
    // one its park holds.
    const std::shared_ptr<park::VOPark>& ParkData() const override { return _park; }

private:
    std::shared_ptr<park::VOPark> _park;
};

// Holds both parks at once. Setting showForeign changes Current, IsOwn and CurrentEntityManager
// together, as a visit would, while Own and Friend keep returning the same parks.
class Parks : public park::IInstanceManager {
public:
    // Members are initialised in the order of their declaration, so own is built before foreign
    // and showForeign have values, although Make already passes this to the entity manager. The
    // parks may be queried only after this constructor has finished.
    explicit Parks(kernel::IMessageBus& bus)
        : own(Make(bus, true, "main")), foreign(Make(bus, false, "desert")) {}
    park::Instance& Own() const override { return *own; }
    park::Instance* Friend() const override { return foreign.get(); }
    park::Instance& Current() const override { return showForeign ? *foreign : *own; }
    bool IsOwn() const override { return !showForeign; }
    bool Switching() const override { return false; }
    world::IEntityManager* CurrentEntityManager() const override { return &Current().EntityManager(); }

    std::unique_ptr<park::Instance> own;
    std::unique_ptr<park::Instance> foreign;
    bool showForeign = false;

private:
    // Each park gets its own entity manager on the shared bus, so messages about both parks reach
    // the same subscribers and a condition has to tell the parks apart itself.
    std::unique_ptr<park::Instance> Make(kernel::IMessageBus& bus, bool isOwn,
                                         const std::string& templateId) {
        return std::make_unique<park::Instance>(
            std::make_unique<world::EntityManager>(bus, this), std::make_unique<NamedParkManager>(templateId),
            std::make_unique<NoPaths>(), isOwn, isOwn ? park::InstanceType::Own : park::InstanceType::Friend);
    }
};

// Keeps the parks, the bus and the loop for one test. The declaration order matters: parks is
// constructed with bus, so bus has to come first.
class InParkConditions : public ::testing::Test {
protected:
    InParkConditions() {
        locator.Provide<kernel::IMessageBus>(&bus);
        locator.Provide<park::IInstanceManager>(&parks);
        locator.Provide<platform::IFrameLoop>(&loop);
    }

    // An animal of the species and level, added to a park without a build message.
    world::GameEntityPtr Animal(const std::string& species, std::int32_t level = 1, bool own = true) {
        auto templ = std::make_unique<park::VOAnimalTemplate>();
        templ->Id = species;
        auto record = std::make_unique<park::VOAnimal>();
        record->Level = level;
        auto entity = world::GameEntity::Create();
        entity->AddModule(std::make_shared<park::ParkObjectDataProvider>(
            *templ, *record, world::GameEntityTypes::ANIMALS(), park::ParkObjectDataProvider::Actions{}));
        (own ? parks.own : parks.foreign)->EntityManager().AddEntity(entity, false);
        // Moving the unique_ptr moves only ownership. The template and the record stay at the
        // address with which the data provider was built.
        _templates.push_back(std::move(templ));
        _records.push_back(std::move(record));
        return entity;
    }
    // A decoration of the template and sub type, added to a park without a build message.
    world::GameEntityPtr Decoration(const std::string& templateId, park::DecorationSubType subtype,
                                    bool own = true) {
        auto templ = std::make_unique<park::VODecorationTemplate>();
        templ->Id = templateId;
        templ->subtype = subtype;
        auto record = std::make_unique<park::VODecoration>();
        auto entity = world::GameEntity::Create();
        entity->AddModule(std::make_shared<park::ParkObjectDataProvider>(
            *templ, *record, world::GameEntityTypes::DECORATIONS(), park::ParkObjectDataProvider::Actions{}));
        (own ? parks.own : parks.foreign)->EntityManager().AddEntity(entity, false);
        _templates.push_back(std::move(templ));
        _records.push_back(std::move(record));
        return entity;
    }
    // Only announces the entity. It has to be in a park already, which holds for
    // Built(Animal(...)) because the argument is evaluated before the message is published.
    void Built(const world::GameEntityPtr& entity) { bus.Publish(world::EntityBuiltMessage(sender, entity)); }
    // Announces the removal, then takes the entity out, as the entity manager does.
    void Removed(const world::GameEntityPtr& entity) {
        // During this message the entity is still in the park, so a handler that walked the park
        // at once would still count it. This is why the distinct counts in the tests below change
        // only after the frame.
        bus.Publish(world::EntityRemovingMessage(sender, entity));
        entity->EntityManager().RemoveEntity(entity, false);
    }
    // Sends the own park's record whatever showForeign says, which lets a test combine the own
    // record with a visit.
    void OwnParkArrives() { bus.Publish(park::ParkMessage(sender, parks.own->ParkManager().ParkData())); }

    std::unique_ptr<VOCondition> Register(const json& record) {
        auto condition = ReadCondition(record);
        EXPECT_NE(condition, nullptr);
        condition->Register();
        return condition;
    }

    mirelon::testing::FakeServiceLocator locator;
    kernel::MessageBus bus;
    Parks parks{bus};
    // Nothing steps this loop in the background, so queued work stays queued until a test calls
    // Step.
    platform::FrameLoop loop;
    kernel::MessageSender sender{this};

private:
    // Owners of what Animal and Decoration create. Through unique_ptr the objects keep their
    // addresses while the vectors grow, so the data providers' references stay valid.
    std::vector<std::unique_ptr<park::VOParkObjectTemplate>> _templates;
    std::vector<std::unique_ptr<park::VOParkObject>> _records;
};

TEST_F(InParkConditions, AnimalsOfTheOwnParkCountBySpeciesAndLevel) {
    Animal("trex", 3);
    Animal("trex", 2);
    Animal("raptor", 5);
    Animal("trex", 9, false); // a friend's park never counts
    // The level is a minimum: with level 3, the trex of level 3 and the raptor of level 5 count,
    // the trex of level 2 does not. Three own animals make two species.
    const std::vector<std::pair<json, std::int32_t>> table = {
        {{{"type", "AnimalInParkCondition"}}, 3},
        {{{"type", "AnimalInParkCondition"}, {"object_id", "trex"}}, 2},
        {{{"type", "AnimalInParkCondition"}, {"level", 3}}, 2},
        {{{"type", "AnimalInParkCondition"}, {"object_id", "trex"}, {"level", 3}}, 1},
        {{{"type", "AnimalSpeciesInParkCondition"}}, 2},
    };
    for (const auto& [record, count] : table) {
        SCOPED_TRACE(record.dump());
        auto condition = ReadCondition(record);
        // Above all the expected counts, so no row reaches its target.
        condition->Target(10);
        condition->Register();
        EXPECT_EQ(condition->Progress(), count);
    }
}

TEST_F(InParkConditions, BuildsAndRemovalsMoveTheCountByOneUntilDeregistered) {
    Animal("trex");
    // One trex is already there, so the start count is 1 and the progress is the raw count minus
    // 1.
    auto condition = Register({{"type", "AnimalInParkCondition"}, {"target", 3}, {"calc_start_count", true}});
    EXPECT_EQ(condition->StartCount(), 1);
    // Added silently; the progress moves only with the build message below. Raw 2 minus the start
    // count 1 gives 1, and the build in the friend's park leaves it there.
    auto second = Animal("trex");
    Built(second);
    Built(Animal("stego", 1, false)); // built in the friend's park
    EXPECT_EQ(condition->Progress(), 1);
    Removed(second);
    // With the second trex gone, the front entity is the one counted at the start. The raw count
    // falls to 0, and 0 - 1 = -1 shows that the progress is not held at zero.
    Removed(parks.own->EntityManager().GetEntities().front());
    EXPECT_EQ(condition->Progress(), -1); // below the start count
    condition->DeRegister();
    // The trex really enters the park and is announced, but a deregistered condition no longer
    // hears it and keeps its last value.
    Built(Animal("trex"));
    EXPECT_EQ(condition->Progress(), -1);
}

// A recount that finds less is taken at once, one that finds more only when the frame is stepped.
// Both directions are checked, then the cases in which a park message must be ignored.
TEST_F(InParkConditions, TheOwnParkRecountsLowerAtOnceAndHigherAfterTheFrame) {
    Animal("trex");
    Animal("trex");
    auto condition = Register({{"type", "AnimalInParkCondition"}, {"target", 5}});
    EXPECT_EQ(condition->Progress(), 2);

    Removed(parks.own->EntityManager().GetEntities().front()); // -1 from the message
    // These two come without a message. The park now holds 3 animals while the condition still
    // says 1, and only a recount can close the gap.
    Animal("trex");
    Animal("trex");
    OwnParkArrives(); // 3 now, more than counted: waits for the frame's end
    EXPECT_EQ(condition->Progress(), 1);
    loop.Step(0.016f);
    EXPECT_EQ(condition->Progress(), 3);

    for (const auto& entity : parks.own->EntityManager().GetEntities()) {
        parks.own->EntityManager().RemoveEntity(entity, false);
    }
    // The entities went without messages, so the condition still has 3. The recount finds 0, which
    // is lower, and no Step is needed.
    OwnParkArrives();
    EXPECT_EQ(condition->Progress(), 0);

    // A friend's park on screen, or a foreign park's record, changes nothing.
    Animal("trex");
    parks.showForeign = true;
    OwnParkArrives();
    parks.showForeign = false;
    bus.Publish(park::ParkMessage(sender, parks.foreign->ParkManager().ParkData()));
    // Gives a wrongly queued recount the chance to run. The own park holds one trex, so either
    // message being accepted would show as 1.
    loop.Step(0.016f);
    EXPECT_EQ(condition->Progress(), 0);
}

// The park holds one trex and the message has queued a recount to 1. Deregistering before the Step
// has to cancel it, so the progress stays at the 0 found at registration.
TEST_F(InParkConditions, ARecountQueuedBeforeDeregistrationIsDropped) {
    auto condition = Register({{"type", "AnimalInParkCondition"}, {"target", 5}});
    Animal("trex");
    OwnParkArrives();
    condition->DeRegister();
    loop.Step(0.016f);
    EXPECT_EQ(condition->Progress(), 0);
}

// A species counts once however many animals it has, so a removal cannot simply subtract 1: the
// condition has to check whether another animal of that species is left.
TEST_F(InParkConditions, SpeciesCountIsDistinctAndRecountsAfterARemoval) {
    auto first = Animal("trex");
    auto condition = Register({{"type", "AnimalSpeciesInParkCondition"}, {"target", 5}});
    EXPECT_EQ(condition->Progress(), 1);
    auto second = Animal("trex");
    Built(second);
    EXPECT_EQ(condition->Progress(), 1);
    auto raptor = Animal("raptor");
    Built(raptor);
    EXPECT_EQ(condition->Progress(), 2);

    Removed(second); // one trex left: the same count one frame later
    loop.Step(0.016f);
    EXPECT_EQ(condition->Progress(), 2);
    // The trex is still in the park while the message is delivered, and the progress stays 2 until
    // the frame is stepped. Then only the raptor is left and the count is 1.
    Removed(first); // the last trex
    EXPECT_EQ(condition->Progress(), 2);
    loop.Step(0.016f);
    EXPECT_EQ(condition->Progress(), 1);
}

// The same rule as for species, here by template id and with an optional sub type. Two benches are
// one variety; the oak makes it two and is the only one for the Tree filter.
TEST_F(InParkConditions, DecorationVarietyCountsTemplatesOnceAndRecountsAfterTheFrame) {
    auto firstBench = Decoration("bench", park::DecorationSubType::Special);
    auto variety = Register({{"type", "DecorationVarietyInParkCondition"}, {"target", 5}});
    auto trees =
        Register({{"type", "DecorationVarietyInParkCondition"}, {"sub_type", "Tree"}, {"target", 5}});
    auto secondBench = Decoration("bench", park::DecorationSubType::Special);
    Built(secondBench);
    EXPECT_EQ(variety->Progress(), 1);
    Built(Decoration("oak", park::DecorationSubType::Tree));
    Built(Decoration("palm", park::DecorationSubType::Tree, false)); // the friend's park
    EXPECT_EQ(variety->Progress(), 2);
    EXPECT_EQ(trees->Progress(), 1);

    // The first bench remains, so the recount finds bench and oak again and stays at 2.
    Removed(secondBench);
    loop.Step(0.016f);
    EXPECT_EQ(variety->Progress(), 2);
    Removed(firstBench); // the last bench: counted once it is gone
    EXPECT_EQ(variety->Progress(), 2);
    loop.Step(0.016f);
    EXPECT_EQ(variety->Progress(), 1);
    EXPECT_EQ(trees->Progress(), 1);
}

// Matches by template id alone within the own park: the bench decoration and the animal named
// bench give 2, and the friend's bench is left out.
TEST_F(InParkConditions, EntitiesOfOneTemplateInTheOwnPark) {
    Decoration("bench", park::DecorationSubType::Special);
    Decoration("bench", park::DecorationSubType::Special, false);
    Animal("bench"); // another kind with the same template id still counts
    auto condition = Register({{"type", "EntityInParkCondition"}, {"object_id", "bench"}, {"target", 5}});
    EXPECT_EQ(condition->Progress(), 2);
    EXPECT_EQ(condition->GetParams(), json({{"object_id", "bench"}}));
    Built(Decoration("bench", park::DecorationSubType::Special));
    EXPECT_EQ(condition->Progress(), 3);
}

// The park counters of one frame share one walk of the park; what they count is still read when
// they count: an object added after the first count of a frame, in that frame or the next, with or
// without a message, and a level changed in place all show in the next recount.
TEST_F(InParkConditions, CountersShareAWalkThatFollowsThePark) {
    // Level 1 keeps it below the minimum of 3 that grown asks for, until its level is raised
    // further down.
    auto first = Animal("trex", 1);
    Decoration("trex", park::DecorationSubType::Special); // another kind, same template id
    auto trex = Register({{"type", "AnimalInParkCondition"}, {"object_id", "trex"}, {"target", 10}});
    auto grown =
        Register({{"type", "AnimalInParkCondition"}, {"object_id", "trex"}, {"level", 3}, {"target", 10}});
    auto animals = Register({{"type", "AnimalInParkCondition"}, {"target", 10}});
    auto named = Register({{"type", "EntityInParkCondition"}, {"object_id", "trex"}, {"target", 10}});
    // Captures by reference and reads the conditions on each call. The order is trex, grown,
    // animals, named, as in the expected lists.
    const auto counts = [&] {
        return std::vector<std::int32_t>{trex->Progress(), grown->Progress(), animals->Progress(),
                                         named->Progress()};
    };
    // One animal of species trex, none of level 3 or more, one animal in all, and two entities
    // with the id trex because the decoration counts too.
    EXPECT_EQ(counts(), (std::vector<std::int32_t>{1, 0, 1, 2}));

    OwnParkArrives();  // every counter counts in this frame
    // Arrives after the first count of this frame. If the second message reused that result, the
    // new trex would be missing after the Step; instead all four counts rise by 1.
    Animal("trex", 4); // the same frame, no message
    OwnParkArrives();
    loop.Step(0.016f);
    EXPECT_EQ(counts(), (std::vector<std::int32_t>{2, 1, 2, 3}));

    OwnParkArrives();
    Animal("raptor", 5);
    // The message adds 1 to each of the four counts. The raptor added just before came silently,
    // so animals shows 3 here and 4 only after the recount.
    Built(Animal("trex", 3)); // the build message moves each matching count by one
    EXPECT_EQ(counts(), (std::vector<std::int32_t>{3, 2, 3, 4}));
    OwnParkArrives();
    loop.Step(0.016f);
    EXPECT_EQ(counts(), (std::vector<std::int32_t>{3, 2, 4, 4}));

    // A level changed in place, then an animal gone without a message: lower counts at once.
    OwnParkArrives();
    // The provider was built from a VOAnimal, so the cast is valid, and it changes the very record
    // the conditions read. The trexes now have levels 3, 4 and 3, which lifts grown from 2 to 3
    // and leaves the others alone.
    static_cast<park::VOAnimal&>(first->GetModule<park::ParkObjectDataProvider>()->Data()).Level = 3;
    OwnParkArrives();
    loop.Step(0.016f);
    EXPECT_EQ(counts(), (std::vector<std::int32_t>{3, 3, 4, 4}));
    parks.own->EntityManager().RemoveEntity(first, false);
    OwnParkArrives();
    // Each count falls by 1, because the removed trex matched all four conditions. Lower counts
    // apply at once, so there is no Step before this check.
    EXPECT_EQ(counts(), (std::vector<std::int32_t>{2, 2, 3, 3}));
}

// The list is nullopt until a test fills it, which lets a condition register before the friends
// are known.
class FriendList : public ui::IFriendList {
public:
    std::optional<std::vector<ui::FriendEntry>> Friends() const override { return list; }
    std::int32_t GetFriendChestCount() const override { return 0; }
    std::optional<std::vector<ui::FriendEntry>> list;
};

class Guild : public input::IGuildManager {
public:
    bool InGuild() const override { return member; }
    std::int32_t UserMemberLevel() const override { return 0; }
    bool member = false;
};

// What the taps of one test published.
struct Taps {
    // The callbacks write through this, so a Taps must stay where it was constructed. It records
    // only what is published after its construction.
    explicit Taps(kernel::IMessageBus& bus)
        : windows(
              bus.Subscribe<kernel::Navigate>([this](const kernel::Navigate& m) { opened.push_back(m); })),
          closes(bus.Subscribe<kernel::CloseCurrentWindowMessage>(
              [this](const kernel::CloseCurrentWindowMessage&) { ++closed; })),
          popups(bus.Subscribe<kernel::ShowPopupMessage>(
              [this](const kernel::ShowPopupMessage& m) { shown.push_back(m); })) {}
    // Declared before the subscription tokens, so the vectors exist before the first callback can
    // run and are destroyed only after the tokens.
    std::vector<kernel::Navigate> opened;
    std::vector<kernel::ShowPopupMessage> shown;
    int closed = 0;
    kernel::MessageSubscriptionToken windows, closes, popups;
};

// Reaches the display side of a condition, which VOCondition does not offer, with a cast at run
// time. The type is printed if the cast fails.
ui::ITaskCondition& Shown(VOCondition& condition) {
    auto* shown = dynamic_cast<ui::ITaskCondition*>(&condition);
    EXPECT_NE(shown, nullptr) << condition.Type();
    return *shown;
}

// Both conditions register while there is no list. After the refresh a and f are accepted, which
// gives 2; b is invited as well, which gives 3 for the second condition.
TEST_F(InParkConditions, FriendCountsFollowTheRefreshedListInTheOwnParkOnly) {
    FriendList friends;
    locator.Provide<ui::IFriendList>(&friends);
    auto inList = Register({{"type", "FriendsInListCondition"}, {"target", 5}});
    auto invited = Register({{"type", "FriendsInvitedCondition"}, {"target", 5}});
    using S = ui::FriendState;
    friends.list = std::vector<ui::FriendEntry>{{"a", S::Accepted}, {"b", S::Invited}, {"c", S::InvitedBy},
                                                {"d", S::Invite},   {"e", S::Deleted}, {"f", S::Accepted}};
    bus.Publish(kernel::FriendListRefreshMessage(sender));
    EXPECT_EQ(inList->Progress(), 2);  // accepted only
    EXPECT_EQ(invited->Progress(), 3); // invited or accepted; a request to the player counts for neither

    parks.showForeign = true;
    // Accepted during a visit. The refresh sent then is ignored, and the same message back in the
    // own park raises the count from 2 to 3.
    friends.list->push_back({"g", S::Accepted});
    bus.Publish(kernel::FriendListRefreshMessage(sender));
    EXPECT_EQ(inList->Progress(), 2);
    parks.showForeign = false;
    bus.Publish(kernel::FriendListRefreshMessage(sender));
    EXPECT_EQ(inList->Progress(), 3);

    Taps taps(bus);
    Shown(*inList).OnClick();
    ASSERT_EQ(taps.opened.size(), 1u);
    EXPECT_EQ(taps.opened[0].WindowType, "FriendWindow");
}

// Joining alone changes nothing; the condition asks the guild manager again when
// GuildReceivedMessage arrives. The tap then has three outcomes: no guild building, one still
// being built, and a finished one.
TEST_F(InParkConditions, GuildJoinedCountsTheGuildAndItsTapFollowsTheGuildBuilding) {
    Guild guild;
    locator.Provide<input::IGuildManager>(&guild);
    auto joined = Register({{"type", "GuildJoinedCondition"}, {"target", 1}});
    guild.member = true;
    EXPECT_FALSE(joined->Fulfilled());
    bus.Publish(GuildReceivedMessage(sender));
    EXPECT_TRUE(joined->Fulfilled());

    Taps taps(bus);
    Shown(*joined).OnClick(); // no guild building: nothing
    EXPECT_TRUE(taps.opened.empty());
    EXPECT_TRUE(taps.shown.empty());

    park::VOBuildingTemplate templ;
    templ.Id = "guild_house";
    templ.BuildingType = park::BuildingType::GUILD();
    park::VOBuilding record;
    // With a completion time far ahead the building counts as unfinished, and resetting it further
    // down makes it finished.
    record.Completion = kernel::EpochTime(4'000'000'000);
    auto building = world::GameEntity::Create();
    building->AddModule(std::make_shared<park::BuildingDataProvider>(templ, record, nullptr,
                                                                     park::BuildingDataProvider::Services{}));
    parks.own->EntityManager().AddEntity(building, false);

    Shown(*joined).OnClick(); // still being built: the wait notice with one button that closes it
    ASSERT_EQ(taps.shown.size(), 1u);
    // The popup carries its data through a base type, so the cast checks that it is the standard
    // notice before its fields are read.
    const auto* notice = dynamic_cast<const kernel::StandardNotificationData*>(taps.shown[0].Data().get());
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->ImageName, "clock");
    EXPECT_EQ(notice->AdditionalTexts, std::vector<std::string>{"wait_for_building_guild_text"});
    ASSERT_EQ(notice->Config.NotificationButtons.size(), 1u);
    EXPECT_TRUE(taps.opened.empty());

    // The provider refers to this local record, so clearing the time here finishes the building
    // that is already in the park.
    record.Completion.reset();
    Shown(*joined).OnClick();
    ASSERT_EQ(taps.opened.size(), 1u);
    EXPECT_EQ(taps.opened[0].WindowType, "GuildApplicantInvitesWindow");
    EXPECT_FALSE(taps.opened[0].ShowFadeIn);
    EXPECT_FALSE(taps.opened[0].ShowAdvisor);
    // The park outlives this test body, while templ and record are locals to which the building's
    // provider refers, so the building is disposed while both still exist.
    building->Dispose();
}

// The fixture provides nothing that knows the product bench, so the icon is empty and it is no
// product condition. The parameters still carry the id, under object_id although the record calls
// it item_id.
TEST_F(InParkConditions, AnItemSoldWhoseProductIsUnknownCountsNothingAndItsTapStaysSafe) {
    auto sold = Register({{"type", "ItemSoldCondition"}, {"item_id", "bench"}, {"target", 1}});
    auto& shown = Shown(*sold);
    EXPECT_FALSE(shown.IsProductCondition());
    EXPECT_EQ(shown.GetIcon(), "");
    EXPECT_EQ(sold->GetParams(), json({{"object_id", "bench"}}));

    Taps taps(bus);
    shown.OnClick(); // none placed: the current window closes and the warehouse opens
    EXPECT_EQ(taps.closed, 1);
    ASSERT_EQ(taps.opened.size(), 1u);
    EXPECT_EQ(taps.opened[0].WindowType, "WarehouseWindow");
    EXPECT_EQ(taps.opened[0].Mode, kernel::WindowMode::NonModal);
    EXPECT_FALSE(taps.opened[0].ShowAdvisor);
    EXPECT_FALSE(taps.opened[0].DeleteHistory);

    // Added without a message, so the tap has to look into the park itself. The unchanged counts
    // below show that neither the window is closed nor the warehouse opened a second time.
    Decoration("bench", park::DecorationSubType::Special);
    shown.OnClick(); // one is placed: the camera goes there instead
    EXPECT_EQ(taps.opened.size(), 1u);
    EXPECT_EQ(taps.closed, 1);

    auto all = Register({{"type", "ItemSoldCondition"}, {"target", 1}});
    EXPECT_EQ(Shown(*all).GetIcon(), "cash");
    // The bench is still placed, yet the warehouse opens: without an item id there is no object
    // for the camera to go to. The opened windows go from 1 to 2.
    Shown(*all).OnClick(); // all sales: always the warehouse
    EXPECT_EQ(taps.opened.size(), 2u);
}

// Holds plain pointers and owns nothing; the teams are locals of the test and have to stay alive
// while they are listed.
class Teams : public park::IEmployeeTeams {
public:
    const std::vector<park::VOEmployeeTeam*>& EmployeeTeams() const override { return list; }
    std::vector<park::VOEmployeeTeam*> list;
};

// The employees are default-constructed, because only their number and the end of the contract
// matter to the count.
park::VOEmployeeTeam Team(std::size_t members, std::int64_t contractEnd) {
    park::VOEmployeeTeam team;
    team.ContractTime = kernel::EpochTime(contractEnd);
    team.Employees.resize(members);
    return team;
}

TEST_F(InParkConditions, EmployeesCountOnlyTeamsUnderContractInTheOwnPark) {
    // A clock fixed at 1'000'000 with no offset, so the contract ends below compare the same way
    // on each run.
    kernel::DateUtils clock{[] { return kernel::DateUtils::FromUnixTime(1'000'000); },
                            [] { return kernel::TimeSpan{0}; }};
    Teams teams;
    locator.Provide<kernel::DateUtils>(&clock);
    locator.Provide<park::IEmployeeTeams>(&teams);
    auto running = Team(2, 1'000'500);
    auto ranOut = Team(3, 999'000); // still listed, but its contract is over
    // Ends exactly now and does not count, so a contract has to end later than the current time.
    // Only the running team's 2 members remain; with this one it would be 3, and with the expired
    // team as well 6.
    auto lastSecond = Team(1, 1'000'000);
    teams.list = {&running, &ranOut, &lastSecond};
    auto condition = Register({{"type", "EmployeesInParkCondition"}, {"target", 3}});
    EXPECT_EQ(condition->Progress(), 2);

    // One more member under contract makes 2 + 1 = 3, the target. The team is listed before the
    // message that makes the condition count again.
    auto hired = Team(1, 1'100'000);
    teams.list.push_back(&hired);
    bus.Publish(features::EmployeesChangedMessage(sender));
    EXPECT_TRUE(condition->Fulfilled());
    // A visit shows 0; back home the real count again.
    parks.showForeign = true;
    // Registered anew during the visit, so this reads the first count in a foreign park: 0,
    // although the teams are still listed.
    EXPECT_EQ(Register({{"type", "EmployeesInParkCondition"}, {"target", 3}})->Progress(), 0);
    parks.showForeign = false;

    Taps taps(bus);
    Shown(*condition).OnClick();
    ASSERT_EQ(taps.opened.size(), 1u);
    EXPECT_EQ(taps.opened[0].WindowType, "EmployeesWindow");
}

} // namespace
} // namespace mirelon::tasks
