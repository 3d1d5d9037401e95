#pragma once

#include "features/products/IProductBar.h"
#include "features/products/ProductFilter.h"
#include "features/products/ShopWindowAction.h"
#include "features/products/warehouse/WarehouseFilters.h"
#include "input/dragdrop/DragDropControl.h"
#include "input/dragdrop/DragDropTypes.h"
#include "kernel/services/MessageSubscriptionToken.h"
#include "server/seams/IUnlockManager.h"
#include "ui/binding/ViewModelBehavior.h"
#include "ui/windows/BaseWindow.h"

#include <any>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::platform {
class ComponentRegistry;
class Image;
class InputField;
class SceneObject;
class TextLabel;
class Toggle;
class Tween;
} // namespace mirelon::platform
namespace mirelon::ui {
class SwipeListConfig;
template <class Comp, class Type> class SwipeListContentProvider;
} // namespace mirelon::ui
namespace mirelon::input {
class IInputMode;
}

namespace mirelon::features {

class EmployeeManager;
class ProductManager;
class VOProduct;
class VOWarehouseProduct;
class WarehouseProductViewModel;
class WarehouseProductBarViewModel;

// --- the rules of the bar's selection and the window's tool tabs -------------------------------------

// What dragging a warehouse card onto the park does.
enum class WarehouseSelection { BuiltLimitReached, Place, Cancel };
// builtCount: the product's buildings standing in the current park.
WarehouseSelection DecideWarehouseSelection(const VOProduct& product, std::int32_t builtCount);
// How a stack is placed: four steps for ground, "shiny" handed on for a shiny stack, buying on
// once the stack is used up only while the shop is unlocked.
struct PlacementStartValues {
    std::int32_t PlacementSteps = 1;
    bool RestartWithBuyAllowed = false;
    std::vector<std::string> DataParams;
};
PlacementStartValues WarehousePlacementStart(const VOProduct& product, const VOWarehouseProduct& stack,
                                             bool shopUnlocked);

// A tool tab's state and what a tap on it does.
enum class ToolTabTap { LockedPopup, StartTool, TipThenBuy, BuyPopup };
struct ToolTabState {
    bool LockShown = true;
    bool UnlockedMarkerShown = false;
};
// The level from which a tool works: the game constant truncated, 1000 without it.
std::int32_t ToolUnlockLevel(const std::optional<double>& constant);
ToolTabState ToolTabStateOf(std::int32_t level, std::int32_t unlockLevel, bool featureUnlocked);
ToolTabTap DecideToolTabTap(std::int32_t level, std::int32_t unlockLevel, bool featureUnlocked,
                            bool tipShown);

// --- the views ---------------------------------------------------------------------------------------

// What a tap on a warehouse card opens.
enum class WarehouseCardTap { Nothing, SellPopup, HireEmployee, NoFreeEmployeeSlot, MissingEmployeeBuilding };
struct WarehouseCardTapQuery {
    bool Employee = false;
    bool Unsellable = false;
    bool Frozen = false;
    bool SellUnlocked = false;
    bool FreeEmployeeSlot = false;
    bool EmployeeBuilding = false;
};
WarehouseCardTap DecideWarehouseCardTap(const WarehouseCardTapQuery& query);

// A warehouse card's input: a tap opens the sell popup of its stack (or, for a staff voucher,
// the way to hire); dragged onto the park it is selected in its bar.
class WarehouseBarCard : public ui::ViewModelBehavior,
                         public input::IDragObjectDataProvider,
                         public input::IProductBarCard {
public:
    WarehouseProductViewModel* CardVM() const { return _cardVM; }
    WarehouseProductBarViewModel* Bar = nullptr;

    void OnClicked();

    std::string Sprite() const override;
    std::any DragSource() const override;
    platform::SceneObject* DragObjectPosition() const override;
    input::DragDropControl* DragControl() override;
    input::DragCursorType CursorType() const override { return input::DragCursorType::DefaultCursor; }
    bool MayDrag() const override;
    void SelectProduct() override;

protected:
    void OnAwake() override;

private:
    void ShowSellPopup(const VOProduct& product, const VOWarehouseProduct& stack);
    void ShowEmployeePopup(WarehouseCardTap tap);
    // A staff voucher with a free slot: the free hire of the voucher's team for its days.
    void HireFromVoucher(EmployeeManager& employees, const VOProduct& product,
                         const VOWarehouseProduct& stack);

    WarehouseProductViewModel* _cardVM = nullptr;
    std::unique_ptr<input::DragProductControl> _dragControl;
    kernel::MessageSender _sender{this};
};

// One option button of a filter category; a tap sends "OnActivateFilterOption" or
// "OnDeactivateFilterOption" with its index up the hierarchy.
class WarehouseFilterOptionViewModel : public ui::ViewModelBehavior {
public:
    void Bind(const VOWarehouseFilterOption* option, std::size_t index);
    void Refresh();
    void OnClick();

