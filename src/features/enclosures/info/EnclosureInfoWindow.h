#pragma once

#include "features/enclosures/info/EnclosureBreedingCheck.h"
#include "features/enclosures/info/EnclosureInfoCells.h"
#include "features/products/ProductFilter.h"
#include "kernel/messages/BaseWindowAction.h"
#include "ui/binding/ViewModelBehavior.h"
#include "ui/widgets/Displays.h"
#include "ui/windows/BaseWindow.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace mirelon::platform {
class Button;
class Image;
class SceneObject;
class TextLabel;
class Toggle;
} // namespace mirelon::platform
namespace mirelon::kernel {
class DateUtils;
}
namespace mirelon::park {
class IPopularityManager;
}
namespace mirelon::server {
class IProduct;
class IProductManager;
class IUserManager;
} // namespace mirelon::server
namespace mirelon::ui {
class SwipeListConfig;
template <class Comp, class Type> class SwipeListContentProvider;
} // namespace mirelon::ui
namespace mirelon::world {
class GameEntity;
}

namespace mirelon::features {

class EnclosureDataProvider;
class ILairBreeding;

// Opens the information window on one enclosure.
class EnclosureInfoWindowAction : public kernel::BaseWindowAction {
public:
    EnclosureInfoWindowAction() = default;
    explicit EnclosureInfoWindowAction(std::weak_ptr<world::GameEntity> enclosure)
        : Enclosure(std::move(enclosure)) {}
    // The enclosure entity; its data provider is looked up when the window uses it, so a removed
    // enclosure leaves nothing dangling.
    std::weak_ptr<world::GameEntity> Enclosure;
    EnclosureDataProvider* DataProvider() const;
};

// The enclosure's shop offer: constructions of the animal and enclosure categories.
ProductFilter EnclosureShopFilter();

// The shop on the enclosure's filter, beside the park, with an empty history.
void OpenShopForEnclosure(kernel::IMessageBus& bus, const kernel::SenderRef& sender,
                          const ProductFilter& filter);

// One of the four object slots: the kind's shop product with a check mark when the enclosure has
// one, else a buy button, locked with "Lvl " + the product's level while the player is below it.
class EnclosureObjectInfoViewModel : public ui::ViewModelBehavior {
public:
    platform::Image* _productImage = nullptr;
    platform::Button* _buyButton = nullptr;
    platform::TextLabel* _levelText = nullptr;
    platform::SceneObject* _shopImage = nullptr;
    platform::SceneObject* _checkImage = nullptr;

    template <class V> void Visit(V& v) {
        v("_productImage", _productImage);
        v("_buyButton", _buyButton);
        v("_levelText", _levelText);
        v("_shopImage", _shopImage);
        v("_checkImage", _checkImage);
    }

    void Refresh(const server::IProduct* product, bool built, std::optional<ProductFilter> filter,
                 std::int32_t playerLevel);
    void OnBuy();

protected:
    void OnAwake() override;

private:
    const server::IProduct* _product = nullptr;
    std::optional<ProductFilter> _filter;
    kernel::MessageSender _sender{this};
};

// The objects tab: the four object slots, the decorations with the add and extend entries, the
// decoration space used of the enclosure's and the decorations' popularity.
class EnclosureInfoObjectsView : public ui::ViewModelBehavior {
public:
    EnclosureObjectInfoViewModel* _foodViewModel = nullptr;
    EnclosureObjectInfoViewModel* _waterViewModel = nullptr;
    EnclosureObjectInfoViewModel* _toyViewModel = nullptr;
    EnclosureObjectInfoViewModel* _lairViewModel = nullptr;
    platform::TextLabel* _sizeCount = nullptr;
    platform::TextLabel* _popularityCount = nullptr;
    ui::SwipeListConfig* _decorationListConfig = nullptr;

    EnclosureInfoObjectsView();
    ~EnclosureInfoObjectsView() override;

    template <class V> void Visit(V& v) {
        v("_foodViewModel", _foodViewModel);
        v("_waterViewModel", _waterViewModel);
        v("_toyViewModel", _toyViewModel);
        v("_lairViewModel", _lairViewModel);
        v("_sizeCount", _sizeCount);
        v("_popularityCount", _popularityCount);
        v("_decorationListConfig", _decorationListConfig);
    }

    void OpenTab(EnclosureDataProvider& enclosure);
    void CloseTab();
    const std::vector<DecorationInfoEntry>& Decorations() const { return _decorations; }

protected:
    void RegisterServices() override;

private:
    using DecorationListProvider =
        ui::SwipeListContentProvider<EnclosureDecorationInfoViewModel, DecorationInfoEntry>;
    void ShowDecorations();

