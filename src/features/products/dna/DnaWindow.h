#pragma once

#include "features/products/ProductCategory.h"
#include "features/products/dna/DnaList.h"
#include "kernel/messages/MessageSender.h"
#include "kernel/services/MessageSubscriptionToken.h"
#include "server/seams/ScreenPoint.h"
#include "ui/binding/ViewModelBehavior.h"
#include "ui/windows/BaseWindow.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace mirelon::platform {
class ComponentRegistry;
class Image;
class SceneObject;
class Slider;
class TextLabel;
class Toggle;
class Tween;
} // namespace mirelon::platform
namespace mirelon::ui {
class SwipeListConfig;
template <class Comp, class Type> class SwipeListContentProvider;
} // namespace mirelon::ui

namespace mirelon::features {

class ProductManager;
class VOWarehouseProduct;

// The category a DNA window toggle stands for.
class SimpleShopCategoryProvider : public ui::ViewModelBehavior {
public:
    std::int32_t Category = 0;
    template <class V> void Visit(V& v) { v("Category", Category); }
};

// The sub-category a DNA window toggle adds to its category's list.
class SubCategoryProvider : public ui::ViewModelBehavior {
public:
    std::int32_t SubCategory = 0;
    template <class V> void Visit(V& v) { v("SubCategory", SubCategory); }
};

// One DNA part card: the part's picture, its "new" banner and how far the parts fill its result;
// an empty card for the placeholder. A tap unmarks a new stack and asks for the part popup.
class DNAViewModel : public ui::ViewModelBehavior {
public:
    const VOWarehouseProduct* Product() const { return _product; }
    void Product(const VOWarehouseProduct* stack);
    void Refresh();
    void OnPointerClick();

    platform::Image* _productImage = nullptr;
    platform::Image* _emptyImage = nullptr;
    platform::SceneObject* _banner = nullptr;
    platform::Slider* _slider = nullptr;
    platform::TextLabel* _amountText = nullptr;

    template <class V> void Visit(V& v) {
        v("_productImage", _productImage);
        v("_emptyImage", _emptyImage);
        v("_banner", _banner);
        v("_slider", _slider);
        v("_amountText", _amountText);
    }

protected:
    void OnAwake() override;
    void LateInit() override;

private:
    const VOWarehouseProduct* _product = nullptr;
    kernel::MessageSender _sender{this};
};

// The DNA lab: the player's part stacks of the chosen category and rarities as cards, the amber
// balance counting to each new value, and the target of milled amber.
class DNAWindow : public ui::BaseWindow {
public:
    DNAWindow();
    ~DNAWindow() override;

    // The window that last woke, while it exists.
    static DNAWindow* Instance();
    // Where milled amber flies: the window's amber counter; none without a window.
    static std::optional<server::ScreenPoint> AmberTarget();

    void OnToggleSubCategory(std::int32_t category);
    void OnToggleRarity(std::int32_t rarity);
    void OnClickRarityFilter();
    void CloseRarityFilter();
    void SetListPageIndex();
    void UpdateSwipeList();

    ShopCategories ActiveSubcategoryFilter();
    const std::vector<const VOWarehouseProduct*>& VisibleProducts() const { return _visibleProducts; }

    platform::SceneObject* AmberTransform = nullptr;
    platform::TextLabel* _textAmber = nullptr;
    platform::TextLabel* _textTitle = nullptr;
    ui::SwipeListConfig* _dnaListConfig = nullptr;
    platform::SceneObject* _rarityContainer = nullptr;
    platform::Toggle* _toggleCommon = nullptr;
    platform::Toggle* _toggleRare = nullptr;
    platform::Toggle* _toggleEpic = nullptr;
    platform::Toggle* _toggleLegendary = nullptr;
    std::vector<platform::Toggle*> _togglesCategories;
    platform::Image* _imageArrow = nullptr;

    template <class V> void Visit(V& v) {
        BaseWindow::Visit(v);
        v("AmberTransform", AmberTransform);
        v("_textAmber", _textAmber);
        v("_textTitle", _textTitle);
        v("_dnaListConfig", _dnaListConfig);
        v("_rarityContainer", _rarityContainer);
        v("_toggleCommon", _toggleCommon);
        v("_toggleRare", _toggleRare);
        v("_toggleEpic", _toggleEpic);
        v("_toggleLegendary", _toggleLegendary);
        v("_togglesCategories", _togglesCategories);
        v("_imageArrow", _imageArrow);
    }

protected:
    void OnAwake() override;
    void RegisterServices() override;
    void Init() override;
    void LateInit() override;
    void DeInit() override;
    void OnCloseClicked() override;

private:
    void Rebuild(ShopCategories category);
    void UpdateRaritySelectionView();
    void WriteRarityLabels();
    void OnBalanceChanged(std::int64_t from, std::int64_t to);
    void ShowAmber(std::int64_t amber);
    platform::Toggle* ToggleOf(ProductRarity rarity) const;
    std::vector<const VOWarehouseProduct*> PartStacks() const;

    ProductManager* _manager = nullptr;
    std::unique_ptr<ui::SwipeListContentProvider<DNAViewModel, const VOWarehouseProduct*>> _provider;
    DnaRarityFilter _activeRarityFilter;
    DnaRarityCounts _counts{};
    std::int32_t _currentPageIndex = 0;
    ShopSubCategories _extraSubcategory = ShopSubCategories::none;
    std::vector<const VOWarehouseProduct*> _visibleProducts;
    std::int64_t _shownAmber = 0;
    std::shared_ptr<platform::Tween> _amberTween;
    std::vector<kernel::MessageSubscriptionToken> _tokens;
};

void RegisterDnaViews(platform::ComponentRegistry& registry);

} // namespace mirelon::features