    platform::Image* _icon = nullptr;
    template <class V> void Visit(V& v) { v("_icon", _icon); }

protected:
    void OnAwake() override;

private:
    const VOWarehouseFilterOption* _filterOption = nullptr;
    std::size_t _index = 0;
};

// One filter category: a button opening a grid of its options.
class WarehouseFilterCategoryViewModel : public ui::ViewModelBehavior {
public:
    void Bind(VOWarehouseFilterCategory& category, std::size_t index);
    void OnClick();
    void Open();
    void Close();
    bool IsOpen() const { return _isOpen; }
    const VOWarehouseFilterCategory* Category() const { return _filterCategory; }

    platform::SceneObject* _optionContainer = nullptr;
    platform::SceneObject* _optionTemplate = nullptr;
    platform::SceneObject* _arrow = nullptr;
    platform::SceneObject* _backgroundConnection = nullptr;
    platform::Image* _buttonImage = nullptr;
    platform::Image* _iconImage = nullptr;

    template <class V> void Visit(V& v) {
        v("_optionContainer", _optionContainer);
        v("_optionTemplate", _optionTemplate);
        v("_arrow", _arrow);
        v("_backgroundConnection", _backgroundConnection);
        v("_buttonImage", _buttonImage);
        v("_iconImage", _iconImage);
    }

protected:
    void OnAwake() override;

private:
    void OnOptionChanged(std::size_t index);
    void RefreshLook();
    void TweenSize(float width, float height, bool hideAfter);

    VOWarehouseFilterCategory* _filterCategory = nullptr;
    std::size_t _index = 0;
    std::vector<WarehouseFilterOptionViewModel*> _options;
    WarehouseFilterPanelSize _openSize;
    bool _isOpen = false;
    std::vector<std::shared_ptr<platform::Tween>> _tweens;
};

// The warehouse's card list with its filter panel: the listed stacks as cards, newest first; a
// card dragged onto the park is placed and the window closes until the placement ends.
class WarehouseProductBarViewModel : public ui::ViewModelBehavior, public IProductBar {
public:
    WarehouseProductBarViewModel();
    ~WarehouseProductBarViewModel() override;

    void WarehouseProducts(std::vector<const VOWarehouseProduct*> stacks);
    void ProductFilter(std::optional<features::ProductFilter> filter) { _productFilter = std::move(filter); }
    // The cards shown, in order.
    const std::vector<const VOWarehouseProduct*>& Shown() const { return _shown; }
    std::vector<VOWarehouseFilterCategory>& Categories() { return _categories; }

    void UpdateSwipeList();
    void CloseFilterCategory();
    void OnResetFilterButtonClick();
    void OnClickToShop();
    void SelectProduct(WarehouseBarCard& card);
    void UpdateNewTag(const VOWarehouseProduct& stack);
    // IProductBar: a warehouse card, and a stack by pointer.
    void SelectProduct(input::IProductBarCard& card) override;
    void UpdateNewTag(const std::any& stack) override;
    bool IsDelayActive() const override { return false; }

    ui::SwipeListConfig* ProductScrollViewConfig = nullptr;
    platform::SceneObject* _scrollbarContainer = nullptr;
    platform::SceneObject* _emptyListContainer = nullptr;
    platform::Image* _resetFilterButtonImage = nullptr;
    std::vector<WarehouseFilterCategoryViewModel*> _filterCategoryViews;

    template <class V> void Visit(V& v) {
        v("ProductScrollViewConfig", ProductScrollViewConfig);
        v("_scrollbarContainer", _scrollbarContainer);
        v("_emptyListContainer", _emptyListContainer);
        v("_resetFilterButtonImage", _resetFilterButtonImage);
        v("_filterCategoryViews", _filterCategoryViews);
    }

protected:
    void RegisterServices() override;
    void OnAwake() override;

private:
    void OnFilterChanged();
    std::int32_t BuiltCount(const VOProduct& product) const;
    void ShowOkPopup(const std::string& title, const std::string& text);

