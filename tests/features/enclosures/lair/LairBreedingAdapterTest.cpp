/*
 * Checks how the lair's breeding adapter turns calls about one enclosure into questions to a
 * breeding manager, an event list, a clock and a message bus. Hand-written fakes sit behind the
 * adapter and expose plain fields, so a test sets a field, calls the adapter and then reads the
 * answer, a counter or a published popup. The fake manager hands out pointers into its own
 * optionals, which lets a change made during one call be seen by the next. One fixed moment drives
 * both the clock and the slot times, so nothing depends on real time.
 */
#include "features/enclosures/lair/LairBreedingAdapter.h"

#include "features/breeding/IBreedingManager.h"
#include "features/breeding/ui/StartBreedingNotification.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/services/MessageBus.h"
#include "kernel/values/DateUtils.h"
#include "kernel/values/EpochTime.h"
#include "server/seams/IEventManager.h"
#include "world/entities/GameEntity.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::features {
namespace {

// The clock returns this moment and slot times are offsets from it, so an offset of 0 means a
// breeding that ends exactly now.
constexpr std::int64_t kNow = 1'767'225'600;

// The breeding manager as the lair asks it: one slot for the enclosure and one free slot.
class Breeding : public IBreedingManager {
public:
    // Stubs whose answer no test steers return zero, false, null or something empty; the steerable
    // ones read the public fields at the end of the class.
    std::size_t DoneSlotCount() const override { return 0; }
    bool IsBreedingBuildingReady(bool focus) override {
        // Keeps the flag the adapter passed in, so a test can tell a plain question from one that
        // also asks for focus.
        focused = focus;
        return buildingReady;
    }
    const park::VOBreedingSlotTemplate* GetTemplateBySlotID(const std::string&) const override {
        return nullptr;
    }
    park::VOBreedingSlot* GetSlotByTemplateID(const std::string&) override { return nullptr; }
    park::VOBreedingSlot* GetSlotById(const kernel::MongoId&) override { return nullptr; }
    std::vector<park::VOBreedingSlot>& GetCurrentBreedingSlots() override { return slots; }
    const std::vector<park::VOBreedingSlotTemplate>& GetSlotTemplates() const override { return templates; }
    park::VOBreedingSlot* GetBreedingSlotForEnclosure(const EnclosureContainerModule*) override {
        // The enclosure argument is ignored, so the fixture's bare entity is enough. The pointer
        // leads into the optional itself and must not be used after the optional is emptied.
        return enclosureSlot ? &*enclosureSlot : nullptr;
    }
    park::VOBreedingSlot* CheckForAvailabelBreedinSlot() override { return freeSlot ? &*freeSlot : nullptr; }
    const park::VOBreedingSlotTemplate* GetFirstLockedSlot() const override { return nullptr; }
    void StartBreedingInSlot(const kernel::MongoId&, const kernel::MongoId&, const kernel::MongoId&,
                             const kernel::MongoId&, kernel::EpochTime, std::int32_t) override {}
    bool IsAnimalBusy(const AnimalDataProvider&) const override { return false; }
    void UnlockSlot(park::VOBreedingSlot) override {}
    park::VOBreedingSlot* GetNextDoneSlot() override { return nullptr; }
    std::vector<park::VOBreedingSlot*> GetDoneSlots() override { return {}; }
    void FinishBreeding(park::VOBreedingSlot& slot) override {
        ++finishes;
        // Marks the caller's slot, which is the object held in enclosureSlot, so the adapter's
        // next FinishBreeding finds a finish already under way.
        slot.WaitingToFinish = true;
    }
    bool CheckIfEnclosureIsBreedable(const EnclosureContainerModule*) const override { return breedable; }
    std::int32_t GetBreedingChance(const park::VOBreedingProcess&, bool, bool) const override { return 0; }
    std::int32_t GetEventBonusBreedingChance(const AnimalDataProvider&) const override { return 0; }
    std::int32_t GetBaseBreedingChance(const park::VOBreedingProcess&) const override { return 0; }
    std::vector<AnimalDataProvider*> GetBussyAnimals() const override { return {}; }
    park::VOBreedingSlot* IsAnimalTypeBreeding(const std::string&) override { return nullptr; }
    std::vector<EnclosureContainerModule*> GetBussyEnclosures() const override { return {}; }
    bool IsEnclosureBusyByMongoId(const kernel::MongoId&) const override { return false; }
    world::GameEntity* BreedingBuildingEntity() override { return nullptr; }
    bool IsBreedingPossible(const AnimalDataProvider&) const override { return false; }
    void OpenBreedingImpossibleNotification(AnimalDataProvider&) override {}
    std::optional<std::vector<AnimalDataProvider*>>
    GetAnimalsOfType(const std::optional<std::string>&) const override {
        return std::nullopt;
    }
    AnimalDataProvider* GetHighestLevelAnimal(const std::vector<AnimalDataProvider*>*) const override {
        return nullptr;
    }
    AnimalDataProvider* FindOwnAnimal(const kernel::MongoId&) const override { return nullptr; }
    EnclosureContainerModule* FindOwnEnclosure(const kernel::MongoId&) const override { return nullptr; }

