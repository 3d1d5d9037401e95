#pragma once

#include "kernel/messages/MessageSender.h"
#include "platform/core/Subscription.h"
#include "store/manager/StorePaymentRecords.h"
#include "store/manager/StoreViewData.h"
#include "store/views/StoreOptionViews.h"
#include "ui/binding/ViewModelBehavior.h"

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
class Texture;
} // namespace mirelon::platform

namespace mirelon::ui {
class SwipeListConfig;
template <class Comp, class Type> class SwipeListContentProvider;
} // namespace mirelon::ui

namespace mirelon::store {

class FirstpaymentItemDisturber;
class StorePaymentManager;

// The text of one option: the premium currency first, then each bonus item as "amount name".
std::vector<std::string> StoreOptionLines(const server::IProductManager* products,
                                          const StorePaymentItemViewData& data);

// The look a row takes while a game-side payment event of one type runs, set in the layout: a
// row lists these components, one per event type that has a look of its own.
class PaymentEventConfig : public platform::Component {
public:
    VOPaymentEvent::PaymentEventType Type = VOPaymentEvent::PaymentEventType::Default;
    platform::Image* DiscountIconPrice = nullptr;
    platform::SceneObject* SpecialBonusIconBg = nullptr;
    platform::TextLabel* SpecialBonusText = nullptr;

    template <class V> void Visit(V& v) {
        v("Type", Type);
        v("DiscountIconPrice", DiscountIconPrice);
        v("SpecialBonusIconBg", SpecialBonusIconBg);
        v("SpecialBonusText", SpecialBonusText);
    }
};

// One layout of a store row: the regular package. The event layouts derive from it.
class StorePaymentItemSubViewModel : public ui::ViewModelBehavior {
public:
    StorePaymentItemSubViewModel();
    ~StorePaymentItemSubViewModel() override;
    virtual void SetData(const std::optional<StorePaymentItemViewData>& data);
    virtual void OnClickInfo();
    virtual void OnClickBuy();

    const std::optional<StorePaymentItemViewData>& Data() const { return _data; }
    // The options the row offers, one text per option, and as the actions its option list shows.
    const std::vector<std::string>& Options() const { return _options; }
    const std::vector<StoreOption>& OptionActions() const { return _optionActions; }
    bool BuyEnabled() const;

    platform::TextLabel* _txtTitle = nullptr;
    platform::TextLabel* _txtDescription = nullptr;
    platform::TextLabel* _txtButtonPrice = nullptr;
    platform::TextLabel* _txtButtonDiscountedPrice = nullptr;
    platform::TextLabel* _txtButtonOldPrice = nullptr;
    platform::TextLabel* _txtDiscount = nullptr;
    platform::Image* _storeItemIcon = nullptr;
    platform::Image* _discountIconPrice = nullptr;
    platform::Button* _btnBuy = nullptr;
    platform::SceneObject* _container = nullptr;
    ui::SwipeListConfig* _optionSwipeList = nullptr;
    static constexpr const char* EventImageCache = "Events";
    // The event looks of the layout; a running event without one shows its picture as the badge.
    std::vector<PaymentEventConfig*> EventConfig;
    // The game-side payment event the next SetData decorates the row with.
    std::optional<VOPaymentEvent> _paymentEvent;

