/*
 * Runs the whole client against the local server and checks that the running popularity total
 * agrees with a recount of the park's entities. The first test loads the park, compares total and
 * level, and works out for itself what the menus of decorations and enclosure decorations must
 * show. The second brings up a need in an enclosure with room, buys one more animal through the
 * placement mode and compares total and recount again. Both wait for the message that the complete
 * park was handled before they look at its entities.
 */
#include "app/GameClient.h"
#include "features/enclosures/AnimalDataProvider.h"
#include "features/enclosures/EnclosureContainerModule.h"
#include "features/enclosures/EnclosureNeedModule.h"
#include "features/enclosures/EnclosureObjectNeedModule.h"
#include "input/placement/ProductPlacementInputMode.h"
#include "kernel/seams/IInputManager.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/startup/Bootstrap.h"
#include "kernel/values/EpochTime.h"
#include "park/decorations/DecorationDataProvider.h"
#include "park/instances/IInstanceManager.h"
#include "park/instances/Instance.h"
#include "park/objects/BuyAgainFlow.h"
#include "park/offline/ParkVisitorSeams.h"
#include "park/placement/EnclosureDecorationDataProvider.h"
#include "park/popularity/IPopularityManager.h"
#include "park/records/VOParkObjectTemplate.h"
#include "park/spawning/ParkMessages.h"
#include "platform/loop/FrameLoop.h"
#include "support/ClientFixture.h"
#include "ui/menus/ContextMenuConfigs.h"
#include "ui/menus/DecorationContextMenu.h"
#include "ui/menus/EnclosureDecorationContextMenu.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameEntityType.h"
#include "world/entities/IEntityManager.h"
#include "world/entities/ISpatialModule.h"
#include "world/factories/placement/PlacementRoles.h"

#include <chrono>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace mirelon::app {
namespace {

// The whole client loads its own park from the local server and counts its popularity.
class PopularityIntegrationTest : public testing::ClientFixture {
protected:
    // The assignment replaces the whole of pace, so members not named here, such as limit, fall
    // back to their default initialisers.
    PopularityIntegrationTest() { pace = {.frame = 1.0f / 60.0f, .pause = std::chrono::microseconds(200)}; }

    // The tests call this after StartClient and the complete-park message, when the client's
    // services are up.
    template <class T> T* Service() { return client->Root().Services().GetService<T>(); }
};

TEST_F(PopularityIntegrationTest, TheLoadedParkIsCountedAndEachDecorationsMenuShowsWhatItGives) {
    StartClient();
    bool complete = false;
    // Subscribed before the loop is first stepped, so the message cannot pass unseen.
    const auto token = Bus().Subscribe<park::CompleteParkHandledMessage>(
        [&](const park::CompleteParkHandledMessage&) { complete = true; });
    ASSERT_TRUE(StepUntil([&] { return complete; }));
    // One more frame lets work left for the end of the frame finish before totals are compared.
    client->Loop().Step(pace.frame);

    auto* popularity = Service<park::IPopularityManager>();
    ASSERT_NE(popularity, nullptr);
    EXPECT_EQ(popularity->GetPopularityForLevel(25), 50) << "the server's level table has arrived";
    const park::VOPopularityLevel* level = popularity->PopularityLevel();
    ASSERT_NE(level, nullptr);
    const world::IEntityManager& entities = Service<park::IInstanceManager>()->Own().EntityManager();
    // Two ways to one number: the level's value is kept up to date as entities arrive, while the
    // other side is added up afresh from the entity manager.
    EXPECT_EQ(level->Popularity, popularity->GetTotalPopularityForInstance(entities, false))
        << "nothing counted twice while the park was spawned";
    EXPECT_EQ(level->CurrentLevel, popularity->GetPopularityLevelForValue(level->Popularity).CurrentLevel);
    auto* simulation = Service<park::IParkPopularity>();
    ASSERT_NE(simulation, nullptr);
    EXPECT_EQ(simulation->CurrentPopularityLevel(), level->CurrentLevel);

    std::int64_t decorations = 0;
    int thirsty = 0;
    const world::EntitySequence all = entities.GetEntitiesOfType(world::GameEntityTypes::DECORATIONS());
    // Without this an empty park would pass, as the loop below would check nothing.
    ASSERT_FALSE(all.empty());
    for (const world::GameEntityPtr& entity : all) {
        const auto* provider = entity->GetModule<park::DecorationDataProvider>();
        ASSERT_NE(provider, nullptr);
        // A decoration in need of water gives 80 percent, rounded down. With a popularity of 12
        // that is 9.6, so the menu must show 9; once watered it shows 12.
        const float factor = provider->NeedsWater() ? 0.8f : 1.0f;
        thirsty += provider->NeedsWater() ? 1 : 0;
        const auto gives =
            static_cast<std::int32_t>(std::floor(static_cast<float>(provider->Popularity()) * factor));
        decorations += gives;
        auto* menu = entity->GetModule<ui::DecorationContextMenu>();
        ASSERT_NE(menu, nullptr) << provider->TemplateId() << " has no menu";
        const std::vector<ui::ContextMenuInfoElementConfig> rows = menu->GetContextMenuInfoElementConfigs();
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].Label, std::to_string(gives)) << provider->TemplateId();
    }
    EXPECT_GT(thirsty, 0) << "the fixture has a plant whose water time is over";

    const world::EntitySequence rocks =
        entities.GetEntitiesOfType(world::GameEntityTypes::ENCLOSURE_DECORATIONS());
    ASSERT_FALSE(rocks.empty());
    for (const world::GameEntityPtr& entity : rocks) {
        const auto* provider = entity->GetModule<park::EnclosureDecorationDataProvider>();
        ASSERT_NE(provider, nullptr);
        auto* menu = entity->GetModule<ui::EnclosureDecorationContextMenu>();
        ASSERT_NE(menu, nullptr) << provider->TemplateId() << " has no menu";
        const std::vector<ui::ContextMenuInfoElementConfig> rows = menu->GetContextMenuInfoElementConfigs();
        ASSERT_EQ(rows.size(), 2u);
        // No water factor applies here: the first row is the plain popularity and the second the
        // space needed.
        EXPECT_EQ(rows[0].Label, std::to_string(provider->Popularity())) << provider->TemplateId();
        EXPECT_EQ(rows[1].Label, std::to_string(provider->NeededSpace())) << provider->TemplateId();
    }
    // At least and not equal, because other entities, animals among them, add to the total too.
    EXPECT_GE(level->Popularity, decorations) << "every decoration counts, linked to the entrance or not";
}