    std::vector<park::VOBreedingSlot> slots;
    std::vector<park::VOBreedingSlotTemplate> templates;
    std::optional<park::VOBreedingSlot> enclosureSlot;
    std::optional<park::VOBreedingSlot> freeSlot;
    bool buildingReady = true;
    bool breedable = true;
    // Starts as true so that the later check for false proves the adapter asked and passed false.
    bool focused = true;
    int finishes = 0;
};

struct Events : server::IEventManager {
    // Returns a copy of the list as it stands at the call, so a test can add events between two
    // questions.
    std::vector<server::ActiveEvent> ActiveEvents() const override { return active; }
    bool IsPiggyBankPaymentPending() const override { return false; }
    std::vector<server::ActiveEvent> active;
};

// Builds a slot whose breeding ends endsIn seconds after kNow; zero or a negative value gives one
// that is already over. Without cleaningIn the CleaningTime keeps its default.
park::VOBreedingSlot Running(std::int64_t endsIn, std::optional<std::int64_t> cleaningIn = std::nullopt) {
    park::VOBreedingSlot slot;
    slot.BreedingSlotID = kernel::MongoId("slot1");
    slot.CurrentBreeding.emplace();
    slot.CurrentBreeding->BreedingTime = kernel::EpochTime(kNow + endsIn);
    if (cleaningIn) {
        slot.CleaningTime = kernel::EpochTime(kNow + *cleaningIn);
    }
    return slot;
}

class LairBreedingAdapterTest : public ::testing::Test {
public:
    Breeding breeding;
    Events events;
    kernel::MessageBus bus;
    kernel::DateUtils clock{[] { return kernel::DateUtils::FromUnixTime(kNow); },
                            [] { return kernel::TimeSpan{}; }};
    // Declared after the fakes it refers to, so they are built before it and destroyed after it.
    // The last argument is the text lookup, which just puts the key in angle brackets.
    LairBreedingAdapter lair{
        {kernel::Later<IBreedingManager>(breeding), kernel::Later<server::IEventManager>(events),
         kernel::Later<kernel::DateUtils>(clock), kernel::Later<kernel::IMessageBus>(bus),
         [](const std::string& key) { return "<" + key + ">"; }}};
    world::GameEntity enclosure;
};

// Without a slot the adapter reports nothing. With one, it passes a finish on only if a breeding
// is there, its end has been reached and no finish is pending.
TEST_F(LairBreedingAdapterTest,
       TheEnclosuresSlotShowsItsEndAndCleaningAndOnlyABreedingAsGoodAsOverFinishesOnce) {
    EXPECT_FALSE(lair.BreedingSlotFor(enclosure).has_value());
    // The end lies 90 s ahead and the cleaning time 600 s ahead: the shown slot must carry the end
    // unchanged and report cleaning as true.
    breeding.enclosureSlot = Running(90, 600);
    const std::optional<LairBreedingSlot> shown = lair.BreedingSlotFor(enclosure);
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->BreedingEnd, kernel::EpochTime(kNow + 90));
    EXPECT_TRUE(shown->Cleaning);

