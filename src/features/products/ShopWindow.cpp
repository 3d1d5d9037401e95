/*
 * Decides what a tap on or a drag from a shop card does, and runs the bar of cards and the window
 * around it. The rules at the top take plain query values; cards and bar fill these from the
 * product manager, the user and the view model, then act on the answer. The window hands the bar
 * its products and a filter and then calls UpdateSwipeList, which reads both, drops what the park
 * or the filter refuses, orders the rest and deals the products out to the cards. A selection runs
 * from card to bar to the placement starter, after a message that closes the window. On a reusable
 * close the window remembers the bar's filter and rebuilds its view from it on a reopen message.
 */
#include "features/products/ShopWindow.h"

#include "features/products/ProductCards.h"
#include "features/products/ProductManager.h"
#include "features/products/ProductViews.h"
#include "features/products/ShopCategoryTabs.h"
#include "features/products/VOProduct.h"
#include "features/products/VOWarehouseProduct.h"
#include "features/products/dna/DnaWindow.h"
#include "input/dragdrop/DragDropInputModes.h"
#include "input/hints/AdvisorHintMessages.h"
#include "input/modes/InputManager.h"
#include "input/placement/PlacementMessages.h"
#include "input/placement/ProductPlacementSeams.h"
#include "kernel/messages/HudMessages.h"
#include "kernel/messages/Navigate.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/messages/StandardNotificationData.h"
#include "kernel/messages/WindowMessages.h"
#include "kernel/seams/IInputManager.h"
#include "kernel/seams/ILoca.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IServiceLocator.h"
#include "park/factories/IFactoryManager.h"
#include "park/instances/ParkSwitchedMessage.h"
#include "park/objects/BuyAgainFlow.h"
#include "park/objects/BuyAgainSeams.h"
#include "park/records/VOParkObjectTemplate.h"
#include "platform/core/Event.h"
#include "platform/core/Log.h"
#include "platform/loop/RoutineHost.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TemplateFields.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "platform/ui/UiEnumNames.h"
#include "server/account/IUserManager.h"
#include "server/account/LocaText.h"
#include "server/seams/IEventManager.h"
#include "server/seams/IUnlockManager.h"
#include "ui/binding/RootRoutines.h"
#include "ui/popups/BuyProductNotificationData.h"
#include "ui/swipe/SwipeListConfig.h"
#include "ui/swipe/SwipeListContentProvider.h"
#include "world/factories/placement/BuyLimit.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace mirelon::features {

// --- rules ----------------------------------------------------------------------------------------

std::vector<const VOProduct*> OrderForBar(const std::vector<const VOProduct*>& products,
                                          const std::function<BarKeys(const VOProduct&)>& keys) {
    // The keys are read once per product before sorting, so the reader is not called again for
    // each comparison and the order cannot shift midway. The pointers must not be null, as each
    // one is dereferenced here.
    std::vector<std::pair<BarKeys, const VOProduct*>> keyed;
    keyed.reserve(products.size());
    for (const VOProduct* product : products) {
        keyed.emplace_back(keys(*product), product);
    }
    // The keys count in turn, and a later one matters only when the earlier ones tie. At player
    // level 10, a new product of level 20 comes before an old one of level 3, and an old one of
    // level 3 with no purchases left comes after an old one of level 8 that has some. Products
    // with equal keys keep their incoming order, so a rebuild from the same data does not shuffle
    // the cards.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        const BarKeys& x = a.first;
        const BarKeys& y = b.first;
        if (x.New != y.New) {
            return x.New;
        }
        if (x.LevelReached != y.LevelReached) {
            return x.LevelReached;
        }
        if (x.PurchasesLeft != y.PurchasesLeft) {
            return x.PurchasesLeft;
        }
        return x.MinLevel < y.MinLevel;
    });
    std::vector<const VOProduct*> ordered;
    ordered.reserve(keyed.size());
    for (const auto& entry : keyed) {
        ordered.push_back(entry.second);
    }
    return ordered;
}

BarSelection DecideBarSelection(const BarSelectionQuery& query) {
    const bool buying = query.Owned < 1;
    // Below the required level only a product that is owned and has a stack goes on: with Owned 2
    // and a stack, the bracket is false and the product is placed from the stack further down.
    // With Owned 0 the answer is Nothing, with or without a stack.
    if (!query.LevelReached && (buying || !query.StackExists)) {
        return BarSelection::Nothing;
    }
    // The limit concerns purchases alone. With a base limit of 3 and 2 extended purchases Limit is
    // 5: a StackBuyCount of 4 goes on, while 5 ends here with the extension offer or, if that
    // cannot be paid, with the refusal.
    if (buying && query.StackExists && query.StackBuyCount >= query.Limit) {
        return query.AffordableExtension ? BarSelection::OfferExtension : BarSelection::CannotBuyMore;
    }
    // An owned product is placed even when it is locked or its limit is used up, so this test has
    // to stand before the one for the lock.
    if (!buying) {
        return BarSelection::PlaceFromStack;
    }
    return query.Locked ? BarSelection::Locked : BarSelection::BuyAndPlace;
}

CardTap DecideCardTap(const CardTapQuery& query) {
    if (query.Unsellable) {
        return CardTap::Nothing;
    }
    // The lock is answered only once the player has the level. A locked product below its minimum
    // level is not caught here but goes on to the tests for remaining purchases and guild.
    if (query.Level >= query.MinLevel && query.Locked) {
        return query.LockedByTask ? CardTap::QuestPopup : CardTap::LockedPopup;
    }
    // Remaining can be zero or negative, hence the test for less than one. The card stays silent
    // in these cases; a popup about the limit comes from the bar's selection, not from a tap.
    if (query.Remaining < 1 || query.GuildLocked) {
        return CardTap::Nothing;
    }
    return CardTap::BuyPopup;
}

std::vector<const VOProduct*> OrderFixedList(std::vector<const VOProduct*> products,
                                             ShopWindowAction::OrderOverride order) {
    // Without an override the incoming order is kept as it is.
    if (order == ShopWindowAction::OrderOverride::none) {
        return products;
    }
    // Ascending order is made by turning the descending list round, which also turns round
    // products of the same level. Levels 3 (a), 5, 3 (b) give 5, a, b in descending order and b,
    // a, 5 in ascending order.
    std::stable_sort(products.begin(), products.end(),
                     [](const VOProduct* a, const VOProduct* b) { return a->MinLevel() > b->MinLevel(); });
    if (order == ShopWindowAction::OrderOverride::ascending) {
        std::reverse(products.begin(), products.end());
    }
    return products;
}

