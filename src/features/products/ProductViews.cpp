/*
 * Draws products as shop, gift, variant and warehouse cards, in a detail panel and in a buy popup,
 * and turns clicks into commands or bus messages. A view keeps a pointer to its product and
 * redraws from it: cards and panel in Refresh, the popup in ReCalculatePrice. The derived cards
 * add their own widgets around the base card's Refresh. Rules such as lock looks, prices and buy
 * counts come from free functions; the code here collects their inputs through the service locator
 * and puts the results on widgets, many of which may be null.
 */
#include "features/products/ProductViews.h"

#include "content/resources/SpriteCache.h"
#include "features/products/BuyItemCommand.h"
#include "features/products/ProductManager.h"
#include "features/products/ProductManagerSeams.h"
#include "features/products/ProductTooltipViewModel.h"
#include "features/products/VOProduct.h"
#include "features/products/VOWarehouseProduct.h"
#include "features/staff/EmployeeManager.h"
#include "input/hints/AdvisorHintMessages.h"
#include "input/placement/ProductPlacementSeams.h"
#include "kernel/messages/Navigate.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/seams/ILoca.h"
#include "kernel/services/GameConstantKeys.h"
#include "kernel/services/IGameConstants.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IServiceLocator.h"
#include "kernel/values/DateUtils.h"
#include "park/factories/IFactoryManager.h"
#include "park/managers/ParkService.h"
#include "park/objects/BuyAgainFlow.h"
#include "park/records/AllParksManager.h"
#include "park/records/VOPark.h"
#include "park/records/VOParkObjectTemplate.h"
#include "park/records/VOParkTemplate.h"
#include "platform/core/Log.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TemplateFields.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "platform/ui/UiEnumNames.h"
#include "server/account/IUser.h"
#include "server/account/IUserManager.h"
#include "server/account/LocaText.h"
#include "server/seams/IEventManager.h"
#include "server/seams/IStorePaymentManager.h"
#include "server/wallet/Balance.h"
#include "server/wallet/ExtendBuyLimitCommand.h"
#include "server/wallet/IBalanceProvider.h"
#include "server/wallet/PaymentNotificationData.h"
#include "ui/menus/ContextMenuViews.h"
#include "ui/popups/BuyProductNotificationData.h"
#include "ui/sprites/SpriteLoadIndicator.h"
#include "ui/widgets/WorldGUIUtils.h"
#include "ui/windows/StartHighlightMessage.h"
#include "ui/windows/WindowActions.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace mirelon::features {

namespace {

// A null locator gives a null service, so callers test just the result.
template <class T> T* ServiceOf(kernel::IServiceLocator* locator) {
    return locator != nullptr ? locator->GetService<T>() : nullptr;
}

// Switches the whole object the widget sits on, with its children, and not the widget alone. A
// null widget is ignored, which lets a layout leave it out.
void Show(platform::Component* widget, bool on) {
    if (widget != nullptr) {
        widget->Owner().SetActive(on);
    }
}

void Show(platform::SceneObject* object, bool on) {
    if (object != nullptr) {
        object->SetActive(on);
    }
}

// Without a wallet the balance counts as 0, so a product that costs anything takes the route for
// too little money.
std::int64_t BalanceOf(kernel::IServiceLocator* locator, server::Currency currency) {
    const auto* wallet = ServiceOf<server::IBalanceProvider>(locator);
    return wallet != nullptr ? wallet->Balance().GetBalance(currency) : 0;
}

// Without a user the level is 0, which is below a minimum level of 1 or more.
std::int32_t PlayerLevel(kernel::IServiceLocator* locator) {
    const auto* users = ServiceOf<server::IUserManager>(locator);
    const server::IUser* user = users != nullptr ? users->User() : nullptr;
    return user != nullptr ? user->CurrentLevel() : 0;
}

// Puts commas in from the right, so earlier insertions do not shift later positions. For 1234567
// the commas go in at 4 and then at 1, giving "1,234,567"; for 100 the first position is 0 and the
// loop does not run. The position is a signed int because it drops below zero at the end.
std::string Thousands(std::uint64_t value) {
    std::string digits = std::to_string(value);
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) {
        digits.insert(static_cast<std::size_t>(at), ",");
    }
    return digits;
}

const kernel::ShowPopupOptions PopupOptions{0.0f, true, false};

} // namespace

// Gives an event only when the template is a decoration, its data names an event and that event is
// running now. A null template is allowed: the cast gives null and the result is empty.
std::optional<DetailEvent> DropEventOf(const park::VOParkObjectTemplate* objectTemplate,
                                       kernel::IServiceLocator* locator) {
    const auto* decoration = dynamic_cast<const park::VODecorationTemplate*>(objectTemplate);
    const auto* events = ServiceOf<server::IEventManager>(locator);
    if (decoration == nullptr || !decoration->EventInfo || events == nullptr ||
        !decoration->EventInfo->Data.is_object()) {
        return std::nullopt;
    }
    const auto id = decoration->EventInfo->Data.find("event_id");
    // The type is checked first because the loop below reads the id as a string.
    if (id == decoration->EventInfo->Data.end() || !id->is_string()) {
        return std::nullopt;
    }
    for (const server::ActiveEvent& event : events->ActiveEvents()) {
        if (event.Id == id->get<std::string>()) {
            return DetailEvent{events->EventIcon(event.Id)};
        }
    }
    return std::nullopt;
}

// Empty when a service is missing, when there is no current park or when the park's type cannot be
// found.
std::optional<std::int32_t> CurrentParkTypeOf(kernel::IServiceLocator* locator) {
    const auto* parks = ServiceOf<park::ParkService>(locator);
    const auto* all = ServiceOf<park::IAllParksManager>(locator);
    const auto& current = parks != nullptr ? parks->VoParkHolder().GetCurrentVoPark() : nullptr;
    if (all == nullptr || current == nullptr) {
        return std::nullopt;
    }
    // The lookup reports an unknown id by throwing; that is turned into an empty result here, so
    // callers need no handler of their own.
    try {
        return static_cast<std::int32_t>(all->GetParkTypeById(current->TemplateId().ToString()));
    } catch (const std::out_of_range&) {
        return std::nullopt;
    }
}

