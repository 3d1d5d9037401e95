#pragma once

#include "ui/account/ParkStatistics.h"
#include "ui/windows/BaseWindow.h"

#include <string>
#include <vector>

namespace mirelon::platform {
class TextLabel;
}

namespace mirelon::ui {

// A one-page summary of the own park, counted when the window opens: levels, animals,
// achievements, park extensions, enclosure objects, finished tasks and decorations, each text's
// parent carrying a tool tip that names the number.
class StatisticsWindow : public BaseWindow {
public:
    // One shown number: the field, its text and its tool tip key (empty: none).
    struct Entry {
        platform::TextLabel* Label = nullptr;
        std::string Text;
        std::string ToolTipKey;
    };

    void OnCloseClicked() override;
    // The texts and tool tip keys for these numbers, in the window's field order.
    std::vector<Entry> Entries(const ParkStatistics& stats) const;
    const ParkStatistics& Shown() const { return _shown; }

    platform::TextLabel* _parkLevel = nullptr;
    platform::TextLabel* _playerLevel = nullptr;
    platform::TextLabel* _animalsCount = nullptr;
    platform::TextLabel* _animalSpeciesCount = nullptr;
    platform::TextLabel* _animalsLevel10 = nullptr;
    platform::TextLabel* _babysCount = nullptr;
    platform::TextLabel* _achievementsCount = nullptr;
    platform::TextLabel* _parkExtensions = nullptr;
    platform::TextLabel* _allEnclosureDecoCount = nullptr;
    platform::TextLabel* _waterplaceCount = nullptr;
    platform::TextLabel* _toyCount = nullptr;
    platform::TextLabel* _trougeCount = nullptr;
    platform::TextLabel* _lairCount = nullptr;
    platform::TextLabel* _doneStoryTasks = nullptr;
    platform::TextLabel* _doneChallengeTaks = nullptr;
    platform::TextLabel* _doneEventTaks = nullptr;
    platform::TextLabel* _allDecoCount = nullptr;
    platform::TextLabel* _fenceCount = nullptr;
    platform::TextLabel* _bushCount = nullptr;
    platform::TextLabel* _floweCountr = nullptr;
    platform::TextLabel* _toilettCount = nullptr;
    platform::TextLabel* _treeCount = nullptr;
    platform::TextLabel* _specialCount = nullptr;
    platform::TextLabel* _eventCount = nullptr;

    template <class V> void Visit(V& v) {
        BaseWindow::Visit(v);
        v("_parkLevel", _parkLevel);
        v("_playerLevel", _playerLevel);
        v("_animalsCount", _animalsCount);
        v("_animalSpeciesCount", _animalSpeciesCount);
        v("_animalsLevel10", _animalsLevel10);
        v("_babysCount", _babysCount);
        v("_achievementsCount", _achievementsCount);
        v("_parkExtensions", _parkExtensions);
        v("_allEnclosureDecoCount", _allEnclosureDecoCount);
        v("_waterplaceCount", _waterplaceCount);
        v("_toyCount", _toyCount);
        v("_trougeCount", _trougeCount);
        v("_lairCount", _lairCount);
        v("_doneStoryTasks", _doneStoryTasks);
        v("_doneChallengeTaks", _doneChallengeTaks);
        v("_doneEventTaks", _doneEventTaks);
        v("_allDecoCount", _allDecoCount);
        v("_fenceCount", _fenceCount);
        v("_bushCount", _bushCount);
        v("_floweCountr", _floweCountr);
        v("_toilettCount", _toilettCount);
        v("_treeCount", _treeCount);
        v("_specialCount", _specialCount);
        v("_eventCount", _eventCount);
    }

protected:
    void Init() override;

private:
    ParkStatisticsSources TakeSources() const;
    void Fill();

    ParkStatistics _shown;
};

} // namespace mirelon::ui