namespace {

// Gives null without a locator, so callers need to test only the result.
template <class T> T* ServiceOf(kernel::IServiceLocator* locator) {
    return locator != nullptr ? locator->GetService<T>() : nullptr;
}

// The service is registered under its interface, while this code needs the concrete manager. The
// result is therefore null as well when another implementation is installed, and callers must
// allow for that.
ProductManager* ManagerOf(kernel::IServiceLocator* locator) {
    return dynamic_cast<ProductManager*>(ServiceOf<server::IProductManager>(locator));
}

// Adds the purchases the player has gained by extension to the limit for the current level and
// takes off what was bought. A limit of 5, 2 extended and 6 bought leave 1. The sum is widened to
// 64 bits before the addition and is not clamped at zero, which DecideCardTap allows for.
std::int64_t RemainingPurchases(const ProductManager& manager, const VOProduct& product) {
    const std::string id = product.Id().ToString();
    const VOWarehouseProduct* stack = manager.LimitStack(id);
    return static_cast<std::int64_t>(world::BuyLimit(product.ShopBuyLimits(), manager.PlayerLevel())) +
           (stack != nullptr ? stack->StackExtendedBuyCount : 0) - manager.GetWarehouseProductBuyCount(id);
}

// Shared by the popups with a single button and by the buy popup.
const kernel::ShowPopupOptions PopupOptions{0.0f, true, false};

} // namespace

// Takes a snapshot of the player level and of the stacks, so that ordering the bar needs no search
// through the stacks for each product. The map holds plain pointers into the manager's stacks, so
// a reader must not be kept beyond a change of the warehouse; UpdateSwipeList makes a new one for
// each rebuild.
BarKeyReader::BarKeyReader(const ProductManager* manager) : _manager(manager) {
    if (manager == nullptr) {
        return;
    }
    _level = manager->PlayerLevel();
    // The first stack of each product without extra data, whatever its count: the manager's
    // LimitStack, for all products at once.
    for (const auto& stack : manager->Stacks()) {
        if (!stack->ProductInfo) {
            // Inserting an id that is already there changes nothing, and that is what makes the
            // first stack of a product win. Assigning by key would let the last one win instead.
            _limitStacks.emplace(stack->Product_id, stack.get());
        }
    }
}

BarKeys BarKeyReader::operator()(const VOProduct& product) const {
    BarKeys keys;
    keys.New = product.IsNew();
    keys.MinLevel = static_cast<std::int32_t>(product.MinLevel());
    keys.LevelReached = keys.MinLevel <= _level;
    // Without a manager no limit is known, so the product counts as purchasable and is not moved
    // back in the bar.
    if (_manager == nullptr) {
        keys.PurchasesLeft = true;
        return keys;
    }
    const auto found = _limitStacks.find(product.Id().ToString());
    const VOWarehouseProduct* stack = found != _limitStacks.end() ? found->second : nullptr;
    // The same sum as in RemainingPurchases, but with the bought count taken from the first stack
    // itself. A limit of 3 with 2 extended and 5 bought leaves 0, so PurchasesLeft is false; with
    // no stack the whole limit is still left.
    const std::int64_t left = static_cast<std::int64_t>(world::BuyLimit(product.ShopBuyLimits(), _level)) +
                              (stack != nullptr ? stack->StackExtendedBuyCount - stack->StackBuyCount : 0);
    keys.PurchasesLeft = left >= 1;
    return keys;
}

namespace {

void ShowOkPopup(kernel::IMessageBus& bus, const kernel::SenderRef& sender, const kernel::ILoca* loca,
                 const std::string& title, std::string text, std::int32_t priority, std::string image = "") {
    // The title is a text key that is looked up below, whereas the text must arrive already
    // translated. The button's handler works on the popup it is handed and captures nothing, so it
    // does not depend on the card or bar that asked for the popup.
    std::vector<kernel::NotificationButton> buttons{kernel::NotificationButton(
        server::LocaText(loca, "alert_button_ok"), [](kernel::INotification& popup) { popup.Close(); })};
    auto data = std::make_shared<kernel::StandardNotificationData>(
        kernel::NotificationConfig("StandardNotification", std::move(buttons)), server::LocaText(loca, title),
        std::move(text), true, std::move(image), priority, false);
    bus.Publish(kernel::ShowPopupMessage(sender, "StandardNotification", std::move(data), PopupOptions));
}

} // namespace

// --- the card's input ---------------------------------------------------------------------------

void ProductBarCard::OnAwake() {
    // Stays null on an object without a view model, so each use of it in this class tests for null
    // first.
    _productVM = Owner().GetComponent<ProductViewModel>();
    // What the card's animation events call.
    RegisterMethod("AnimationOpenStarts", [this](const platform::MethodArgument&) { AnimationOpenStarts(); });
    RegisterMethod("AnimationCloseEnds", [this](const platform::MethodArgument&) { AnimationCloseEnds(); });
    // A card without a button can still be dragged or selected, it merely does not answer taps.
    if (auto* button = Owner().GetComponent<platform::Button>()) {
        button->OnClick().AddListener([this] { OnClicked(); });
    }
}

std::string ProductBarCard::Sprite() const {
    const VOProduct* product = _productVM != nullptr ? _productVM->Product() : nullptr;
    return product != nullptr ? product->Skin() : std::string();
}

std::any ProductBarCard::DragSource() const {
    // The product drag mode hands the card back through this role once over the park.
    return std::any(static_cast<input::IProductBarCard*>(const_cast<ProductBarCard*>(this)));
}

platform::SceneObject* ProductBarCard::DragObjectPosition() const {
    return &Owner();
}

// Built on the first request and then reused. The card keeps ownership, so the returned pointer
// must not be deleted or kept longer than the card.
input::DragDropControl* ProductBarCard::DragControl() {
    if (!_dragControl) {
        _dragControl =
            std::make_unique<input::DragProductControl>(std::any(static_cast<input::IProductBarCard*>(this)));
    }
    return _dragControl.get();
}

void ProductBarCard::SelectProduct() {
    // The bar sets this link when it deals a product to the card; until then a selection does
    // nothing.
    if (Bar != nullptr) {
        Bar->SelectProduct(*this);
    }
}

// True is sent when the opening begins and false when the closing has ended, so a listener that
// keeps the last value sees the whole span between the two as one animation.
void ProductBarCard::AnimationOpenStarts() {
    if (_bus != nullptr) {
        _bus->Publish(ProductBarAnimateMessage(_sender, true));
    }
}

void ProductBarCard::AnimationCloseEnds() {
    if (_bus != nullptr) {
        _bus->Publish(ProductBarAnimateMessage(_sender, false));
    }
}

void ProductBarCard::OnClicked() {
    // The delay that blocks a selection blocks taps too, so no popup can appear during it.
    if (Bar != nullptr && Bar->IsDelayActive()) {
        return;
    }
    auto* inputs = ServiceOf<kernel::IInputManager>(_serviceLocator);
    // While a product is being dragged, a click on a card would otherwise open a popup on top of
    // the running drag.
    if (inputs != nullptr &&
        dynamic_cast<input::DragProductInputMode*>(inputs->GetCurrentInputMode()) != nullptr) {
        return;
    }
    const VOProduct* product = _productVM != nullptr ? _productVM->Product() : nullptr;
    if (product == nullptr) {
        return;
    }
    // Runs before the test for unsellable products, so such a card reacts to the tap as well but
    // opens nothing.
    _productVM->Squash();
    if (HasFlag(product->IncludeFlags(), IncludeCategory::include_unsellable)) {
        return;
    }
    ShowProductNotification();
}