// Takes a snapshot for one redraw or click: balance, guild level and price constants are copied,
// while Products points to the live manager. A field whose service is missing keeps its default,
// and the guild level is set only for a player who is in a guild.
ProductViewServices ProductViewServices::FromLocator(kernel::IServiceLocator* locator) {
    ProductViewServices services;
    services.Products = dynamic_cast<ProductManager*>(ServiceOf<server::IProductManager>(locator));
    if (const auto* guild = ServiceOf<input::IGuildManager>(locator); guild != nullptr && guild->InGuild()) {
        services.GuildMemberLevel = guild->UserMemberLevel();
    }
    services.PremiumBalance = BalanceOf(locator, server::Currency::Premium);
    if (const auto* constants = ServiceOf<kernel::IGameConstants>(locator)) {
        services.ExtendBasePrice = constants->GetNumber(kernel::constkeys::ExtendBuyLimitBasePrice);
        services.ExtendIncreaseFactor = constants->GetNumber(kernel::constkeys::ExtendBuyLimitIncreaseFactor);
    }
    return services;
}

// --- the shop card -------------------------------------------------------------------------------

void ProductViewModel::OnAwake() {
    // Refresh swaps in the grey material for some lock states, so the layout's own material is
    // remembered here to be put back later.
    if (_productImage != nullptr) {
        _defaultMaterial = _productImage->Material();
    }
    if (_extendBuyLimit != nullptr) {
        // Listeners are added here and not in Refresh, which runs again and again and would add
        // them each time.
        _extendBuyLimit->OnClick().AddListener([this] { ExtendBuyLimitClicked(); });
    }
    if (_button != nullptr) {
        _button->OnClick().AddListener([this] { OnClicked(); });
    }
}

// Keeps the pointer and copies nothing, so the product must live as long as the card shows it.
// Null is allowed and empties the card.
void ProductViewModel::Product(const VOProduct* product) {
    _product = product;
    Refresh();
}

void ProductViewModel::UseBanner(bool on) {
    Show(_banner, on);
}

void ProductViewModel::OnClicked() {
    OnPointerClick();
}

// The squash is played even when no callback is set; the callback needs a product as well, since
// it receives a reference.
void ProductViewModel::OnPointerClick() {
    Squash();
    if (CallBackAction && _product != nullptr) {
        CallBackAction(*_product);
    }
}

// Three steps of 0.08 seconds, 0.24 in all: taller, wider, then back to 1 on each axis, so a
// finished squash leaves the card at its normal size.
void ProductViewModel::Squash() {
    auto* tweens = ServiceOf<platform::TweenManager>(_serviceLocator);
    if (tweens == nullptr) {
        return;
    }
    platform::SceneObject& card = Owner();
    auto squash = tweens->MakeSequence();
    for (const platform::Vector3 scale :
         {platform::Vector3{1.0f, 1.15f, 1.0f}, platform::Vector3{1.1f, 1.0f, 1.0f},
          platform::Vector3{1.0f, 1.0f, 1.0f}}) {
        auto step = tweens->Scale(card, scale, 0.08f);
        step->SetEase(platform::Ease::InOutBounce);
        squash->Append(step);
    }
    squash->SetTarget(&card, card.AliveToken());
}

void ProductViewModel::SetImageManually(const std::string& sprite) {
    if (_productImage != nullptr) {
        _productImage->SetSprite(sprite);
    }
    Owner().SetActive(!sprite.empty());
    // Lets Refresh keep a card without a product visible; without this flag the next Refresh would
    // hide the picture again.
    _isSetManually = true;
}

// Adds at most one spinner: the search includes inactive children, so one that is merely switched
// off also counts as present.
void ProductViewModel::AddLoadingIndicator(const std::string& spriteName) {
    if (_productImage == nullptr ||
        Owner().GetComponentInChildren<ui::SpriteLoadIndicator>(true) != nullptr) {
        return;
    }
    platform::SceneGraph& graph = Owner().Graph();
    // The template is loaded on first use. If that fails the card simply has no spinner.
    if (!graph.HasTemplate(ui::SpriteLoadIndicator::TemplateName) &&
        graph.LoadTemplate(ui::SpriteLoadIndicator::TemplateName) == nullptr) {
        platform::EngineLog::Warning(std::string("[Products] no template ") +
                                     ui::SpriteLoadIndicator::TemplateName);
        return;
    }
    platform::SceneObject* object =
        graph.Instantiate(ui::SpriteLoadIndicator::TemplateName, &_productImage->Owner());
    auto* indicator = object != nullptr ? object->GetComponent<ui::SpriteLoadIndicator>() : nullptr;
    if (indicator != nullptr) {
        indicator->Setup(spriteName, _productImage);
    }
}

void ProductViewModel::SetOptionalImageElement(bool active) {
    Show(_optionalImageElement, active);
}

void ProductViewModel::LateInit() {
    // An active token means the card already listens, so running this again adds no second
    // subscription.
    if (_bus != nullptr && !_stopHighlightToken.Active()) {
        _stopHighlightToken = _bus->Subscribe<StopProductHighlightMessage>(
            [this](const StopProductHighlightMessage&) { HighlightProduct(false, false); });
    }
    Refresh();
}

// The highlight keeps itself going through its completion callbacks, so a card that is switched
// off has to end it here; StopHighlight also leads the scale back to 1.
void ProductViewModel::OnDisable() {
    ViewModelBehavior::OnDisable();
    if (_isHighlightet) {
        StopHighlight();
    }
}

// A first start begins the pulse. Another start stops it when dontDisable is false and leaves it
// running when dontDisable is true. A call with start false stops a running pulse and otherwise
// does nothing.
void ProductViewModel::HighlightProduct(bool start, bool dontDisable) {
    if (start && !_isHighlightet) {
        _isHighlightet = true;
        TweenToBig();
    } else if (_isHighlightet && (!start || !dontDisable)) {
        StopHighlight();
    }
}

// This and TweenBack call each other on completion: 0.6 seconds up to 1.1 and 1 second back to
// 1.0, so one pulse takes 1.6 seconds. Both check the flag on entry, which is how the loop ends,
// and both callbacks go through a reference that is checked, because the card may be gone by then.
void ProductViewModel::TweenToBig() {
    auto* tweens = ServiceOf<platform::TweenManager>(_serviceLocator);
    if (tweens == nullptr || !_isHighlightet) {
        return;
    }
    tweens->Scale(Owner(), 1.1f, 0.6f)->OnComplete([self = platform::RefTo(*this)] {
        if (ProductViewModel* card = self.Get()) {
            card->TweenBack();
        }
    });
}

void ProductViewModel::TweenBack() {
    auto* tweens = ServiceOf<platform::TweenManager>(_serviceLocator);
    if (tweens == nullptr || !_isHighlightet) {
        return;
    }
    tweens->Scale(Owner(), 1.0f, 1.0f)->OnComplete([self = platform::RefTo(*this)] {
        if (ProductViewModel* card = self.Get()) {
            card->TweenToBig();
        }
    });
}

