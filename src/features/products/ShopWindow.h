#pragma once

#include "features/products/ProductFilter.h"
#include "features/products/ShopWindowAction.h"
#include "kernel/messages/MessageBase.h"
#include "kernel/services/MessageSubscriptionToken.h"
#include "platform/loop/Routine.h"
#include "ui/binding/ViewModelBehavior.h"
#include "ui/windows/BaseWindow.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::platform {
class Button;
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

class ProductManager;
class ProductViewModel;
class VOProduct;

// --- the bar's rules --------------------------------------------------------------------------

// What the bar needs to know of one product to order it.
struct BarKeys {
    bool New = false;
    bool LevelReached = false;
    bool PurchasesLeft = false;
    std::int32_t MinLevel = 0;
};

// Stable: new first, then level reached, then purchases left, then the product level rising;
// equal keys keep the input order.
std::vector<const VOProduct*> OrderForBar(const std::vector<const VOProduct*>& products,
                                          const std::function<BarKeys(const VOProduct&)>& keys);

// What choosing a card for placement does.
enum class BarSelection {
    Nothing,        // the level is not reached for a purchase (its popup is shown)
    OfferExtension, // the limit is used up and an affordable extension exists
    CannotBuyMore,  // the limit is used up for good
    Locked,         // a locked product to buy: refused while the shop stays open
    PlaceFromStack, // an owned product: placed from the warehouse, past level and limit
    BuyAndPlace,
};

struct BarSelectionQuery {
    std::int32_t Owned = 0;
    bool StackExists = false;
    bool LevelReached = true;
    std::int32_t StackBuyCount = 0;
    std::int64_t Limit = 0; // the shop's rule plus the stack's extensions
    bool AffordableExtension = false;
    bool Locked = false;
};
BarSelection DecideBarSelection(const BarSelectionQuery& query);

// What a tap on a shop card opens.
enum class CardTap { Nothing, LockedPopup, QuestPopup, BuyPopup };

struct CardTapQuery {
    bool Unsellable = false;
    std::int32_t Level = 0;
    std::int32_t MinLevel = 0;
    bool Locked = false;
    bool LockedByTask = false;
    std::int64_t Remaining = 0;
    bool GuildLocked = false;
};
CardTap DecideCardTap(const CardTapQuery& query);

// --- the views ----------------------------------------------------------------------------------

class ProductBar;

// The input side of one bar card: a tap opens the fitting popup, a selection goes to the bar.
class ProductBarCard : public ui::ViewModelBehavior {
public:
    ProductViewModel* ProductVM() const { return _productVM; }
    ProductBar* Bar = nullptr;

    void OnClicked();
    void ShowProductNotification();

protected:
    void OnAwake() override;

private:
    ProductViewModel* _productVM = nullptr;
    kernel::MessageSender _sender{this};
};

// The paged strip of shop cards: the products allowed in the current park that pass the filter,
// in the bar's order; selecting a card starts its placement.
class ProductBar : public ui::ViewModelBehavior {
public:
    ProductBar();
    ~ProductBar() override;

    void Products(std::vector<const VOProduct*> products) { _products = std::move(products); }
    const std::vector<const VOProduct*>& Products() const { return _products; }
    void Filter(std::optional<ProductFilter> filter) { _productFilter = std::move(filter); }
    const std::optional<ProductFilter>& Filter() const { return _productFilter; }
    // The cards the bar shows, in order.
    const std::vector<const VOProduct*>& Shown() const { return _shown; }

    void UpdateSwipeList();
    void SelectProduct(ProductBarCard& card);
    void UpdateNewTag(const VOProduct& product);
    bool IsDelayActive() const { return _delay.Running(); }
    // Blocks selection for that long; a newer delay replaces the running one.
    void DelaySelection(float seconds);
    void JumpToPageWithProduct(const VOProduct& product);

    ui::SwipeListConfig* ProductScrollViewConfig = nullptr;

    template <class V> void Visit(V& v) { v("ProductScrollViewConfig", ProductScrollViewConfig); }

protected:
    void RegisterServices() override;
    void OnAwake() override;

private:
    BarKeys KeysOf(const VOProduct& product) const;
    platform::Routine Delay(float seconds);
    void StartPlacement(const VOProduct& product, bool buying);
    void ShowCannotBuyMore();

    ProductManager* _manager = nullptr;
    std::vector<const VOProduct*> _products;
    std::vector<const VOProduct*> _shown;
    std::optional<ProductFilter> _productFilter;
    std::unique_ptr<ui::SwipeListContentProvider<ProductBarCard, const VOProduct*>> _provider;
    platform::RoutineHandle _delay;
    kernel::MessageSubscriptionToken _delayToken;
    kernel::MessageSender _sender{this};
};

// A main category button of the shop: a click opens its category; the banner shows while one of
// the category's products is new.
class ShopMainCategoryViewModel : public ui::ViewModelBehavior {
public:
    std::int32_t _category = 0;
    platform::Image* _newBanner = nullptr;

    template <class V> void Visit(V& v) {
        v("_category", _category);
        v("_newBanner", _newBanner);
    }

protected:
    void OnAwake() override;
    void Init() override;
};

// The shop: a main menu of category buttons; a category shows the bar of its products. Opened
// with a ShopWindowAction, it shows the action's filter by its category or as a fixed list.
class ShopWindow : public ui::WindowWithAction<ShopWindowAction> {
public:
    enum class View { MainMenu, Category, FixedList };

    void ShopInMainCategory(ShopCategories category);
    void ShopInCategory(ShopCategories category, std::optional<ShopSubCategories> subCategory);
    void BackToMainMenu();
    View CurrentView() const { return _view; }
    ProductBar* Bar() const { return _productBar; }
    // The shop products: catalogue products with include_shop, in catalogue order.
    std::vector<const VOProduct*> ShopProducts() const;

    platform::TextLabel* _title = nullptr;
    platform::SceneObject* _mainButtons = nullptr;
    platform::Button* _backButton = nullptr;
    ProductBar* _productBar = nullptr;

    template <class V> void Visit(V& v) {
        BaseWindow::Visit(v);
        v("_title", _title);
        v("_mainButtons", _mainButtons);
        v("_backButton", _backButton);
        v("_productBar", _productBar);
    }

protected:
    void OnAwake() override;
    void RegisterServices() override;
    void WindowActionInit() override;
    void OnCloseClicked() override;

private:
    void ShowList(View view);

    ProductManager* _manager = nullptr;
    View _view = View::MainMenu;
    ShopCategories _currentShopCategory = ShopCategories::None;
};

void RegisterShopViews(platform::ComponentRegistry& registry);

} // namespace mirelon::features
