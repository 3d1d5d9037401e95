#pragma once

#include "features/breeding/ui/BreedingViewServices.h"
#include "park/records/VOParkObjectTemplate.h"
#include "ui/binding/ViewModelBehavior.h"
#include "ui/windows/BaseWindow.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::platform {
class ComponentRegistry;
class Image;
class SceneObject;
class TextLabel;
} // namespace mirelon::platform
namespace mirelon::ui {
class SwipeListConfig;
template <class Comp, class Type> class SwipeListContentProvider;
} // namespace mirelon::ui

namespace mirelon::features {

class AnimalDataProvider;
class DinoOverviewWindow;
class EnclosureContainerModule;
class VOProduct;

// One row of the overview: an enclosure holding animals, or a species the park lacks.
struct OverviewDataElement {
    EnclosureContainerModule* Enclosure = nullptr;
    const park::VOAnimalTemplate* Template = nullptr;
    bool operator==(const OverviewDataElement&) const = default;
};

// An enclosure with the species of its first animal.
struct DinoOverviewEnclosure {
    EnclosureContainerModule* Enclosure = nullptr;
    const park::VOAnimalTemplate* Species = nullptr;
};

// "grass", "forest_steppe", … "water".
std::string EnclosureTypeName(park::EnclosureType type);

// The filter: an enclosure category lets through its own type (and, with a park category too,
// the park's natives); a park category alone its natives (BuffedParks); neither, everything.
bool DinoOverviewShows(const park::VOAnimalTemplate& species, std::optional<park::EnclosureType> enclosure,
                       std::optional<park::ParkType> park);

// The rows: the enclosures the filter lets through, then the missing species it lets through.
// Every enclosure's species leaves `missing` for good, shown or not.
std::vector<OverviewDataElement> BuildDinoOverviewRows(const std::vector<DinoOverviewEnclosure>& enclosures,
                                                       std::vector<const park::VOAnimalTemplate*>& missing,
                                                       std::optional<park::EnclosureType> enclosure,
                                                       std::optional<park::ParkType> park);

// "n/max", or "-/-" for an empty enclosure.
std::string DinoOverviewCountText(std::int32_t animals, std::int32_t maxAnimals);

// A category of the drop-down: an enclosure type, a park type, or neither (all).
class DinoOverviewToggle : public ui::ViewModelBehavior {
public:
    void Set(std::optional<park::EnclosureType> enclosure, std::optional<park::ParkType> park);
    void Refresh();
    void OnClick();

    std::optional<park::EnclosureType> EnclosureType;
    std::optional<park::ParkType> ParkType;
    DinoOverviewWindow* Window = nullptr;
    platform::Image* Icon = nullptr;
    platform::TextLabel* Text = nullptr;

    template <class V> void Visit(V& v) {
        v("Icon", Icon);
        v("Text", Text);
    }

protected:
    void OnAwake() override;
    void RegisterServices() override;

private:
    BreedingViewServices _services;
};

// One row: the species' image, the highest level and the occupancy, and what the enclosure holds.
class DinoOverviewEnclosureViewModel : public ui::ViewModelBehavior {
public:
    void Refresh(const OverviewDataElement& element);
    void Reset();
    void OnPointerClick();
    const OverviewDataElement& Element() const { return _element; }

    platform::Image* AnimalImage = nullptr;
    platform::SceneObject* _levelBox = nullptr;
    platform::TextLabel* _maxLevelText = nullptr;
    platform::TextLabel* _animalCountText = nullptr;
    std::string _standarddMaterial = "standard";
    std::string _grayableMaterial = "grayable";
    platform::Image* Trough = nullptr;
    platform::Image* Play = nullptr;
    platform::Image* Water = nullptr;
    platform::Image* Baby = nullptr;
    platform::Image* Enclosure = nullptr;
    platform::Image* Nest = nullptr;

    template <class V> void Visit(V& v) {
        v("AnimalImage", AnimalImage);
        v("_levelBox", _levelBox);
        v("_maxLevelText", _maxLevelText);
        v("_animalCountText", _animalCountText);
        v("_standarddMaterial", _standarddMaterial);
        v("_grayableMaterial", _grayableMaterial);
        v("Trough", Trough);
        v("Play", Play);
        v("Water", Water);
        v("Baby", Baby);
        v("Enclosure", Enclosure);
        v("Nest", Nest);
    }

protected:
    void OnAwake() override;
    void RegisterServices() override;

private:
    void SetAnimalCounts();
    bool SetImage();
    void RefreshIcons();
    void Focus();
    void CheckAvailability();
    void ShowNotAvailableNotification();

    BreedingViewServices _services;
    OverviewDataElement _element;
    std::vector<AnimalDataProvider*> _animals;
    const VOProduct* _product = nullptr;
    kernel::MessageSender _sender{this};
};

// Every enclosure of the own park that holds animals, then every species the park lacks, in one
// paged list filtered by enclosure type or native park.
class DinoOverviewWindow : public ui::BaseWindow {
public:
    DinoOverviewWindow();
    ~DinoOverviewWindow() override;

    void SetupList();
    void SetUpDropdown();
    void SelectCategory(const DinoOverviewToggle& toggle);
    void OnClickCategoryFilter();
    void CloseCategoryFilter();
    void Refresh();
    std::vector<DinoOverviewEnclosure> GetAllFullEnclosures() const;
    const std::vector<OverviewDataElement>& Rows() const { return _rows; }
    const std::vector<DinoOverviewToggle*>& Toggles() const { return _toggles; }

    platform::SceneObject* _categoryContainer = nullptr;
    platform::Image* _arrowImage = nullptr;
    platform::Image* _selectedCategoryImage = nullptr;
    platform::TextLabel* _selectedCategoryText = nullptr;
    platform::SceneObject* _toggleTemplate = nullptr;
    ui::SwipeListConfig* _swipeListConfig = nullptr;

    template <class V> void Visit(V& v) {
        BaseWindow::Visit(v);
        v("_categoryContainer", _categoryContainer);
        v("_arrowImage", _arrowImage);
        v("_selectedCategoryImage", _selectedCategoryImage);
        v("_selectedCategoryText", _selectedCategoryText);
        v("_toggleTemplate", _toggleTemplate);
        v("_swipeListConfig", _swipeListConfig);
    }

protected:
    void OnAwake() override;
    void RegisterServices() override;
    void Init() override;
    void LateInit() override;

private:
    using Provider = ui::SwipeListContentProvider<DinoOverviewEnclosureViewModel, OverviewDataElement>;
    void SetArrow(float xScale);

    BreedingViewServices _services;
    std::vector<OverviewDataElement> _rows;
    std::vector<const park::VOAnimalTemplate*> _missing;
    std::optional<park::EnclosureType> _enclosureCategory;
    std::optional<park::ParkType> _parkCategory;
    std::vector<DinoOverviewToggle*> _toggles;
    std::unique_ptr<Provider> _provider;
};

void RegisterDinoOverviewViews(platform::ComponentRegistry& registry);

} // namespace mirelon::features