// The flag is cleared first, so a completion that still arrives starts nothing new. The running
// tweens are killed before the last one begins, as two tweens would otherwise work on the same
// scale. This last tween has no callback.
void ProductViewModel::StopHighlight() {
    _isHighlightet = false;
    if (auto* tweens = ServiceOf<platform::TweenManager>(_serviceLocator)) {
        tweens->KillAll(Owner());
        tweens->Scale(Owner(), 1.0f, 1.0f);
    }
}

// Without a product or a product manager the count is 0.
std::int32_t ProductViewModel::OwnedCount() const {
    const ProductViewServices services = Services();
    return services.Products != nullptr && _product != nullptr
               ? services.Products->GetProductCount(_product->Id().ToString())
               : 0;
}

// Collects the input for the extension rules, so the check and the price are worked out from the
// same figures. Stack stays empty when the product has no limit stack; the buy count is asked for
// separately and does not depend on it.
ExtensionQuery ProductViewModel::Extension(const ProductViewServices& services) const {
    ExtensionQuery query;
    query.Level = services.Products != nullptr ? services.Products->PlayerLevel() : 0;
    query.BasePrice = services.ExtendBasePrice;
    query.IncreaseFactor = services.ExtendIncreaseFactor;
    if (services.Products != nullptr && _product != nullptr) {
        const std::string id = _product->Id().ToString();
        if (const VOWarehouseProduct* stack = services.Products->LimitStack(id)) {
            query.Stack =
                park::WarehouseCounts{stack->StackCount, stack->StackBuyCount, stack->StackExtendedBuyCount};
        }
        query.BuyCount = services.Products->GetWarehouseProductBuyCount(id);
    }
    return query;
}

// Worked out afresh on each call. Refresh uses it for the button, and both the click and the
// confirmation ask again, because the stack can change in between.
bool ProductViewModel::CheckExtendability() const {
    return _product != nullptr && CardCheckExtendability(*_product, Extension(Services()));
}

server::VOPrice ProductViewModel::CalculateExtendPrice() const {
    return CardExtendPrice(Extension(Services()));
}

void ProductViewModel::ExtendBuyLimitClicked() {
    if (!CheckExtendability()) {
        return;
    }
    const ProductViewServices services = Services();
    const server::VOPrice price = CalculateExtendPrice();
    // A player who cannot pay is sent to the store at once and does not see the confirmation
    // popup. The price is widened to 64 bits to match the signed balance.
    if (services.PremiumBalance < static_cast<std::int64_t>(price.Price())) {
        if (auto* store = ServiceOf<server::IStorePaymentManager>(_serviceLocator)) {
            store->OpenPaymentWindow();
        }
        return;
    }
    if (_bus == nullptr) {
        return;
    }
    const kernel::ILoca* loca = ServiceOf<kernel::ILoca>(_serviceLocator);
    // The popup may outlive the card: the confirmation holds a reference that it checks.
    std::vector<kernel::NotificationButton> buttons{
        kernel::NotificationButton(server::LocaText(loca, "alert_button_ok"),
                                   [self = platform::RefTo(*this)](kernel::INotification& popup) {
                                       if (ProductViewModel* card = self.Get()) {
                                           card->ConfirmExtendBuyLimit();
                                       }
                                       popup.Close();
                                   })};
    // The popup shows the price as it was at the click; ConfirmExtendBuyLimit works it out again
    // for the command.
    auto data = std::make_shared<park::ExtendBuyLimitPopupData>(
        kernel::NotificationConfig("BigImageStandardNotification", std::move(buttons)),
        server::LocaText(loca, "extend_buy_limit_title"),
        server::LocaText(loca, "extend_buy_limit_text", "amount",
                         std::to_string(_product->ShopBuyLimits().BuyLimitIncreaseAmount)),
        _product->Skin(), price);
    _bus->Publish(
        kernel::ShowPopupMessage(_sender, "BigImageStandardNotification", std::move(data), PopupOptions));
}

void ProductViewModel::ConfirmExtendBuyLimit() {
    // The popup may have stood open for a while, and the card may show another product or none by
    // now, so the conditions of the click are checked a second time.
    if (_product == nullptr || !CheckExtendability()) {
        return;
    }
    // The command itself adds the increase to the stack once the payment has passed; adding it
    // here as well would count every extension twice.
    std::make_shared<server::ExtendBuyLimitCommand>(*_product, CalculateExtendPrice(),
                                                    _product->ShopBuyLimits().BuyLimitIncreaseAmount)
        ->Execute();
    Refresh();
}

