/*
 * Fills the swipe list with terrain buttons and keeps track of which one is framed. Init builds
 * the content provider once, and RefreshTerrains then filters and sorts the terrain templates and
 * hands them to it. The provider's two callbacks fill or clear a button by setting its data, and
 * filling also records the button in _allVM. A click sends the terrain id up the hierarchy and
 * then asks the bar to move the frame, which it does by walking the recorded buttons.
 */
#include "ui/terrain/TerrainSelectionBar.h"

#include "input/terrain/EditTerrainInputMode.h"
#include "kernel/seams/IInputManager.h"
#include "kernel/services/ServiceLocator.h"
#include "park/instances/IInstanceManager.h"
#include "park/instances/Instance.h"
#include "park/land/ITerrainManager.h"
#include "park/records/VOPark.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "ui/swipe/SwipeListConfig.h"
#include "ui/widgets/Displays.h"

#include <algorithm>
#include <utility>

namespace mirelon::ui {

void TerrainViewModel::OnAwake() {
    if (auto* button = Owner().GetComponent<platform::Button>()) {
        button->OnClick().AddListener([this] { OnClick(); });
    }
}

// The highlight is cleared on every change, so a button refilled with another terrain does not
// keep the frame of the one it showed before.
void TerrainViewModel::Data(std::optional<park::VOTerrainTemplate> data) {
    _data = std::move(data);
    Refresh();
    SetHighlight(false);
}

void TerrainViewModel::Refresh() {
    Owner().SetActive(_data.has_value());
    if (!_data) {
        return;
    }
    if (Image != nullptr) {
        Image->SetSprite(_data->Icon());
    }
    if (Price != nullptr) {
        Price->VoPrice(_data->Price());
    }
}

void TerrainViewModel::SetHighlight(bool on) {
    if (HighlightBorder != nullptr) {
        HighlightBorder->SetActive(on);
    }
    // Recorded even when there is no border object, because SetBorders decides by this flag
    // whether a click frames or unframes.
    _selected = on;
}

void TerrainViewModel::OnClick() {
    if (!_data) {
        return;
    }
    // Sent on every click that has data, including the one that removes the frame; SetBorders
    // toggles only the highlight afterwards.
    Owner().SendMessageUpwards("SetTerrain", platform::MethodArgument::Text(_data->Id().ToString()));
    if (auto* bar = Owner().GetComponentInParent<TerrainSelectionBar>()) {
        bar->SetBorders(*this);
    }
}

void TerrainSelectionBar::RegisterServices() {
    ViewModelBehavior::RegisterServices();
    _terrainManager = _serviceLocator->GetService<park::ITerrainManager>();
    _instance = _serviceLocator->GetService<park::IInstanceManager>();
}

void TerrainSelectionBar::Init() {
    if (SwipeList == nullptr) {
        platform::EngineLog::Error("[Terrain] the terrain bar has no swipe list");
        return;
    }
    // A repeated Init keeps the existing provider and only refreshes the list. The callbacks
    // capture this, which holds because the bar owns the provider.
    if (!_contentProvider) {
        _contentProvider =
            std::make_unique<SwipeListContentProvider<TerrainViewModel, TerrainChoice>>(*SwipeList);
        _contentProvider->UpdateDelegate = [this](TerrainViewModel& view, const TerrainChoice& data,
                                                  std::int32_t page, std::int32_t index) {
            UpdateViewModel(view, data, page, index);
        };
        _contentProvider->ResetDelegate = [this](TerrainViewModel& view, std::int32_t index) {
            ResetViewModel(view, index);
        };
    }
    RefreshTerrains();
}

void TerrainSelectionBar::RefreshTerrains() {
    const std::vector<park::VOTerrainTemplate>* templates =
        _terrainManager != nullptr ? _terrainManager->GetTemplates() : nullptr;
    if (templates == nullptr || !_contentProvider) {
        return;
    }
    // Stays empty while there is no instance manager or park data; terrains limited to certain
    // parks are then filtered out.
    std::string parkTemplate;
    if (_instance != nullptr) {
        if (const auto& park = _instance->Current().ParkManager().ParkData()) {
            parkTemplate = park->TemplateId().ToString();
        }
    }
    std::vector<TerrainChoice> shown;
    for (const park::VOTerrainTemplate& terrain : *templates) {
        const std::vector<std::string>& parks = terrain.AvailableParks();
        // A terrain that names no parks is available in all of them.
        if (parks.empty() || std::find(parks.begin(), parks.end(), parkTemplate) != parks.end()) {
            shown.push_back({terrain});
        }
    }
    const park::VOTerrainTemplate* base = _terrainManager->GetBaseTerrain();
    const std::string baseId = base != nullptr ? base->Id().ToString() : std::string();
    // The base terrain wins before prices are compared: a base at 500 with others at 300 and 100
    // gives 500, 100, 300. Equal prices keep the order of the template list.
    std::stable_sort(shown.begin(), shown.end(), [&baseId](const auto& a, const auto& b) {
        const bool aBase = a.Template.Id().ToString() == baseId;
        const bool bBase = b.Template.Id().ToString() == baseId;
        if (aBase != bBase) {
            return aBase;
        }
        return a.Template.Price().Price() < b.Template.Price().Price();
    });
    _contentProvider->UpdateData(shown);
    SwipeList->UpdateDataProvider(*_contentProvider);
}

void TerrainSelectionBar::UpdateViewModel(TerrainViewModel& view, const TerrainChoice& data, std::int32_t,
                                          std::int32_t) {
    // The same button can be filled again with other data, so its object is recorded only the
    // first time.
    const bool known = std::any_of(_allVM.begin(), _allVM.end(),
                                   [&view](const auto& ref) { return ref.Get() == &view.Owner(); });
    if (!known) {
        _allVM.push_back(view.Owner().Ref());
    }
    view.Data(data.Template);
}

void TerrainSelectionBar::ResetViewModel(TerrainViewModel& view, std::int32_t) {
    // Hides and unframes the button, but its entry in _allVM stays for the next fill.
    view.Data(std::nullopt);
}

std::vector<TerrainViewModel*> TerrainSelectionBar::Views() const {
    std::vector<TerrainViewModel*> views;
    for (const auto& ref : _allVM) {
        // Entries whose object or view model can no longer be found are skipped, not removed.
        if (platform::SceneObject* object = ref.Get()) {
            if (auto* view = object->GetComponent<TerrainViewModel>()) {
                views.push_back(view);
            }
        }
    }
    return views;
}

void TerrainSelectionBar::SetBorders(TerrainViewModel& view) {
    if (view.Selected()) {
        view.SetHighlight(false);
        return;
    }
    // The loop may also clear the view itself, so it has to be framed last. With A framed, a click
    // on B clears both and frames B; a second click on B takes the early return and leaves none
    // framed.
    for (TerrainViewModel* other : Views()) {
        other->SetHighlight(false);
    }
    view.SetHighlight(true);
}

} // namespace mirelon::ui