// Reached from a tap and also from ProductBar::SelectProduct when a locked product was chosen, so
// it checks its needs itself and does not rely on the tests in OnClicked.
void ProductBarCard::ShowProductNotification() {
    platform::EngineLog::Info("ShowProductNotification");
    const VOProduct* product = _productVM != nullptr ? _productVM->Product() : nullptr;
    ProductManager* manager = ManagerOf(_serviceLocator);
    if (product == nullptr || manager == nullptr || _bus == nullptr) {
        return;
    }
    if (Bar != nullptr) {
        // The new tag goes even when the tap then leads to no popup. The pointer is wrapped as
        // const VOProduct*, the exact type the bar asks for; with any other pointer type the call
        // would do nothing and report nothing.
        Bar->UpdateNewTag(std::any(product));
    }
    const kernel::ILoca* loca = ServiceOf<kernel::ILoca>(_serviceLocator);
    const ProductViewServices services = ProductViewServices::FromLocator(_serviceLocator);
    CardTapQuery query;
    query.Level = manager->PlayerLevel();
    query.MinLevel = static_cast<std::int32_t>(product->MinLevel());
    query.Locked = product->IsLocked();
    query.LockedByTask = product->IsLockedByTask();
    query.Remaining = RemainingPurchases(*manager, *product);
    // Only products of the guild category can be locked this way, and only when the member level
    // is known. A member level of 3 against a minimum level of 5 locks the product; an unknown
    // member level does not.
    query.GuildLocked = (product->ShopCategory() & static_cast<std::uint32_t>(ShopCategories::guild)) != 0 &&
                        services.GuildMemberLevel && *services.GuildMemberLevel < query.MinLevel;
    switch (DecideCardTap(query)) {
    case CardTap::Nothing:
        return;
    case CardTap::QuestPopup:
        // The quest's own name is translated first, under its template id with "_name" added, and
        // is then put into the description in place of "quest". An id of q7 is looked up as
        // q7_name.
        ShowOkPopup(*_bus, _sender, loca, "popup_locked_quest_title",
                    server::LocaText(loca, "popup_locked_quest_desc", "quest",
                                     server::LocaText(loca, product->TaskTemplateId() + "_name")),
                    kernel::PopupPriority::PRIORITY_STANDARD, "attention_yellow");
        return;
    case CardTap::LockedPopup:
        ShowOkPopup(*_bus, _sender, loca, "popup_locked_title", server::LocaText(loca, "popup_locked_desc"),
                    kernel::PopupPriority::PRIORITY_STANDARD, "attention_yellow");
        return;
    case CardTap::BuyPopup:
        break;
    }
    // The button list is empty here, unlike in ShowOkPopup. The product goes along in the data,
    // and its description is looked up under the product id with "_info_text" added.
    auto data = std::make_shared<ui::BuyProductNotificationData>(
        kernel::NotificationConfig("BuyProductNotification", {}),
        server::LocaText(loca, "buy_item_popup_how_many"),
        server::LocaText(loca, product->Id().ToString() + "_info_text"), product, true);
    _bus->Publish(kernel::ShowPopupMessage(_sender, "BuyProductNotification", std::move(data), PopupOptions));
}

// --- the bar --------------------------------------------------------------------------------------

void ProductBar::SelectProduct(input::IProductBarCard& card) {
    // This is the way in for callers that know the card only by its interface. A card of another
    // class is ignored.
    if (auto* own = dynamic_cast<ProductBarCard*>(&card)) {
        SelectProduct(*own);
    }
}

void ProductBar::UpdateNewTag(const std::any& product) {
    if (const auto* const* own = std::any_cast<const VOProduct*>(&product);
        own != nullptr && *own != nullptr) {
        UpdateNewTag(**own);
    }
}

ProductBar::ProductBar() = default;
ProductBar::~ProductBar() = default;

void ProductBar::RegisterServices() {
    ViewModelBehavior::RegisterServices();
    _manager = ManagerOf(_serviceLocator);
}

void ProductBar::OnAwake() {
    if (_bus != nullptr) {
        _delayToken = _bus->Subscribe<input::DelayWarehouseSelectionMessage>(
            [this](const input::DelayWarehouseSelectionMessage& message) { DelaySelection(message.Delay); });
    }
    if (auto* inputs =
            dynamic_cast<input::InputManager*>(ServiceOf<kernel::IInputManager>(_serviceLocator))) {
        // Entering a park input mode looks the selected card up again, because the list may by
        // then have given that card another product. Leaving such a mode for one of another kind
        // changes nothing.
        _modeChanged =
            inputs->OnInputModeChanged().Subscribe([this](input::IInputMode*, input::IInputMode* mode) {
                if (dynamic_cast<kernel::IParkInputComponent*>(mode) != nullptr) {
                    RefreshSelectedCard();
                }
            });
    }
}

// The id comes from the last selection and not from the mode. It is kept next to the card
// reference because the card can be destroyed or reused, while the id still tells which product
// was meant.
std::optional<std::string> ProductBar::GetCardIdFromInputMode() const {
    return _selectedProductId;
}

void ProductBar::RefreshSelectedCard() {
    // With no products there can be no matching card, and the old reference is left untouched.
    if (_products.empty()) {
        return;
    }
    const ProductBarCard* selected = _selectedProduct.Get();
    const VOProduct* shown =
        selected != nullptr && selected->ProductVM() != nullptr ? selected->ProductVM()->Product() : nullptr;
    const std::optional<std::string> id = GetCardIdFromInputMode();
    // A card still showing the remembered product stays; a destroyed or reused one is replaced.
    if (!id || (shown != nullptr && shown->Id().ToString() == *id)) {
        return;
    }
    // Cleared before the search, so that no reference to a card with another product remains when
    // no card shows the remembered one.
    _selectedProduct = {};
    for (ProductBarCard* card : Owner().GetComponentsInChildren<ProductBarCard>(true)) {
        const VOProduct* product = card->ProductVM() != nullptr ? card->ProductVM()->Product() : nullptr;
        if (product != nullptr && product->Id().ToString() == *id) {
            _selectedProduct = platform::RefTo(*card);
            return;
        }
    }
}

void ProductBar::Init() {
    if (_bus == nullptr) {
        return;
    }
    // Only the own park has a shop bar.
    AddSubscribtionForCleanup(_bus->Subscribe<park::ParkSwitchedMessage>(
        [this](const park::ParkSwitchedMessage& message) { Owner().SetActive(message.IsOwn()); }));
    // A window shown over the bar ends a placement the bar started.
    AddSubscribtionForCleanup(_bus->Subscribe<kernel::Navigate>([this](const kernel::Navigate& message) {
        if (message.Action != kernel::NavigateAction::Show) {
            return;
        }
        // Stopping is asked for only while a mode is running. The toggle below is switched off in
        // either case, since it can be on without a mode.
        if (auto* inputs = ServiceOf<kernel::IInputManager>(_serviceLocator);
            inputs != nullptr && inputs->GetCurrentInputMode() != nullptr) {
            inputs->StopInputMode(kernel::InputModeStop::Cancel);
        }
        CancelCardPlacement();
    }));
}

void ProductBar::DeInit() {
    // The navigator hides the shop before a window it shows reaches the bar's handler, so the
    // card is switched off when the bar goes, too.
    CancelCardPlacement();
}

