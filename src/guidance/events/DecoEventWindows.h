#pragma once

#include "features/products/ProductTooltipViewModel.h"
#include "guidance/events/DecoEventViews.h"
#include "guidance/events/EventTemplates.h"
#include "guidance/events/EventWindows.h"
#include "kernel/messages/MessageSender.h"
#include "kernel/values/EpochTime.h"
#include "ui/binding/ViewModelBehavior.h"
#include "ui/windows/BaseWindow.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace mirelon::platform {
class Button;
class Image;
class SceneObject;
class TextLabel;
} // namespace mirelon::platform
namespace mirelon::server {
class IBalanceProvider;
class IEventManager;
class IPaymentManager;
} // namespace mirelon::server
namespace mirelon::ui {
class ActionToolTip;
class ListConfig;
class PriceDisplay;
template <class Type, class Comp> class ListProvider;
} // namespace mirelon::ui

namespace mirelon::guidance {

// A reward's picture: its "skin" when set, else its first action's icon.
std::string EventRewardIcon(const VOEventRewardTemplate& reward);
// A reward's name: the text of "<id>_name" when there is one, else its first action's amount and name.
std::string EventRewardTranslation(const VOEventRewardTemplate& reward);

// One reward cell of the decoration event windows: picture, price in the event currency, the
// purchases so far against the limit and how near the balance is to the price. A tap asks the
// window above it ("RewardClicked", with the reward's id) to buy it.
class EventRewardViewModel : public ui::ViewModelBehavior {
public:
    platform::Image* _rewardIcon = nullptr;
    platform::Image* _currencyIcon = nullptr;
    platform::Image* _buttonFill = nullptr;
    platform::Image* _iconFill = nullptr;
    platform::Image* _rewardFrame = nullptr;
    platform::TextLabel* _buyLimitText = nullptr;
    platform::TextLabel* _priceText = nullptr;
    // Pressed, a product reward shows on the window's product card.
    ui::ActionToolTip* _productTooltip = nullptr;

    template <class V> void Visit(V& v) {
        v("_rewardIcon", _rewardIcon);
        v("_currencyIcon", _currencyIcon);
        v("_buttonFill", _buttonFill);
        v("_iconFill", _iconFill);
        v("_rewardFrame", _rewardFrame);
        v("_buyLimitText", _buyLimitText);
        v("_priceText", _priceText);
        v("_productTooltip", _productTooltip);
    }

    const VOEventRewardTemplate* Reward() const { return _reward; }
    void Reward(const VOEventRewardTemplate* reward) { _reward = reward; }
    // Without a reward the cell hides.
    void Refresh(const DecoEvent* event, std::int64_t balance, std::uint32_t buyAmount);
    void OnClick();

protected:
    void OnAwake() override;

private:
    const VOEventRewardTemplate* _reward = nullptr;
};

// The decoration event's window while its currency can be collected: texts, balance, the
// countdown to the end date and the rewards; its buttons lead to the decoration shop and the
// event shop. A reward bought here is confirmed first, and refused with a popup at its limit.
class DecoEventWindow : public BaseEventWindow<DecoEventWindowAction> {
public:
    static constexpr const char* Type = "DecoEventWindow";

    platform::TextLabel* _descriptionText = nullptr;
    platform::TextLabel* _currencyAmountText = nullptr;
    platform::TextLabel* _speechBubbleText = nullptr;
    platform::Image* _currencyIcon = nullptr;
    platform::Image* _characterIcon = nullptr;
    platform::SceneObject* _buttonContainer = nullptr;
    ui::ListConfig* _rewardListConfig = nullptr;
    features::ProductTooltipViewModel* _productTooltip = nullptr;

    template <class V> void Visit(V& v) {
        BaseEventWindow::Visit(v);
        v("_productTooltip", _productTooltip);
        v("_descriptionText", _descriptionText);
        v("_currencyAmountText", _currencyAmountText);
        v("_speechBubbleText", _speechBubbleText);
        v("_currencyIcon", _currencyIcon);
        v("_characterIcon", _characterIcon);
        v("_buttonContainer", _buttonContainer);
        v("_rewardListConfig", _rewardListConfig);
    }