// Rebuilds the card in layers, and the order matters: general widgets first, then the lock look,
// then the variant rules, where a later layer may hide what an earlier one showed.
void ProductViewModel::Refresh() {
    if (_product == nullptr) {
        Owner().SetActive(_isSetManually);
        return;
    }
    Owner().SetActive(true);
    const ProductViewServices services = Services();
    const VOProduct& product = *_product;
    if (_buyCountDisplay != nullptr) {
        Show(_buyCountDisplay, true);
        _buyCountDisplay->Product(&product);
    }
    if (_productImage != nullptr) {
        _productImage->SetSprite(product.Skin());
        // Waiting makes sense only while the atlas loads; once it is there a missing sprite stays
        // missing, and a card refreshed on every swipe would make and drop spinners for nothing.
        auto* sprites = ServiceOf<content::SpriteUtils>(_serviceLocator);
        if (sprites != nullptr && !sprites->Ready()) {
            AddLoadingIndicator(product.Skin());
        } else if (auto* indicator = Owner().GetComponentInChildren<ui::SpriteLoadIndicator>(true)) {
            Owner().Graph().Destroy(indicator->Owner());
        }
    }
    const std::int32_t playerLevel = services.Products != nullptr ? services.Products->PlayerLevel() : 0;
    if (_banner != nullptr) {
        const VOWarehouseProduct* stack =
            services.Products != nullptr ? services.Products->LimitStack(product.Id().ToString()) : nullptr;
        // The banner needs a new, unlocked product that the player has not bought yet and whose
        // level is reached. With a minimum level of 5, a player at level 4 sees no banner. A
        // product without a stack counts as not bought.
        Show(_banner, product.IsNew() && !product.IsLocked() &&
                          (stack == nullptr || stack->StackBuyCount == 0) &&
                          playerLevel >= static_cast<std::int32_t>(product.MinLevel()));
    }
    const bool extendable = CheckExtendability();
    Show(_extendBuyLimit, extendable);
    const server::VOPrice price = CardPrice(product);
    if (_priceDisplay != nullptr) {
        Show(_priceDisplay, true);
        // The display's parent is switched on here as a starting state; the lock look and the
        // variant rule further down decide whether it stays on.
        if (platform::SceneObject* area = _priceDisplay->Owner().Parent()) {
            area->SetActive(true);
        }
        _priceDisplay->VoPrice(price);
    }
    Show(_discountBanner, price.Discounted());
    if (_nonDiscountedPrice != nullptr) {
        const std::optional<std::uint32_t> old = CardOldPrice(product);
        // The old price gives way to the extension button: a discounted product that can be
        // extended does not show it.
        Show(_nonDiscountedPrice, old.has_value() && !extendable);
        if (old) {
            _nonDiscountedPrice->SetText(Thousands(*old));
        }
    }
    if (_priceDisplayBackground != nullptr) {
        _priceDisplayBackground->SetColor(price.Discounted() ? platform::Color{0.52f, 0.04f, 0.82f, 1.0f}
                                                             : platform::Color{1.0f, 1.0f, 1.0f, 0.31f});
    }
    std::int32_t owned = 0;
    if (_inventoryCountDisplay != nullptr) {
        owned = OwnedCount();
        _inventoryCountDisplay->Count(owned);
    }
    // Switches the parent that frames the price, or the price display itself when it has no
    // parent.
    const auto showPriceArea = [this](bool on) {
        if (_priceDisplay != nullptr) {
            platform::SceneObject* area = _priceDisplay->Owner().Parent();
            Show(area != nullptr ? area : &_priceDisplay->Owner(), on);
        }
    };
    // The lock look applies to cards other than warehouse cards, and only when the layout has both
    // a level text and a task lock. In the other cases the price area is hidden.
    if (!IsWarehouseCard() && _levelDisplay != nullptr && _taskLock != nullptr) {
        const std::int32_t level = CardLevel(playerLevel, services.GuildMemberLevel, product);
        const CardLockLook look = LookOf(
            CardLockOf(level, static_cast<std::int32_t>(product.MinLevel()), product.IsLocked(), owned));
        if (_productImage != nullptr) {
            // Set on each pass, grey or not, because a card that is reused for an unlocked product
            // would otherwise stay grey.
            _productImage->SetMaterial(look.Grey ? _grayscaleMaterial : _defaultMaterial);
        }
        Show(_levelDisplay->Owner().Parent(), look.LevelBadge);
        // The optional fields of the look have three states: on, off, and unset, which leaves the
        // widget as it is. The first test asks whether there is a decision, the second what it is.
        if (look.LevelText) {
            Show(_levelDisplay, *look.LevelText);
            if (*look.LevelText) {
                _levelDisplay->SetText(std::to_string(product.MinLevel()));
            }
        }
        if (look.TaskLock) {
            Show(_taskLock, *look.TaskLock);
        }
        Show(_buyCountDisplay, look.BuyCounter);
        if (look.OwnedCounter && _inventoryCountDisplay != nullptr) {
            // Even when the look asks for the counter, it is shown only from one owned item
            // upwards.
            Show(_inventoryCountDisplay, *look.OwnedCounter && owned >= 1);
        }
        showPriceArea(look.PriceArea);
    } else {
        showPriceArea(false);
    }
    // Must come last: a variant shows no buy counter, price or discount, and the steps above may
    // just have switched these on.
    if (product.VariantId()) {
        Show(_buyCountDisplay, false);
        showPriceArea(false);
        Show(_discountBanner, false);
    }
}

// --- gift and variant cards ---------------------------------------------------------------------

std::string GiftTargetId(const VOProduct& product) {
    // A product in the construction category is its own target. A part leads to the product it
    // converts into, and a product that is neither gives an empty id.
    const auto& categories = product.Categories();
    if (std::find(categories.begin(), categories.end(), ProductCategory::construction) != categories.end()) {
        return product.Id().ToString();
    }
    return product.ConvertibleData() ? product.ConvertibleData()->Result : std::string();
}

std::optional<std::string> GiftPartCount(std::int32_t owned, const std::vector<const VOProduct*>& catalogue,
                                         const std::string& targetId) {
    // The first catalogue entry that converts into the target and is in the convertible category
    // decides the required amount. With 3 owned and 10 required the result is "3/10". The owned
    // number is the caller's and is not looked up for the entry found here.
    for (const VOProduct* part : catalogue) {
        if (part == nullptr || !part->ConvertibleData() || part->ConvertibleData()->Result != targetId) {
            continue;
        }
        const auto& categories = part->Categories();
        if (std::find(categories.begin(), categories.end(), ProductCategory::convertible) !=
            categories.end()) {
            return std::to_string(owned) + "/" + std::to_string(part->ConvertibleData()->RequiredAmount);
        }
    }
    return std::nullopt;
}

void GiftProductViewModel::Refresh() {
    // The base card is drawn first; the gift's own widgets are then set on top.
    ProductViewModel::Refresh();
    if (_product == nullptr) {
        return;
    }
    const ProductViewServices services = Services();
    const std::string targetId = GiftTargetId(*_product);
    const VOProduct* target =
        services.Products != nullptr ? services.Products->FindProduct(targetId) : nullptr;
    const auto* factories = ServiceOf<park::IFactoryManager>(_serviceLocator);
    const park::VOParkObjectTemplate* objectTemplate =
        factories != nullptr && target != nullptr ? factories->GetTemplateByProduct(target) : nullptr;
    // Decorations and enclosure decorations are the two templates read for popularity. For other
    // templates, or none, the value stays empty and both info widgets are hidden.
    std::optional<std::int32_t> popularity;
    if (const auto* decoration = dynamic_cast<const park::VODecorationTemplate*>(objectTemplate)) {
        popularity = decoration->popularity;
    } else if (const auto* enclosureDeco =
                   dynamic_cast<const park::VOEnclosureDecorationTemplate*>(objectTemplate)) {
        popularity = enclosureDeco->popularity;
    }
    Show(_infoCount, popularity.has_value());
    Show(_infoImage, popularity.has_value());
    if (popularity && _infoCount != nullptr) {
        _infoCount->SetText(std::to_string(*popularity));
    }
    if (_productName != nullptr) {
        _productName->SetText(_product->LocalizedName());
    }
    if (_itemCount != nullptr) {
        _itemCount->SetText("1x");
    }
    if (_partCount != nullptr) {
        std::vector<const VOProduct*> catalogue;
        if (services.Products != nullptr) {
            for (const auto& product : services.Products->Products()) {
                catalogue.push_back(product);
            }
        }
        const std::int32_t owned =
            services.Products != nullptr ? services.Products->GetProductCount(_product->Id().ToString()) : 0;
        // Without a part that completes the target there is nothing to count.
        const std::optional<std::string> count = GiftPartCount(owned, catalogue, targetId);
        Show(_partCount, count.has_value());
        if (count) {
            _partCount->SetText(*count);
        }
    }
}

