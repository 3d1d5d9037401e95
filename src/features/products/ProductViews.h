#pragma once

#include "features/products/ProductCards.h"
#include "kernel/messages/MessageBase.h"
#include "kernel/services/MessageSubscriptionToken.h"
#include "ui/binding/ViewModelBehavior.h"
#include "ui/popups/BaseNotification.h"
#include "ui/widgets/Displays.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace mirelon::platform {
class Button;
class ComponentRegistry;
class Image;
class InputField;
class SceneObject;
class TextLabel;
} // namespace mirelon::platform
namespace mirelon::park {
class VOParkObjectTemplate;
}
namespace mirelon::ui {
class NativeParkMark;
}

namespace mirelon::features {

class ProductManager;
class VOProduct;
class VOWarehouseProduct;

// Every product card stops its highlight pulse.
class StopProductHighlightMessage : public kernel::MessageBase {
public:
    explicit StopProductHighlightMessage(kernel::SenderRef sender) : MessageBase(std::move(sender)) {}
};

// The gift card's target: the product itself when it is a construction, else the product its
// DNA parts complete.
std::string GiftTargetId(const VOProduct& product);
// "owned/required" with the required amount of the first DNA part completing the target; none
// when the catalogue has no such part.
std::optional<std::string> GiftPartCount(std::int32_t owned, const std::vector<const VOProduct*>& catalogue,
                                         const std::string& targetId);

// The running event whose drops an event decoration's detail shows, with the event's icon; none
// for another product, or while the decoration's event is not running.
std::optional<DetailEvent> DropEventOf(const park::VOParkObjectTemplate* objectTemplate,
                                       kernel::IServiceLocator* locator);

// The park type of the park the player is in, which decides what its bars may list; none while
// the park or its template is not known.
std::optional<std::int32_t> CurrentParkTypeOf(kernel::IServiceLocator* locator);

// The services the product views read; any may be missing.
struct ProductViewServices {
    ProductManager* Products = nullptr;
    std::optional<std::int32_t> GuildMemberLevel;
    std::int64_t PremiumBalance = 0;
    float ExtendBasePrice = 0.0f;
    float ExtendIncreaseFactor = 0.0f;

    static ProductViewServices FromLocator(kernel::IServiceLocator* locator);
};

// One shop card: picture, price, what the player owns and may still buy, and why it cannot be
// bought yet (the lock table of CardLockOf). Optional widgets may be missing.
class ProductViewModel : public ui::ViewModelBehavior {
public:
    const VOProduct* Product() const { return _product; }
    // Stores the product and redraws; null hides the card.
    void Product(const VOProduct* product);
    void UseBanner(bool on);
    std::function<void(const VOProduct&)> CallBackAction;

    virtual void Refresh();
    // Sets the picture by hand; the card stays visible without a product while one is set.
    void SetImageManually(const std::string& sprite);
    void SetOptionalImageElement(bool active);
    // A spinner over the picture that sets the sprite once the product atlas is ready; none when one
    // is there already.
    void AddLoadingIndicator(const std::string& spriteName);
    // The pulse: starting it again switches it off unless dontDisable; stopping scales back.
    void HighlightProduct(bool start, bool dontDisable);
    bool IsHighlighted() const { return _isHighlightet; }
    // The squash of a tap, then the host's callback.
    void OnPointerClick();
    void Squash();
    bool CheckExtendability() const;
    server::VOPrice CalculateExtendPrice() const;
    // The extension button: too little premium opens the payment window, else the offer popup.
    void ExtendBuyLimitClicked();
    // The offer's confirmation: one "extendBuyLimit", which raises the stack's extensions itself
    // once paid.
    void ConfirmExtendBuyLimit();
    void OnClicked();

    ui::PriceDisplay* _priceDisplay = nullptr;
    platform::Image* _priceDisplayBackground = nullptr;
    platform::Image* _productImage = nullptr;
    ui::BuyCountDisplay* _buyCountDisplay = nullptr;
    ui::InventoryCountDisplay* _inventoryCountDisplay = nullptr;
    platform::TextLabel* _levelDisplay = nullptr;
    platform::Image* _taskLock = nullptr;
    std::string _grayscaleMaterial;
    platform::Image* _banner = nullptr;
    platform::Image* _discountBanner = nullptr;
    platform::Button* _extendBuyLimit = nullptr;
    platform::TextLabel* _nonDiscountedPrice = nullptr;
    platform::Button* _button = nullptr;
    platform::Image* _optionalImageElement = nullptr;

