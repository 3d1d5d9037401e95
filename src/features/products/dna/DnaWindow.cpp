/*
 * Shows the player's DNA part stacks as cards in a paged list, filtered by category and rarity,
 * next to the amber balance. Toggles and stack messages lead to Rebuild, which filters the
 * manager's stacks, writes the rarity counts and refills the swipe list. The list's provider hands
 * each card its stack through DNAViewModel::Product, and a tapped card opens the detail popup and
 * has the window remember its page. Cards and list hold plain pointers to the stacks and do not
 * own them. Balance messages run the amber counter from the old to the new value.
 */
#include "features/products/dna/DnaWindow.h"

#include "features/products/ProductManager.h"
#include "features/products/VOProduct.h"
#include "features/products/VOWarehouseProduct.h"
#include "features/products/dna/DnaNotification.h"
#include "features/products/dna/DnaParts.h"
#include "input/hints/AdvisorHintMessages.h"
#include "kernel/messages/NotificationConfig.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/messages/StandardNotificationData.h"
#include "kernel/seams/ILoca.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IServiceLocator.h"
#include "kernel/values/StringUtils.h"
#include "platform/core/Log.h"
#include "platform/json/EnumNames.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TemplateFields.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "server/account/LocaText.h"
#include "server/wallet/BalanceChangedMessage.h"
#include "server/wallet/IBalanceProvider.h"
#include "ui/swipe/SwipeListConfig.h"
#include "ui/swipe/SwipeListContentProvider.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace mirelon::features {

namespace {

// The window that woke last; AmberTarget reads it without needing a window at hand.
DNAWindow* g_instance = nullptr;

// A null locator gives a null service, so callers need one check for both cases.
template <class T> T* ServiceOf(kernel::IServiceLocator* locator) {
    return locator != nullptr ? locator->GetService<T>() : nullptr;
}

// Takes each character as unsigned char, because std::tolower is undefined for negative values,
// which a plain char may hold.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The member name of a single category value ("None" for none or a combination).
std::string CategoryName(ShopCategories category) {
    for (const auto& member : platform::json::EnumNames<ShopCategories>::Members) {
        if (member.value == category) {
            return std::string(member.name);
        }
    }
    return "None";
}

const char* RarityKey(ProductRarity rarity) {
    switch (rarity) {
    case ProductRarity::Common:
        return "rarity_common";
    case ProductRarity::Rare:
        return "rarity_rare";
    case ProductRarity::Epic:
        return "rarity_epic";
    case ProductRarity::Legendary:
        return "rarity_legendary";
    default:
        return "";
    }
}

} // namespace

// --- the card -------------------------------------------------------------------------------------

void DNAViewModel::OnAwake() {
    if (auto* button = Owner().GetComponent<platform::Button>()) {
        button->OnClick().AddListener([this] { OnPointerClick(); });
    }
}

void DNAViewModel::LateInit() {
    Refresh();
}

// The list passes null to clear a card, and Refresh then shows the empty picture.
void DNAViewModel::Product(const VOWarehouseProduct* stack) {
    _product = stack;
    Refresh();
}

// Draws the card from its stack. A missing stack, a count of 0 or a product that is no VOProduct
// counts as empty: the empty image goes on, the banner off, and the rest is left untouched.
// Without a slider the amount text is not written either, since both come from the same fill.
void DNAViewModel::Refresh() {
    const auto* part = _product != nullptr ? dynamic_cast<const VOProduct*>(_product->Product) : nullptr;
    if (_product == nullptr || _product->StackCount <= 0 || part == nullptr) {
        if (_emptyImage != nullptr) {
            _emptyImage->Owner().SetActive(true);
        }
        if (_banner != nullptr) {
            _banner->SetActive(false);
        }
        return;
    }
    if (_emptyImage != nullptr) {
        _emptyImage->Owner().SetActive(false);
    }
    if (_productImage != nullptr) {
        _productImage->SetSprite(part->Skin());
    }
    if (_banner != nullptr) {
        _banner->SetActive(_product->StackIsNew);
    }
    if (_slider == nullptr) {
        return;
    }
    // The slider is hidden for a part without convertible data, and shown again when the card is
    // reused for one that has it.
    _slider->Owner().SetActive(part->ConvertibleData().has_value());
    if (!part->ConvertibleData()) {
        return;
    }
    const DnaCardFill fill = DnaCardFillOf(*part, _product->StackCount);
    // The range is set before the value, so the value is not measured against the range of the
    // card's previous stack.
    _slider->SetMinValue(0);
    _slider->SetMaxValue(fill.Maximum);
    _slider->SetValueWithoutNotify(fill.Value);
    if (_amountText != nullptr) {
        _amountText->SetText(fill.Text);
    }
}

