/*
 * Fills a page of counters in one pass. Init runs Fill, which gathers raw sources from the service
 * locator, lets CountParkStatistics turn them into numbers and has Entries pair each number with a
 * label and a tool tip key. The counted numbers stay in _shown until the next Fill replaces them.
 * Services and labels are optional: an absent service leaves its part of the sources at the
 * default, and an absent label is skipped.
 */
#include "ui/account/StatisticsWindow.h"

#include "kernel/services/IServiceLocator.h"
#include "park/instances/IInstanceManager.h"
#include "park/records/AllParksManager.h"
#include "park/records/VOPark.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Graphics.h"
#include "server/account/IUserManager.h"
#include "ui/account/AccountSeams.h"
#include "ui/widgets/ToolTip.h"
#include "world/entities/IEntityManager.h"

namespace mirelon::ui {

void StatisticsWindow::Init() {
    BaseWindow::Init();
    // Counted at every opening; the numbers do not follow the park while the window is open.
    Fill();
}

ParkStatisticsSources StatisticsWindow::TakeSources() const {
    ParkStatisticsSources sources;
    if (_serviceLocator == nullptr) {
        return sources;
    }
    if (const auto* instances = _serviceLocator->GetService<park::IInstanceManager>()) {
        // Both reads below hang on this check: without a current entity manager, the entities and
        // the park both stay at their defaults.
        if (instances->CurrentEntityManager() != nullptr) {
            sources.OwnEntities = instances->Own().EntityManager().GetEntities();
            // A bare pointer that the sources do not own. Fill passes the sources as a temporary
            // into a single call, so they are gone once the count is done.
            sources.CurrentPark = instances->Current().ParkManager().ParkData().get();
        }
    }
    if (const auto* parks = _serviceLocator->GetService<park::IAllParksManager>()) {
        sources.ParkTemplates = parks->ParkTemplates();
    }
    if (const auto* users = _serviceLocator->GetService<server::IUserManager>()) {
        sources.User = users->User();
    }
    sources.Tasks = _serviceLocator->GetService<ITaskManager>();
    sources.Achievements = _serviceLocator->GetService<IAchievementManager>();
    return sources;
}

// Only builds the table and touches no label, so unset labels pass through as null and Fill has to
// check for them.
std::vector<StatisticsWindow::Entry> StatisticsWindow::Entries(const ParkStatistics& s) const {
    const auto text = [](std::int32_t value) { return std::to_string(value); };
    // Indexed by decoration sub type, with 6 as the highest index used below. The rows follow the
    // display order, not the index order, so moving a row must not change its index.
    const auto& sub = s.DecorationsBySubType;
    // The empty key in the first row means that Fill attaches no tool tip for it. The story task
    // row joins two numbers: 12 finished tasks out of 40 templates give "12/40".
    return {
        {_parkLevel, text(s.ParkLevel), ""},
        {_playerLevel, text(s.PlayerLevel), "tt_player_level"},
        {_animalsCount, text(s.Animals), "tt_count_animals"},
        {_animalSpeciesCount, text(s.AnimalSpecies), "tt_count_animal_species"},
        {_animalsLevel10, text(s.AnimalsLevel10), "tt_count_animals_lvl10"},
        {_babysCount, text(s.Babys), "tt_count_babys"},
        {_achievementsCount, text(s.Achievements), "tt_count_achievements"},
        {_parkExtensions, text(s.ParkExtensions), "tt_count_park_extensions"},
        {_allEnclosureDecoCount, text(s.EnclosureDecorations), "tt_count_enclosure_decoration"},
        {_waterplaceCount, text(s.Waterplaces), "tt_count_enclosure_objects_waterplace"},
        {_toyCount, text(s.Toys), "tt_count_enclosure_objects_toy"},
        {_trougeCount, text(s.Troughs), "tt_count_enclosure_objects_trouge"},
        {_lairCount, text(s.Lairs), "tt_count_enclosure_objects_lair"},
        {_doneStoryTasks, text(s.DoneStoryTasks) + "/" + text(s.StoryTaskTemplates),
         "tt_count_done_story_tasks"},
        {_doneChallengeTaks, text(s.DoneChallengeTasks), "tt_count_done_challenge_tasks"},
        {_doneEventTaks, text(s.DoneEventTasks), "tt_count_done_event_tasks"},
        {_allDecoCount, text(s.Decorations), "tt_count_all"},
        {_fenceCount, text(sub[6]), "tt_count_border"},
        {_bushCount, text(sub[1]), "tt_count_bush"},
        {_floweCountr, text(sub[0]), "tt_count_flower"},
        {_toilettCount, text(sub[4]), "tt_count_toilet"},
        {_treeCount, text(sub[2]), "tt_count_tree"},
        {_specialCount, text(sub[5]), "tt_count_special"},
        {_eventCount, text(sub[3]), "tt_count_event"},
    };
}

void StatisticsWindow::Fill() {
    _shown = CountParkStatistics(TakeSources());
    for (const Entry& entry : Entries(_shown)) {
        if (entry.Label == nullptr) {
            continue; // the layout leaves this number out
        }
        entry.Label->SetText(entry.Text);
        // The tool tip belongs to the label's parent, so a label without a parent still gets its
        // text but no tip.
        platform::SceneObject* parent = entry.Label->Owner().Parent();
        // FindOrCreateToolTip reuses the tip of an earlier opening.
        if (!entry.ToolTipKey.empty() && parent != nullptr) {
            ToolTip::FindOrCreateToolTip(*parent).SetText("", entry.ToolTipKey, false);
        }
    }
}

void StatisticsWindow::OnCloseClicked() {
    PlayCloseSound();
    Close(CloseType::AlwaysAnimate, false);
}

} // namespace mirelon::ui