void AnimalVariantViewModel::Refresh() {
    // The base Refresh is not called without a product, so a variant card hides even if its image
    // was set by hand.
    if (_product == nullptr) {
        Owner().SetActive(false);
        return;
    }
    Owner().SetActive(true);
    ProductViewModel::Refresh();
    if (_productName != nullptr) {
        _productName->SetText(_product->LocalizedName());
    }
}

// --- the warehouse card --------------------------------------------------------------------------

void WarehouseProductViewModel::WarehouseProduct(VOWarehouseProduct* stack) {
    // The product is derived from the stack, so the two are set together before the redraw. A
    // stack whose product is not a VOProduct leaves _product null and is drawn as an empty card.
    _stack = stack;
    _product = stack != nullptr ? dynamic_cast<const VOProduct*>(stack->Product) : nullptr;
    Refresh();
}

// Counts this one stack, where the shop card asks the product manager for the product's count.
std::int32_t WarehouseProductViewModel::OwnedCount() const {
    return _stack != nullptr ? _stack->StackCount : 0;
}

void WarehouseProductViewModel::Init() {
    ProductViewModel::Init();
    // Arms the tutorial pointer: the next Refresh that meets its conditions starts the timer and
    // clears the flag, so one Init starts it at most once.
    _invoke = true;
}

void WarehouseProductViewModel::DeInit() {
    // The timer is stopped and the flag cleared before the base class winds down, so no tick or
    // late Refresh brings the pointer back.
    StopTutorialPointer();
    _invoke = false;
    ProductViewModel::DeInit();
}

void WarehouseProductViewModel::StopTutorialPointer() {
    // Guards the timer: it is stopped only if the pointer was what started it.
    if (_pointerStarted) {
        StopTimer();
        _pointerStarted = false;
    }
}

void WarehouseProductViewModel::OnTimerTick() {
    ProductViewModel::OnTimerTick();
    InvokeTutorialPointer();
}

void WarehouseProductViewModel::InvokeTutorialPointer() {
    // The timer goes on while the card is hidden or empty; such ticks publish nothing.
    if (_stack == nullptr || !Owner().ActiveInHierarchy() || _bus == nullptr) {
        return;
    }
    const platform::Vector3 at = Owner().Position();
    // Two screen points, the card's position and one 3 world units above it. The pointer moves
    // between them, so they are worked out anew on each tick in case the card has moved.
    std::vector<platform::Vector2> positions{
        ui::WorldGUIUtils::WorldToScreenPosition(Owner().Graph(), at, "UI_Ingame"),
        ui::WorldGUIUtils::WorldToScreenPosition(Owner().Graph(), {at.x, at.y + 3.0f, at.z}, "UI_Ingame")};
    _bus->Publish(ui::StartHighlightMessage(_sender, Owner().Ref(), true, std::move(positions),
                                            ui::PositionTweenType::ForwardLoop, 2.5f, std::nullopt));
}

void WarehouseProductViewModel::Refresh() {
    if (_stack == nullptr || _product == nullptr) {
        // An emptied slot must not keep pointing at itself; the base Refresh then hides the card,
        // or leaves a picture that was set by hand.
        StopTutorialPointer();
        ProductViewModel::Refresh();
        return;
    }
    Show(_normalMaskedCardimage, true);
    const auto* factories = ServiceOf<park::IFactoryManager>(_serviceLocator);
    _look = WarehouseCardLookOf(*_product, *_stack,
                                factories != nullptr ? factories->GetTemplateByProduct(_product) : nullptr);
    // Returns before the base Refresh, which would switch the object on again.
    if (_look.CardKind == WarehouseCardLook::Kind::Hidden) {
        Owner().SetActive(false);
        return;
    }
    Show(_clockIcon, _look.Clock);
    // Both flags compare the same value, so at most one of the two level icons is shown. For any
    // other value both are hidden.
    const bool level = _look.Icon == WarehouseCardLook::LevelIcon::Level;
    const bool shiny = _look.Icon == WarehouseCardLook::LevelIcon::Shiny;
    Show(_levelIcon, level);
    Show(_shinyLevelIcon, shiny);
    if (level && _levelText != nullptr) {
        _levelText->SetText(std::to_string(_look.Level));
    }
    if (shiny && _shinyLevelText != nullptr) {
        _shinyLevelText->SetText(std::to_string(_look.Level));
    }
    Show(_babyIcon, _look.Baby);
    Show(_iceblockOverlay, _look.Ice);
    Show(_iceblockMask, _look.Ice);
    Show(_normalMaskedCardimage, !_look.Ice);
    if (_look.Ice) {
        if (_typeDisplay != nullptr) {
            _typeDisplay->ShopInfo(_product);
        }
        if (_icedCardImage != nullptr) {
            _icedCardImage->SetSprite(_product->Skin());
        }
    }
    // An inactive card leaves the flag armed, so a later Refresh can still start the pointer.
    // StopTutorialPointer relies on _pointerStarted being set together with the timer.
    if (_invoke && ShowTutorialPointer && Owner().ActiveInHierarchy()) {
        _invoke = false;
        _pointerStarted = true;
        StartTimer(5.0f);
    }
    ProductViewModel::Refresh();
    // The base Refresh has just set the banner by the shop's rule. In the warehouse the stack's
    // own new flag decides, so this has to follow it.
    if (_banner != nullptr) {
        UseBanner(_stack->StackIsNew);
    }
}

// --- the detail panel ---------------------------------------------------------------------------

void ProductDetailViewModel::Product(const VOProduct* product) {
    if (product == nullptr) {
        platform::EngineLog::Info("ProductDetailViewModel: no product to show");
        return;
    }
    const auto* factories = ServiceOf<park::IFactoryManager>(_serviceLocator);
    const auto* products = dynamic_cast<ProductManager*>(ServiceOf<server::IProductManager>(_serviceLocator));
    const auto* employees =
        dynamic_cast<EmployeeManager*>(ServiceOf<server::IEmployeeManager>(_serviceLocator));
    // Points into the employee manager's own data and is null when there is no manager or it has
    // no team templates.
    const auto* teams =
        employees != nullptr && employees->TeamTemplates() ? &*employees->TeamTemplates() : nullptr;
    // The choice of what to show is made in DetailSourceOf. It gets its lookups as functions, and
    // these return null when their service is missing, so it needs no locator.
    const DetailSource source = DetailSourceOf(
        *product, ShowDetailView,
        [factories](const VOProduct& p) {
            return factories != nullptr ? factories->GetTemplateByProduct(&p) : nullptr;
        },
        [products](const std::string& id) {
            return products != nullptr ? products->FindProduct(id) : nullptr;
        },
        teams);
    if (source.Keep) {
        return; // keeps what the panel showed before
    }
    // Refresh tests _product alone and then reads through _shopProduct, so the three fields are
    // set as one and the source must name a shop product whenever it does not say Keep.
    _product = product;
    _shopProduct = source.ShopProduct;
    _template = source.Template;
    Refresh();
}

