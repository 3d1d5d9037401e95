/*
 * Lets the player look through stored products, narrow the list and act on a card by selling,
 * hiring or placing it. The window passes the manager's stacks, cut down by the search text, to
 * the bar; the bar applies the product filter or the filter panel, orders the result and feeds the
 * swipe list that fills the cards. Taps on filter options bubble up from option to category to
 * bar, which then rebuilds the list. Stacks travel as raw pointers into the manager, so a change
 * of stock must hand the bar a fresh list. The decision functions at the top touch no services.
 */
#include "features/products/warehouse/WarehouseWindow.h"

#include "features/decorations/BulldozerInputMode.h"
#include "features/products/ProductManager.h"
#include "features/products/ProductViews.h"
#include "features/products/VOProduct.h"
#include "features/products/VOWarehouseProduct.h"
#include "features/products/warehouse/SellWarehouseProductNotification.h"
#include "features/staff/EmployeeManager.h"
#include "features/staff/StaffVouchers.h"
#include "input/dragdrop/DragDropInputModes.h"
#include "input/hints/AdvisorHintMessages.h"
#include "input/modes/InputManager.h"
#include "input/terrain/EditTerrainInputMode.h"
#include "kernel/messages/HudMessages.h"
#include "kernel/messages/MenuMessages.h"
#include "kernel/messages/Navigate.h"
#include "kernel/messages/NotificationConfig.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/messages/StandardNotificationData.h"
#include "kernel/messages/WindowMessages.h"
#include "kernel/seams/IInputManager.h"
#include "kernel/seams/ILoca.h"
#include "kernel/services/GameConstantKeys.h"
#include "kernel/services/IGameConstants.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IServiceLocator.h"
#include "park/objects/BuyAgainSeams.h"
#include "platform/core/Log.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TemplateFields.h"
#include "platform/storage/IKeyValueStore.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "server/account/LocaText.h"
#include "server/seams/IUnlockManager.h"
#include "server/wallet/BuyOptionIds.h"
#include "ui/account/IHelpNotification.h"
#include "ui/hud/UnlockMessages.h"
#include "ui/popups/FeaturePurchase.h"
#include "ui/swipe/SwipeListConfig.h"
#include "ui/swipe/SwipeListContentProvider.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameEntityType.h"
#include "world/entities/IEntityManager.h"
#include "world/seams/IParkInstanceView.h"
#include "world/seams/IParkObjectDataProvider.h"

#include <cmath>