    template <class V> void Visit(V& v) {
        v("_optionalImageElement", _optionalImageElement);
        v("_priceDisplay", _priceDisplay);
        v("_priceDisplayBackground", _priceDisplayBackground);
        v("_productImage", _productImage);
        v("_buyCountDisplay", _buyCountDisplay);
        v("_inventoryCountDisplay", _inventoryCountDisplay);
        v("_levelDisplay", _levelDisplay);
        v("_taskLock", _taskLock);
        v("_grayscaleMaterial", _grayscaleMaterial);
        v("_banner", _banner);
        v("_discountBanner", _discountBanner);
        v("_extendBuyLimit", _extendBuyLimit);
        v("_nonDiscountedPrice", _nonDiscountedPrice);
        v("_button", _button);
    }

protected:
    void OnAwake() override;
    void LateInit() override;
    void OnDisable() override;
    virtual bool IsWarehouseCard() const { return false; }
    void TweenToBig();
    void TweenBack();
    void StopHighlight();
    virtual std::int32_t OwnedCount() const;
    ProductViewServices Services() const { return ProductViewServices::FromLocator(_serviceLocator); }
    ExtensionQuery Extension(const ProductViewServices& services) const;

    const VOProduct* _product = nullptr;
    std::string _defaultMaterial;
    bool _isSetManually = false;
    bool _isHighlightet = false;
    kernel::MessageSubscriptionToken _stopHighlightToken;
    kernel::MessageSender _sender{this};
};

// The card of a gift or reward: name, "1x", popularity of decorations, and the DNA parts owned
// against those a completion needs.
class GiftProductViewModel : public ProductViewModel {
public:
    void Refresh() override;

    platform::TextLabel* _productName = nullptr;
    platform::TextLabel* _itemCount = nullptr;
    platform::TextLabel* _partCount = nullptr;
    platform::TextLabel* _infoCount = nullptr;
    platform::Image* _infoImage = nullptr;

    template <class V> void Visit(V& v) {
        ProductViewModel::Visit(v);
        v("_productName", _productName);
        v("_itemCount", _itemCount);
        v("_partCount", _partCount);
        v("_infoCount", _infoCount);
        v("_infoImage", _infoImage);
    }
};

// The card of one animal variant, with its name.
class AnimalVariantViewModel : public ProductViewModel {
public:
    void Refresh() override;

    platform::TextLabel* _productName = nullptr;

    template <class V> void Visit(V& v) {
        ProductViewModel::Visit(v);
        v("_productName", _productName);
    }
};

// The card of one warehouse stack: ice block for frozen animals, clock, level and baby icons.
class WarehouseProductViewModel : public ProductViewModel {
public:
    VOWarehouseProduct* WarehouseProduct() const { return _stack; }
    void WarehouseProduct(VOWarehouseProduct* stack);
    void Refresh() override;
    const WarehouseCardLook& Look() const { return _look; }
    // Set by the warehouse bar on the first card of each page while selling is locked: the card
    // then points the tutorial finger at itself every 5 s, once started per enable.
    bool ShowTutorialPointer = false;
    void InvokeTutorialPointer();
    bool TutorialPointerRunning() const { return _pointerStarted; }

    platform::SceneObject* _iceblockMask = nullptr;
    platform::SceneObject* _iceblockOverlay = nullptr;
    platform::SceneObject* _normalMaskedCardimage = nullptr;
    platform::Image* _icedCardImage = nullptr;
    platform::Image* _clockIcon = nullptr;
    platform::Image* _babyIcon = nullptr;
    platform::Image* _levelIcon = nullptr;
    platform::Image* _shinyLevelIcon = nullptr;
    platform::TextLabel* _levelText = nullptr;
    platform::TextLabel* _shinyLevelText = nullptr;
    ui::EnclosureTypeDisplay* _typeDisplay = nullptr;

    template <class V> void Visit(V& v) {
        ProductViewModel::Visit(v);
        v("_iceblockMask", _iceblockMask);
        v("_iceblockOverlay", _iceblockOverlay);
        v("_normalMaskedCardimage", _normalMaskedCardimage);
        v("_icedCardImage", _icedCardImage);
        v("_clockIcon", _clockIcon);
        v("_babyIcon", _babyIcon);
        v("_levelIcon", _levelIcon);
        v("_shinyLevelIcon", _shinyLevelIcon);
        v("_levelText", _levelText);
        v("_shinyLevelText", _shinyLevelText);
        v("_typeDisplay", _typeDisplay);
    }

protected:
    bool IsWarehouseCard() const override { return true; }
    std::int32_t OwnedCount() const override;
    void Init() override;
    void DeInit() override;
    void OnTimerTick() override;

private:
    void StopTutorialPointer();

    VOWarehouseProduct* _stack = nullptr;
    WarehouseCardLook _look;
    bool _invoke = false;
    bool _pointerStarted = false;
};

// The large description of one product: name, picture, price, enclosure type, buy counter and
// three statistic slots from its object template. A DNA part shows what it builds: the result's
// template and the result's shop data, read from the result and never written into the part's
// catalogue record (every other view shares that record).
class ProductDetailViewModel : public ui::ViewModelBehavior {
public:
    const VOProduct* Product() const { return _product; }
    void Product(const VOProduct* product);
    void Refresh();
    // The product whose shop data the panel shows: a DNA part's result, else the product.
    const VOProduct* ShopProduct() const { return _shopProduct; }