    template <class V> void Visit(V& v) {
        v("_txtTitle", _txtTitle);
        v("_txtDescription", _txtDescription);
        v("_txtButtonPrice", _txtButtonPrice);
        v("_txtButtonDiscountedPrice", _txtButtonDiscountedPrice);
        v("_txtButtonOldPrice", _txtButtonOldPrice);
        v("_txtDiscount", _txtDiscount);
        v("_optionSwipeList", _optionSwipeList);
        v("_storeItemIcon", _storeItemIcon);
        v("_discountIconPrice", _discountIconPrice);
        v("_btnBuy", _btnBuy);
        v("_container", _container);
        v("EventConfig", EventConfig);
    }

protected:
    void OnAwake() override;
    StorePaymentManager* Store() const;
    std::string CurrencySymbol() const;
    void ShowContainer(bool shown);
    // What every layout does first: keeps the row, shows or hides the container, wires buy and
    // hides the event prices. False for no row.
    bool BindRow(const std::optional<StorePaymentItemViewData>& data);
    void SetText(platform::TextLabel* label, const std::string& text) const;
    void ShowDiscount(std::int32_t bonus);
    // Disables buy until the store answers: delivered, cancelled, failed or refused.
    void StartPurchase(const std::optional<std::string>& option);
    void EndPurchase();
    // The name of the store's current payment event type, as the purchase option.
    std::optional<std::string> CurrentEventOption() const;
    // The running game-side event's look: struck old price or the event's picture as the badge.
    void DecorateForEvent(const StorePaymentItemViewData& data);
    void PaymentEventImageCallback(const std::string& url, const std::shared_ptr<platform::Texture>& texture);

    std::optional<StorePaymentItemViewData> _data;
    std::vector<std::string> _options;
    std::vector<StoreOption> _optionActions;
    std::unique_ptr<ui::SwipeListContentProvider<StorePaymentOptionViewModel, StoreOption>>
        _optionSwipeListProvider;
    bool _waitingForStore = false;
    kernel::MessageSender _sender{this};
    std::vector<platform::Subscription> _purchaseHandlers;
    platform::Subscription _imageDownloaded;
};

class StorePaymentItemFlatrateSubViewModel : public StorePaymentItemSubViewModel {
public:
    void SetData(const std::optional<StorePaymentItemViewData>& data) override;
    void OnClickInfo() override;
    void OnClickBuy() override { StartPurchase(CurrentEventOption()); }

    platform::TextLabel* _txtHeader = nullptr;
    platform::TextLabel* _txtDescriptionAdd = nullptr;

    template <class V> void Visit(V& v) {
        StorePaymentItemSubViewModel::Visit(v);
        v("_txtHeader", _txtHeader);
        v("_txtDescriptionAdd", _txtDescriptionAdd);
    }

private:
    float _dailyCoins = 0.0f;
};

class StorePaymentItemLoyaltyFirstPaySubViewModel : public StorePaymentItemSubViewModel {
public:
    void SetData(const std::optional<StorePaymentItemViewData>& data) override;
    void OnClickInfo() override;
    void OnClickBuy() override { StartPurchase(CurrentEventOption()); }
};

// One row of the payment window: the layout that fits the row's kind, the others hidden.
class StorePaymentItemViewModel : public ui::ViewModelBehavior {
public:
    void SetData(const std::optional<StorePaymentItemViewData>& data,
                 const std::optional<VOPaymentEvent>& paymentEvent = std::nullopt);
    const std::optional<StorePaymentItemViewData>& Data() const { return _data; }

    StorePaymentItemSubViewModel* _containerBasePackage = nullptr;
    StorePaymentItemFlatrateSubViewModel* _containerFlatratePackage = nullptr;
    StorePaymentItemLoyaltyFirstPaySubViewModel* _containerLoyaltyFirstPayPackage = nullptr;
    FirstpaymentItemDisturber* _firstpaymentItemDisturber = nullptr;

    template <class V> void Visit(V& v) {
        v("_containerBasePackage", _containerBasePackage);
        v("_containerFlatratePackage", _containerFlatratePackage);
        v("_containerLoyaltyFirstPayPackage", _containerLoyaltyFirstPayPackage);
        v("_firstpaymentItemDisturber", _firstpaymentItemDisturber);
    }

protected:
    void OnAwake() override;

private:
    std::optional<StorePaymentItemViewData> _data;
};

void RegisterStoreViews(platform::ComponentRegistry& registry);

} // namespace mirelon::store