// The everyday case of a correction racing an end-of-frame add: an animal bought into an enclosure
// whose need is up (its placement resets the needs before the animal is announced as built). The
// running total must stay where a recount of the park finds it.
TEST_F(PopularityIntegrationTest, AnAnimalBoughtIntoAnEnclosureWithANeedUpKeepsTheTotalAtARecount) {
    StartClient();
    bool complete = false;
    const auto token = Bus().Subscribe<park::CompleteParkHandledMessage>(
        [&](const park::CompleteParkHandledMessage&) { complete = true; });
    ASSERT_TRUE(StepUntil([&] { return complete; }));
    auto* popularity = Service<park::IPopularityManager>();
    ASSERT_NE(popularity, nullptr);
    const world::IEntityManager& entities = Service<park::IInstanceManager>()->Own().EntityManager();

    // An enclosure with room for one more of its species; one of its needs is brought up as a
    // task's need action does (a due time long past, then the game tick's step).
    features::AnimalDataProvider* resident = nullptr;
    features::EnclosureContainerModule* pen = nullptr;
    // Run again on each step of the wait below until it has found an enclosure; resident and pen
    // are set together, so a non-null resident means that pen is valid too.
    const auto bringUp = [&] {
        for (const world::GameEntityPtr& entity :
             entities.GetEntitiesOfType(world::GameEntityTypes::ENCLOSURES())) {
            auto* container = entity->GetModule<features::EnclosureContainerModule>();
            const auto animals = container->GetContainedModules<features::AnimalDataProvider>();
            const auto* entrance = entity->GetModule<world::IEntranceConnectionModule>();
            const auto* construction = entity->GetModule<world::IConstructionStateModule>();
            // An enclosure is passed over when one was already found, when it has no animal to buy
            // a second of, when it is unlinked or under construction, or when it is full: 4
            // animals of 4 are skipped, 3 of 4 pass. A missing entrance or construction module
            // counts as no obstacle.
            if (resident != nullptr || animals.empty() || (entrance != nullptr && !entrance->IsConnected()) ||
                (construction != nullptr && construction->UnderConstruction()) ||
                static_cast<std::int32_t>(animals.size()) >= container->GetMaxAnimals()) {
                continue;
            }
            // Stored XP holds a due need back: the player collects it first, as at its pin.
            for (features::EnclosureObjectNeedModule* object :
                 container->GetContainedModules<features::EnclosureObjectNeedModule>()) {
                if (object->Xp() > 0) {
                    object->CollectXp();
                }
            }
            for (features::EnclosureNeedModule* need : entity->GetModules<features::EnclosureNeedModule>()) {
                // A need that is already there is left alone, so a retry on a later frame does not
                // set it again.
                if (!need->HasNeed()) {
                    need->SetNeed(kernel::EpochTime::FromJsonInteger(std::int64_t{1}));
                    need->UpdateSimulation();
                }
                // This also accepts a need that was active before. If the step did not make this
                // one active, the next need is tried.
                if (need->NeedActive()) {
                    resident = animals.front();
                    pen = container;
                    // Leaves the loop over needs only; the resident check above makes the outer
                    // loop skip the remaining enclosures.
                    break;
                }
            }
        }
        return resident != nullptr;
    };
    // The level is tested first, so nothing is brought up before it exists, and the reads of
    // PopularityLevel further down rely on it.
    ASSERT_TRUE(StepUntil([&] { return popularity->PopularityLevel() != nullptr && bringUp(); })) << [&] {
        // Built only if the wait fails. A group such as 2/4vh+_- means two animals of at most
        // four, a true visuals state, one need present and active, and one absent and inactive.
        std::string seen;
        for (const world::GameEntityPtr& entity :
             entities.GetEntitiesOfType(world::GameEntityTypes::ENCLOSURES())) {
            auto* container = entity->GetModule<features::EnclosureContainerModule>();
            seen += std::to_string(container->GetContainedModules<features::AnimalDataProvider>().size()) +
                    "/" + std::to_string(container->GetMaxAnimals()) +
                    (container->CheckAnimalVisualsState() ? "v" : "n");
            for (features::EnclosureNeedModule* need : entity->GetModules<features::EnclosureNeedModule>()) {
                seen += need->HasNeed() ? "h" : "_";
                seen += need->NeedActive() ? "+" : "-";
            }
            seen += " ";
        }
        return seen;
    }();
    ASSERT_NE(resident, nullptr) << "no enclosure with room whose need could be brought up";
    // Gives the raised need ten frames to take effect, so that the starting values below already
    // include it.
    for (int frame = 0; frame < 10; ++frame) {
        client->Loop().Step(pace.frame);
    }
    const std::size_t before = pen->GetContainedModules<features::AnimalDataProvider>().size();
    const std::int32_t totalBefore = popularity->PopularityLevel()->Popularity;
    // Total and recount must agree before the purchase; otherwise a mismatch at the end could not
    // be put down to the new animal.
    ASSERT_EQ(totalBefore, popularity->GetTotalPopularityForInstance(entities, false));

    // The animal's Buy: one more of its kind, placed beside it and confirmed.
    kernel::MessageSender sender{this};
    // The resident's own template is bought, so the new animal is of the species this enclosure
    // has room for, and its cell is the starting point.
    const park::BuyAgainStep step =
        park::BuyAgain(resident->TemplateId(), resident->Owner()->Spatial()->GetCell(),
                       park::BuyAgainServices::FromLocator(), sender);
    // Buying a new one and taking a stored copy are both accepted, as either leads into the
    // placement mode that the cast below checks for.
    ASSERT_TRUE(step == park::BuyAgainStep::BuyAndPlace || step == park::BuyAgainStep::PlaceStoredCopy);
    auto* input = Service<kernel::IInputManager>();
    auto* mode = dynamic_cast<input::ProductPlacementInputMode*>(input->GetCurrentInputMode());
    ASSERT_NE(mode, nullptr);
    // The pointer input below needs a placement that has started, with an entity to drag.
    ASSERT_TRUE(StepUntil([&] { return mode->Started(); }));
    // Beside the resident may be taken: the first free cell of the enclosure's inside.
    for (const world::Cell& cell : pen->GetInnerCells()) {
        // Checked before moving, so a start on a valid cell ends the loop without a drag. The last
        // cell tried is covered by the assertion after the loop.
        if (!mode->Invalid()) {
            break;
        }
        // A finger on the animal, moved to the cell and lifted.
        mode->SetDown(true, mode->Entity()->Spatial()->GetCell(), false, true);
        mode->SetCurrentCell(cell);
        mode->SetDown(false, cell, false, false);
        client->Loop().Step(pace.frame);
    }
    ASSERT_FALSE(mode->Invalid()) << "the new animal stands inside the enclosure: reason "
                                  << (mode->InvalidReasons().empty() ? std::string("none")
                                                                     : mode->InvalidReasons()[0].Display())
                                  << " at " << mode->Entity()->Spatial()->GetCell().X() << ","
                                  << mode->Entity()->Spatial()->GetCell().Y();
    // Commits directly on the mode. The animal joins the enclosure some frames later, hence the
    // wait for before + 1.
    mode->CommitInternal();
    ASSERT_TRUE(StepUntil(
        [&] { return pen->GetContainedModules<features::AnimalDataProvider>().size() == before + 1; }));
    // Corrections and end-of-frame adds may still be under way when the animal appears, so the
    // total is compared only after ten more frames.
    for (int frame = 0; frame < 10; ++frame) {
        client->Loop().Step(pace.frame);
    }
    EXPECT_EQ(popularity->PopularityLevel()->Popularity,
              popularity->GetTotalPopularityForInstance(entities, false))
        << "the placement counted the animal once";
    // Needed beside the equality, which would also hold if total and recount both left the animal
    // out.
    EXPECT_GT(popularity->PopularityLevel()->Popularity, totalBefore) << "the new animal counts";
}

} // namespace
} // namespace mirelon::app
