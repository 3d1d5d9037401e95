/*
 * Checks what the breeding detail panel shows for a slot: the split of the chance into its
 * bonuses, the two fodder buttons and the button that collects a finished breeding. The panel
 * finds the breeding service, the constants and the clock through the locator, so the fixture
 * provides fakes for them before it builds the panel. A test changes the fake's chances or the
 * slot, hands the slot to the view and reads the texts and buttons. Time stands still at a fixed
 * second, which makes running and done a matter of the slot's end time alone.
 */
#include "features/breeding/IBreedingManager.h"
#include "features/breeding/ui/BreedingWindow.h"
#include "features/enclosures/AnimalDataProvider.h"
#include "kernel/services/IGameConstants.h"
#include "kernel/values/DateUtils.h"
#include "park/records/VOParkObject.h"
#include "park/records/VOParkObjectTemplate.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "ui/testing/UiRig.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace mirelon::features {
namespace {

// The fixed present in Unix seconds. End times are written relative to it, so no test depends on
// the real clock.
constexpr std::int64_t kNow = 1'767'225'600;

class Constants : public kernel::IGameConstants {
public:
    // A key the test has not set reads as 0; HasConstant is the way to tell it apart from a real
    // 0.
    float GetNumber(std::string_view key) const override {
        const auto it = values.find(std::string(key));
        return it != values.end() ? it->second : 0.0f;
    }
    const std::string& GetString(std::string_view) const override { return _empty; }
    bool HasConstant(std::string_view key) const override { return values.count(std::string(key)) > 0; }
    bool HasStringConstant(std::string_view) const override { return false; }
    std::map<std::string, float> values;

private:
    std::string _empty;
};

// The breeding service as the detail panel asks it: one father, and the chances set by the test.
class Breeding : public IBreedingManager {
public:
    std::size_t DoneSlotCount() const override { return 0; }
    bool IsBreedingBuildingReady(bool) override { return true; }
    const park::VOBreedingSlotTemplate* GetTemplateBySlotID(const std::string&) const override {
        return nullptr;
    }
    park::VOBreedingSlot* GetSlotByTemplateID(const std::string&) override { return nullptr; }
    park::VOBreedingSlot* GetSlotById(const kernel::MongoId&) override { return nullptr; }
    std::vector<park::VOBreedingSlot>& GetCurrentBreedingSlots() override { return slots; }
    const std::vector<park::VOBreedingSlotTemplate>& GetSlotTemplates() const override { return templates; }
    park::VOBreedingSlot* GetBreedingSlotForEnclosure(const EnclosureContainerModule*) override {
        return nullptr;
    }
    park::VOBreedingSlot* CheckForAvailabelBreedinSlot() override { return nullptr; }
    const park::VOBreedingSlotTemplate* GetFirstLockedSlot() const override { return nullptr; }
    void StartBreedingInSlot(const kernel::MongoId&, const kernel::MongoId&, const kernel::MongoId&,
                             const kernel::MongoId&, kernel::EpochTime, std::int32_t) override {}
    bool IsAnimalBusy(const AnimalDataProvider&) const override { return false; }
    void UnlockSlot(park::VOBreedingSlot) override {}
    park::VOBreedingSlot* GetNextDoneSlot() override { return nullptr; }
    std::vector<park::VOBreedingSlot*> GetDoneSlots() override { return {}; }
    void FinishBreeding(park::VOBreedingSlot&) override {}
    bool CheckIfEnclosureIsBreedable(const EnclosureContainerModule*) const override { return false; }
    // Ignores the process and both flags and hands back the number set by the test. The chance
    // rules themselves are therefore not under test in this fixture.
    std::int32_t GetBreedingChance(const park::VOBreedingProcess&, bool, bool) const override {
        return chance;
    }
    std::int32_t GetEventBonusBreedingChance(const AnimalDataProvider&) const override { return eventBonus; }
    std::int32_t GetBaseBreedingChance(const park::VOBreedingProcess&) const override { return base; }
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
    // Answers with the same father whatever id is asked, so the slot's breeding needs no matching
    // parent ids.
    AnimalDataProvider* FindOwnAnimal(const kernel::MongoId&) const override { return father; }
    EnclosureContainerModule* FindOwnEnclosure(const kernel::MongoId&) const override { return nullptr; }