// The text label anchors the slot: its parent is switched, so what else lies under that parent
// goes with it, or the label itself when it has no parent. Without a label the slot is left out,
// icon included.
void ProductDetailViewModel::ShowSlot(platform::Image* icon, platform::TextLabel* text,
                                      const DetailSlot& slot) {
    if (text == nullptr) {
        return;
    }
    Show(text->Owner().Parent() != nullptr ? text->Owner().Parent() : &text->Owner(), slot.Shown);
    if (!slot.Shown) {
        return;
    }
    text->SetText(slot.Text);
    if (icon != nullptr) {
        icon->SetSprite(slot.Icon);
    }
}

void ProductDetailViewModel::Refresh() {
    if (_product == nullptr) {
        return;
    }
    // The badges of the previous product go first. Several paths below return early, and they
    // would otherwise leave old badges on the panel.
    if (_nativeParksContainer != nullptr) {
        _nativeParksContainer->SetActive(false);
        _nativeParksContainer->DestroyChildren();
    }
    if (_productImage != nullptr) {
        _productImage->SetSprite(_product->Skin());
    }
    // The ice shows only for a warehouse stack that holds an animal and whose info says it is
    // frozen. Without product info it is off.
    if (_iceblockOverlay != nullptr && WarehouseProduct != nullptr) {
        const auto* stackProduct = dynamic_cast<const VOProduct*>(WarehouseProduct->Product);
        const auto& construction = stackProduct != nullptr ? stackProduct->ConstructionData() : std::nullopt;
        _iceblockOverlay->SetActive(construction &&
                                    construction->ConstructionType == park::ConstructionType::Animal &&
                                    WarehouseProduct->ProductInfo && WarehouseProduct->ProductInfo->Frozen);
    }
    if (_productName != nullptr) {
        _productName->SetText(_product->LocalizedName());
    }
    const VOProduct& shop = *_shopProduct;
    if (shop.Shop()) {
        const server::VOPrice price = CardPrice(shop);
        if (_priceDisplay != nullptr) {
            _priceDisplay->VoPrice(price);
        }
        if (_enclosureTypeDisplay != nullptr) {
            _enclosureTypeDisplay->ShopInfo(&shop);
        }
        if (BuyCountDisplay != nullptr) {
            Show(BuyCountDisplay, true);
            BuyCountDisplay->Product(&shop);
        }
        Show(_discountBanner, price.Discounted());
    } else {
        Show(_discountBanner, false);
    }
    const DetailSlot hidden;
    // In the short form the panel shows picture, name and shop data, all set above, and the three
    // detail slots are emptied.
    if (!ShowDetailView) {
        ShowSlot(_topRightIcon, _topRightText, hidden);
        ShowSlot(_bottomLeftIcon, _bottomLeftText, hidden);
        ShowSlot(_bottomRightIcon, _bottomRightText, hidden);
        return;
    }
    // A convertible product with no template has no park object to describe. The panel hides the
    // shop widgets and uses one slot for the amount needed: a RequiredAmount of 10 is shown as
    // "10".
    if (_template == nullptr && _product->ConvertibleData()) {
        ShowSlot(_topRightIcon, _topRightText, hidden);
        ShowSlot(_bottomRightIcon, _bottomRightText, hidden);
        Show(_enclosureTypeDisplay, false);
        Show(BuyCountDisplay, false);
        Show(_priceDisplay, false);
        Show(_DnaIcon, true);
        ShowSlot(
            _bottomLeftIcon, _bottomLeftText,
            DetailSlot{true, "extend_park", std::to_string(_product->ConvertibleData()->RequiredAmount)});
        return;
    }
    // The panel is reused, so what the convertible branch changed is turned back here.
    Show(_DnaIcon, false);
    Show(_priceDisplay, true);
    const kernel::ILoca* loca = ServiceOf<kernel::ILoca>(_serviceLocator);
    DetailTexts texts;
    // The slot rules receive text and duration as functions, which keeps them apart from the
    // localisation service.
    texts.Loca = [loca](const std::string& key) { return server::LocaText(loca, key); };
    texts.Duration = [](std::int64_t seconds) {
        using V = kernel::DateUtils::TimeUnitVisibility;
        return kernel::DateUtils::TimeSpanString(static_cast<double>(seconds), V::Auto, V::Auto, V::Auto,
                                                 V::Auto, 0);
    };
    // The template may be null here, when the product is not convertible either; DropEventOf
    // accepts that and gives no event.
    const DetailSlots slots = DetailSlotsOf(_template, texts, DropEventOf(_template, _serviceLocator));
    ShowSlot(_topRightIcon, _topRightText, slots.TopRight);
    ShowSlot(_bottomLeftIcon, _bottomLeftText, slots.BottomLeft);
    ShowSlot(_bottomRightIcon, _bottomRightText, slots.BottomRight);
    const auto* animal = dynamic_cast<const park::VOAnimalTemplate*>(_template);
    // Only animals have native parks. The container was emptied above, so the badges made below
    // are the only ones in it, and it is shown only if there is at least one.
    if (animal != nullptr && _nativeParkViewModelTemplate != nullptr && _nativeParksContainer != nullptr) {
        const auto* parks = ServiceOf<park::IAllParksManager>(_serviceLocator);
        const std::vector<park::ParkType> badges =
            NativeParkBadges(animal->BuffedParks, parks != nullptr ? parks->ParkTemplates() : nullptr);
        for (const park::ParkType type : badges) {
            platform::SceneObject& badge =
                Owner().Graph().Instantiate(_nativeParkViewModelTemplate->Owner(), _nativeParksContainer);
            badge.SetActive(true);
            if (auto* mark = badge.GetComponent<ui::NativeParkMark>()) {
                mark->SetParkType(type);
            }
        }
        _nativeParksContainer->SetActive(!badges.empty());
    }
}

