#pragma once

#include "features/products/IProductBar.h"
#include "features/products/ProductFilter.h"
#include "features/products/ProductViews.h"
#include "features/products/ShopWindowAction.h"
#include "input/dragdrop/DragDropControl.h"
#include "input/dragdrop/DragDropTypes.h"
#include "kernel/messages/MessageBase.h"
#include "kernel/services/MessageSubscriptionToken.h"
#include "platform/core/Subscription.h"
#include "platform/loop/Routine.h"
#include "platform/scene/SceneRef.h"
#include "ui/binding/ViewModelBehavior.h"
#include "ui/windows/BaseWindow.h"

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace mirelon::platform {
class Button;
class ComponentRegistry;
class Image;
class SceneObject;
class ScrollRect;
class TextLabel;
class Toggle;
class ToggleGroup;
} // namespace mirelon::platform
namespace mirelon::ui {
class SwipeListConfig;
template <class Comp, class Type> class SwipeListContentProvider;
} // namespace mirelon::ui

namespace mirelon::features {

class ProductManager;
class ProductViewModel;
class SubCategoryTabManager;
class VOProduct;
class VOWarehouseProduct;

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

// The bar's keys of products for the manager's player, warehouse and limits; without a manager
// every product has purchases left and no level is reached above 0. It finds each product's stack
// without extra data (where the buy counts live) in an index it builds once, so ordering a
// catalogue does not scan the warehouse once per product.
class BarKeyReader {
public:
    explicit BarKeyReader(const ProductManager* manager);
    BarKeys operator()(const VOProduct& product) const;

private:
    const ProductManager* _manager;
    std::int32_t _level = 0;
    std::unordered_map<std::string, const VOWarehouseProduct*> _limitStacks;
};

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

// A fixed list's order: descending is a stable sort by the product level, highest first;
// ascending is that sort reversed, so equal levels stand in reverse catalogue order.
std::vector<const VOProduct*> OrderFixedList(std::vector<const VOProduct*> products,
                                             ShopWindowAction::OrderOverride order);

// --- the views ----------------------------------------------------------------------------------

class ProductBar;

// A bar card's opening animation has started (true) or its closing animation has ended (false).
class ProductBarAnimateMessage : public kernel::MessageBase {
public:
    ProductBarAnimateMessage(kernel::SenderRef sender, bool animationStarts)
        : MessageBase(std::move(sender)), AnimationStarts(animationStarts) {}
    bool AnimationStarts;
};

// A bar card was selected. Nothing in this client publishes or handles it.
class ProductBarProductSelectedMessage : public kernel::MessageBase {
public:
    ProductBarProductSelectedMessage(kernel::SenderRef sender, ProductViewModel* productVM)
        : MessageBase(std::move(sender)), ProductVM(productVM) {}
    ProductViewModel* ProductVM;
};

// The input side of one bar card: a tap opens the fitting popup; dragged onto the park (the drag
// mode hands it over once the pointer is over the park with a cell) it is selected in its bar.
class ProductBarCard : public ui::ViewModelBehavior,
                       public input::IDragObjectDataProvider,
                       public input::IProductBarCard {
public:
    ProductViewModel* ProductVM() const { return _productVM; }
    IProductBar* Bar = nullptr;

    void OnClicked();
    void ShowProductNotification();
    // The card's animation events.
    void AnimationOpenStarts();
    void AnimationCloseEnds();

    // input::IDragObjectDataProvider
    std::string Sprite() const override;
    std::any DragSource() const override;
    platform::SceneObject* DragObjectPosition() const override;
    input::DragDropControl* DragControl() override;
    input::DragCursorType CursorType() const override { return input::DragCursorType::DefaultCursor; }
    bool MayDrag() const override { return _productVM != nullptr && _productVM->Product() != nullptr; }

    // input::IProductBarCard
    void SelectProduct() override;

protected:
    void OnAwake() override;

private:
    ProductViewModel* _productVM = nullptr;
    std::unique_ptr<input::DragProductControl> _dragControl;
    kernel::MessageSender _sender{this};
};

// The paged strip of shop cards: the products allowed in the current park that pass the filter,
// in the bar's order; selecting a card starts its placement.
class ProductBar : public ui::ViewModelBehavior, public IProductBar {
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
    // IProductBar: a shop card, and a catalogue product by pointer.
    void SelectProduct(input::IProductBarCard& card) override;
    void UpdateNewTag(const std::any& product) override;
    bool IsDelayActive() const override { return _delay.Running(); }
    // Blocks selection for that long; a newer delay replaces the running one.
    void DelaySelection(float seconds);
    // After 0.35 s, on the page of the product; an inactive bar only logs.
    void JumpToPageWithProduct(const VOProduct& product);
    // Starts the pulse of every built card whose product's object template is listed.
    void HighlightProducts(const std::vector<std::string>& templateIds);
    // The card selected last; after the list rebuilt its cards, the built card showing the same
    // product, found again when the park's pointer input is back.
    ProductBarCard* SelectedCard() const { return _selectedProduct.Get(); }
    void RefreshSelectedCard();
    std::optional<std::string> GetCardIdFromInputMode() const;