void ProductBar::CancelCardPlacement() {
    // Looking at the first active toggle is enough because UpdateSwipeList puts the cards into
    // this one group. Only the toggle is handled here; stopping the input mode is left to the
    // caller.
    platform::Toggle* active = CardToggleGroup != nullptr ? CardToggleGroup->GetFirstActiveToggle() : nullptr;
    if (active == nullptr) {
        return;
    }
    active->SetIsOn(false);
    platform::EngineLog::Info("[Shop] card toggle switched off: " + active->Owner().Name());
}

// Rebuilds the cards from the current products and filter, in the order park kind, filter,
// sorting. It has to be called after a change of either, and it can be repeated at will.
void ProductBar::UpdateSwipeList() {
    // Tries again for a manager that was not there when the services were registered. If it is
    // still missing the bar is filled all the same, ordered without levels from the player or
    // limits.
    if (_manager == nullptr) {
        _manager = ManagerOf(_serviceLocator);
    }
    std::vector<const VOProduct*> allowed;
    // Only what the current park's kind allows; every kind while the park is not known.
    const std::optional<std::int32_t> parkType = CurrentParkTypeOf(_serviceLocator);
    for (const VOProduct* product : _products) {
        if (product != nullptr && (!parkType || product->IsAllowedInPark(*parkType))) {
            allowed.push_back(product);
        }
    }
    // The park test has already dropped null entries, so the filter and the sorting get valid
    // pointers only.
    if (_productFilter) {
        allowed = _productFilter->Filter(allowed);
    }
    _shown = OrderForBar(allowed, BarKeyReader(_manager));
    std::string listed;
    // At most six ids are logged, to keep the line short: for 8 products it names six and ends in
    // ", ...", for 6 it names them all without the dots.
    for (std::size_t i = 0; i < _shown.size() && i < 6; ++i) {
        listed += (i == 0 ? ": " : ", ") + _shown[i]->Id().ToString();
    }
    platform::EngineLog::Info("[Shop] bar: " + std::to_string(_shown.size()) + " cards" + listed +
                              (_shown.size() > 6 ? ", ..." : ""));
    if (ProductScrollViewConfig == nullptr) {
        platform::EngineLog::Error("ProductBar: no product list");
        return;
    }
    // The provider and its delegates are made once, and later calls only give it new data. The
    // update delegate captures this, which holds because the bar owns the provider.
    if (!_provider) {
        _provider = std::make_unique<ui::SwipeListContentProvider<ProductBarCard, const VOProduct*>>(
            *ProductScrollViewConfig);
        _provider->UpdateDelegate = [this](ProductBarCard& card, const VOProduct* const& product,
                                           std::int32_t, std::int32_t) {
            // Repeated on every update, because a card fresh from the template does not know its
            // bar yet, and without it taps and drags could not reach the bar.
            card.Bar = this;
            // Cards made from the bar's template join its toggle group.
            if (auto* toggle = card.Owner().GetComponent<platform::Toggle>();
                toggle != nullptr && CardToggleGroup != nullptr && toggle->Group() != CardToggleGroup) {
                toggle->SetGroup(CardToggleGroup);
            }
            if (ProductViewModel* view = card.ProductVM()) {
                view->Product(product);
            }
        };
        // Takes the product away from a card that is put aside. Without this the card could still
        // be found by RefreshSelectedCard, or be selected, as the product it showed last.
        _provider->ResetDelegate = [](ProductBarCard& card, std::int32_t) {
            if (ProductViewModel* view = card.ProductVM()) {
                view->Product(nullptr);
            }
        };
    }
    // The new products go into the provider before the list is given it, so the list does not lay
    // out the previous ones.
    _provider->UpdateData(_shown);
    ProductScrollViewConfig->UpdateDataProvider(*_provider);
}

void ProductBar::UpdateNewTag(const VOProduct& product) {
    if (!product.IsNew() || _manager == nullptr) {
        return;
    }
    // The card holds its product as const, so the changeable one is fetched from the manager by
    // id. A product the manager does not know is left alone.
    if (VOProduct* own = _manager->FindProduct(product.Id().ToString())) {
        _manager->ToggleNewProduct(*own, false);
    }
}

void ProductBar::DelaySelection(float seconds) {
    // Only the newest delay runs: an older one can no longer end it early.
    _delay.Stop();
    _delay = StartRoutine(Delay(seconds));
}

platform::Routine ProductBar::Delay(float seconds) {
    // Nothing is run when the time is up; the routine serves only by lasting that long.
    co_await platform::WaitSeconds(seconds);
}

void ProductBar::JumpToPageWithProduct(const VOProduct& product) {
    // A routine cannot be started on an inactive object, so the jump is dropped with a warning and
    // is not made up for later.
    if (!Owner().ActiveInHierarchy()) {
        platform::EngineLog::Warning("Coroutine could not be startet cause the gameobject is inaktiv!");
        return;
    }
    StartRoutine(JumpLater(product.Id().ToString()));
}

// The id is taken by value because a coroutine keeps its parameters across the wait. A reference
// would point to the caller's temporary string, which is gone long before the routine goes on.
platform::Routine ProductBar::JumpLater(std::string productId) {
    // The wait gives a category opened through FakeOnCategoryClick, which acts on the next frame,
    // time to fill the list first. For the same reason the provider is tested only afterwards, as
    // it may not exist yet when the jump is asked for.
    co_await platform::WaitSeconds(0.35f);
    if (_provider) {
        _provider->JumpToItem(
            [&productId](const VOProduct* const& shown) { return shown->Id().ToString() == productId; });
    }
}

void ProductBar::HighlightProducts(const std::vector<std::string>& templateIds) {
    const auto* factories = ServiceOf<park::IFactoryManager>(_serviceLocator);
    if (factories == nullptr) {
        return;
    }
    // The ids are those of park object templates and not of products, so each card's product is
    // translated to its template first. Only cards that exist at this moment can be marked, which
    // is why the window calls this after a delay.
    for (ProductViewModel* card : Owner().GetComponentsInChildren<ProductViewModel>(true)) {
        const park::VOParkObjectTemplate* objectTemplate =
            card->Product() != nullptr ? factories->GetTemplateByProduct(card->Product()) : nullptr;
        if (objectTemplate != nullptr &&
            std::find(templateIds.begin(), templateIds.end(), objectTemplate->Id) != templateIds.end()) {
            card->HighlightProduct(true, true);
        }
    }
}

void ProductBar::ShowCannotBuyMore() {
    if (_bus != nullptr) {
        const kernel::ILoca* loca = ServiceOf<kernel::ILoca>(_serviceLocator);
        ShowOkPopup(*_bus, _sender, loca, "popup_cant_buy_anymore_title",
                    server::LocaText(loca, "popup_cant_buy_anymore_text"), 90);
    }
}