void DNAViewModel::OnPointerClick() {
    // An empty card opens no popup, but the tap still reaches the window lookup below.
    if (_product != nullptr && _product->StackCount > 0) {
        auto* manager = dynamic_cast<ProductManager*>(ServiceOf<server::IProductManager>(_serviceLocator));
        if (_product->StackIsNew && manager != nullptr) {
            // The card's own pointer is const, so the stack to change is fetched from the manager
            // by id. Refresh follows the change, as the banner is drawn from StackIsNew.
            if (VOWarehouseProduct* own =
                    manager->GetWarehouseProductByMongoId(_product->StackId.ToString())) {
                manager->ToggleNewWarehouseProduct(*own, false);
            }
            Refresh();
        }
        if (_bus != nullptr) {
            const auto* loca = ServiceOf<kernel::ILoca>(_serviceLocator);
            auto data = std::make_shared<DNANotificationData>(
                kernel::NotificationConfig("DNANotification", {}),
                server::LocaText(loca, "dna_notification_title"), _product->StackId.ToString());
            _bus->Publish(kernel::ShowPopupMessage(_sender, "DNANotification", std::move(data),
                                                   kernel::ShowPopupOptions{0.0f, true, false}));
        }
    }
    // The window keeps the page the card was tapped on.
    for (platform::SceneObject* at = Owner().Parent(); at != nullptr; at = at->Parent()) {
        if (auto* window = at->GetComponent<DNAWindow>()) {
            window->SetListPageIndex();
            break;
        }
    }
}

// --- the window -------------------------------------------------------------------------------

DNAWindow::DNAWindow() = default;

// Clears the pointer only if it is still this window's; a newer window may have set it in its
// OnAwake, and that one must stay reachable.
DNAWindow::~DNAWindow() {
    if (g_instance == this) {
        g_instance = nullptr;
    }
}

DNAWindow* DNAWindow::Instance() {
    return g_instance;
}

// The screen position of the amber display, or none while there is no window or it has no
// AmberTransform. Callers must handle the empty case.
std::optional<server::ScreenPoint> DNAWindow::AmberTarget() {
    if (g_instance == nullptr || g_instance->AmberTransform == nullptr) {
        return std::nullopt;
    }
    const platform::Vector3 at = g_instance->AmberTransform->Position();
    return server::ScreenPoint{at.x, at.y};
}

void DNAWindow::RegisterServices() {
    BaseWindow::RegisterServices();
    _manager = dynamic_cast<ProductManager*>(ServiceOf<server::IProductManager>(_serviceLocator));
    // Init may call this method again, so existing tokens end it here; a second round would
    // subscribe twice and handle each message twice. Without a bus the token list stays empty,
    // which lets a later call subscribe.
    if (_bus == nullptr || !_tokens.empty()) {
        return;
    }
    // Followed for the window's whole life, also while it is closed, as its counter and list do.
    _tokens.push_back(
        _bus->Subscribe<server::BalanceChangedMessage>([this](const server::BalanceChangedMessage& m) {
            // A message without an old balance counts up from the amber shown at the moment.
            OnBalanceChanged(m.OldBalance() ? m.OldBalance()->BalanceAmber() : _shownAmber,
                             m.NewBalance().BalanceAmber());
        }));
    _tokens.push_back(_bus->Subscribe<UpdatedDNAWarehouseProductMessage>(
        [this](const UpdatedDNAWarehouseProductMessage&) { Rebuild(ActiveSubcategoryFilter()); }));
}