    ProductManager* _manager = nullptr;
    std::vector<VOWarehouseFilterCategory> _categories = VOWarehouseFilterCategory::Config();
    std::vector<const VOWarehouseProduct*> _warehouseProducts;
    bool _hasWarehouseProducts = false;
    std::vector<const VOWarehouseProduct*> _shown;
    std::optional<features::ProductFilter> _productFilter;
    std::optional<std::size_t> _openedFilterCategory;
    bool _hasActiveFilter = false;
    std::unique_ptr<ui::SwipeListContentProvider<WarehouseBarCard, const VOWarehouseProduct*>> _provider;
    kernel::MessageSender _sender{this};
};

// The warehouse: the bar of owned, unplaced objects with a search field, and the bulldozer and
// terrain tabs that leave it for those tools once the level and the feature allow.
class WarehouseWindow : public ui::WindowWithAction<ShopWindowAction> {
public:
    static constexpr const char* BulldozerHelpKey = "shown_bulldozer_help";
    static constexpr const char* TerrainHelpKey = "shown_terrain_help";

    WarehouseWindow();
    ~WarehouseWindow() override;

    void ToggleInputField();
    void OnClearSearchButtonClick();
    void OpenBulldozerMode();
    void OpenTerrainEditor();
    void OnChangeSearchInput();
    void CloseDropdown();
    void CheckFeatureTabs();
    void OnCloseMessage(const kernel::CloseCurrentWindowMessage& message) override;
    void OnReopenMessage(const kernel::ReopenWindowMessage& message) override;

    WarehouseProductBarViewModel* Bar() const { return _bar; }
    // The texts, keys and feature of one tool tab.
    struct Tool;
    std::int32_t BulldozerUnlockLevel() const { return _bulldozerUnlockLevel; }
    std::int32_t TerrainUnlockLevel() const { return _terrainunlocklevel; }

    WarehouseProductBarViewModel* _bar = nullptr;
    platform::InputField* _searchField = nullptr;
    platform::SceneObject* _clearSearchButton = nullptr;
    platform::SceneObject* _magnifyingGlass = nullptr;
    platform::Toggle* _filterToggle = nullptr;
    platform::Toggle* _bulldozerToggle = nullptr;
    platform::Toggle* _terrainToggle = nullptr;
    platform::SceneObject* _bulldozerLock = nullptr;
    platform::SceneObject* _bulldozerUnlocked = nullptr;
    platform::TextLabel* _bulldozerLevelText = nullptr;
    platform::SceneObject* _terrainLock = nullptr;
    platform::SceneObject* _terrainUnlocked = nullptr;
    platform::TextLabel* _terrainLevelText = nullptr;

    template <class V> void Visit(V& v) {
        BaseWindow::Visit(v);
        v("_bar", _bar);
        v("_searchField", _searchField);
        v("_clearSearchButton", _clearSearchButton);
        v("_magnifyingGlass", _magnifyingGlass);
        v("_filterToggle", _filterToggle);
        v("_bulldozerToggle", _bulldozerToggle);
        v("_terrainToggle", _terrainToggle);
        v("_bulldozerLock", _bulldozerLock);
        v("_bulldozerUnlocked", _bulldozerUnlocked);
        v("_bulldozerLevelText", _bulldozerLevelText);
        v("_terrainLock", _terrainLock);
        v("_terrainUnlocked", _terrainUnlocked);
        v("_terrainLevelText", _terrainLevelText);
    }

protected:
    void OnAwake() override;
    void RegisterServices() override;
    void WindowActionInit() override;
    void LateInit() override;
    void DeInit() override;
    void OnCloseClicked() override;

private:
    void OnToolTab(const Tool& tool, bool on);
    void StartTool(const Tool& tool);
    std::vector<const VOWarehouseProduct*> AllStacks() const;
    std::int32_t PlayerLevel() const;
    bool IsUnlocked(server::UnlockFeature feature) const;

    ProductManager* _manager = nullptr;
    server::IUnlockManager* _unlocks = nullptr;
    std::int32_t _bulldozerUnlockLevel = 1000;
    std::int32_t _terrainunlocklevel = 1000;
    std::vector<kernel::MessageSubscriptionToken> _openTokens;
    kernel::MessageSubscriptionToken _subReopenToken;
    std::unique_ptr<input::IInputMode> _toolMode;
};

void RegisterWarehouseViews(platform::ComponentRegistry& registry);

} // namespace mirelon::features