// Collects the facts about the card's product, lets DecideBarSelection judge them and carries out
// the answer. While the delay is active the call has no effect at all, not even on the remembered
// selection.
void ProductBar::SelectProduct(ProductBarCard& card) {
    if (IsDelayActive() || _manager == nullptr) {
        return;
    }
    ProductViewModel* view = card.ProductVM();
    const VOProduct* product = view != nullptr ? view->Product() : nullptr;
    if (product == nullptr) {
        return;
    }
    // The selection is remembered and the new tag cleared before the rules decide, so both also
    // happen for a product that is then refused.
    _selectedProduct = platform::RefTo(card);
    _selectedProductId = product->Id().ToString();
    UpdateNewTag(*product);
    const std::string id = product->Id().ToString();
    const VOWarehouseProduct* stack = _manager->FindStack(id, nullptr, true, true);
    auto* users = ServiceOf<server::IUserManager>(_serviceLocator);
    BarSelectionQuery query;
    query.Owned = _manager->GetProductCount(id);
    query.StackExists = stack != nullptr;
    const bool buying = query.Owned < 1;
    // Without a user manager the level counts as reached. The second argument is true for a
    // purchase or a missing stack, the same two cases in which DecideBarSelection insists on the
    // level.
    query.LevelReached =
        users == nullptr || users->ReachedLevel(product->ShopMinLevel(), buying || stack == nullptr);
    query.StackBuyCount = stack != nullptr ? stack->StackBuyCount : 0;
    // A base limit of 4 with 1 extended purchase gives 5. The sum is made in 64 bits, as in
    // RemainingPurchases.
    query.Limit =
        static_cast<std::int64_t>(world::BuyLimit(product->ShopBuyLimits(), _manager->PlayerLevel())) +
        (stack != nullptr ? stack->StackExtendedBuyCount : 0);
    // The price is worked out only if the view says that the limit can be extended at all. A
    // balance equal to the price is enough: 50 against a price of 50 counts as affordable.
    query.AffordableExtension =
        view->CheckExtendability() && ProductViewServices::FromLocator(_serviceLocator).PremiumBalance >=
                                          static_cast<std::int64_t>(view->CalculateExtendPrice().Price());
    query.Locked = product->IsLocked();
    switch (DecideBarSelection(query)) {
    case BarSelection::Nothing:
        return;
    case BarSelection::OfferExtension:
        view->ExtendBuyLimitClicked();
        return;
    case BarSelection::CannotBuyMore:
        ShowCannotBuyMore();
        return;
    case BarSelection::Locked:
        // Refused before the shop closes, so the window never vanishes without a mode.
        card.ShowProductNotification();
        return;
    case BarSelection::PlaceFromStack:
        // The flag says whether this counts as a purchase. With false, StartPlacement never allows
        // a restart that buys more.
        StartPlacement(*product, false);
        return;
    case BarSelection::BuyAndPlace:
        StartPlacement(*product, true);
        return;
    }
}

void ProductBar::StartPlacement(const VOProduct& product, bool buying) {
    auto* starter = ServiceOf<park::IProductPlacementStarter>(_serviceLocator);
    // Tested before the window is closed, so that without a starter the player keeps the open
    // shop.
    if (starter == nullptr) {
        platform::EngineLog::Warning("ProductBar: no placement starter; " + product.Id().ToString() +
                                     " stays in the shop");
        return;
    }
    if (_bus != nullptr) {
        // Sent before the placement starts, so that the shop is told to go before the placement
        // takes over the input.
        _bus->Publish(kernel::CloseCurrentWindowMessage(_sender, true));
    }
    // A product without construction data counts as not being ground and gets 1 placement step, as
    // any other kind does; ground gets 4.
    const bool ground = product.ConstructionData() &&
                        product.ConstructionData()->ConstructionType == park::ConstructionType::Ground;
    park::PlacementStart start;
    start.Drag = true;
    start.PlacementSteps = ground ? 4 : 1;
    start.EntityRotation = 180;
    start.FirstPlacement = true;
    const std::string id = product.Id().ToString();
    VOWarehouseProduct* stack = _manager->FindStack(id, nullptr, true, false);
    // The stack's content decides the route here, not the buying flag. A stack that is only a
    // record of earlier purchases, with a count of 0, leads to the buying route just as a missing
    // stack does.
    if (stack != nullptr && stack->StackCount >= 1) {
        // A purchase placed from a stack may buy more only while the shop is open to the player.
        const auto* unlocks = ServiceOf<server::IUnlockManager>(_serviceLocator);
        start.RestartWithBuyAllowed =
            buying && unlocks != nullptr && unlocks->IsFeatureUnlocked(server::UnlockFeature::shop);
        starter->StartWarehousePlacement(product, *stack, start);
    } else {
        start.AskForPremiumConfirmation = true;
        starter->StartBuyPlacement(product, start);
    }
}

// --- the window ---

void ShopMainCategoryViewModel::OnAwake() {
    if (auto* button = Owner().GetComponent<platform::Button>()) {
        button->OnClick().AddListener([this] {
            // The message climbs to the handler that ShopWindow::OnAwake registers under the same
            // name, so the two strings must stay equal. The category travels as a double, which
            // holds any 32-bit integer exactly, and is cast back there.
            Owner().SendMessageUpwards("ShopInMainCategory",
                                       platform::MethodArgument::Number(static_cast<double>(_category)));
        });
    }
    // Hidden until Init has looked through the products, so the banner does not show before it is
    // known that something is new.
    if (_newBanner != nullptr) {
        _newBanner->Owner().SetActive(false);
    }
}

void ShopMainCategoryViewModel::Init() {
    const ProductManager* manager = ManagerOf(_serviceLocator);
    if (_newBanner == nullptr || manager == nullptr) {
        return;
    }
    // Categories are bit flags, and one shared bit is enough: a product with the bits 6 belongs to
    // a button with the category 4, since 6 & 4 is 4. The product must also be in the shop and
    // still be new.
    const bool anyNew =
        std::any_of(manager->Products().begin(), manager->Products().end(), [this](const auto& p) {
            return p->Shop() && (static_cast<std::int32_t>(p->ShopCategory()) & _category) != 0 && p->IsNew();
        });
    _newBanner->Owner().SetActive(anyNew);
}

// --------------------------------------------------------------------------------

void ShopWindow::RegisterServices() {
    BaseWindow::RegisterServices();
    _manager = ManagerOf(_serviceLocator);
}

void ShopWindow::OnAwake() {
    BaseWindow::OnAwake();
    RegisterMethod("ShopInMainCategory", [this](const platform::MethodArgument& argument) {
        ShopInMainCategory(static_cast<ShopCategories>(static_cast<std::int32_t>(argument.number)));
    });
    RegisterMethod("BackToMainMenu", [this](const platform::MethodArgument&) { BackToMainMenu(); });
    RegisterMethod("ShopInDiscountCategory",
                   [this](const platform::MethodArgument&) { ShopInDiscountCategory(); });
    if (_backButton != nullptr) {
        _backButton->OnClick().AddListener([this] { BackToMainMenu(); });
    }
    if (_discountButton != nullptr) {
        _discountButton->OnClick().AddListener([this] { ShopInDiscountCategory(); });
    }
    if (_scrollLeft != nullptr) {
        _scrollLeft->OnClick().AddListener([this] { OnScrollLeft(); });
    }
    if (_scrollRight != nullptr) {
        _scrollRight->OnClick().AddListener([this] { OnScrollRight(); });
    }
    if (_mainScroll != nullptr) {
        _mainScroll->OnValueChanged().AddListener([this](platform::Vector2) { OnScrollValueChanged(); });
    }
    // Comes last, to bring the window into its starting state whatever parts were left switched on
    // in the scene.
    BackToMainMenu();
}