    std::vector<DecorationInfoEntry> _decorations;
    std::unique_ptr<DecorationListProvider> _decorationListProvider;
    std::weak_ptr<world::GameEntity> _enclosure;
    ProductFilter _filter;
    server::IProductManager* _products = nullptr;
    const server::IUserManager* _users = nullptr;
};

// The animals tab: the animal list, the popularity, and whether the enclosure can breed: the
// start of a breeding, the one that runs, or the first obstacle with its remedy.
class EnclosureInfoAnimalsView : public ui::ViewModelBehavior {
public:
    platform::TextLabel* _titleText = nullptr;
    platform::TextLabel* _popularityCount = nullptr;
    ui::SwipeListConfig* animalListConfig = nullptr;
    platform::SceneObject* _noBreedingPossibleView = nullptr;
    platform::SceneObject* _breedingView = nullptr;
    platform::SceneObject* _currentbreedingView = nullptr;
    platform::TextLabel* _noBreedingPossibleText = nullptr;
    platform::Button* _noBreedingPossibleButton = nullptr;
    platform::SceneObject* _startBreedingText = nullptr;
    platform::Button* _startBreedingButton = nullptr;
    platform::Button* _breedingWindowButton = nullptr;
    platform::TextLabel* _breedingChanceText = nullptr;
    // The chance as a fill of 0..1.
    platform::Image* _breedingChanceFill = nullptr;
    // The picture of the animal a new breeding starts from.
    platform::Image* _breedingAnimalImage = nullptr;
    // When a breeding started now would end, and when the running one ends.
    ui::TimeDisplay* _breedingTimeText = nullptr;
    ui::TimeDisplay* _currentbreedingTimeText = nullptr;
    ui::PriceDisplay* _breedingPriceDisplay = nullptr;

    template <class V> void Visit(V& v) {
        v("_titleText", _titleText);
        v("_popularityCount", _popularityCount);
        v("animalListConfig", animalListConfig);
        v("_noBreedingPossibleView", _noBreedingPossibleView);
        v("_breedingView", _breedingView);
        v("_currentbreedingView", _currentbreedingView);
        v("_noBreedingPossibleText", _noBreedingPossibleText);
        v("_noBreedingPossibleButton", _noBreedingPossibleButton);
        v("_startBreedingText", _startBreedingText);
        v("_startBreedingButton", _startBreedingButton);
        v("_breedingWindowButton", _breedingWindowButton);
        v("_breedingChanceText", _breedingChanceText);
        v("_breedingChanceFill", _breedingChanceFill);
        v("_breedingAnimalImage", _breedingAnimalImage);
        v("_breedingTimeText", _breedingTimeText);
        v("_currentbreedingTimeText", _currentbreedingTimeText);
        v("_breedingPriceDisplay", _breedingPriceDisplay);
    }

    EnclosureInfoAnimalsView();
    ~EnclosureInfoAnimalsView() override;

    void OpenTab(EnclosureDataProvider& enclosure);
    void CloseTab();

    const std::vector<AnimalInfoEntry>& Entries() const { return _entries; }
    const BreedingCheck& Breeding() const { return _breeding; }
    // The remedy the impossible view's button runs now; empty while the button is disabled.
    const std::function<void()>& Remedy() const { return _remedy; }

    void ToShop();
    void NoSlotsClick();
    void NoLairLevelClick();
    void NoMateClick();
    void SwitchGender();
    void GotoCurrentBreeding();
    // The start button: the start-breeding popup for this enclosure while a slot is free.
    void StartBreeding();

protected:
    void RegisterServices() override;
    void OnAwake() override;

private:
    using AnimalListProvider = ui::SwipeListContentProvider<EnclosureAnimalInfoViewModel, AnimalInfoEntry>;
    std::vector<const AnimalDataProvider*> Animals() const;
    void ShowAnimals();
    void FillList(EnclosureDataProvider& enclosure);
    void DetermineBreeding();
    void SetRemedy(std::function<void()> remedy);
    void OpenBreedingWindow(bool forThisEnclosure);

    // The shown enclosure's module; null once its entity let it go (a disposed entity lives on).
    EnclosureDataProvider* DataProvider() const { return _dataProvider.lock().get(); }

    std::weak_ptr<EnclosureDataProvider> _dataProvider;
    std::weak_ptr<world::GameEntity> _enclosure;
    ProductFilter _filter;
    std::vector<AnimalInfoEntry> _entries;
    std::unique_ptr<AnimalListProvider> _animalListProvider;
    BreedingCheck _breeding;
    std::function<void()> _remedy;
    const IEnclosureBreeding* _breedingService = nullptr;
    ILairBreeding* _lairBreeding = nullptr;
    const park::IPopularityManager* _popularities = nullptr;
    const server::IProductManager* _products = nullptr;
    const kernel::DateUtils* _clock = nullptr;
    IAnimalGenderSwitch* _genderSwitch = nullptr;
    kernel::MessageSender _sender{this};
};

// The information window of one enclosure: the objects tab (shown first) and the animals tab.
class EnclosureInfoWindow : public ui::WindowWithAction<EnclosureInfoWindowAction> {
public:
    EnclosureInfoObjectsView* _containerObjects = nullptr;
    EnclosureInfoAnimalsView* _containerAnimals = nullptr;
    platform::Toggle* _objectsTab = nullptr;
    platform::Toggle* _animalsTab = nullptr;
    platform::TextLabel* _header = nullptr;

    template <class V> void Visit(V& v) {
        BaseWindow::Visit(v);
        v("_containerObjects", _containerObjects);
        v("_containerAnimals", _containerAnimals);
        v("_objectsTab", _objectsTab);
        v("_animalsTab", _animalsTab);
        v("_header", _header);
    }

    void WindowActionInit() override;
    // 1: the objects tab, 2: the animals tab; only while that tab's toggle is on.
    void SwitchTab(int tab);
    void OnCloseClicked() override;

protected:
    void OnAwake() override;

private:
    kernel::MessageSender _hintSender{this};
};

} // namespace mirelon::features