    std::vector<park::VOBreedingSlot> slots;
    std::vector<park::VOBreedingSlotTemplate> templates;
    // Stays null until the fixture's constructor points it at its own animal.
    AnimalDataProvider* father = nullptr;
    std::int32_t base = 40;
    std::int32_t chance = 40;
    std::int32_t eventBonus = 0;
};

// The detail panel with its texts and buttons, for a running breeding of one father.
struct BreedingDetailViewTest : ::testing::Test, ui::testing::UiRig {
    // The services go into the locator first. The panel's root is then switched off while the view
    // is added and its fields are filled, and switched on last, so that the view becomes active
    // with its labels and buttons already assigned.
    BreedingDetailViewTest() {
        locator.Provide<IBreedingManager>(&breeding);
        locator.Provide<kernel::IGameConstants>(&constants);
        locator.Provide<kernel::DateUtils>(&clock);
        constants.values = {{"breeding_default_fodder_factor", 2.0f},
                            {"breeding_premium_fodder_factor", 3.0f}};
        species.Id = "animal_stego";
        record.InstanceId = kernel::MongoId("000000005f0000000000017c");
        breeding.father = &father;
        platform::SceneObject& root = graph.CreateObject("Detail");
        // Gives each label an object of its own under the root, as the button helper below does.
        // Tests look at the owner's active flag, and hiding one bonus text must not hide the next.
        const auto label = [&](const char* name) {
            return &graph.CreateObject(name, &root).AddComponent<platform::TextLabel>();
        };
        const auto button = [&](const char* name) {
            return &graph.CreateObject(name, &root).AddComponent<platform::Button>();
        };
        root.SetActive(false);
        view = &root.AddComponent<DetailBreedingSlotViewModel>();
        view->_chanceText = label("Chance");
        view->_eventBonusText = label("Event");
        view->_parkBonusText = label("Park");
        view->_premiumBonusText = label("Premium");
        view->AccelerateButton = button("Fodder");
        view->AccelerateButtonMassive = button("PremiumFodder");
        view->FinishButton = button("Finish");
        root.SetActive(true);
        // The breeding has to exist before its end time can be set. It ends 600 seconds after the
        // fixed present, so tests start with a running breeding.
        slot.CurrentBreeding = park::VOBreedingProcess{};
        slot.CurrentBreeding->BreedingTime = kernel::EpochTime(kNow + 600);
    }

    Breeding breeding;
    Constants constants;
    kernel::DateUtils clock{[] { return kernel::DateUtils::FromUnixTime(kNow); },
                            [] { return kernel::TimeSpan{}; }};
    park::VOAnimalTemplate species;
    park::VOAnimal record;
    // Built from species and record, which therefore have to be declared above it: members are
    // initialised in the order of their declaration.
    AnimalDataProvider father{species, record, AnimalDataProvider::Services{}};
    park::VOBreedingSlot slot;
    // The component belongs to the scene object it was added to; this is a plain pointer for the
    // tests to use.
    DetailBreedingSlotViewModel* view = nullptr;
};

TEST_F(BreedingDetailViewTest, AboveAHundredTheChanceShrinksSoThePartsAddUp) {
    // The arguments are the chance, the event, park and premium bonuses, and the total. The total
    // of 120 is 20 above a hundred, so the shown chance drops from 100 to 80, and 80 + 10 + 5 + 5
    // makes 100 again.
    view->SetSliderText(100, 10, 5, 5, 120);
    EXPECT_EQ(view->_chanceText->Text(), "breeding_chance 80%");
    EXPECT_EQ(view->_eventBonusText->Text(), "(+10%)");
    EXPECT_EQ(view->_parkBonusText->Text(), "(+5%)");
    EXPECT_EQ(view->_premiumBonusText->Text(), "(+5%)");
    // At a total of 65 nothing has to give way, so the chance of 60 is shown unchanged.
    view->SetSliderText(60, 0, 5, 0, 65);
    EXPECT_EQ(view->_chanceText->Text(), "breeding_chance 60%");
    EXPECT_FALSE(view->_eventBonusText->Owner().ActiveSelf()) << "a bonus of 0 hides";
    EXPECT_TRUE(view->_parkBonusText->Owner().ActiveSelf());
}

// What blocks the buttons is the chance plus the event bonus: 90 + 10 reaches a hundred and turns
// both off, 90 + 9 leaves both on. Normal fodder that was already used turns off its own button
// and leaves the premium one alone.
TEST_F(BreedingDetailViewTest, NormalFodderGoesOnceUsedOrAtAHundredPremiumOnlyAtAHundred) {
    struct Case {
        const char* name;
        std::int32_t chance;
        std::int32_t eventBonus;
        bool normalUsed;
        bool normal;
        bool premium;
    };
    const Case cases[] = {
        {"room left", 60, 0, false, true, true},
        {"normal fodder used", 60, 0, true, false, true},
        {"a hundred with the event", 90, 10, false, false, false},
        {"just below", 90, 9, false, true, true},
    };
    for (const Case& c : cases) {
        breeding.chance = c.chance;
        breeding.eventBonus = c.eventBonus;
        slot.CurrentBreeding->DefaultFodderUsed = c.normalUsed;
        // The same slot is handed over in each round with changed contents, so the setter has to
        // refresh the panel even though the pointer stays the same.
        view->BreedingSlot(&slot);
        EXPECT_EQ(view->AccelerateButton->IsInteractable(), c.normal) << c.name;
        EXPECT_EQ(view->AccelerateButtonMassive->IsInteractable(), c.premium) << c.name;
        EXPECT_FALSE(view->FinishButton->Owner().ActiveSelf()) << c.name;
    }
}

TEST_F(BreedingDetailViewTest, ADoneBreedingOffersOnlyTheCollection) {
    // An end equal to the present second already counts as done.
    slot.CurrentBreeding->BreedingTime = kernel::EpochTime(kNow);
    view->BreedingSlot(&slot);
    EXPECT_TRUE(view->FinishButton->Owner().ActiveSelf());
    EXPECT_FALSE(view->AccelerateButton->Owner().ActiveSelf());
    EXPECT_FALSE(view->AccelerateButtonMassive->Owner().ActiveSelf());
    // Clearing the slot right after a done one shows that the collect button is hidden again and
    // does not stay from the previous state.
    view->BreedingSlot(nullptr);
    EXPECT_FALSE(view->FinishButton->Owner().ActiveSelf()) << "no slot: the empty panel";
}

} // namespace
} // namespace mirelon::features