std::vector<const VOProduct*> ShopWindow::ShopProducts() const {
    std::vector<const VOProduct*> products;
    // Falls back to the locator when no manager was found at registration. The method is const, so
    // the manager found here is not stored.
    ProductManager* manager = _manager != nullptr ? _manager : ManagerOf(_serviceLocator);
    if (manager == nullptr) {
        return products;
    }
    for (const auto& product : manager->Products()) {
        if (HasFlag(product->IncludeFlags(), IncludeCategory::include_shop)) {
            products.push_back(product);
        }
    }
    return products;
}

void ShopWindow::ShowList(View view) {
    _view = view;
    // Only the main menu looks different here: a category and a fixed list show the same parts.
    // Menu and bar exclude each other, so both are switched in one place.
    const bool menu = view == View::MainMenu;
    if (_title != nullptr) {
        _title->Owner().SetActive(menu);
    }
    if (_mainButtons != nullptr) {
        _mainButtons->SetActive(menu);
    }
    if (_backButton != nullptr) {
        _backButton->Owner().SetActive(!menu);
    }
    if (_productBar != nullptr) {
        _productBar->Owner().SetActive(!menu);
    }
}

// Kept apart from ShowList because the tabs do not follow the view: WindowActionInit shows them
// above a fixed list as well, while ShopInDiscountCategory leaves them as they are.
void ShopWindow::ShowTabs(bool on) {
    if (_subCategoryTabManager != nullptr) {
        _subCategoryTabManager->Owner().SetActive(on);
    }
}

void ShopWindow::StopHighlights() {
    if (_bus != nullptr) {
        _bus->Publish(StopProductHighlightMessage(_sender));
    }
}

// Serves both as the way back and as a general reset: it runs on awake, at the start of
// WindowActionInit and after a close without animation. It must therefore bear being repeated and
// cope with missing controls.
void ShopWindow::BackToMainMenu() {
    if (_subCategoryTabManager != nullptr) {
        _subCategoryTabManager->DisableTabs();
    }
    ShowList(View::MainMenu);
    ShowTabs(false);
    // -1 stands for no forced sub category.
    ForcedSubCategory = -1;
    if (_productBar != nullptr) {
        _productBar->Filter(ProductFilter(ProductCategory::construction, std::nullopt));
    }
    if (_guildButton != nullptr) {
        const auto* guild = ServiceOf<input::IGuildManager>(_serviceLocator);
        const bool inGuild = guild != nullptr && guild->InGuild();
        // The button needs both a membership and at least one shop product that passes a guild
        // filter, so it never leads to an empty list of guild products.
        _guildButton->SetActive(inGuild && !ProductFilter(ProductCategory::construction,
                                                          ShopCategories::guild, ProductFilter::Ids{})
                                                .Filter(ShopProducts())
                                                .empty());
    }
    if (_discountButton != nullptr) {
        const auto* events = ServiceOf<server::IEventManager>(_serviceLocator);
        _discountButton->Owner().SetActive(events != nullptr &&
                                           !events->GetActiveShopCategoryDiscounts().empty());
    }
    // Has to follow the switching of the guild and discount buttons, because the pagers depend on
    // how many buttons are active.
    OnScrollValueChanged();
    StopHighlights();
}

void ShopWindow::OnScrollValueChanged() {
    if (_scrollLeft == nullptr || _scrollRight == nullptr) {
        return;
    }
    // If the scroll view or one of its parts is missing, the content counts as not wider than the
    // view and the position as 0.
    bool wider = false;
    float position = 0.0f;
    if (_mainScroll != nullptr && _mainScroll->Content() != nullptr && _mainScroll->Viewport() != nullptr) {
        wider = _mainScroll->Content()->GetRect().width > _mainScroll->Viewport()->GetRect().width;
        position = _mainScroll->HorizontalNormalizedPosition();
    }
    int active = 0;
    if (_mainButtons != nullptr) {
        for (const platform::SceneObject* button : _mainButtons->Children()) {
            // Counts the buttons' own switches and not whether they are visible in the scene, so
            // the number is right even while the whole menu is hidden.
            active += button->ActiveSelf() ? 1 : 0;
        }
    }
    const ShopPagers pagers = ShopPagersOf(wider, position, active);
    _scrollLeft->Owner().SetActive(pagers.Left);
    _scrollRight->Owner().SetActive(pagers.Right);
}

void ShopWindow::OnScrollLeft() {
    if (_mainScroll != nullptr) {
        _mainScroll->SetHorizontalNormalizedPosition(_mainScroll->HorizontalNormalizedPosition() + 0.01f);
        _mainScroll->SetVelocity({1000.0f, 0.0f});
    }
}

void ShopWindow::OnScrollRight() {
    if (_mainScroll != nullptr) {
        _mainScroll->SetHorizontalNormalizedPosition(_mainScroll->HorizontalNormalizedPosition() - 0.01f);
        _mainScroll->SetVelocity({-1000.0f, 0.0f});
    }
}

void ShopWindow::ShopInMainCategory(ShopCategories category) {
    // Stored for ShopInSubCategory, which is told only the sub category and takes the main one
    // from here.
    _currentShopCategory = category;
    if (_productBar != nullptr) {
        // No tab chosen yet: nothing passes until the strip switches one on.
        _productBar->Filter(ProductFilter(ProductCategory::construction, category, ShopSubCategories::none,
                                          ProductFilter::Ids{}));
    }
    ShowList(View::Category);
    ShowTabs(true);
    if (_subCategoryTabManager != nullptr) {
        // Comes after the bar has its filter: ShopInSubCategory, which answers a tab change, gives
        // up without a filter and compares the new tab with the one in it.
        _subCategoryTabManager->ChangeShopCategory(static_cast<std::int32_t>(category));
    }
}

void ShopWindow::ShopInSubCategory(ShopSubCategories subCategory) {
    if (_productBar == nullptr || !_productBar->Filter()) {
        return;
    }
    StopHighlights();
    // Compares the tab in the bar's filter with the new one and with the forced one. The forced
    // value is an input here, so it may be cleared only after this step has been worked out.
    const ShopTabStep step =
        ShopTabStepOf(static_cast<std::int32_t>(_productBar->Filter()->ProductShopSubCategories()),
                      static_cast<std::int32_t>(subCategory), ForcedSubCategory);
    if (step.Rebuild) {
        ShopInCategory(_currentShopCategory, subCategory);
    }
    if (step.ClearForced) {
        ForcedSubCategory = -1;
    }
}