    ~DecoEventWindow() override;
    void WindowActionInit() override;
    void Refresh();
    // The decoration shop, on the event's shelf.
    virtual void OpenShop();
    void OpenEventShop();
    void RewardClicked(const std::string& rewardId);
    const std::vector<EventRewardViewModel*>& RewardCells() const;

protected:
    void OnAwake() override;
    void RegisterServices() override;
    void OnTimerTick() override;
    bool Collecting() const;

    server::IEventManager* _events = nullptr;
    server::IBalanceProvider* _balance = nullptr;
    std::shared_ptr<DecoEvent> _event;
    kernel::EpochTime _countdownTarget{0};
    kernel::MessageSender _sender{this};

private:
    void BuyReward(const VOEventRewardTemplate& reward);
    void ShowLimitPopup();

    std::unique_ptr<ui::ListProvider<const VOEventRewardTemplate*, EventRewardViewModel>> _rewards;
};

// The same window after the end date: the rewards can still be bought until the remove date, and
// its shop button leads to the event shop until then.
class DecoEventEndWindow : public DecoEventWindow {
public:
    static constexpr const char* Type = "DecoEventEndWindow";

    platform::Image* _shopButtonCurrencyIcon = nullptr;
    platform::Button* _shopButton = nullptr;
    platform::TextLabel* _endSubtitle = nullptr;

    template <class V> void Visit(V& v) {
        DecoEventWindow::Visit(v);
        v("_shopButtonCurrencyIcon", _shopButtonCurrencyIcon);
        v("_shopButton", _shopButton);
        v("_endSubtitle", _endSubtitle);
    }

    void WindowActionInit() override;
    void OpenShop() override;
};

// --- event shop -------------------------------------------------------------------------------

class EventShopWindowAction : public kernel::BaseWindowAction {
public:
    explicit EventShopWindowAction(std::shared_ptr<DecoEvent> event) : DecoEventTemplate(std::move(event)) {}
    std::shared_ptr<DecoEvent> DecoEventTemplate;
};

// One offer of the event shop: its name, picture, price, bonus and the event currency it brings.
// A tap asks the window above it ("BuyEventShopItem", with the item's id) to buy it.
class EventShopItemViewModel : public ui::ViewModelBehavior {
public:
    platform::TextLabel* _titleText = nullptr;
    platform::TextLabel* _bonusText = nullptr;
    platform::TextLabel* _eventCurrencyAmountText = nullptr;
    platform::Image* _icon = nullptr;
    platform::SceneObject* _bonusContainer = nullptr;
    ui::PriceDisplay* _priceDisplay = nullptr;
    platform::Image* _eventCurrencyIcon = nullptr;

    template <class V> void Visit(V& v) {
        v("_titleText", _titleText);
        v("_bonusText", _bonusText);
        v("_eventCurrencyAmountText", _eventCurrencyAmountText);
        v("_icon", _icon);
        v("_bonusContainer", _bonusContainer);
        v("_priceDisplay", _priceDisplay);
        v("_eventCurrencyIcon", _eventCurrencyIcon);
    }

    const VOEventShopItem* EventShopItem() const { return _item; }
    // Setting the item redraws the cell.
    void EventShopItem(const VOEventShopItem* item, const DecoEvent* event);
    void OnClick();

protected:
    void OnAwake() override;

private:
    void Refresh(const DecoEvent* event);

    const VOEventShopItem* _item = nullptr;
};

class EventShopWindow : public ui::WindowWithAction<EventShopWindowAction> {
public:
    static constexpr const char* Type = "EventShopWindow";

    ui::ListConfig* _itemListConfig = nullptr;

    template <class V> void Visit(V& v) {
        ui::BaseWindow::Visit(v);
        v("_itemListConfig", _itemListConfig);
    }

    ~EventShopWindow() override;
    void WindowActionInit() override;
    // Confirms, then hands the request to the wallet, which checks the price and executes it.
    void BuyEventShopItem(const std::string& itemId);
    const std::vector<EventShopItemViewModel*>& ItemCells() const;

protected:
    void OnAwake() override;
    void RegisterServices() override;

private:
    server::IPaymentManager* _payments = nullptr;
    std::shared_ptr<DecoEvent> _event;
    std::unique_ptr<ui::ListProvider<const VOEventShopItem*, EventShopItemViewModel>> _items;
};

} // namespace mirelon::guidance