void DNAWindow::OnAwake() {
    BaseWindow::OnAwake();
    g_instance = this;
    RegisterMethod("OnToggleSubCategory", [this](const platform::MethodArgument& argument) {
        OnToggleSubCategory(static_cast<std::int32_t>(argument.number));
    });
    RegisterMethod("OnToggleRarity", [this](const platform::MethodArgument& argument) {
        OnToggleRarity(static_cast<std::int32_t>(argument.number));
    });
    PublishOperation("OnClickRarityFilter", [this](const ui::BinderParameters&) { OnClickRarityFilter(); });
    PublishOperation("CloseRarityFilter", [this](const ui::BinderParameters&) { CloseRarityFilter(); });
    for (std::size_t i = 0; i < _togglesCategories.size(); ++i) {
        if (platform::Toggle* toggle = _togglesCategories[i]) {
            toggle->OnValueChanged().AddListener([this](bool on) {
                // Reacts to a toggle going on and ignores one going off, so a switch between two
                // categories does not rebuild the list for the one being left.
                if (on) {
                    OnToggleSubCategory(0);
                }
            });
        }
    }
    const std::pair<platform::Toggle*, ProductRarity> rarities[] = {
        {_toggleCommon, ProductRarity::Common},
        {_toggleRare, ProductRarity::Rare},
        {_toggleEpic, ProductRarity::Epic},
        {_toggleLegendary, ProductRarity::Legendary}};
    for (const auto& [toggle, rarity] : rarities) {
        if (toggle != nullptr) {
            // A copy of its own for the lambda: the array is local to OnAwake, while the listener
            // runs long after it. Rarity toggles act on both on and off, since each state changes
            // the filter.
            const ProductRarity r = rarity;
            toggle->OnValueChanged().AddListener(
                [this, r](bool) { OnToggleRarity(static_cast<std::int32_t>(r)); });
        }
    }
    // Fills the list and the title once, before any toggle has been touched.
    OnToggleSubCategory(0);
}

// Prepares an opening: first page, rarity filter closed, amber set at once without a tween. The
// manager is fetched again if it was missing when the services were registered. The log line comes
// last because it reports the card count and amber set above.
void DNAWindow::Init() {
    BaseWindow::Init();
    _currentPageIndex = 0;
    if (_manager == nullptr) {
        RegisterServices();
    }
    if (const auto* wallet = ServiceOf<server::IBalanceProvider>(_serviceLocator)) {
        ShowAmber(wallet->Balance().BalanceAmber());
    }
    CloseRarityFilter();
    Rebuild(ActiveSubcategoryFilter());
    UpdateRaritySelectionView();
    platform::EngineLog::Info("[DNA] window: " + std::to_string(_visibleProducts.size()) + " cards, amber " +
                              std::to_string(_shownAmber));
}

void DNAWindow::LateInit() {
    BaseWindow::LateInit();
    if (_bus == nullptr) {
        return;
    }
    // A running booster event swaps the usual hint for its own, with another id and the event's
    // advisor text.
    const auto* events = ServiceOf<IDnaBoosterEvents>(_serviceLocator);
    const IDnaBoosterEvent* event = events != nullptr ? events->ActiveBoosterEvent() : nullptr;
    input::AdvisorHintConfig hint =
        event != nullptr
            ? input::AdvisorHintConfig("advisor_hint_dna_window_booster_event",
                                       event->GetDnaAdvisorDescription())
            : input::AdvisorHintConfig(
                  "advisor_hint_dna_window",
                  server::LocaText(ServiceOf<kernel::ILoca>(_serviceLocator), "advisor_hint_dna_window"));
    hint.OverrideSorting = true;
    _bus->Publish(input::ShowAdvisorHintMessage(_sender, std::move(hint)));
}

void DNAWindow::DeInit() {
    BaseWindow::DeInit();
}

void DNAWindow::OnCloseClicked() {
    PlayCloseSound();
    Close(CloseType::AlwaysAnimate, false);
}

// Finds the first category toggle that is on and returns its category; None when no toggle is on
// or it carries no category provider. It also sets _extraSubcategory, which Rebuild reads, so call
// it before Rebuild. Passing it as Rebuild's argument keeps that order.
ShopCategories DNAWindow::ActiveSubcategoryFilter() {
    // Reset first, or a toggle without a SubCategoryProvider would keep the subcategory of the one
    // chosen before.
    _extraSubcategory = ShopSubCategories::none;
    for (platform::Toggle* toggle : _togglesCategories) {
        if (toggle == nullptr || !toggle->IsOn()) {
            continue;
        }
        if (const auto* sub = toggle->Owner().GetComponent<SubCategoryProvider>()) {
            _extraSubcategory = static_cast<ShopSubCategories>(sub->SubCategory);
        }
        const auto* category = toggle->Owner().GetComponent<SimpleShopCategoryProvider>();
        return category != nullptr ? static_cast<ShopCategories>(category->Category) : ShopCategories::None;
    }
    return ShopCategories::None;
}