void ShopWindow::ShopInCategory(ShopCategories category, std::optional<ShopSubCategories> subCategory) {
    ShowList(View::Category);
    if (_productBar == nullptr) {
        return;
    }
    const std::vector<const VOProduct*> shop = ShopProducts();
    // The bar gets the whole shop each time and the filter does the narrowing, so products left
    // over from a fixed or discount list are replaced.
    _productBar->Products(shop);
    // Without a sub category the whole main category is listed.
    if (!subCategory) {
        _productBar->Filter(ProductFilter(ProductCategory::construction, category, std::nullopt));
        _productBar->UpdateSwipeList();
        return;
    }
    ProductFilter filter(ProductCategory::construction, category, *subCategory, std::nullopt);
    if (*subCategory == ShopSubCategories::event) {
        // Only the decorations of the running decoration event.
        const auto* events = ServiceOf<server::IEventManager>(_serviceLocator);
        std::optional<std::string> eventId;
        if (events != nullptr) {
            for (const server::ActiveEvent& event : events->ActiveEvents()) {
                // Only the first decoration event found counts; further ones running at the same
                // time are not looked at.
                if (event.Kind == server::EventKind::DecoEvent) {
                    eventId = event.Id;
                    break;
                }
            }
        }
        const auto* factories = ServiceOf<park::IFactoryManager>(_serviceLocator);
        std::vector<std::string> excluded;
        for (const VOProduct* product : shop) {
            // Without factories, or for a product whose template is not a decoration, the cast
            // gives null and the product is not excluded.
            const auto* decoration = dynamic_cast<const park::VODecorationTemplate*>(
                factories != nullptr ? factories->GetTemplateByProduct(product) : nullptr);
            if (decoration == nullptr) {
                continue;
            }
            std::optional<std::string> own;
            // The test for an object comes first because the json library's value() throws on
            // anything else, and the test for a string guards the get() below in the same way. A
            // decoration without a readable event id keeps an empty optional.
            if (decoration->EventInfo && decoration->EventInfo->Data.is_object() &&
                decoration->EventInfo->Data.value("event_id", nlohmann::json()).is_string()) {
                own = decoration->EventInfo->Data["event_id"].get<std::string>();
            }
            // With event A running, a decoration of event A stays, while one of event B and one
            // without an event are excluded. With no decoration event running, all decorations are
            // excluded.
            if (!eventId || own != eventId) {
                excluded.push_back(product->Id().ToString());
            }
        }
        if (!excluded.empty()) {
            filter = ProductFilter(ProductCategory::construction, category, ShopSubCategories::event,
                                   std::move(excluded));
        }
    }
    _productBar->Filter(std::move(filter));
    _productBar->UpdateSwipeList();
}

void ShopWindow::ShopInDiscountCategory() {
    ShowList(View::FixedList);
    if (_productBar == nullptr) {
        return;
    }
    _productBar->Products(DiscountedShopProducts(ShopProducts()));
    // The list is narrowed twice, by the products handed over above and by this filter. The filter
    // is what remains in force when a change of the warehouse gives the bar all shop products
    // again, and OnReopenMessage reads its discount mark.
    ProductFilter filter(ProductCategory::construction, std::nullopt);
    filter.OnlyDiscount(true);
    if (const auto* events = ServiceOf<server::IEventManager>(_serviceLocator)) {
        for (const server::ActiveEvent& event : events->ActiveEvents()) {
            if (event.Kind == server::EventKind::DecoEvent) {
                filter.EventId(event.Id);
                break;
            }
        }
    }
    _productBar->Filter(std::move(filter));
    _productBar->UpdateSwipeList();
}

void ShopWindow::FakeOnCategoryClick(const ProductFilter& filter) {
    // Both values are copied out now, because the work is done a frame later and the caller's
    // filter may have changed or gone by then.
    const std::int32_t main = TabStripCategory(static_cast<std::int32_t>(filter.ProductShopCategories()));
    const std::int32_t sub = static_cast<std::int32_t>(filter.ProductShopSubCategories());
    // The window can be destroyed before the next frame. The reference then gives null and nothing
    // is done, where a captured this would dangle.
    platform::SceneRef<ShopWindow> self = platform::RefTo(*this);
    Owner().Graph().GlobalRoutines().WaitTillNextFrame([self, main, sub] {
        ShopWindow* window = self.Get();
        SubCategoryTabManager* tabs = window != nullptr ? window->_subCategoryTabManager : nullptr;
        CategoryProvider* provider = tabs != nullptr ? tabs->ProviderOf(main) : nullptr;
        if (provider == nullptr) {
            return;
        }
        provider->Owner().SetActive(true);
        SubCategoryProvider* found = nullptr;
        for (SubCategoryProvider* tab : provider->Tabs()) {
            if (tab->SubCategory == sub) {
                found = tab;
                break;
            }
        }
        // If the category has no tab for the wanted sub category, its start tab is switched on
        // instead.
        platform::Toggle* toggle = found != nullptr ? found->Owner().GetComponent<platform::Toggle>()
                                                    : provider->StartCategoryToggle;
        if (toggle != nullptr) {
            toggle->SetIsOn(true);
        }
        // The list is asked for directly as well, so that it does not depend on the toggle
        // reporting a change. With the start tab as a substitute there is no sub category to ask
        // for, and the toggle's own effect has to do.
        if (found != nullptr) {
            window->ShopInSubCategory(static_cast<ShopSubCategories>(found->SubCategory));
        }
    });
}

void ShopWindow::JumpToProduct(const VOProduct& product) {
    if (_productBar != nullptr) {
        _productBar->JumpToPageWithProduct(product);
    }
}

platform::Routine ShopWindow::HighlightLater(std::vector<std::string> templateIds) {
    // Longer than the 0.35 seconds in JumpLater, so that the bar has moved to the product before
    // the cards are marked.
    co_await platform::WaitSeconds(0.5f);
    if (_productBar != nullptr) {
        _productBar->HighlightProducts(templateIds);
    }
}

void ShopWindow::LateInit() {
    BaseWindow::LateInit();
    if (_bus != nullptr) {
        _bus->Publish(input::ShowAdvisorHintMessage(
            _sender, input::AdvisorHintConfig(
                         "advisor_hint_shop",
                         server::LocaText(ServiceOf<kernel::ILoca>(_serviceLocator), "advisor_hint_shop"))));
    }
}

std::vector<const VOProduct*> ShopWindow::FixedListProducts() const {
    std::vector<const VOProduct*> products;
    ProductManager* manager = _manager != nullptr ? _manager : ManagerOf(_serviceLocator);
    if (manager == nullptr) {
        return products;
    }
    const bool contextMenu = _windowAction != nullptr && _windowAction->IsContextMenuBuyAction;
    for (const auto& entry : manager->Products()) {
        const VOProduct& product = *entry;
        if (HasFlag(product.IncludeFlags(), IncludeCategory::include_shop)) {
            products.push_back(&product);
            // Skips the check below, so a product that is sold in the shop and is also an owned
            // variant is listed once, not twice.
            continue;
        }
        if (!contextMenu) {
            continue;
        }
        // An owned variant of an animal that the shop does not sell.
        const auto& construction = product.ConstructionData();
        const bool isConstruction = std::find(product.Categories().begin(), product.Categories().end(),
                                              ProductCategory::construction) != product.Categories().end();
        if (isConstruction && construction &&
            construction->ConstructionType == park::ConstructionType::Animal && construction->VariantId &&
            !construction->VariantId->empty()) {
            // Object id and variant are looked up together, so owning another variant of the same
            // animal does not bring this one into the list.
            const VOWarehouseProduct* stack = manager->GetWarehouseProductByObjectTemplateId(
                construction->ObjectId, construction->VariantId);
            if (stack != nullptr && stack->StackCount > 0) {
                products.push_back(&product);
            }
        }
    }
    return products;
}