namespace mirelon::features {

// --- rules -------------------------------------------------------------------------------------------

WarehouseSelection DecideWarehouseSelection(const VOProduct& product, std::int32_t builtCount) {
    // A BuiltLimitMax of 0 means no limit. With a limit of 3, a third building on the map gives
    // BuiltLimitReached, while two still give Place. A product without construction data cannot
    // stand in the park and ends as Cancel.
    const auto& construction = product.ConstructionData();
    if (construction && construction->BuiltLimitMax != 0 && builtCount >= construction->BuiltLimitMax) {
        return WarehouseSelection::BuiltLimitReached;
    }
    return construction ? WarehouseSelection::Place : WarehouseSelection::Cancel;
}

// Collects the start values that depend on the product, the stack and the shop's state;
// SelectProduct copies them into the PlacementStart and adds the fixed ones there.
PlacementStartValues WarehousePlacementStart(const VOProduct& product, const VOWarehouseProduct& stack,
                                             bool shopUnlocked) {
    PlacementStartValues values;
    // Ground is placed in steps of 4, everything else in steps of 1, including a product without
    // construction data.
    const bool ground = product.ConstructionData() &&
                        product.ConstructionData()->ConstructionType == park::ConstructionType::Ground;
    values.PlacementSteps = ground ? 4 : 1;
    values.RestartWithBuyAllowed = shopUnlocked;
    // Shininess belongs to the stack and not to the product, so it has to travel along as a
    // parameter or the placed object would not know of it.
    if (stack.ProductInfo && stack.ProductInfo->Shiny) {
        values.DataParams.push_back("shiny");
    }
    return values;
}

// Cuts the constant towards zero, so 12.9 becomes 12. A missing constant becomes 1000, which keeps
// the tool locked for every player below that level instead of opening it to all.
std::int32_t ToolUnlockLevel(const std::optional<double>& constant) {
    return constant ? static_cast<std::int32_t>(std::trunc(*constant)) : 1000;
}

// The lock and the marker are never both on. With an unlock level of 10, level 9 shows the lock,
// level 10 shows the marker while the feature is not yet unlocked, and neither is shown once it
// is.
ToolTabState ToolTabStateOf(std::int32_t level, std::int32_t unlockLevel, bool featureUnlocked) {
    if (level < unlockLevel) {
        return {true, false};
    }
    return {false, !featureUnlocked};
}

// Uses the same level test as ToolTabStateOf, so the tap agrees with the lock on the tab. The
// level comes first: below it even an unlocked feature leads to the locked popup.
ToolTabTap DecideToolTabTap(std::int32_t level, std::int32_t unlockLevel, bool featureUnlocked,
                            bool tipShown) {
    if (level < unlockLevel) {
        return ToolTabTap::LockedPopup;
    }
    if (featureUnlocked) {
        return ToolTabTap::StartTool;
    }
    return tipShown ? ToolTabTap::BuyPopup : ToolTabTap::TipThenBuy;
}

// Staff are decided first and never reach the sell rules, so the caller may leave Frozen and
// SellUnlocked unset for them. A free slot wins over the question of the building, which only
// picks the popup that explains the refusal.
WarehouseCardTap DecideWarehouseCardTap(const WarehouseCardTapQuery& query) {
    if (query.Employee) {
        if (query.FreeEmployeeSlot) {
            return WarehouseCardTap::HireEmployee;
        }
        return query.EmployeeBuilding ? WarehouseCardTap::NoFreeEmployeeSlot
                                      : WarehouseCardTap::MissingEmployeeBuilding;
    }
    // One of these three is enough to make the tap do nothing: a sale needs a sellable product, a
    // stack that is not frozen and the sell feature.
    if (query.Unsellable || query.Frozen || !query.SellUnlocked) {
        return WarehouseCardTap::Nothing;
    }
    return WarehouseCardTap::SellPopup;
}

namespace {

// Passes a missing locator on as a missing service, so callers have a single null to test.
template <class T> T* ServiceOf(kernel::IServiceLocator* locator) {
    return locator != nullptr ? locator->GetService<T>() : nullptr;
}

// Null when no product manager is registered, and also when the registered one is of another class
// than ProductManager.
ProductManager* ManagerOf(kernel::IServiceLocator* locator) {
    return dynamic_cast<ProductManager*>(ServiceOf<server::IProductManager>(locator));
}

// Shared by the popups published below, so that they all open in the same way.
const kernel::ShowPopupOptions PopupOptions{0.0f, true, false};

// Changes the alpha alone and keeps the image's tint; an image that is not wired up is ignored.
void SetAlpha(platform::Image* image, float alpha) {
    if (image != nullptr) {
        platform::Color color = image->GetColor();
        color.a = alpha;
        image->SetColor(color);
    }
}

// Takes the title as a text key but the text already localised, because some texts have a product
// name filled in beforehand. A key passed as text would reach the popup as it is.
void PublishOkPopup(kernel::IMessageBus& bus, const kernel::SenderRef& sender, const kernel::ILoca* loca,
                    const std::string& title, const std::string& text) {
    std::vector<kernel::NotificationButton> buttons{kernel::NotificationButton(
        server::LocaText(loca, "alert_button_ok"), [](kernel::INotification& popup) { popup.Close(); })};
    auto data = std::make_shared<kernel::StandardNotificationData>(
        kernel::NotificationConfig("StandardNotification", std::move(buttons)), server::LocaText(loca, title),
        text, true, std::string(), kernel::PopupPriority::PRIORITY_STANDARD, false);
    bus.Publish(kernel::ShowPopupMessage(sender, "StandardNotification", std::move(data), PopupOptions));
}

} // namespace

// --- the card ----------------------------------------------------------------------------------------

void WarehouseBarCard::OnAwake() {
    // The view model sits on the same object as the card and carries the stack; while it is
    // missing, taps, drags and the sprite find no product.
    _cardVM = Owner().GetComponent<WarehouseProductViewModel>();
    if (auto* button = Owner().GetComponent<platform::Button>()) {
        button->OnClick().AddListener([this] { OnClicked(); });
    }
}

void WarehouseBarCard::OnClicked() {
    // The bar can hold taps back for a while; nothing below may run then, not even the squash.
    if (Bar != nullptr && Bar->IsDelayActive()) {
        return;
    }
    auto* inputs = ServiceOf<kernel::IInputManager>(_serviceLocator);
    // While a product is being dragged, a click on a card belongs to the drag and must not open a
    // popup.
    if (inputs != nullptr &&
        dynamic_cast<input::DragProductInputMode*>(inputs->GetCurrentInputMode()) != nullptr) {
        return;
    }
    VOWarehouseProduct* stack = _cardVM != nullptr ? _cardVM->WarehouseProduct() : nullptr;
    const auto* product = stack != nullptr ? dynamic_cast<const VOProduct*>(stack->Product) : nullptr;
    if (product == nullptr) {
        return;
    }
    // Runs before the decision, so the card answers the finger even when the tap leads to nothing.
    _cardVM->Squash();
    WarehouseCardTapQuery query;
    // A product counts as staff as soon as its employee info is not a JSON null.
    query.Employee = !product->EmployeeInfo().is_null();
    query.Unsellable = HasFlag(product->IncludeFlags(), IncludeCategory::include_unsellable);
    auto* employees = dynamic_cast<EmployeeManager*>(ServiceOf<server::IEmployeeManager>(_serviceLocator));
    if (query.Employee) {
        // Without an employee manager both answers are false, and the tap ends in the popup about
        // the missing building.
        query.FreeEmployeeSlot = employees != nullptr && employees->GetFreeEmployeeSlot() != nullptr;
        query.EmployeeBuilding = employees != nullptr && employees->EmployeeBuildingEntity() != nullptr;
    } else if (!query.Unsellable) {
        platform::EngineLog::Info("ShowProductNotification");
        if (Bar != nullptr) {
            // Seeing a sellable product's details clears its new tag, even if the sale is refused
            // afterwards. Staff and unsellable products keep the tag on a tap. The stack is read
            // again below, so clearing the tag has to leave the stack object alive.
            Bar->UpdateNewTag(*stack);
        }
        const auto* unlocks = ServiceOf<server::IUnlockManager>(_serviceLocator);
        // A stack without product info counts as not frozen, whereas a missing unlock manager
        // counts as selling still locked.
        query.Frozen = stack->ProductInfo && stack->ProductInfo->Frozen;
        query.SellUnlocked = unlocks != nullptr && unlocks->IsFeatureUnlocked(server::UnlockFeature::sell);
    }
    const WarehouseCardTap tap = DecideWarehouseCardTap(query);
    switch (tap) {
    case WarehouseCardTap::Nothing:
        return;
    case WarehouseCardTap::SellPopup:
        ShowSellPopup(*product, *stack);
        return;
    case WarehouseCardTap::HireEmployee:
        // The employee manager is not null here: HireEmployee is decided only with a free slot,
        // and that needed the manager.
        HireFromVoucher(*employees, *product, *stack);
        return;
    case WarehouseCardTap::NoFreeEmployeeSlot:
    case WarehouseCardTap::MissingEmployeeBuilding:
        ShowEmployeePopup(tap);
        return;
    }
}

void WarehouseBarCard::HireFromVoucher(EmployeeManager& employees, const VOProduct& product,
                                       const VOWarehouseProduct& stack) {
    // Asks for the slot again, since the tap query kept only whether there was one. Both the slot
    // and a readable voucher are needed before anything is hired.
    park::VOEmployeeSlot* slot = employees.GetFreeEmployeeSlot();
    const std::optional<StaffVoucher> voucher = StaffVoucherOf(stack);
    if (slot == nullptr || !voucher) {
        // A voucher without a team or a whole number of days cannot hire anyone.
        platform::EngineLog::Warning("[Warehouse] " + product.Id().ToString() +
                                     " names no team and days to hire; nothing is hired");
        return;
    }
    platform::EngineLog::Info("[Warehouse] voucher " + product.Id().ToString() + " hires " +
                              voucher->TeamTemplateId + " for " + std::to_string(voucher->HireDuration) +
                              " days");
    employees.HireEmployee(*slot, employees.FindTeamTemplate(voucher->TeamTemplateId), std::nullopt,
                           voucher->HireDuration, voucher);
}

void WarehouseBarCard::ShowSellPopup(const VOProduct& product, const VOWarehouseProduct& stack) {
    if (_bus == nullptr) {
        return;
    }
    const auto* loca = ServiceOf<kernel::ILoca>(_serviceLocator);
    // The shop category is a set of bits, so a product counts as an animal if that bit is among
    // them, whatever else is set.
    const bool animal = (product.ShopCategory() & static_cast<std::uint32_t>(ShopCategories::animal)) != 0;
    // The popup gets the stack's id as text and not a pointer, so a stack that goes away while the
    // popup is open leaves no dangling pointer in its data. The info text's key is built from the
    // product's id: \"product_12\" looks up \"product_12_info_text\".
    auto data = std::make_shared<SellWarehouseProductNotificationData>(
        kernel::NotificationConfig("SellWarehouseProductNotification", {}),
        // The title names the product where its text asks for it ("$product$").
        server::LocaText(loca, animal ? "sell_animal_popup_title" : "popup_sell_text", "product",
                         product.LocalizedName()),
        server::LocaText(loca, product.Id().ToString() + "_info_text"), stack.StackId.ToString());
    _bus->Publish(
        kernel::ShowPopupMessage(_sender, "SellWarehouseProductNotification", std::move(data), PopupOptions));
}

// Expects one of the two refusals for staff; whatever is not NoFreeEmployeeSlot gets the text
// about the missing building and the way to the shop.
void WarehouseBarCard::ShowEmployeePopup(WarehouseCardTap tap) {
    if (_bus == nullptr) {
        return;
    }
    const auto* loca = ServiceOf<kernel::ILoca>(_serviceLocator);
    // The buttons run later, when the card may show another stack or be gone. They therefore
    // capture copies of the bus pointer and the sender and never the card itself; the bus has to
    // outlive the popup.
    kernel::IMessageBus* bus = _bus;
    const kernel::SenderRef sender = _sender;
    std::vector<kernel::NotificationButton> buttons;
    std::string title;
    std::string text;
    if (tap == WarehouseCardTap::NoFreeEmployeeSlot) {
        title = "no_free_employee_slot_title";
        text = "no_free_employee_slot_description";
        buttons.emplace_back(server::LocaText(loca, "alert_button_ok"),
                             [](kernel::INotification& popup) { popup.Close(); });
        buttons.emplace_back(
            server::LocaText(loca, "go_to_employees_window"), [bus, sender](kernel::INotification& popup) {
                // The popup goes first, then the window underneath, and only then is the employees
                // window requested, so that the close message cannot hit the new window.
                popup.Close();
                bus->Publish(kernel::CloseCurrentWindowMessage(sender, false));
                kernel::NavigateOptions show;
                show.Mode = kernel::WindowMode::FullyModal;
                bus->Publish(kernel::Navigate(sender, "EmployeesWindow", kernel::NavigateAction::Show, show));
            });
    } else {
        title = "missing_employee_building_title";
        text = "missing_employee_building_description";
        buttons.emplace_back(
            server::LocaText(loca, "button_to_shop"), [bus, sender](kernel::INotification& popup) {
                popup.Close();
                kernel::NavigateOptions show;
                show.Mode = kernel::WindowMode::NonModal;
                // Opens the shop already filtered to construction products of the building
                // category and feature sub-category, so the player need not search for the missing
                // building.
                show.TypedWindowAction = std::make_shared<ShopWindowAction>(
                    true, ProductFilter(ProductCategory::construction, ShopCategories::building,
                                        ShopSubCategories::feature, std::nullopt));
                bus->Publish(kernel::Navigate(sender, "ShopWindow", kernel::NavigateAction::Show, show));
            });
    }
    auto data = std::make_shared<kernel::StandardNotificationData>(
        kernel::NotificationConfig("BigImageStandardNotification", std::move(buttons)),
        server::LocaText(loca, title), server::LocaText(loca, text), true, "attention_yellow",
        kernel::PopupPriority::PRIORITY_STANDARD, false);
    _bus->Publish(
        kernel::ShowPopupMessage(_sender, "BigImageStandardNotification", std::move(data), PopupOptions));
}

// Empty while the card shows no product, for instance after the list has reset it.
std::string WarehouseBarCard::Sprite() const {
    const VOProduct* product = _cardVM != nullptr ? _cardVM->Product() : nullptr;
    return product != nullptr ? product->Skin() : std::string();
}

std::any WarehouseBarCard::DragSource() const {
    // std::any gives its content back only for the exact type stored. The cast to IProductBarCard*
    // is therefore needed: stored as a WarehouseBarCard*, the card would not be found by a reader
    // asking for the interface.
    return std::any(static_cast<input::IProductBarCard*>(const_cast<WarehouseBarCard*>(this)));
}

platform::SceneObject* WarehouseBarCard::DragObjectPosition() const {
    return &Owner();
}

// Built at the first request and reused afterwards. It holds a pointer to this card and is owned
// by it, so it must not be kept by others beyond the card's life.
input::DragDropControl* WarehouseBarCard::DragControl() {
    if (!_dragControl) {
        _dragControl =
            std::make_unique<input::DragProductControl>(std::any(static_cast<input::IProductBarCard*>(this)));
    }
    return _dragControl.get();
}

// A card that the list has reset has no stack and cannot be dragged; whether the product may be
// placed is decided later, in SelectProduct.
bool WarehouseBarCard::MayDrag() const {
    return _cardVM != nullptr && _cardVM->WarehouseProduct() != nullptr;
}

void WarehouseBarCard::SelectProduct() {
    if (Bar != nullptr) {
        Bar->SelectProduct(*this);
    }
}

// --- the filter panel ---------------------------------------------------------------------------------

void WarehouseFilterOptionViewModel::OnAwake() {
    if (auto* button = Owner().GetComponent<platform::Button>()) {
        button->OnClick().AddListener([this] { OnClick(); });
    }
}

// Keeps a pointer into the category's FilterOptions, so that vector must not be moved or resized
// without binding again. The index is the option's place in that vector and is what a tap reports.
void WarehouseFilterOptionViewModel::Bind(const VOWarehouseFilterOption* option, std::size_t index) {
    _filterOption = option;
    _index = index;
    if (_icon != nullptr && option != nullptr) {
        _icon->SetSprite(option->Icon);
    }
    Refresh();
}

// Reads the state through the bound pointer, so it has to be called after each change of the
// option. Active options are drawn in full, inactive and unbound ones at half alpha.
void WarehouseFilterOptionViewModel::Refresh() {
    SetAlpha(_icon, _filterOption != nullptr && _filterOption->IsActive ? 1.0f : 0.5f);
}

// Changes nothing itself: it reports the index upwards, under a name that depends on the state
// before the tap. The category view alters the data, and the bar then rebuilds its list.
void WarehouseFilterOptionViewModel::OnClick() {
    if (_filterOption == nullptr) {
        return;
    }
    Owner().SendMessageUpwards(_filterOption->IsActive ? "OnDeactivateFilterOption"
                                                       : "OnActivateFilterOption",
                               platform::MethodArgument::Number(static_cast<double>(_index)));
}

void WarehouseFilterCategoryViewModel::OnAwake() {
    if (auto* button = Owner().GetComponent<platform::Button>()) {
        button->OnClick().AddListener([this] { OnClick(); });
    }
    // Both messages share one handler because ClickOption reads the option's current state and
    // works out the direction itself. The bar listens to the same two names, and its list is right
    // only if this handler has run before the bar's.
    const auto onOption = [this](const platform::MethodArgument& argument) {
        OnOptionChanged(static_cast<std::size_t>(argument.number));
    };
    RegisterMethod("OnActivateFilterOption", onOption);
    RegisterMethod("OnDeactivateFilterOption", onOption);
}

// Can be called again for the same category, as the reset button does: the option views are
// created only the first time, then reattached and redrawn. The category is held by pointer and
// must stay where it is.
void WarehouseFilterCategoryViewModel::Bind(VOWarehouseFilterCategory& category, std::size_t index) {
    _filterCategory = &category;
    _index = index;
    _openSize = VOWarehouseFilterCategory::PanelSize(category.FilterOptions.size());
    if (_iconImage != nullptr) {
        _iconImage->SetSprite(category.Icon);
    }
    if (_optionContainer != nullptr && _optionTemplate != nullptr && _options.empty()) {
        for (std::size_t i = 0; i < category.FilterOptions.size(); ++i) {
            platform::SceneObject& made = Owner().Graph().Instantiate(*_optionTemplate, _optionContainer);
            made.SetActive(true);
            if (auto* view = made.GetComponent<WarehouseFilterOptionViewModel>()) {
                _options.push_back(view);
            }
        }
    }
    // Stops at the shorter of the two lists, so a missing template or container leaves options
    // without views but causes no access out of range.
    for (std::size_t i = 0; i < _options.size() && i < category.FilterOptions.size(); ++i) {
        _options[i]->Bind(&category.FilterOptions[i], i);
    }
    RefreshLook();
}

void WarehouseFilterCategoryViewModel::OnOptionChanged(std::size_t index) {
    if (_filterCategory == nullptr) {
        return;
    }
    _filterCategory->ClickOption(index);
    // Redraws all options and not just the tapped one, since one tap can change others: choosing
    // `all` clears the rest.
    RefreshLook();
}

void WarehouseFilterCategoryViewModel::RefreshLook() {
    for (WarehouseFilterOptionViewModel* option : _options) {
        option->Refresh();
    }
    SetAlpha(_iconImage, _filterCategory != nullptr && _filterCategory->HasActiveFilterOptions ? 1.0f : 0.5f);
}

void WarehouseFilterCategoryViewModel::OnClick() {
    if (_isOpen) {
        Close();
    } else {
        Open();
    }
}

// Moves the option container to the given size and turns the arrow along with it. With hideAfter
// set, the container and its connection are hidden at the end, so the panel stays visible while it
// shrinks.
void WarehouseFilterCategoryViewModel::TweenSize(float width, float height, bool hideAfter) {
    auto* tweens = ServiceOf<platform::TweenManager>(_serviceLocator);
    auto* rect =
        _optionContainer != nullptr ? _optionContainer->GetComponent<platform::RectTransform>() : nullptr;
    // A tap during the movement starts the opposite one; the old tweens are stopped first, or both
    // would write the size and the arrow's angle in turn.
    for (const auto& running : _tweens) {
        running->Kill();
    }
    _tweens.clear();
    const auto finish = [this, hideAfter] {
        // Opening needs no final step, as Open has already shown everything; only closing hides
        // the parts and takes the tint off the button.
        if (hideAfter) {
            if (_optionContainer != nullptr) {
                _optionContainer->SetActive(false);
            }
            if (_backgroundConnection != nullptr) {
                _backgroundConnection->SetActive(false);
            }
            if (_buttonImage != nullptr) {
                _buttonImage->SetColor({1, 1, 1, 1});
            }
        }
    };
    // Without tweens or a rect the end state is set at once, including the hiding, so a panel
    // still closes properly without animation.
    if (tweens == nullptr || rect == nullptr) {
        if (rect != nullptr) {
            rect->SetSizeDelta({width, height});
        }
        finish();
        return;
    }
    // Starts from the current size and not from the nominal one, so a movement reversed halfway
    // does not jump. From width 279 to 479, t = 0.5 gives 279 + 200 * 0.5 = 379.
    const platform::Vector2 from = rect->SizeDelta();
    _tweens.push_back(tweens->Float(0.0f, 1.0f, 0.3f, [rect, from, width, height](float t) {
        rect->SetSizeDelta({from.x + (width - from.x) * t, from.y + (height - from.y) * t});
    }));
    if (_arrow != nullptr) {
        auto rotation = tweens->LocalRotate(*_arrow, {0, 0, hideAfter ? 270.0f : 90.0f}, 0.3f);
        // The final step hangs on exactly one tween, the arrow's if there is one and the size's
        // otherwise, so it is not run twice. Both last 0.3, so either marks the end of the
        // movement.
        rotation->OnComplete(finish);
        _tweens.push_back(rotation);
    } else {
        _tweens.back()->OnComplete(finish);
    }
}

void WarehouseFilterCategoryViewModel::Open() {
    _isOpen = true;
    if (_optionContainer != nullptr) {
        // The container has to be visible before it grows, because closing left it inactive.
        _optionContainer->SetActive(true);
    }
    if (_backgroundConnection != nullptr) {
        _backgroundConnection->SetActive(true);
    }
    if (_buttonImage != nullptr) {
        _buttonImage->SetColor({0.991f, 0.906f, 0.724f, 1});
    }
    TweenSize(_openSize.Width, _openSize.Height, false);
    // Tells the bar which category opened, so that it can close the one open before.
    Owner().SendMessageUpwards("OnOpenFilterCategory",
                               platform::MethodArgument::Number(static_cast<double>(_index)));
}

void WarehouseFilterCategoryViewModel::Close() {
    // Cleared before the message goes out, so the bar already sees this category as closed when it
    // handles it.
    _isOpen = false;
    TweenSize(VOWarehouseFilterCategory::MinWidth, VOWarehouseFilterCategory::MinHeight, true);
    Owner().SendMessageUpwards("OnCloseFilterCategory",
                               platform::MethodArgument::Number(static_cast<double>(_index)));
}

// --- the bar -------------------------------------------------------------------------------------------

WarehouseProductBarViewModel::WarehouseProductBarViewModel() = default;
WarehouseProductBarViewModel::~WarehouseProductBarViewModel() = default;

void WarehouseProductBarViewModel::RegisterServices() {
    ViewModelBehavior::RegisterServices();
    // May still be null if the manager is not registered yet; UpdateSwipeList asks again in that
    // case.
    _manager = ManagerOf(_serviceLocator);
}

void WarehouseProductBarViewModel::OnAwake() {
    // Views and categories are paired by position. The views keep pointers into _categories, so
    // that vector must not grow or be replaced after this point.
    for (std::size_t i = 0; i < _filterCategoryViews.size() && i < _categories.size(); ++i) {
        if (_filterCategoryViews[i] != nullptr) {
            _filterCategoryViews[i]->Bind(_categories[i], i);
        }
    }
    // By now the category view is meant to have applied the tap, so the argument is not needed:
    // the bar looks at the categories' new state as a whole.
    const auto onOption = [this](const platform::MethodArgument&) { OnFilterChanged(); };
    RegisterMethod("OnActivateFilterOption", onOption);
    RegisterMethod("OnDeactivateFilterOption", onOption);
    RegisterMethod("OnOpenFilterCategory", [this](const platform::MethodArgument& argument) {
        const auto index = static_cast<std::size_t>(argument.number);
        // Keeps one category open at a time. If 1 is open and 2 opens, the entry is emptied, 1 is
        // closed, and 2 is noted. Emptying it first means the close message of 1 finds nothing to
        // clear.
        if (_openedFilterCategory && *_openedFilterCategory != index) {
            const std::size_t before = *_openedFilterCategory;
            _openedFilterCategory.reset();
            if (before < _filterCategoryViews.size() && _filterCategoryViews[before] != nullptr &&
                _filterCategoryViews[before]->IsOpen()) {
                _filterCategoryViews[before]->Close();
            }
        }
        _openedFilterCategory = index;
    });
    RegisterMethod("OnCloseFilterCategory", [this](const platform::MethodArgument& argument) {
        // Only the category noted as open may clear the entry; a close message from another one
        // must not make the bar forget it.
        if (_openedFilterCategory && *_openedFilterCategory == static_cast<std::size_t>(argument.number)) {
            _openedFilterCategory.reset();
        }
    });
    PublishOperation("OnResetFilterButtonClick",
                     [this](const ui::BinderParameters&) { OnResetFilterButtonClick(); });
    PublishOperation("OnClickToShop", [this](const ui::BinderParameters&) { OnClickToShop(); });
}

// Keeps the pointers, not copies, so the caller has to pass a new list whenever the manager's
// stacks change. The flag tells an empty warehouse from one that has not been handed over yet;
// until then no list is drawn.
void WarehouseProductBarViewModel::WarehouseProducts(std::vector<const VOWarehouseProduct*> stacks) {
    _warehouseProducts = std::move(stacks);
    _hasWarehouseProducts = true;
    UpdateSwipeList();
}

void WarehouseProductBarViewModel::OnFilterChanged() {
    _hasActiveFilter = AnyWarehouseFilterActive(_categories);
    SetAlpha(_resetFilterButtonImage, _hasActiveFilter ? 0.5f : 1.0f);
    UpdateSwipeList();
}

// Resets the data first and then binds the views again, which redraws them without creating new
// options. No option message is sent on this way, so the flag, the button and the list are updated
// here directly.
void WarehouseProductBarViewModel::OnResetFilterButtonClick() {
    CloseFilterCategory();
    for (VOWarehouseFilterCategory& category : _categories) {
        category.Reset();
    }
    for (std::size_t i = 0; i < _filterCategoryViews.size() && i < _categories.size(); ++i) {
        if (_filterCategoryViews[i] != nullptr) {
            _filterCategoryViews[i]->Bind(_categories[i], i);
        }
    }
    _hasActiveFilter = false;
    SetAlpha(_resetFilterButtonImage, 1.0f);
    UpdateSwipeList();
}

// Does nothing when no category is open, so the window may call it on every search. The entry is
// emptied before Close, whose message comes back to this bar.
void WarehouseProductBarViewModel::CloseFilterCategory() {
    if (!_openedFilterCategory) {
        return;
    }
    const std::size_t index = *_openedFilterCategory;
    _openedFilterCategory.reset();
    if (index < _filterCategoryViews.size() && _filterCategoryViews[index] != nullptr) {
        _filterCategoryViews[index]->Close();
    }
}

// Rebuilds the whole list from the stored stacks: filter, order, then hand over to the swipe list.
// Each change of stacks or filters has to end here to become visible.
void WarehouseProductBarViewModel::UpdateSwipeList() {
    if (!_hasWarehouseProducts) {
        return;
    }
    if (_manager == nullptr) {
        _manager = ManagerOf(_serviceLocator);
    }
    // Passes a null filter when the window was opened without one; only then do the panel and the
    // park type take part in the choice.
    const std::vector<const VOWarehouseProduct*> listed =
        WarehouseListStacks(_warehouseProducts, _productFilter ? &*_productFilter : nullptr, _categories,
                            CurrentParkTypeOf(_serviceLocator));
    if (_scrollbarContainer != nullptr) {
        _scrollbarContainer->SetActive(!listed.empty());
    }
    if (_emptyListContainer != nullptr) {
        _emptyListContainer->SetActive(listed.empty());
    }
    // Kept as a member because the window reads the number of cards from it, even when there is no
    // scroll view to draw them.
    _shown = OrderWarehouseCards(listed);
    if (ProductScrollViewConfig == nullptr) {
        return;
    }
    // Provider and delegates are made once; later updates only exchange the data. The delegates
    // may capture the bar since the bar owns the provider.
    if (!_provider) {
        _provider =
            std::make_unique<ui::SwipeListContentProvider<WarehouseBarCard, const VOWarehouseProduct*>>(
                *ProductScrollViewConfig);
        _provider->UpdateDelegate = [this](WarehouseBarCard& card, const VOWarehouseProduct* const& stack,
                                           std::int32_t, std::int32_t index) {
            card.Bar = this;
            if (WarehouseProductViewModel* view = card.CardVM(); view != nullptr && _manager != nullptr) {
                // The first card of each page shows the way while selling is still locked.
                const auto* unlocks = ServiceOf<server::IUnlockManager>(_serviceLocator);
                view->ShowTutorialPointer = index == 0 && unlocks != nullptr &&
                                            !unlocks->IsFeatureUnlocked(server::UnlockFeature::sell);
                // The list holds const stacks, but the card's view needs a changeable one, so the
                // manager is asked for it by id. The stack's id is read here, when the card is
                // filled, so the listed pointers must still be valid then.
                view->WarehouseProduct(_manager->GetWarehouseProductByMongoId(stack->StackId.ToString()));
            }
        };
        _provider->ResetDelegate = [](WarehouseBarCard& card, std::int32_t) {
            if (WarehouseProductViewModel* view = card.CardVM()) {
                // Takes the stack off a card that is no longer in use, after which taps and drags
                // on it find no product and stop.
                view->WarehouseProduct(nullptr);
            }
        };
    }
    _provider->UpdateData(_shown);
    ProductScrollViewConfig->UpdateDataProvider(*_provider);
}

// The entry for callers that know only the interface; a card of another bar's type is ignored.
void WarehouseProductBarViewModel::SelectProduct(input::IProductBarCard& card) {
    if (auto* own = dynamic_cast<WarehouseBarCard*>(&card)) {
        SelectProduct(*own);
    }
}

void WarehouseProductBarViewModel::UpdateNewTag(const std::any& stack) {
    // The pointer form of any_cast returns null on a mismatch instead of throwing. The type must
    // match exactly: an any holding a non-const VOWarehouseProduct* is ignored as well.
    if (const auto* const* own = std::any_cast<const VOWarehouseProduct*>(&stack);
        own != nullptr && *own != nullptr) {
        UpdateNewTag(**own);
    }
}

// Safe to repeat: a stack that is no longer new returns at once. The change goes through the
// manager's own stack, found by id, because the one passed in is const.
void WarehouseProductBarViewModel::UpdateNewTag(const VOWarehouseProduct& stack) {
    if (!stack.StackIsNew || _manager == nullptr) {
        return;
    }
    if (VOWarehouseProduct* own = _manager->GetWarehouseProductByMongoId(stack.StackId.ToString())) {
        _manager->ToggleNewWarehouseProduct(*own, false);
    }
}

// Counts the buildings of this product in the current park. The entity's template id lacks the
// prefix of the product id, so template \"12\" is compared as \"product_12\". Without a park the
// count is 0, which no positive limit takes as reached.
std::int32_t WarehouseProductBarViewModel::BuiltCount(const VOProduct& product) const {
    const auto* instances = ServiceOf<world::IParkInstanceView>(_serviceLocator);
    const world::IEntityManager* entities =
        instances != nullptr ? instances->CurrentEntityManager() : nullptr;
    if (entities == nullptr) {
        return 0;
    }
    std::int32_t count = 0;
    const std::string id = product.Id().ToString();
    for (const auto& entity : entities->GetEntitiesOfType(world::GameEntityTypes::BUILDINGS())) {
        if (entity != nullptr && entity->Data() != nullptr &&
            "product_" + entity->Data()->TemplateId() == id) {
            ++count;
        }
    }
    return count;
}

void WarehouseProductBarViewModel::ShowOkPopup(const std::string& title, const std::string& text) {
    if (_bus != nullptr) {
        PublishOkPopup(*_bus, _sender, ServiceOf<kernel::ILoca>(_serviceLocator), title, text);
    }
}

// Turns a chosen card into a placement in the park, or stops the input mode if the product cannot
// be placed.
void WarehouseProductBarViewModel::SelectProduct(WarehouseBarCard& card) {
    WarehouseProductViewModel* view = card.CardVM();
    VOWarehouseProduct* stack = view != nullptr ? view->WarehouseProduct() : nullptr;
    const auto* product = stack != nullptr ? dynamic_cast<const VOProduct*>(stack->Product) : nullptr;
    if (product == nullptr) {
        return;
    }
    // Choosing the card counts as having seen it, so the tag is cleared even if the built limit
    // then refuses the placement.
    UpdateNewTag(*stack);
    auto* input = ServiceOf<kernel::IInputManager>(_serviceLocator);
    switch (DecideWarehouseSelection(*product, BuiltCount(*product))) {
    case WarehouseSelection::BuiltLimitReached: {
        if (input != nullptr) {
            // The current input mode is ended before the popup appears, so the player does not go
            // on with a placement that is refused.
            input->StopInputMode(kernel::InputModeStop::Cancel);
        }
        const auto* loca = ServiceOf<kernel::ILoca>(_serviceLocator);
        ShowOkPopup("tt_menu_button_warehouse_title",
                    server::LocaText(loca, "built_limit_reached_text", "product", product->LocalizedName()));
        return;
    }
    case WarehouseSelection::Cancel:
        if (input != nullptr) {
            input->StopInputMode(kernel::InputModeStop::Cancel);
        }
        return;
    case WarehouseSelection::Place:
        break;
    }
    // Without a starter the method returns before the close message, so the window stays open and
    // the product stays listed.
    auto* starter = ServiceOf<park::IProductPlacementStarter>(_serviceLocator);
    if (starter == nullptr) {
        platform::EngineLog::Warning("WarehouseProductBar: no placement starter; " +
                                     product->Id().ToString() + " stays in the warehouse");
        return;
    }
    const auto* unlocks = ServiceOf<server::IUnlockManager>(_serviceLocator);
    // A missing unlock manager counts as a locked shop, so buying another one after the placement
    // is not offered.
    const PlacementStartValues values = WarehousePlacementStart(
        *product, *stack, unlocks != nullptr && unlocks->IsFeatureUnlocked(server::UnlockFeature::shop));
    park::PlacementStart start;
    start.Drag = true;
    start.PlacementSteps = values.PlacementSteps;
    start.RestartWithBuyAllowed = values.RestartWithBuyAllowed;
    start.EntityRotation = 180;
    start.FirstPlacement = true;
    start.DataParams = values.DataParams;
    platform::EngineLog::Info("[Warehouse] placing " + product->Id().ToString() + " from stack " +
                              stack->StackId.ToString());
    // The placement is started first and the window asked to close afterwards; product and stack
    // are still needed by the starter, and closing may change what the window holds.
    starter->StartWarehousePlacement(*product, *stack, start);
    if (_bus != nullptr) {
        _bus->Publish(kernel::CloseCurrentWindowMessage(_sender, true));
    }
}

// Goes to the shop once that feature is unlocked; otherwise, or without an unlock manager, a popup
// without buttons explains the shop.
void WarehouseProductBarViewModel::OnClickToShop() {
    if (_bus == nullptr) {
        return;
    }
    const auto* unlocks = ServiceOf<server::IUnlockManager>(_serviceLocator);
    if (unlocks != nullptr && unlocks->IsFeatureUnlocked(server::UnlockFeature::shop)) {
        kernel::NavigateOptions close;
        close.Mode = kernel::WindowMode::FullyModal;
        close.ShowFadeIn = false;
        close.ForceWindowClose = true;
        // The warehouse is closed by name before the shop is requested, so the two windows do not
        // lie on top of each other.
        _bus->Publish(kernel::Navigate(_sender, "WarehouseWindow", kernel::NavigateAction::Close, close));
        kernel::NavigateOptions show;
        show.Mode = kernel::WindowMode::NonModal;
        show.ShowFadeIn = true;
        show.ShowAdvisor = true;
        show.ForceWindowClose = true;
        _bus->Publish(kernel::Navigate(_sender, "ShopWindow", kernel::NavigateAction::Show, show));
        return;
    }
    const auto* loca = ServiceOf<kernel::ILoca>(_serviceLocator);
    auto data = std::make_shared<kernel::StandardNotificationData>(
        kernel::NotificationConfig("StandardNotification", {}), server::LocaText(loca, "popup_feature_title"),
        std::string(), true, "icon_shop", kernel::PopupPriority::PRIORITY_STANDARD, false);
    data->AdditionalTexts.push_back(server::LocaText(loca, "popup_shop_content"));
    _bus->Publish(kernel::ShowPopupMessage(_sender, "StandardNotification", std::move(data), PopupOptions));
}

// --- the window -----------------------------------------------------------------------------------------

struct WarehouseWindow::Tool {
    // Everything in which the two tools differ, so that OnToolTab can treat both alike. The texts
    // are plain pointers and must point to strings that live as long as the program.
    server::UnlockFeature Feature;
    const char* LockedTitle;
    const char* LockedText;
    const char* TipId;
    // Key in the key-value store under which it is noted that the tool's tip has been given; its
    // mere presence counts, not its value.
    const char* HelpKey;
    const char* BuyTitle;
    const char* BuyText;
    const char* PremiumOption;
    const char* DefaultOption;
    // Picks the unlock level in OnToolTab and the way the tool is started in StartTool.
    bool Terrain;
};

namespace {

// Declared early because the window's methods use it before its definition at the end.
const WarehouseWindow::Tool* ToolOf(bool terrain);

} // namespace

WarehouseWindow::WarehouseWindow() = default;
WarehouseWindow::~WarehouseWindow() {
    // The input manager may still refer to the mode, which this window owns. It has to forget it
    // before the member is destroyed, or it would be left with a dangling pointer.
    if (_toolMode) {
        if (auto* input =
                dynamic_cast<input::InputManager*>(ServiceOf<kernel::IInputManager>(_serviceLocator))) {
            input->ForgetInputMode(*_toolMode);
        }
    }
}

void WarehouseWindow::RegisterServices() {
    BaseWindow::RegisterServices();
    _manager = ManagerOf(_serviceLocator);
    _unlocks = ServiceOf<server::IUnlockManager>(_serviceLocator);
}

void WarehouseWindow::OnAwake() {
    BaseWindow::OnAwake();
    PublishOperation("ToggleInputField", [this](const ui::BinderParameters&) { ToggleInputField(); });
    PublishOperation("OnClearSearchButtonClick",
                     [this](const ui::BinderParameters&) { OnClearSearchButtonClick(); });
    PublishOperation("OnChangeSearchInput", [this](const ui::BinderParameters&) { OnChangeSearchInput(); });
    PublishOperation("CloseDropdown", [this](const ui::BinderParameters&) { CloseDropdown(); });
    if (_bulldozerToggle != nullptr) {
        // The new value is ignored here; the handler reads the toggle itself and does nothing when
        // it was switched off.
        _bulldozerToggle->OnValueChanged().AddListener([this](bool) { OpenBulldozerMode(); });
    }
    if (_terrainToggle != nullptr) {
        _terrainToggle->OnValueChanged().AddListener([this](bool) { OpenTerrainEditor(); });
    }
    if (_searchField != nullptr) {
        _searchField->OnSubmitText().AddListener([this](const std::string&) { OnChangeSearchInput(); });
    }
}

// Returns pointers into the manager's stacks in its own order, valid only while the manager keeps
// them; ask again after a change. Without a manager the list is empty.
std::vector<const VOWarehouseProduct*> WarehouseWindow::AllStacks() const {
    std::vector<const VOWarehouseProduct*> stacks;
    if (_manager != nullptr) {
        for (const auto& stack : _manager->Stacks()) {
            stacks.push_back(stack.get());
        }
    }
    return stacks;
}

// Without a manager the level is 0, which leaves a tool with a positive unlock level locked.
std::int32_t WarehouseWindow::PlayerLevel() const {
    return _manager != nullptr ? _manager->PlayerLevel() : 0;
}

bool WarehouseWindow::IsUnlocked(server::UnlockFeature feature) const {
    return _unlocks != nullptr && _unlocks->IsFeatureUnlocked(feature);
}

// Prepares the window for an opening: filter and stacks for the bar, unlock levels, toggles,
// subscriptions and, last, the look of the tool tabs.
void WarehouseWindow::WindowActionInit() {
    if (_manager == nullptr) {
        RegisterServices();
    }
    if (_bar != nullptr) {
        // Set before the stacks, because handing those over rebuilds the list at once. Without a
        // window action the filter is emptied, so one from an earlier opening does not linger.
        _bar->ProductFilter(_windowAction != nullptr
                                ? std::optional<features::ProductFilter>(_windowAction->Filter)
                                : std::nullopt);
        _bar->WarehouseProducts(AllStacks());
    }
    const auto* constants = ServiceOf<kernel::IGameConstants>(_serviceLocator);
    const auto constant = [constants](const char* key) -> std::optional<double> {
        if (constants == nullptr || !constants->HasConstant(key)) {
            return std::nullopt;
        }
        return constants->GetNumber(key);
    };
    // Both levels must be known before CheckFeatureTabs runs below and before a tab is tapped, as
    // both compare the player's level with them.
    _bulldozerUnlockLevel = ToolUnlockLevel(constant(kernel::constkeys::BulldozerUnlockLevel));
    _terrainunlocklevel = ToolUnlockLevel(constant(kernel::constkeys::TerrainUnlockLevel));
    if (_bulldozerLevelText != nullptr) {
        _bulldozerLevelText->SetText(std::to_string(_bulldozerUnlockLevel));
    }
    if (_terrainLevelText != nullptr) {
        _terrainLevelText->SetText(std::to_string(_terrainunlocklevel));
    }
    if (_bulldozerToggle != nullptr) {
        // Set without notification: the tabs go back to off for this opening without calling the
        // handlers bound to them.
        _bulldozerToggle->SetIsOnWithoutNotify(false);
    }
    if (_terrainToggle != nullptr) {
        _terrainToggle->SetIsOnWithoutNotify(false);
    }
    if (_filterToggle != nullptr) {
        _filterToggle->SetIsOnWithoutNotify(true);
    }
    // Gives up the subscriptions of an earlier opening first, so that a message is not handled
    // twice.
    _openTokens.clear();
    if (_bus != nullptr) {
        _openTokens.push_back(_bus->Subscribe<ui::UnlockedNewFeatureMessage>(
            [this](const ui::UnlockedNewFeatureMessage& message) {
                // Other features do not affect the two tabs. When one of these is unlocked while
                // the window is open, its marker has to disappear.
                if (message.Feature == server::UnlockFeature::bulldozer ||
                    message.Feature == server::UnlockFeature::terrain) {
                    CheckFeatureTabs();
                }
            }));
        _openTokens.push_back(_bus->Subscribe<kernel::WarehouseProductsChangedMessage>(
            [this](const kernel::WarehouseProductsChangedMessage&) { OnChangeSearchInput(); }));
    }
    CheckFeatureTabs();
    platform::EngineLog::Info(
        "[Warehouse] window: " + std::to_string(_bar != nullptr ? _bar->Shown().size() : 0) + " cards" +
        (_windowAction != nullptr ? " (a task's filter)" : ""));
}

void WarehouseWindow::LateInit() {
    BaseWindow::LateInit();
    if (_bus != nullptr) {
        _bus->Publish(input::ShowAdvisorHintMessage(
            _sender, input::AdvisorHintConfig("advisor_hint_warehouse",
                                              server::LocaText(ServiceOf<kernel::ILoca>(_serviceLocator),
                                                               "advisor_hint_warehouse"))));
    }
}

void WarehouseWindow::DeInit() {
    // A closed window must not go on reacting to stock or unlock messages; the subscription for
    // reopening is kept apart and survives this.
    _openTokens.clear();
    BaseWindow::DeInit();
}

// Derives the look of both tabs from the current level and unlocks alone, so it can be called at
// any time and as often as needed. Lock or marker objects that are not wired up are skipped.
void WarehouseWindow::CheckFeatureTabs() {
    const std::int32_t level = PlayerLevel();
    const auto apply = [](const ToolTabState& state, platform::SceneObject* lock,
                          platform::SceneObject* marker) {
        if (lock != nullptr) {
            lock->SetActive(state.LockShown);
        }
        if (marker != nullptr) {
            marker->SetActive(state.UnlockedMarkerShown);
        }
    };
    apply(ToolTabStateOf(level, _bulldozerUnlockLevel, IsUnlocked(server::UnlockFeature::bulldozer)),
          _bulldozerLock, _bulldozerUnlocked);
    apply(ToolTabStateOf(level, _terrainunlocklevel, IsUnlocked(server::UnlockFeature::terrain)),
          _terrainLock, _terrainUnlocked);
}

void WarehouseWindow::OpenBulldozerMode() {
    OnToolTab(*ToolOf(false), _bulldozerToggle != nullptr && _bulldozerToggle->IsOn());
}

void WarehouseWindow::OpenTerrainEditor() {
    OnToolTab(*ToolOf(true), _terrainToggle != nullptr && _terrainToggle->IsOn());
}

// Shared by both tabs. With an unlock level of 10, level 8 gets the locked popup. At level 10 the
// first tap gives the tip and the buy popup, later ones the buy popup alone, and once the feature
// is unlocked the tool starts.
void WarehouseWindow::OnToolTab(const Tool& tool, bool on) {
    if (!on || _bus == nullptr) {
        return;
    }
    const auto* loca = ServiceOf<kernel::ILoca>(_serviceLocator);
    auto* store = ServiceOf<platform::IKeyValueStore>(_serviceLocator);
    const std::int32_t unlockLevel = tool.Terrain ? _terrainunlocklevel : _bulldozerUnlockLevel;
    // Without a store the tip cannot be remembered and counts as not yet shown.
    const bool tipShown = store != nullptr && store->Has(tool.HelpKey);
    switch (DecideToolTabTap(PlayerLevel(), unlockLevel, IsUnlocked(tool.Feature), tipShown)) {
    case ToolTabTap::LockedPopup:
        PublishOkPopup(*_bus, _sender, loca, tool.LockedTitle, server::LocaText(loca, tool.LockedText));
        return;
    case ToolTabTap::StartTool:
        StartTool(tool);
        return;
    case ToolTabTap::TipThenBuy:
        if (auto* help = ServiceOf<ui::IHelpNotification>(_serviceLocator)) {
            help->Initialize(tool.TipId, true, false);
        }
        if (store != nullptr) {
            // Noted before the buy popup follows, so the next tap goes straight to that popup even
            // if the player buys nothing now.
            store->SetInt(tool.HelpKey, 1);
        }
        [[fallthrough]];
    case ToolTabTap::BuyPopup: {
        auto data = std::make_shared<ui::BuyFeatureNotificationData>(
            kernel::NotificationConfig("BuyFeatureNotification", {}), server::LocaText(loca, tool.BuyTitle),
            server::LocaText(loca, tool.BuyText), tool.Feature, tool.PremiumOption, tool.DefaultOption);
        _bus->Publish(
            kernel::ShowPopupMessage(_sender, "BuyFeatureNotification", std::move(data), PopupOptions));
        return;
    }
    }
}

// Needs a bus, which OnToolTab has checked. The window and the menu are closed before the tool
// starts, so they do not cover the park; members are still used after Close, so the window object
// has to survive it.
void WarehouseWindow::StartTool(const Tool& tool) {
    Close(CloseType::NeverAnimate, false);
    _bus->Publish(kernel::CloseCurrentWindowMessage(_sender, true));
    _bus->Publish(kernel::ToggleMenuMessage(_sender, kernel::MenuAction::Close));
    auto* input = dynamic_cast<input::InputManager*>(ServiceOf<kernel::IInputManager>(_serviceLocator));
    if (!tool.Terrain) {
        auto* bulldozer = ServiceOf<BulldozerStarter>(_serviceLocator);
        // The bulldozer's mode belongs to its starter, which also reports whether it could start;
        // only the terrain mode below is owned by this window.
        if (bulldozer == nullptr || !bulldozer->StartBulldozer()) {
            platform::EngineLog::Warning("[Warehouse] the bulldozer mode cannot start here");
            return;
        }
        platform::EngineLog::Info("[Bulldozer] started");
        return;
    }
    if (input == nullptr) {
        platform::EngineLog::Warning("[Warehouse] no input manager; the terrain editor does not start");
        return;
    }
    // The editor is already running: replacing it now would destroy the mode in use.
    if (_toolMode && input->GetCurrentInputMode() == _toolMode.get()) {
        return;
    }
    // Assigning a new mode destroys the old one, so the input manager has to let go of it first.
    if (_toolMode) {
        input->ForgetInputMode(*_toolMode);
    }
    _toolMode = std::make_unique<input::EditTerrainInputMode>(input::EditTerrainServices::FromLocator());
    input->StartInputMode(*_toolMode);
}

// Reads the field anew each time, so it serves the submit, the clear button and the stock message
// alike. The bar's own filters still apply to the stacks that the search keeps.
void WarehouseWindow::OnChangeSearchInput() {
    if (_bar == nullptr) {
        return;
    }
    _bar->CloseFilterCategory();
    // Without a search field the text is empty and every stack is kept. The text is lower-cased
    // here to match the names, which the search compares in lower case.
    const std::string text = LowerInvariant(_searchField != nullptr ? _searchField->Text() : std::string());
    if (_clearSearchButton != nullptr) {
        _clearSearchButton->SetActive(!text.empty());
    }
    if (_magnifyingGlass != nullptr) {
        _magnifyingGlass->SetActive(text.empty());
    }
    const auto all = AllStacks();
    _bar->WarehouseProducts(SearchWarehouseStacks(all, text));
    platform::EngineLog::Info("[Warehouse] search \"" + text + "\" keeps " +
                              std::to_string(_bar->Shown().size()) + " of " + std::to_string(all.size()) +
                              " stacks");
}

// One button with three effects: a hidden field is shown and focused, a visible one with text runs
// the search, and a visible empty one is hidden while all stacks are listed again.
void WarehouseWindow::ToggleInputField() {
    if (_searchField == nullptr) {
        return;
    }
    platform::SceneObject& field = _searchField->Owner();
    if (field.ActiveSelf()) {
        if (!_searchField->Text().empty()) {
            OnChangeSearchInput();
            return;
        }
        field.SetActive(false);
        if (_bar != nullptr) {
            _bar->WarehouseProducts(AllStacks());
        }
        return;
    }
    field.SetActive(true);
    _searchField->ActivateInputField();
}

void WarehouseWindow::OnClearSearchButtonClick() {
    if (_searchField != nullptr) {
        // Set without notification, since the search is run explicitly in the next step and would
        // otherwise risk running twice.
        _searchField->SetTextWithoutNotify(std::string());
    }
    OnChangeSearchInput();
    CloseDropdown();
}

void WarehouseWindow::CloseDropdown() {
    if (_bar != nullptr) {
        _bar->CloseFilterCategory();
    }
}

// Closing by message can be temporary. For a reusable one the window subscribes to the reopen
// message before it closes, with a token outside _openTokens, because DeInit clears those.
void WarehouseWindow::OnCloseMessage(const kernel::CloseCurrentWindowMessage& message) {
    if (message.Reusable() && _bus != nullptr) {
        _subReopenToken = _bus->Subscribe<kernel::ReopenWindowMessage>(
            [this](const kernel::ReopenWindowMessage& reopen) { OnReopenMessage(reopen); });
    }
    Close(CloseType::NeverAnimate, true);
}

void WarehouseWindow::OnReopenMessage(const kernel::ReopenWindowMessage& message) {
    // One subscription serves one message, so it is dropped before anything else; some messages
    // ask for nothing more than that.
    _subReopenToken = {};
    if (message.OnlyResetSubToken() || _bus == nullptr) {
        return;
    }
    // A reopened warehouse shows everything: the task's filter was for the first opening only.
    kernel::NavigateOptions options;
    options.Mode = kernel::WindowMode::NonModal;
    options.ShowFadeIn = message.FadeIn();
    options.ShowAdvisor = true;
    options.ForceWindowClose = true;
    _bus->Publish(kernel::Navigate(_sender, "WarehouseWindow", kernel::NavigateAction::Show, options));
}

// The player's own close: unlike OnCloseMessage it sets up no reopening, and it is animated.
void WarehouseWindow::OnCloseClicked() {
    PlayCloseSound();
    Close(CloseType::AlwaysAnimate, true);
}

namespace {

// Never returns null, so callers dereference it directly. The records are function statics, built
// at the first call and kept, which lets the window pass them on by reference.
const WarehouseWindow::Tool* ToolOf(bool terrain) {
    static const WarehouseWindow::Tool bulldozer{server::UnlockFeature::bulldozer,
                                                 "popup_bulldozer_locked_title",
                                                 "popup_bulldozer_locked_text",
                                                 "tip_bulldozer",
                                                 WarehouseWindow::BulldozerHelpKey,
                                                 "popup_buy_bulldozer_title",
                                                 "popup_buy_bulldozer_text",
                                                 server::buyoptions::BulldozerUnlockPremium,
                                                 server::buyoptions::BulldozerUnlockDefault,
                                                 false};
    static const WarehouseWindow::Tool terrainTool{server::UnlockFeature::terrain,
                                                   "popup_terrain_locked_title",
                                                   "popup_terrain_locked_text",
                                                   "tip_terrain",
                                                   WarehouseWindow::TerrainHelpKey,
                                                   "popup_buy_terrain_title",
                                                   "popup_buy_terrain_text",
                                                   server::buyoptions::TerrainUnlockPremium,
                                                   server::buyoptions::TerrainUnlockDefault,
                                                   true};
    return terrain ? &terrainTool : &bulldozer;
}

} // namespace

// Makes the components of this window known to the registry under their class names and does the
// same for the sell popup, which the cards open.
void RegisterWarehouseViews(platform::ComponentRegistry& registry) {
    platform::RegisterComponent<WarehouseBarCard>(registry, "WarehouseBarCard");
    platform::RegisterComponent<WarehouseFilterOptionViewModel>(registry, "WarehouseFilterOptionViewModel");
    platform::RegisterComponent<WarehouseFilterCategoryViewModel>(registry,
                                                                  "WarehouseFilterCategoryViewModel");
    platform::RegisterComponent<WarehouseProductBarViewModel>(registry, "WarehouseProductBarViewModel");
    platform::RegisterComponent<WarehouseWindow>(registry, "WarehouseWindow");
    RegisterSellWarehouseProductNotification(registry);
}

} // namespace mirelon::features