// Gathers the manager's convertible stacks as read-only pointers; without a manager the list is
// empty and the window shows no cards.
std::vector<const VOWarehouseProduct*> DNAWindow::PartStacks() const {
    std::vector<const VOWarehouseProduct*> stacks;
    if (_manager == nullptr) {
        return stacks;
    }
    for (const VOWarehouseProduct* stack :
         _manager->GetWarehouseProductsByCategory(ProductCategory::convertible)) {
        stacks.push_back(stack);
    }
    return stacks;
}

// The one path to a new list. DnaVisibleStacks gets _counts along with the filters, and the labels
// print _counts, so they are written after it. The swipe list comes last and takes
// _visibleProducts.
void DNAWindow::Rebuild(ShopCategories category) {
    _visibleProducts =
        DnaVisibleStacks(PartStacks(), category, _extraSubcategory, _activeRarityFilter, _counts);
    WriteRarityLabels();
    UpdateSwipeList();
}

// Ignores its number and reads the toggles instead, so the listeners can pass 0. The title key is
// built from the lowercased category name: with no category chosen, "None" leads to
// "dna_category_none".
void DNAWindow::OnToggleSubCategory(std::int32_t) {
    Rebuild(ActiveSubcategoryFilter());
    if (_textTitle != nullptr) {
        const auto* loca = ServiceOf<kernel::ILoca>(_serviceLocator);
        const std::string name = CategoryName(ActiveSubcategoryFilter());
        _textTitle->SetText(server::LocaText(loca, "dna_window_header") + " - " +
                            server::LocaText(loca, "dna_category_" + Lower(name)));
    }
}

// Takes the new state from the toggle, not from the caller. A number that is none of the four
// rarities has no toggle and leaves the filter alone, though the list is still rebuilt. The
// toggles are then set from the filter, so they show what it really holds.
void DNAWindow::OnToggleRarity(std::int32_t rarity) {
    const auto value = static_cast<ProductRarity>(rarity);
    if (platform::Toggle* toggle = ToggleOf(value)) {
        _activeRarityFilter.Select(value, toggle->IsOn());
    }
    Rebuild(ActiveSubcategoryFilter());
    UpdateRaritySelectionView();
}

// Flips the container's state and mirrors the arrow with it: x scale 1 when open, -1 when closed.
// CloseRarityFilter must use the same -1, or the arrow would point the wrong way after an opening.
void DNAWindow::OnClickRarityFilter() {
    if (_rarityContainer == nullptr) {
        return;
    }
    const bool open = !_rarityContainer->ActiveSelf();
    _rarityContainer->SetActive(open);
    if (_imageArrow != nullptr) {
        platform::Vector3 scale = _imageArrow->Owner().LocalScale();
        scale.x = open ? 1.0f : -1.0f;
        _imageArrow->Owner().SetLocalScale(scale);
    }
}

void DNAWindow::CloseRarityFilter() {
    if (_rarityContainer != nullptr) {
        _rarityContainer->SetActive(false);
    }
    if (_imageArrow != nullptr) {
        platform::Vector3 scale = _imageArrow->Owner().LocalScale();
        scale.x = -1.0f;
        _imageArrow->Owner().SetLocalScale(scale);
    }
}

// Stores the page for the next UpdateSwipeList. Before the first list is built there is no
// provider, and the index stays as it is.
void DNAWindow::SetListPageIndex() {
    if (_provider) {
        _currentPageIndex = _provider->CurrentPageIndex();
    }
}