// --- the buy popup ----------------------------------------------------------------------------

std::optional<std::string>
BuyProductNotification::MissingRequirement(const kernel::INotificationData& data) const {
    const auto* product = dynamic_cast<const ui::BuyProductNotificationData*>(&data);
    // Turns down data without a catalogue product by naming what is missing. The base class is
    // asked only after this check has passed, and its own answer is then handed on.
    if (product == nullptr || dynamic_cast<const VOProduct*>(product->Product) == nullptr) {
        return std::string("a catalogue product");
    }
    return BaseNotification::MissingRequirement(data);
}

void BuyProductNotification::OnAwake() {
    BaseNotification::OnAwake();
    if (_plusButton != nullptr) {
        _plusButton->OnClick().AddListener([this] { IncreaseCount(); });
    }
    if (_minusButton != nullptr) {
        _minusButton->OnClick().AddListener([this] { DecreaseCount(); });
    }
    // Too little money or level: the buy step routes to the store, the bank or the level popup.
    for (platform::Button* button : {_btnBuy, _btnInsufficient}) {
        if (button != nullptr) {
            button->OnClick().AddListener([this] { BuyProduct(); });
        }
    }
    if (_buyCountInputField != nullptr) {
        _buyCountInputField->OnValueChanged().AddListener(
            [this](const std::string& text) { OnChangedCount(text); });
    }
}

std::string BuyProductNotification::Text(const std::string& key) const {
    return server::LocaText(ServiceOf<kernel::ILoca>(_serviceLocator), key);
}

void BuyProductNotification::ProcessData(const ui::PopupFields& fields) {
    BaseNotification::ProcessData(fields);
    // BuyProduct switches this button off, so a popup that is shown again has to start with it on.
    if (_btnBuy != nullptr) {
        _btnBuy->SetInteractable(true);
    }
    const auto* data = dynamic_cast<const ui::BuyProductNotificationData*>(_data.get());
    _product = data != nullptr ? dynamic_cast<const VOProduct*>(data->Product) : nullptr;
    if (_product == nullptr) {
        return;
    }
    if (_productDetailViewModel != nullptr) {
        // Set before the product, because the panel reads this flag while it takes the product
        // over and redraws.
        _productDetailViewModel->ShowDetailView = data->ShowDetailView;
        _productDetailViewModel->Product(_product);
    }
    // Starts again at one item. This follows the panel's update because Inputs reads the available
    // count from the panel's buy counter, which has to know the new product by then.
    _buyCount = 1;
    ReCalculatePrice();
    if (_bus != nullptr) {
        input::AdvisorHintConfig hint("advisor_hint_buy", Text("advisor_hint_buy"));
        hint.OverrideSorting = true;
        _bus->Publish(input::ShowAdvisorHintMessage(_sender, std::move(hint)));
    }
}

void BuyProductNotification::OnDisable() {
    BaseNotification::OnDisable();
    // Takes back the hint that ProcessData published, under the same id. Without a product no hint
    // was published, so none is withdrawn.
    if (_bus != nullptr && _product != nullptr) {
        _bus->Publish(input::HideAdvisorHintMessage(_sender, std::string("advisor_hint_buy"), false));
    }
    // From here on ReCalculatePrice and BuyProduct do nothing until new data arrives.
    _product = nullptr;
}

// Needs a product: _product is read without a check, and ReCalculatePrice tests it before the
// call.
BuyCountInputs BuyProductNotification::Inputs() const {
    BuyCountInputs inputs;
    inputs.Unit = CardPrice(*_product);
    // Without shop data the undiscounted price equals the normal one, so there is no difference
    // between the two to show.
    inputs.UndiscountedUnit =
        _product->Shop() ? _product->Shop()->NonDiscountPrice().Price() : inputs.Unit.Price();
    inputs.Level = PlayerLevel(_serviceLocator);
    inputs.MinLevel = static_cast<std::int32_t>(_product->MinLevel());
    inputs.Balance = BalanceOf(_serviceLocator, inputs.Unit.Currency());
    const ui::BuyCountDisplay* counter =
        _productDetailViewModel != nullptr ? _productDetailViewModel->BuyCountDisplay : nullptr;
    // Without a counter on the panel a single item counts as available.
    inputs.Available = counter != nullptr ? counter->AvailableBuyCount : 1;
    // The panel counts as active when its parent is visible on the scene, and also when it has no
    // parent at all.
    inputs.DetailActive = _productDetailViewModel != nullptr &&
                          (_productDetailViewModel->Owner().Parent() == nullptr ||
                           _productDetailViewModel->Owner().Parent()->ActiveInHierarchy());
    return inputs;
}

void BuyProductNotification::ReCalculatePrice() {
    if (_product == nullptr) {
        return;
    }
    // The rule function has the last word on the count: the buttons and the input field propose a
    // number, and the one it returns replaces it in _buyCount.
    _state = RecalculateBuyCount(Inputs(), _buyCount);
    _buyCount = _state.Count;
    if (_buyCountInputField != nullptr) {
        // Written without notifying, since a change event would lead back through OnChangedCount
        // while this redraw is still running.
        _buyCountInputField->SetTextWithoutNotify(std::to_string(_buyCount));
    }
    // Exactly one of the two buttons is visible, and both lead to BuyProduct.
    Show(_btnBuy, _state.BuyButton);
    Show(_btnInsufficient, !_state.BuyButton);
    if (_btnInsufficientText != nullptr && !_state.BuyButton) {
        _btnInsufficientText->SetText(Text(_state.InsufficientKey));
    }
    // The total is empty when the sum does not fit a price; the displays then keep their last
    // value and BuyProduct refuses.
    if (_state.Total) {
        for (ui::PriceDisplay* display : {_priceDisplay, _insufficentPriceDisplay}) {
            if (display != nullptr) {
                display->VoPrice(*_state.Total);
            }
        }
    }
    Show(_nonDiscountedPrice, _state.OldTotal.has_value());
    if (_nonDiscountedPrice != nullptr && _state.OldTotal) {
        _nonDiscountedPrice->SetText(Thousands(*_state.OldTotal));
    }
    if (_plusButton != nullptr) {
        _plusButton->SetInteractable(_state.Plus);
    }
    if (_minusButton != nullptr) {
        _minusButton->SetInteractable(_state.Minus);
    }
}

void BuyProductNotification::IncreaseCount() {
    // Raised without a limit here; the recalculation decides whether the new count stands.
    ++_buyCount;
    ReCalculatePrice();
}

