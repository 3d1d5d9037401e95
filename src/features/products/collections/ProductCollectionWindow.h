#pragma once

#include "features/products/collections/ProductCollectionTemplate.h"
#include "kernel/services/MessageSubscriptionToken.h"
#include "ui/binding/ViewModelBehavior.h"
#include "ui/windows/BaseWindow.h"
#include "ui/windows/WindowActions.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::platform {
class Button;
class ComponentRegistry;
class Image;
class SceneObject;
class Slider;
class TextLabel;
class Toggle;
class ToggleGroup;
} // namespace mirelon::platform
namespace mirelon::park {
class VOParkHolder;
}
namespace mirelon::ui {
class SwipeListConfig;
class ToolTip;
template <class Comp, class Type> class SwipeListContentProvider;
} // namespace mirelon::ui

namespace mirelon::features {

class CollectionParkIndex;
class ProductCollectionManager;
class VOProduct;

// --- rules ------------------------------------------------------------------------------------------

// The overview's list: the available collections (with the redeemed ones unless they are hidden),
// in template order, of one difficulty unless it is none.
std::vector<const ProductCollectionTemplate*>
FilterCollections(const std::vector<const ProductCollectionTemplate*>& collections,
                  const std::vector<std::string>& redeemed, bool hideRedeemed,
                  ProductCollectionCategory category);

std::string CollectionStarSprite(ProductCollectionCategory category);

// Where a collection's product stands in the player's parks: an animal of it at the collection's
// level (or any matching decoration) makes it done; an animal below the level is found but too low.
struct CollectionProductMatch {
    bool Found = false;
    bool LevelTooLow = false;
    bool Done = false;
};
CollectionProductMatch MatchCollectionProduct(const VOProduct& product, std::int32_t level,
                                              const park::VOParkHolder* parks);

// What a missing product card explains: facts of the product, none of them looked up.
struct CollectionProductFacts {
    bool Matched = true; // false for a redeemed collection, which searches nothing
    bool GuildStatue = false;
    bool Locked = false;
    bool LockedByTask = false;
    bool Found = false;
    bool LevelTooLow = false;
    std::int32_t MinLevel = 0;
    std::int32_t PlayerLevel = 0;
    bool AnimalReward = false;
    bool PaymentItem = false;
    std::optional<std::string> BoosterType;
    bool InShop = false;
};

// The tool tip's text key; "popup_locked_quest_desc" takes the task's name as "quest", the
// booster key the booster's as "booster".
std::string CollectionTooltipKey(const CollectionProductFacts& facts);
// The state icon's sprite; empty hides it.
std::string CollectionStateIcon(const CollectionProductFacts& facts);

enum class CollectionProductTap {
    Nothing,
    LogNoMatch,
    GuildStatue,
    Locked,
    LevelTooLow,
    InCollection,
    PaymentItem,
    InBooster,
    InShopAndNotAvailable,
    NotAvailable,
};
CollectionProductTap CollectionProductTapOf(const CollectionProductFacts& facts);

// --- the views ---------------------------------------------------------------------------------------

// One collection of the overview: stars, reward, closed mark and progress; a tap opens its detail.
class ProductCollectionViewModel : public ui::ViewModelBehavior {
public:
    // parks: the window's index of the parks for this listing; without one the card reads the parks.
    void ProductCollection(const ProductCollectionTemplate* collection,
                           std::shared_ptr<const CollectionParkIndex> parks = nullptr);
    const ProductCollectionTemplate* ProductCollection() const { return _productCollection; }
    void OnClicked();

    platform::Image* _headerStarImage = nullptr;
    platform::Image* _productImage = nullptr;
    platform::Image* _closedImage = nullptr;
    platform::TextLabel* _productName = nullptr;
    platform::Slider* _slider = nullptr;

    template <class V> void Visit(V& v) {
        v("_headerStarImage", _headerStarImage);
        v("_productImage", _productImage);
        v("_closedImage", _closedImage);
        v("_productName", _productName);
        v("_slider", _slider);
    }

protected:
    void OnAwake() override;

private:
    void Refresh();
    const ProductCollectionTemplate* _productCollection = nullptr;
    std::shared_ptr<const CollectionParkIndex> _parks;
};

// One product of the detail grid: done with a check mark, else greyed with the reason it is
// missing in its tool tip and state icon; a tap tells where the product comes from.
class CollectionProductViewModel : public ui::ViewModelBehavior {
public:
    void Product(const VOProduct* product);
    const VOProduct* Product() const { return _product; }
    std::string CollectionID;
    std::int32_t Level = 0;
    void Refresh();
    void OnClicked();
    const CollectionProductFacts& Facts() const { return _facts; }
    bool ShownDone() const { return _done; }