void DNAWindow::UpdateSwipeList() {
    if (_dnaListConfig == nullptr) {
        return;
    }
    // Built once and then reused with new data; the delegates capture nothing and work on the card
    // they are given.
    if (!_provider) {
        _provider = std::make_unique<ui::SwipeListContentProvider<DNAViewModel, const VOWarehouseProduct*>>(
            *_dnaListConfig);
        _provider->UpdateDelegate = [](DNAViewModel& card, const VOWarehouseProduct* const& stack,
                                       std::int32_t, std::int32_t) { card.Product(stack); };
        _provider->ResetDelegate = [](DNAViewModel& card, std::int32_t) { card.Product(nullptr); };
    }
    _provider->UpdateData(_visibleProducts);
    _dnaListConfig->UpdateDataProvider(*_provider);
    // Returns to the remembered page, cut to the pages there are now: page 4 of a list shrunk to 3
    // pages becomes 2, and an empty list gives 0 instead of -1.
    _provider->JumpToPage(std::min(_currentPageIndex, std::max(_provider->PageCount() - 1, 0)));
}

platform::Toggle* DNAWindow::ToggleOf(ProductRarity rarity) const {
    switch (rarity) {
    case ProductRarity::Common:
        return _toggleCommon;
    case ProductRarity::Rare:
        return _toggleRare;
    case ProductRarity::Epic:
        return _toggleEpic;
    case ProductRarity::Legendary:
        return _toggleLegendary;
    default:
        return nullptr;
    }
}

// Sets the toggles without notifying; a normal change would call OnToggleRarity, which calls this
// method again.
void DNAWindow::UpdateRaritySelectionView() {
    for (const ProductRarity rarity : DnaRarityFilter::Order) {
        if (platform::Toggle* toggle = ToggleOf(rarity)) {
            toggle->SetIsOnWithoutNotify(_activeRarityFilter.Selected(rarity));
        }
    }
}

// _counts runs parallel to DnaRarityFilter::Order, so one index serves both; changing the order of
// one means changing the other. A rarity without a toggle or label is skipped.
void DNAWindow::WriteRarityLabels() {
    const auto* loca = ServiceOf<kernel::ILoca>(_serviceLocator);
    for (std::size_t i = 0; i < DnaRarityFilter::Order.size(); ++i) {
        platform::Toggle* toggle = ToggleOf(DnaRarityFilter::Order[i]);
        auto* label =
            toggle != nullptr ? toggle->Owner().GetComponentInChildren<platform::TextLabel>() : nullptr;
        if (label != nullptr) {
            label->SetText(server::LocaText(loca, RarityKey(DnaRarityFilter::Order[i]), "dna_amount",
                                            std::to_string(_counts[i])));
        }
    }
}

// Also runs on each tween step, so _shownAmber holds the number on screen, which may lie between
// two balances. It is kept even without a text label.
void DNAWindow::ShowAmber(std::int64_t amber) {
    _shownAmber = amber;
    if (_textAmber != nullptr) {
        const auto* loca = ServiceOf<kernel::ILoca>(_serviceLocator);
        _textAmber->SetText(kernel::StringUtils::FormatNumber(
            amber, [loca] { return server::LocaText(loca, "string_format_separator_thousand"); }));
    }
}

void DNAWindow::OnBalanceChanged(std::int64_t from, std::int64_t to) {
    if (from == to) {
        ShowAmber(to);
        return;
    }
    auto* tweens = ServiceOf<platform::TweenManager>(_serviceLocator);
    if (tweens == nullptr) {
        ShowAmber(to);
        return;
    }
    // Stops a count still under way, or two tweens would write different numbers to the same
    // label.
    if (_amberTween) {
        _amberTween->Kill();
    }
    // The tween runs over the share of the way, so the 64-bit balances stay exact.
    _amberTween = tweens->Float(0.0f, 1.0f, 1.2f, [this, from, to](float share) {
        // From 100 to 300, a share of 0.5 shows 200. The last step shows the target itself, so
        // rounding cannot leave the counter one off.
        ShowAmber(share >= 1.0f ? to : from + std::llround(static_cast<double>(to - from) * share));
    });
    _amberTween->SetTarget(this, _sender.Ref());
}

// Passes the same registry on to RegisterDnaNotification, so one call here covers its components
// too.
void RegisterDnaViews(platform::ComponentRegistry& registry) {
    platform::RegisterComponent<SimpleShopCategoryProvider>(registry, "SimpleShopCategoryProvider");
    platform::RegisterComponent<SubCategoryProvider>(registry, "SubCategoryProvider");
    platform::RegisterComponent<DNAViewModel>(registry, "DNAViewModel");
    platform::RegisterComponent<DNAWindow>(registry, "DNAWindow");
    RegisterDnaNotification(registry);
}

} // namespace mirelon::features