void BuyProductNotification::DecreaseCount() {
    // Stops at one: from 1 the subtraction gives 0 and max brings it back to 1.
    _buyCount = std::max(1, _buyCount - 1);
    ReCalculatePrice();
}

void BuyProductNotification::OnChangedCount(const std::string& text) {
    const std::optional<std::int32_t> count = ParseBuyCount(text);
    // Text that gives no number, such as a field just cleared, keeps the last count. An unchanged
    // number needs no redraw.
    if (!count || *count == _buyCount) {
        return;
    }
    _buyCount = *count;
    ReCalculatePrice();
}

void BuyProductNotification::BuyProduct() {
    // Product, state and count are copied before Close, because closing can disable the popup and
    // OnDisable clears _product.
    const VOProduct* product = _product;
    if (product == nullptr) {
        return;
    }
    const BuyCountState state = _state;
    const std::int32_t count = _buyCount;
    if (_btnBuy != nullptr) {
        // Switched off before closing, so a second click cannot buy twice.
        _btnBuy->SetInteractable(false);
    }
    Close();
    auto* users = ServiceOf<server::IUserManager>(_serviceLocator);
    // A player below the shop's minimum level stops here, after the popup has closed and before
    // any money is looked at.
    if (users != nullptr && !users->ReachedLevel(product->ShopMinLevel(), true)) {
        return;
    }
    const server::VOPrice unit = CardPrice(*product);
    if (!state.Total) {
        platform::EngineLog::Warning("BuyProductNotification: the total of " + std::to_string(count) +
                                     " does not fit a price; nothing bought");
        return;
    }
    // The balance is read again at this moment and compared with the total for all items, not with
    // the unit price.
    if (BalanceOf(_serviceLocator, unit.Currency()) >= static_cast<std::int64_t>(state.Total->Price())) {
        // A total of 0 passes the balance test even with nothing in the wallet, so the count needs
        // its own check. It also protects the cast below, where -1 would turn into 4294967295.
        if (count < 1) {
            return;
        }
        auto* warehouse = ServiceOf<IPurchaseWarehouse>(_serviceLocator);
        // The command gets the unit price and the count separately, not the total that was shown.
        std::make_shared<BuyItemCommand>(*product, product->ShopPrice(), static_cast<std::uint32_t>(count),
                                         nullptr, std::nullopt, true, warehouse)
            ->Execute();
        return;
    }
    // Too little money: depending on the total's route, the player goes straight to the store or
    // first sees the popup that explains the shortage.
    if (ShortRouteOf(*state.Total) == ShortRoute::PaymentWindow) {
        if (auto* store = ServiceOf<server::IStorePaymentManager>(_serviceLocator)) {
            store->OpenPaymentWindow();
        }
        return;
    }
    ShowInsufficientCurrency(*state.Total);
}

void BuyProductNotification::ShowInsufficientCurrency(const server::VOPrice& price) {
    if (_bus == nullptr) {
        return;
    }
    // The currency's name is part of the text keys below, so a currency that can reach this popup
    // needs its own title and text, and a bank button label if it can be traded.
    const std::string currency = CurrencyKeyName(price.Currency());
    const bool canTrade = CanTrade(price, BalanceOf(_serviceLocator, server::Currency::Premium));
    // The handler holds copies of the bus, the locator and the price instead of this, because the
    // buy popup is already closed when the button is clicked.
    kernel::IMessageBus* bus = _bus;
    kernel::IServiceLocator* locator = _serviceLocator;
    // What the bank is asked for, counted against the Default balance: a price of 500 with 320 in
    // the wallet leaves 180. Only the bank branch uses it.
    const std::int64_t missing =
        static_cast<std::int64_t>(price.Price()) - BalanceOf(locator, server::Currency::Default);
    std::vector<kernel::NotificationButton> buttons{kernel::NotificationButton(
        Text("purchase_go_to_bank_" + (canTrade ? currency : std::string("premium"))),
        [bus, locator, price, canTrade, missing, sender = _sender.Ref()](kernel::INotification&) {
            // With the sender gone the click does nothing at all, and this popup is not closed
            // either.
            if (sender.expired()) {
                return;
            }
            bus->Publish(kernel::CloseCurrentPopupMessage(sender));
            // Without a possible trade, or for a price in premium currency, the bank cannot help
            // and the store is opened, provided its payment module is ready.
            if (!canTrade || price.Currency() == server::Currency::Premium) {
                auto* store = ServiceOf<server::IStorePaymentManager>(locator);
                if (store != nullptr && store->PaymentModuleInitialized()) {
                    store->OpenPaymentWindow();
                }
                return;
            }
            kernel::NavigateOptions options = kernel::ModalWithFadeInAndAdvisor();
            options.Tracking = true;
            options.ShowNextWindowInHistory = true;
            options.ForceWindowClose = true;
            auto action = std::make_shared<ui::BankWindowAction>();
            // The bank window learns the missing amount through its typed action, which is filled
            // before it is moved into the options.
            action->NeededAmount = missing;
            options.TypedWindowAction = std::move(action);
            bus->Publish(
                kernel::Navigate(sender, "BankWindow", kernel::NavigateAction::Show, std::move(options)));
        })};
    auto data = std::make_shared<server::PaymentNotificationData>(
        kernel::NotificationConfig("InsufficientCurrencyNotification", std::move(buttons)),
        Text("purchase_error_balance_" + currency + "_title"),
        Text("purchase_error_balance_" + currency + "_text"), true, "",
        kernel::PopupPriority::PRIORITY_STANDARD, false);
    // The price is not a constructor argument and has to be set before the data is moved into the
    // message.
    data->Price = price;
    _bus->Publish(
        kernel::ShowPopupMessage(_sender, "InsufficientCurrencyNotification", std::move(data), PopupOptions));
}

// Registers the views under their class names, the tooltip card from its own header among them. A
// new view needs a line here before the registry can find it by name.
void RegisterProductViews(platform::ComponentRegistry& registry) {
    platform::RegisterComponent<ProductViewModel>(registry, "ProductViewModel");
    platform::RegisterComponent<WarehouseProductViewModel>(registry, "WarehouseProductViewModel");
    platform::RegisterComponent<GiftProductViewModel>(registry, "GiftProductViewModel");
    platform::RegisterComponent<AnimalVariantViewModel>(registry, "AnimalVariantViewModel");
    platform::RegisterComponent<ProductDetailViewModel>(registry, "ProductDetailViewModel");
    platform::RegisterComponent<ProductTooltipViewModel>(registry, "ProductTooltipViewModel");
    platform::RegisterComponent<BuyProductNotification>(registry, "BuyProductNotification");
}

} // namespace mirelon::features