    bool ShowDetailView = true;
    VOWarehouseProduct* WarehouseProduct = nullptr;

    platform::TextLabel* _productName = nullptr;
    platform::Image* _productImage = nullptr;
    ui::EnclosureTypeDisplay* _enclosureTypeDisplay = nullptr;
    ui::PriceDisplay* _priceDisplay = nullptr;
    ui::BuyCountDisplay* BuyCountDisplay = nullptr;
    platform::Image* _topRightIcon = nullptr;
    platform::TextLabel* _topRightText = nullptr;
    platform::Image* _bottomLeftIcon = nullptr;
    platform::TextLabel* _bottomLeftText = nullptr;
    platform::Image* _bottomRightIcon = nullptr;
    platform::TextLabel* _bottomRightText = nullptr;
    platform::SceneObject* _iceblockOverlay = nullptr;
    platform::Image* _DnaIcon = nullptr;
    platform::Image* _discountBanner = nullptr;
    ui::NativeParkMark* _nativeParkViewModelTemplate = nullptr;
    platform::SceneObject* _nativeParksContainer = nullptr;

    template <class V> void Visit(V& v) {
        v("_nativeParkViewModelTemplate", _nativeParkViewModelTemplate);
        v("_nativeParksContainer", _nativeParksContainer);
        v("_productName", _productName);
        v("_productImage", _productImage);
        v("_enclosureTypeDisplay", _enclosureTypeDisplay);
        v("_priceDisplay", _priceDisplay);
        v("BuyCountDisplay", BuyCountDisplay);
        v("_topRightIcon", _topRightIcon);
        v("_topRightText", _topRightText);
        v("_bottomLeftIcon", _bottomLeftIcon);
        v("_bottomLeftText", _bottomLeftText);
        v("_bottomRightIcon", _bottomRightIcon);
        v("_bottomRightText", _bottomRightText);
        v("_iceblockOverlay", _iceblockOverlay);
        v("_DnaIcon", _DnaIcon);
        v("_discountBanner", _discountBanner);
        v("ShowDetailView", ShowDetailView);
    }

private:
    void ShowSlot(platform::Image* icon, platform::TextLabel* text, const DetailSlot& slot);

    const VOProduct* _product = nullptr;
    const VOProduct* _shopProduct = nullptr;
    const park::VOParkObjectTemplate* _template = nullptr;
};

// Asks how many of a shop product to buy, shows the total, and buys that many into the warehouse
// with one "buyItem". The count field takes whole numbers from 0 up; totals are computed in 64
// bits, so no wrapped price reaches the wallet.
class BuyProductNotification : public ui::BaseNotification {
public:
    std::optional<std::string> MissingRequirement(const kernel::INotificationData& data) const override;

    void IncreaseCount();
    void DecreaseCount();
    void OnChangedCount(const std::string& text);
    void BuyProduct();
    std::int32_t BuyCount() const { return _buyCount; }
    const BuyCountState& State() const { return _state; }

    ProductDetailViewModel* _productDetailViewModel = nullptr;
    platform::InputField* _buyCountInputField = nullptr;
    platform::Button* _minusButton = nullptr;
    platform::Button* _plusButton = nullptr;
    ui::PriceDisplay* _priceDisplay = nullptr;
    ui::PriceDisplay* _insufficentPriceDisplay = nullptr;
    platform::TextLabel* _nonDiscountedPrice = nullptr;
    platform::Button* _btnBuy = nullptr;
    platform::Button* _btnInsufficient = nullptr;
    platform::TextLabel* _btnInsufficientText = nullptr;

    template <class V> void Visit(V& v) {
        BaseNotification::Visit(v);
        v("_productDetailViewModel", _productDetailViewModel);
        v("_buyCountInputField", _buyCountInputField);
        v("_minusButton", _minusButton);
        v("_plusButton", _plusButton);
        v("_priceDisplay", _priceDisplay);
        v("_insufficentPriceDisplay", _insufficentPriceDisplay);
        v("_nonDiscountedPrice", _nonDiscountedPrice);
        v("_btnBuy", _btnBuy);
        v("_btnInsufficient", _btnInsufficient);
        v("_btnInsufficientText", _btnInsufficientText);
    }

protected:
    void OnAwake() override;
    void ProcessData(const ui::PopupFields& fields) override;
    void OnDisable() override;

private:
    void ReCalculatePrice();
    BuyCountInputs Inputs() const;
    void ShowInsufficientCurrency(const server::VOPrice& price);
    std::string Text(const std::string& key) const;

    const VOProduct* _product = nullptr;
    std::int32_t _buyCount = 1;
    BuyCountState _state;
    kernel::MessageSender _sender{this};
};

// The product views' classes, for their templates.
void RegisterProductViews(platform::ComponentRegistry& registry);

} // namespace mirelon::features