void ShopWindow::WindowActionInit() {
    // Clears what an earlier opening left behind. It resets ForcedSubCategory too, so that value
    // may be set only after this call.
    BackToMainMenu();
    // This method runs again on a reopening. The test keeps a second subscription from being made
    // while the first is still active.
    if (_bus != nullptr && !_warehouseToken.Active()) {
        // While open, a change of the warehouse rebuilds the list from the shop products.
        _warehouseToken = _bus->Subscribe<kernel::WarehouseProductsChangedMessage>(
            [this](const kernel::WarehouseProductsChangedMessage&) {
                // In the main menu the bar is hidden and the list is built when a category is
                // opened. Elsewhere the filter stays as it was, so the player remains in the same
                // category.
                if (_productBar != nullptr && _view != View::MainMenu) {
                    _productBar->Products(ShopProducts());
                    _productBar->UpdateSwipeList();
                }
            });
    }
    // Without an action the window simply stays in the main menu.
    if (_windowAction == nullptr || _productBar == nullptr) {
        ForcedSubCategory = -1;
        return;
    }
    const ProductFilter& filter = _windowAction->Filter;
    if (_windowAction->UseCategories) {
        ShowTabs(true);
        // Set before the strip is changed, because tab changes that follow are judged against it
        // in ShopInSubCategory.
        ForcedSubCategory = static_cast<std::int32_t>(filter.ProductShopSubCategories());
        ShopInMainCategory(static_cast<ShopCategories>(
            TabStripCategory(static_cast<std::int32_t>(filter.ProductShopCategories()))));
        FakeOnCategoryClick(filter);
    } else {
        ShowList(View::FixedList);
        _productBar->Filter(filter);
        // The fixed order settles only the sequence in which products reach the bar. OrderForBar
        // sorts them again by its own keys, so this sequence decides between products whose keys
        // are equal.
        _productBar->Products(OrderFixedList(FixedListProducts(), _windowAction->ShopOrderOverride));
        _productBar->UpdateSwipeList();
        ShowTabs(true);
        ForcedSubCategory = -1;
    }
    if (!_windowAction->ProductTemplateIdsforHighlight.empty()) {
        if (!_windowAction->UseCategories) {
            // The cards to mark stand in their category's strip, not in the fixed list.
            ShopInMainCategory(static_cast<ShopCategories>(
                TabStripCategory(static_cast<std::int32_t>(filter.ProductShopCategories()))));
            FakeOnCategoryClick(filter);
        }
        const std::vector<std::string> ids = _windowAction->ProductTemplateIdsforHighlight;
        if (_manager != nullptr) {
            // The bar jumps to the product of the first id only, while the routine below tries to
            // mark all of them. The list is known not to be empty here, so front() is valid.
            if (const VOProduct* product = _manager->GetProductByObjectTemplateId(ids.front())) {
                JumpToProduct(*product);
            }
        }
        ui::StartRootRoutine(Owner().Graph(), HighlightLater(ids));
    }
}

void ShopWindow::DeInit() {
    // Ends the rebuilding while the window is closed, and lets the next WindowActionInit subscribe
    // again, since that checks whether the token is active.
    _warehouseToken = {};
    BaseWindow::DeInit();
}

void ShopWindow::OnCloseMessage(const kernel::CloseCurrentWindowMessage& message) {
    // Only a reusable close waits for a reopening and remembers the view. After any other close no
    // new subscription is made.
    if (message.Reusable() && _bus != nullptr) {
        _reopenToken = _bus->Subscribe<kernel::ReopenWindowMessage>(
            [this](const kernel::ReopenWindowMessage& reopen) { OnReopenMessage(reopen); });
        // Must be read before Close below: a close without animation ends in BackToMainMenu, which
        // gives the bar another filter.
        _reopenFilter = _productBar != nullptr ? _productBar->Filter() : std::nullopt;
        _reopenUseCategories = _windowAction == nullptr || _windowAction->UseCategories;
    }
    Close(CloseType::NeverAnimate, true);
}

void ShopWindow::Close(CloseType closeType, bool deleteHistory) {
    BaseWindow::Close(closeType, deleteHistory);
    // After an animated close the list stays as it was; only the close without animation goes back
    // to the menu at once.
    if (closeType == CloseType::NeverAnimate) {
        BackToMainMenu();
    }
}

void ShopWindow::OnReopenMessage(const kernel::ReopenWindowMessage& message) {
    // Each reopening is answered once; the next reusable close subscribes anew.
    _reopenToken = {};
    if (_windowAction != nullptr) {
        // A reopening never highlights or jumps again.
        _windowAction->ProductTemplateIdsforHighlight.clear();
    }
    WindowActionInit();
    StopHighlights();
    // In this case the window is left in the state WindowActionInit gave it: the base class is not
    // told, and the remembered filter is not applied.
    if (message.OnlyResetSubToken()) {
        return;
    }
    BaseWindow::OnReopenMessage(message);
    const ShopCategories main = _reopenFilter ? _reopenFilter->ProductShopCategories() : ShopCategories::None;
    const ShopSubCategories sub =
        _reopenFilter ? _reopenFilter->ProductShopSubCategories() : ShopSubCategories::none;
    if (_reopenFilter && _reopenFilter->OnlyDiscount()) {
        ShopInDiscountCategory();
    } else if (_reopenUseCategories) {
        // ShopInMainCategory is not called on this path, so the category has to be stored here for
        // the tab changes that follow.
        _currentShopCategory = main;
        ShopInCategory(main, _reopenFilter && _reopenFilter->IgnoreSubCategory()
                                 ? std::nullopt
                                 : std::optional<ShopSubCategories>(sub));
    }
    if (_reopenUseCategories) {
        ShowTabs(true);
        if (_subCategoryTabManager != nullptr) {
            // The strip is told the sub category too, so the tab shown agrees with the list built
            // above.
            _subCategoryTabManager->ChangeShopCategory(static_cast<std::int32_t>(main),
                                                       static_cast<std::int32_t>(sub));
        }
        // With no remembered filter both values fall back to none. There is no category to return
        // to, so the list and tabs just shown are taken back in favour of the main menu.
        if (main == ShopCategories::None && sub == ShopSubCategories::none) {
            BackToMainMenu();
        }
    }
    // This jump is asked for by the message and not by the window action. It comes last, when the
    // list is in place, and an id the manager does not know is ignored.
    if (message.ProductId() && _reopenUseCategories && _manager != nullptr) {
        if (const VOProduct* product = _manager->FindProduct(*message.ProductId())) {
            JumpToProduct(*product);
        }
    }
}

void ShopWindow::OnCloseClicked() {
    StopHighlights();
    PlayCloseSound();
    Close(CloseType::AlwaysAnimate, true);
}

void RegisterShopViews(platform::ComponentRegistry& registry) {
    // Components are registered under these strings, and the one for the card differs from its
    // class name. Renaming a class must leave its string alone.
    platform::RegisterComponent<ProductBarCard>(registry, "ProductBarProductViewModelExtension");
    platform::RegisterComponent<ProductBar>(registry, "ProductBar");
    platform::RegisterComponent<ShopMainCategoryViewModel>(registry, "ShopMainCategoryViewModel");
    platform::RegisterComponent<ShopWindow>(registry, "ShopWindow");
    RegisterShopCategoryTabs(registry);
}

} // namespace mirelon::features