    platform::Image* _productImage = nullptr;
    platform::Image* _checkMark = nullptr;
    platform::TextLabel* _levelText = nullptr;
    platform::Image* _stateIcon = nullptr;
    ui::ToolTip* _tooltip = nullptr;
    std::string StandarddMaterial;
    std::string GrayableMaterial;

    template <class V> void Visit(V& v) {
        v("_productImage", _productImage);
        v("_checkMark", _checkMark);
        v("_levelText", _levelText);
        v("_stateIcon", _stateIcon);
        v("_tooltip", _tooltip);
        v("StandarddMaterial", StandarddMaterial);
        v("GrayableMaterial", GrayableMaterial);
    }

protected:
    void OnAwake() override;

private:
    void ShowDone();
    void SetupTooltip(bool active);

    const VOProduct* _product = nullptr;
    CollectionProductFacts _facts;
    bool _done = false;
};

// The player's product collections: an overview by difficulty, optionally without the redeemed
// ones, and the detail of one collection with its products, reward, progress and redeem button.
class ProductCollectionWindow : public ui::WindowWithAction<ui::ProductCollectionWindowAction> {
public:
    ProductCollectionWindow();
    ~ProductCollectionWindow() override;

    void OnToggleRarity(std::int32_t rarity);
    void ToggleHideClosedCollections();
    void OnRedeemCollection();
    void OnBackToOverview();
    void EnableDetailCollectionsView(const std::string& collectionId);
    void SetupCurrentCollectionsOverview();
    // The overview's collections, in order.
    const std::vector<const ProductCollectionTemplate*>& Listed() const { return _listed; }
    const ProductCollectionTemplate* SelectedCollection() const { return _selectedCollection; }
    bool DetailShown() const;

    platform::SceneObject* _allCollectionsContainer = nullptr;
    platform::ToggleGroup* _difficultyToggleGroup = nullptr;
    platform::SceneObject* _detailCollectionsContainer = nullptr;
    platform::SceneObject* productGridContainer = nullptr;
    platform::SceneObject* CollectionProductViewModelTemplate = nullptr;
    platform::Toggle* _hideClosedToggle = nullptr;
    ui::SwipeListConfig* _productCollectionListConfig = nullptr;
    platform::Image* _productImage = nullptr;
    platform::TextLabel* _productName = nullptr;
    platform::Slider* _detailViewSlider = nullptr;
    platform::Image* _doneImage = nullptr;
    platform::Button* _redeemButton = nullptr;
    platform::Button* _backButton = nullptr;

    template <class V> void Visit(V& v) {
        BaseWindow::Visit(v);
        v("_allCollectionsContainer", _allCollectionsContainer);
        v("_difficultyToggleGroup", _difficultyToggleGroup);
        v("_detailCollectionsContainer", _detailCollectionsContainer);
        v("productGridContainer", productGridContainer);
        v("CollectionProductViewModelTemplate", CollectionProductViewModelTemplate);
        v("_hideClosedToggle", _hideClosedToggle);
        v("_productCollectionListConfig", _productCollectionListConfig);
        v("_productImage", _productImage);
        v("_productName", _productName);
        v("_detailViewSlider", _detailViewSlider);
        v("_doneImage", _doneImage);
        v("_redeemButton", _redeemButton);
        v("_backButton", _backButton);
    }

protected:
    void OnAwake() override;
    void Init() override;
    void OnCloseClicked() override;

private:
    void EnableCollectionsOverview(bool reset);
    std::vector<platform::Toggle*> DifficultyToggles() const;

    ProductCollectionManager* _productCollectionManager = nullptr;
    std::unique_ptr<
        ui::SwipeListContentProvider<ProductCollectionViewModel, const ProductCollectionTemplate*>>
        _productCollectionListProvider;
    ProductCollectionCategory _currentFilter = ProductCollectionCategory::easy;
    bool _hideClosedCollections = false;
    const ProductCollectionTemplate* _selectedCollection = nullptr;
    std::vector<const ProductCollectionTemplate*> _listed;
    std::shared_ptr<const CollectionParkIndex> _parkIndex;
    kernel::MessageSubscriptionToken _warehouseToken;
};

void RegisterCollectionViews(platform::ComponentRegistry& registry);

} // namespace mirelon::features