    struct Case {
        const char* what;
        std::int64_t endsIn;
        bool waiting;
        int finishes;
    };
    // The end moment itself counts as over: with endsIn 0 the end equals the clock and one finish
    // is expected, while 60 s left gives none. The last case is over as well, but its waiting flag
    // holds the finish back.
    const Case cases[] = {{"a minute left", 60, false, 0},
                          {"over", 0, false, 1},
                          {"over long ago", -100, false, 1},
                          {"its finish already on its way", 0, true, 0}};
    for (const Case& c : cases) {
        breeding.finishes = 0;
        breeding.enclosureSlot = Running(c.endsIn);
        breeding.enclosureSlot->WaitingToFinish = c.waiting;
        lair.FinishBreeding(enclosure);
        // The repeat must change nothing: in the cases that expect 1, the fake has set
        // WaitingToFinish during the first call.
        lair.FinishBreeding(enclosure);
        EXPECT_EQ(breeding.finishes, c.finishes) << c.what;
    }
    breeding.enclosureSlot->CurrentBreeding.reset();
    breeding.finishes = 0;
    lair.FinishBreeding(enclosure);
    EXPECT_EQ(breeding.finishes, 0) << "no breeding runs";
}

TEST_F(LairBreedingAdapterTest, TheStartPopupOffersTheFreeSlotAndTheQuestionsGoToTheManagerAndTheEvents) {
    std::vector<std::string> popups;
    auto token = bus.Subscribe<kernel::ShowPopupMessage>([&](const kernel::ShowPopupMessage& m) {
        // The cast gives null for a popup with other data; then only the type is recorded and the
        // exact comparison below fails.
        const auto* data = dynamic_cast<const StartBreedingNotificationData*>(m.Data().get());
        popups.push_back(m.Type() +
                         (data != nullptr ? " " + data->BreedingSlot.BreedingSlotID.ToString() : ""));
    });
    lair.ShowStartBreedingPopup(enclosure);
    EXPECT_TRUE(popups.empty()) << "no free slot";
    EXPECT_FALSE(lair.HasAvailableBreedingSlot());
    breeding.freeSlot.emplace();
    breeding.freeSlot->BreedingSlotID = kernel::MongoId("free2");
    EXPECT_TRUE(lair.HasAvailableBreedingSlot());
    lair.ShowStartBreedingPopup(enclosure);
    EXPECT_EQ(popups, std::vector<std::string>{"StartBreedingNotification free2"});

    EXPECT_TRUE(lair.IsBreedingBuildingReady());
    EXPECT_FALSE(breeding.focused) << "asking does not move the camera to the building";
    // Both fields start as true in the fake, so turning them off shows that the adapter passes on
    // the manager's word instead of a constant true.
    breeding.buildingReady = false;
    breeding.breedable = false;
    EXPECT_FALSE(lair.IsBreedingBuildingReady());
    EXPECT_FALSE(lair.CheckIfEnclosureIsBreedable(enclosure));

    EXPECT_FALSE(lair.IsBreedingEventActive());
    // An active event of another kind must not count. The breeding event is then added behind it,
    // so the adapter has to look past the first entry.
    events.active = {{"deco", server::EventKind::DecoEvent}};
    EXPECT_FALSE(lair.IsBreedingEventActive());
    events.active.push_back({"eggs", server::EventKind::BreedingEvent});
    EXPECT_TRUE(lair.IsBreedingEventActive());
}

} // namespace
} // namespace mirelon::features