    // Switches off the card toggle that is on, so no card stays marked once its placement ended.
    void CancelCardPlacement();

    ui::SwipeListConfig* ProductScrollViewConfig = nullptr;
    // The cards' selection toggles; optional.
    platform::ToggleGroup* CardToggleGroup = nullptr;

    template <class V> void Visit(V& v) {
        v("ProductScrollViewConfig", ProductScrollViewConfig);
        v("CardToggleGroup", CardToggleGroup);
    }

protected:
    void RegisterServices() override;
    void OnAwake() override;
    void Init() override;
    void DeInit() override;

private:
    platform::Routine Delay(float seconds);
    platform::Routine JumpLater(std::string productId);
    void StartPlacement(const VOProduct& product, bool buying);
    void ShowCannotBuyMore();

    ProductManager* _manager = nullptr;
    std::vector<const VOProduct*> _products;
    std::vector<const VOProduct*> _shown;
    std::optional<ProductFilter> _productFilter;
    std::unique_ptr<ui::SwipeListContentProvider<ProductBarCard, const VOProduct*>> _provider;
    platform::RoutineHandle _delay;
    kernel::MessageSubscriptionToken _delayToken;
    platform::SceneRef<ProductBarCard> _selectedProduct;
    std::optional<std::string> _selectedProductId;
    platform::Subscription _modeChanged;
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
    // A tab switched on: its list, unless the bar shows it already; another tab than the forced
    // one uses the forced tab up.
    void ShopInSubCategory(ShopSubCategories subCategory);
    // The shop products with a discount price.
    void ShopInDiscountCategory();
    // At the end of the frame: the filter's tab strip, under its main categories without the
    // lair and enclosure bits, and its sub-category's tab (else the start tab) switched on.
    void FakeOnCategoryClick(const ProductFilter& filter);
    void OnScrollValueChanged();
    void OnScrollLeft();
    void OnScrollRight();
    void JumpToProduct(const VOProduct& product);
    // The tab a category's strip selects when it appears; -1: its start tab.
    std::int32_t ForcedSubCategory = -1;
    // A closed window that comes back after a reusable close.
    void OnCloseMessage(const kernel::CloseCurrentWindowMessage& message) override;
    void OnReopenMessage(const kernel::ReopenWindowMessage& message) override;
    void Close(CloseType closeType, bool deleteHistory) override;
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
    SubCategoryTabManager* _subCategoryTabManager = nullptr;
    platform::SceneObject* _guildButton = nullptr;
    platform::Button* _discountButton = nullptr;
    platform::ScrollRect* _mainScroll = nullptr;
    platform::Button* _scrollLeft = nullptr;
    platform::Button* _scrollRight = nullptr;

    template <class V> void Visit(V& v) {
        BaseWindow::Visit(v);
        v("_title", _title);
        v("_mainButtons", _mainButtons);
        v("_backButton", _backButton);
        v("_productBar", _productBar);
        v("_subCategoryTabManager", _subCategoryTabManager);
        v("_guildButton", _guildButton);
        v("_discountButton", _discountButton);
        v("_mainScroll", _mainScroll);
        v("_scrollLeft", _scrollLeft);
        v("_scrollRight", _scrollRight);
    }

protected:
    void OnAwake() override;
    void RegisterServices() override;
    void WindowActionInit() override;
    void LateInit() override;
    void DeInit() override;
    void OnCloseClicked() override;

private:
    void ShowList(View view);
    void ShowTabs(bool on);
    void StopHighlights();
    platform::Routine HighlightLater(std::vector<std::string> templateIds);
    // The shop products, and with a context menu's action the owned animal variants.
    std::vector<const VOProduct*> FixedListProducts() const;

    ProductManager* _manager = nullptr;
    kernel::MessageSubscriptionToken _reopenToken;
    kernel::MessageSubscriptionToken _warehouseToken;
    std::optional<ProductFilter> _reopenFilter;
    bool _reopenUseCategories = true;
    View _view = View::MainMenu;
    ShopCategories _currentShopCategory = ShopCategories::None;
};

void RegisterShopViews(platform::ComponentRegistry& registry);

} // namespace mirelon::features
