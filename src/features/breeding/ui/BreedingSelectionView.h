#pragma once

#include "features/breeding/ui/BreedingViewServices.h"
#include "kernel/messages/MessageSender.h"
#include "park/records/BreedingRecords.h"
#include "ui/binding/ViewModelBehavior.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace mirelon::platform {
class Image;
class SceneObject;
class TextLabel;
} // namespace mirelon::platform
namespace mirelon::park {
class VOAnimalTemplate;
}
namespace mirelon::ui {
class SwipeListConfig;
template <class Comp, class Type> class SwipeListContentProvider;
} // namespace mirelon::ui

namespace mirelon::features {

class AnimalDataProvider;
class BreedingSelectionView;
class BreedingWindow;
class EnclosureContainerModule;

// One enclosure of the selection with the species of the first animal met there.
struct BreedingSelectionInfo {
    EnclosureContainerModule* enclosureContainer = nullptr;
    const park::VOAnimalTemplate* animalTemplate = nullptr;
    friend bool operator==(const BreedingSelectionInfo&, const BreedingSelectionInfo&) = default;
};

// The animal that can breed in the enclosure: an adult of the species living there with an adult
// partner of the other gender, in an enclosure whose lair is idle and upgraded far enough; none
// otherwise.
AnimalDataProvider* FindBreedableAnimal(const IBreedingManager* breeding,
                                        const std::vector<AnimalDataProvider*>& animals,
                                        const park::VOAnimalTemplate& species,
                                        const EnclosureContainerModule& enclosure);

// The enclosure types of the category filter and their icons.
std::string EnclosureCategoryName(std::int32_t category);
std::string EnclosureCategoryIcon(std::int32_t category);

// One enclosure row: greyed when nothing there can breed; a tap starts or explains.
class BreedingAnimalSelectionViewModel : public ui::ViewModelBehavior {
public:
    void Refresh(const BreedingSelectionInfo& info);
    void Reset();
    void OnPointerClick();
    const BreedingSelectionInfo& Info() const { return _info; }
    bool Breedable() const { return _breedable; }

    BreedingSelectionView* View = nullptr;
    platform::Image* AnimalImage = nullptr;
    std::string StandarddMaterial = "standard";
    std::string GrayableMaterial = "grayable";

    template <class V> void Visit(V& v) {
        v("AnimalImage", AnimalImage);
        v("StandarddMaterial", StandarddMaterial);
        v("GrayableMaterial", GrayableMaterial);
    }

protected:
    void OnAwake() override;

private:
    BreedingSelectionInfo _info;
    bool _breedable = false;
};

// The breeding window's second face: the enclosures holding animals, breedable ones first,
// filtered by enclosure type.
class BreedingSelectionView : public ui::ViewModelBehavior {
public:
    BreedingSelectionView();
    ~BreedingSelectionView() override;

    void Slot(park::VOBreedingSlot* slot);
    park::VOBreedingSlot* Slot() const { return _slot; }
    void Refresh();
    void SelectCategory(std::int32_t category);
    void OnClickCategoryFilter();
    void CloseCategoryFilter();
    AnimalDataProvider* CheckIfBreedable(const park::VOAnimalTemplate& species,
                                         const EnclosureContainerModule& enclosure) const;
    void OpenStartBreedingNotification(const BreedingSelectionInfo& info);
    void OpenBreedingImpossibleNotification(AnimalDataProvider* animal);
    void OpenBreedingImpossibleNotificationByTemplate(AnimalDataProvider* animal);

    const std::vector<BreedingSelectionInfo>& Rows() const { return _rows; }
    std::int32_t Category() const { return _category; }
    bool FilterOpen() const;

    BreedingWindow* Window = nullptr;
    platform::SceneObject* _categoryContainer = nullptr;
    platform::Image* _arrowImage = nullptr;
    platform::TextLabel* _selectedCategoryText = nullptr;
    platform::Image* _selectedCategoryImage = nullptr;
    ui::SwipeListConfig* _swipeListConfig = nullptr;

    template <class V> void Visit(V& v) {
        v("_categoryContainer", _categoryContainer);
        v("_arrowImage", _arrowImage);
        v("_selectedCategoryText", _selectedCategoryText);
        v("_selectedCategoryImage", _selectedCategoryImage);
        v("_swipeListConfig", _swipeListConfig);
    }

protected:
    void RegisterServices() override;
    void LateInit() override;

private:
    void PrepareLists();
    void UpdateListWithFilter();
    void SetArrow(float xScale);

    BreedingViewServices _services;
    park::VOBreedingSlot* _slot = nullptr;
    std::vector<AnimalDataProvider*> _animals;
    std::vector<BreedingSelectionInfo> _rows;
    std::vector<BreedingSelectionInfo> _shown;
    std::int32_t _category = -1;
    std::unique_ptr<ui::SwipeListContentProvider<BreedingAnimalSelectionViewModel, BreedingSelectionInfo>>
        _provider;
    kernel::MessageSender _sender{this};
};

} // namespace mirelon::features
