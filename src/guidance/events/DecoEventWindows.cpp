/*
 * Draws the windows of a decoration event and takes a purchase from a tap to its confirmation
 * dialog. A window gets its event from the window action in WindowActionInit, holds it by shared
 * pointer and gives its list raw pointers into that event's vectors, so the event has to stay set
 * while cells are drawn. A tapped cell sends its template's id upwards as text; the window looks
 * that id up in the event again and builds a command or request, which the dialog's callback keeps
 * alive. Services are fetched in RegisterServices and may be null, so they are checked where they
 * are used.
 */
#include "guidance/events/DecoEventWindows.h"

#include "content/localisation/Loca.h"
#include "features/breeding/ui/RarityPopup.h"
#include "features/products/BuyEventRewardCommand.h"
#include "features/products/ProductFilter.h"
#include "features/products/ProductManager.h"
#include "features/products/ProductTooltipViewModel.h"
#include "features/products/ShopWindowAction.h"
#include "features/products/VOProduct.h"
#include "guidance/events/EventShop.h"
#include "kernel/messages/NotificationConfig.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/messages/StandardNotificationData.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IServiceLocator.h"
#include "kernel/values/DateUtils.h"
#include "kernel/values/StringUtils.h"
#include "platform/core/Log.h"
#include "platform/loop/Routine.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/SceneRef.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "server/seams/IAction.h"
#include "server/seams/IEventManager.h"
#include "server/wallet/Balance.h"
#include "server/wallet/IBalanceProvider.h"
#include "server/wallet/IPaymentManager.h"
#include "server/wallet/VOPrice.h"
#include "tasks/actions/Action.h"
#include "tasks/actions/ActionReader.h"
#include "tasks/actions/ItemGrantActions.h"
#include "ui/binding/RootRoutines.h"
#include "ui/lists/ListBinders.h"
#include "ui/popups/ActionViewModel.h"
#include "ui/widgets/Displays.h"

#include <algorithm>
#include <utility>

namespace mirelon::guidance {

namespace {

// The null check lets a scene leave a label unassigned: the callers below pass their fields
// without testing them first.
void SetText(platform::TextLabel* label, const std::string& text) {
    if (label != nullptr) {
        label->SetText(text);
    }
}

void SetSprite(platform::Image* image, const std::string& sprite) {
    if (image != nullptr) {
        image->SetSprite(sprite);
    }
}

// The reward's actions as the task area reads them; an unreadable record is left out.
std::vector<std::unique_ptr<tasks::VOAction>> RewardActions(const nlohmann::json& records) {
    std::vector<std::unique_ptr<tasks::VOAction>> actions;
    // Anything but an array, a missing value included, gives an empty list, so callers have just
    // the empty case to handle. Without this check a JSON object would be walked value by value as
    // if each were an action.
    if (!records.is_array()) {
        return actions;
    }
    for (const auto& record : records) {
        if (auto action = tasks::ReadAction(record)) {
            actions.push_back(std::move(action));
        }
    }
    return actions;
}

// Looks at the front action alone: if that one cannot be visualized the result is null, even when
// a later one could be. Since RewardActions drops unreadable records, the front is the first
// readable action. The pointer is borrowed from the vector, so callers keep the vector in a local
// for as long as they use the result.
const tasks::VisualizableAction*
FirstVisualizable(const std::vector<std::unique_ptr<tasks::VOAction>>& actions) {
    return actions.empty() ? nullptr : dynamic_cast<const tasks::VisualizableAction*>(actions.front().get());
}

std::string FormatBalance(std::int64_t amount) {
    // The separator comes from the texts of the current language; Has is asked first so that a
    // language without this entry falls back to a dot.
    const std::string separator = content::Loca::Has("string_format_separator_thousand")
                                      ? content::Loca::Get("string_format_separator_thousand")
                                      : std::string(".");
    return kernel::StringUtils::FormatNumber(amount, separator);
}

// A missing balance service counts as a balance of 0, so the windows still draw, with nothing
// affordable.
std::int64_t EventBalance(const server::IBalanceProvider* balance) {
    return balance != nullptr ? balance->Balance().GetBalance(server::Currency::Event) : 0;
}

// The values equal those of EventWindowOptions, which the HUD buttons use, so an event window is
// shown the same way from either place. Change the two together.
kernel::NavigateOptions DecoEventWindowOptions(std::shared_ptr<kernel::BaseWindowAction> action) {
    kernel::NavigateOptions options;
    options.Mode = kernel::WindowMode::FullyModal;
    options.TypedWindowAction = std::move(action);
    options.ShowFadeIn = false;
    options.ShowAdvisor = false;
    options.StartNewTracking = false;
    options.Tracking = true;
    options.DeleteHistory = false;
    options.ShowNextWindowInHistory = true;
    options.ForceWindowClose = true;
    return options;
}

} // namespace

std::string EventRewardIcon(const VOEventRewardTemplate& reward) {
    // An explicit skin wins before any action is parsed. Without one the icon comes from the front
    // action, and a reward with no usable front action gives an empty name.
    if (!reward.SkinOverride.empty()) {
        return reward.SkinOverride;
    }
    const auto actions = RewardActions(reward.Actions);
    const tasks::VisualizableAction* first = FirstVisualizable(actions);
    return first != nullptr ? first->GetIcon() : std::string();
}

std::string EventRewardTranslation(const VOEventRewardTemplate& reward) {
    // The text is looked up with Has before Get so that a reward without its own name can be
    // described by its front action instead. BuyReward puts the result into the confirmation text.
    const std::string key = reward.Id.ToString() + "_name";
    if (content::Loca::Has(key)) {
        return content::Loca::Get(key);
    }
    const auto actions = RewardActions(reward.Actions);
    const tasks::VisualizableAction* first = FirstVisualizable(actions);
    return first != nullptr ? first->GetAmountWithName() : std::string();
}

// --- reward cell --------------------------------------------------------------------------------

void EventRewardViewModel::OnAwake() {
    PublishOperation("OnClick", [this](const ui::BinderParameters&) { OnClick(); });
}

// Redraws the cell from the reward set before with Reward(), so the setter has to run first. The
// balance and the purchase count are passed in by the window's list delegate; the cell keeps
// neither, and shows old numbers until the window refreshes its list.
void EventRewardViewModel::Refresh(const DecoEvent* event, std::int64_t balance, std::uint32_t buyAmount) {
    if (_reward == nullptr) {
        Owner().SetActive(false);
        return;
    }
    SetSprite(_rewardIcon, EventRewardIcon(*_reward));
    SetText(_priceText, std::to_string(_reward->Price));
    SetSprite(_currencyIcon, event != nullptr ? event->CurrencyIcon : std::string());
    SetText(_buyLimitText, BuyLimitText(buyAmount, _reward->BuyLimit));
    // Both fills come from one calculation on the same balance and price, so the button and the
    // icon cannot disagree.
    const EventRewardFills fills = RewardFills(balance, _reward->Price);
    if (_buttonFill != nullptr) {
        _buttonFill->SetFillAmount(fills.Button);
    }
    if (_iconFill != nullptr) {
        _iconFill->SetFillAmount(fills.Icon);
    }
    // A product reward wears its rarity's frame and shows its product on the window's card.
    if (_productTooltip != nullptr) {
        // Cleared before the actions are searched: a cell can be drawn again for another reward,
        // and without this it would keep the product of the earlier one on its tooltip.
        _productTooltip->SetData(nullptr);
    }
    const auto* products =
        _serviceLocator != nullptr ? _serviceLocator->GetService<features::ProductManager>() : nullptr;
    // The first product action decides the tooltip and the frame, and the loop ends there. The
    // list is parsed anew for this call, so an action can be moved out of it and handed to the
    // tooltip with shared ownership.
    for (auto& action : RewardActions(_reward->Actions)) {
        if (const auto* add = dynamic_cast<const tasks::AddProductAction*>(action.get())) {
            if (_productTooltip != nullptr) {
                _productTooltip->SetData(std::dynamic_pointer_cast<server::IVisualizableAction>(
                    std::shared_ptr<tasks::VOAction>(std::move(action))));
            }
            // An id the product manager does not know, or a missing manager, gives a null product,
            // which is drawn with the frame for rarity None.
            const features::VOProduct* product =
                products != nullptr ? products->FindProduct(add->ProductId()) : nullptr;
            SetSprite(_rewardFrame,
                      features::RarityFrameSprite(product != nullptr ? product->Rarity()
                                                                     : features::ProductRarity::None));
            break;
        }
    }
    // Undoes the hiding above, for a cell that had no reward the last time it was drawn.
    Owner().SetActive(true);
}

void EventRewardViewModel::OnClick() {
    if (_reward != nullptr) {
        // The message name has to match the one DecoEventWindow registers in OnAwake. The id
        // travels as text, and the window finds the template by it again, so no pointer leaves the
        // cell.
        Owner().SendMessageUpwards("RewardClicked", platform::MethodArgument::Text(_reward->Id.ToString()));
    }
}

// --- decoration event window --------------------------------------------------------------------

DecoEventWindow::~DecoEventWindow() = default;

void DecoEventWindow::OnAwake() {
    BaseEventWindow::OnAwake();
    // OpenShop is virtual, so the same button operation opens the decoration shop here and the
    // event shop in DecoEventEndWindow, without publishing it again there.
    PublishOperation("OpenShop", [this](const ui::BinderParameters&) { OpenShop(); });
    PublishOperation("OpenEventShop", [this](const ui::BinderParameters&) { OpenEventShop(); });
    RegisterMethod("RewardClicked",
                   [this](const platform::MethodArgument& argument) { RewardClicked(argument.text); });
}

void DecoEventWindow::RegisterServices() {
    BaseEventWindow::RegisterServices();
    if (_serviceLocator != nullptr) {
        _events = _serviceLocator->GetService<server::IEventManager>();
        _balance = _serviceLocator->GetService<server::IBalanceProvider>();
    }
}

// The comparison is strict: with an end date of 500, collecting holds at 499 and is over at 500.
// Without an event or a clock the answer is false, which selects the redeem texts and the remove
// date.
bool DecoEventWindow::Collecting() const {
    return _event != nullptr && _clock != nullptr && _event->EndDate > kernel::EpochTime::NOW(*_clock);
}

const std::vector<EventRewardViewModel*>& DecoEventWindow::RewardCells() const {
    // A static empty vector gives the returned reference something lasting to point to while the
    // list has not been created.
    static const std::vector<EventRewardViewModel*> none;
    return _rewards ? _rewards->DataProvider() : none;
}

// The order matters: the event is set before anything that reads it, the countdown target before
// the first tick, and the list delegate before Refresh fills the list. Without an event the window
// keeps its texts as they are and builds no list.
void DecoEventWindow::WindowActionInit() {
    BaseEventWindow::WindowActionInit();
    _event = _windowAction != nullptr ? _windowAction->CurrentEvent : nullptr;
    if (_event == nullptr) {
        platform::EngineLog::Warning(std::string("[EventDecorations] ") + Type + " opened without an event");
        return;
    }
    SetText(_titleText, _event->Name());
    // Asked once, so that the description and the countdown target belong to the same phase even
    // if the end date passes while this method runs.
    const bool collecting = Collecting();
    // The text key is built from the event id: an event "spring" reads "spring_desc" while
    // collecting and "spring_redeem_desc" afterwards.
    SetText(_descriptionText, content::Loca::Get(_event->Id + (collecting ? "_desc" : "_redeem_desc")));
    SetText(_speechBubbleText, content::Loca::Get("window_event_deco_currency_ad_text", "eventcurrency",
                                                  _event->GetCurrencyTranslation()));
    SetSprite(_currencyIcon, _event->CurrencyIcon);
    SetSprite(_characterIcon, "char_" + _event->CharIcon + "_big");
    // Fixed for this opening: a window opened while collecting counts to the end date and closes
    // there, it does not move on to the remove date.
    _countdownTarget = collecting ? _event->EndDate : _event->RemoveDate;
    // Called directly so that the countdown label is filled at once and does not wait for the next
    // tick.
    OnTimerTick();
    // The list is created once and reused if the window is initialised again; Refresh then
    // replaces its data.
    if (!_rewards && _rewardListConfig != nullptr) {
        _rewards = std::make_unique<ui::ListProvider<const VOEventRewardTemplate*, EventRewardViewModel>>(
            *_rewardListConfig);
        // Capturing this is sound because the window owns the list. The event, balance and
        // counters are read when a cell is drawn, not when the delegate is made, so each later
        // Refresh shows current numbers.
        _rewards->UpdateDelegate = [this](EventRewardViewModel& cell,
                                          const VOEventRewardTemplate* const& reward) {
            // The reward is set first because the cell's Refresh draws whatever reward it holds.
            cell.Reward(reward);
            const server::VOEventReward* counter =
                RewardCounter(_events != nullptr ? _events->EventRewards() : nullptr, reward->Id);
            // A reward the server sent no count for draws as never bought; its purchase stays refused.
            cell.Refresh(_event.get(), EventBalance(_balance), counter != nullptr ? counter->BuyAmount : 0);
        };
    }
    Refresh();
    if (_productTooltip != nullptr) {
        _productTooltip->SetInstance();
    }
    // The button row's layout is rebuilt by switching it off and on over two frames.
    if (_buttonContainer != nullptr) {
        // The window reference is passed as a parameter, not captured: parameters are copied into
        // the coroutine's frame, while the lambda object itself is gone after this statement and
        // its captures with it.
        ui::StartRootRoutine(Owner().Graph(),
                             [](platform::SceneRef<DecoEventWindow> self) -> platform::Routine {
                                 // The reference is resolved again at each switch, since the
                                 // window can be destroyed during either of the waits. Then the
                                 // remaining switches do nothing.
                                 const auto show = [&self](bool shown) {
                                     if (DecoEventWindow* window = self.Get();
                                         window != nullptr && window->_buttonContainer != nullptr) {
                                         window->_buttonContainer->SetActive(shown);
                                     }
                                 };
                                 show(true);
                                 co_await platform::EndOfFrame();
                                 show(false);
                                 co_await platform::EndOfFrame();
                                 show(true);
                             }(platform::RefTo(*this)));
    }
    platform::EngineLog::Info("[EventDecorations] " + WindowType() + " of " + _event->Id + ": " +
                              std::to_string(_event->Rewards.size()) + " rewards, balance " +
                              std::to_string(EventBalance(_balance)));
}

// Runs on opening and again after a purchase went through, so the amount, the fills and the buy
// counts follow the new balance together.
void DecoEventWindow::Refresh() {
    SetText(_currencyAmountText, FormatBalance(EventBalance(_balance)));
    if (_rewards && _event != nullptr) {
        std::vector<const VOEventRewardTemplate*> rewards;
        for (const VOEventRewardTemplate& reward : _event->Rewards) {
            // The list gets addresses of elements in the event's own vector. They hold as long as
            // the event lives and its Rewards vector is not resized.
            rewards.push_back(&reward);
        }
        _rewards->UpdateData(rewards);
    }
}

void DecoEventWindow::OnTimerTick() {
    if (_event == nullptr || _clock == nullptr) {
        return;
    }
    const std::int64_t remaining = _countdownTarget.GetRemainingSecondsWithNegatives(*_clock);
    // With one second left the window still shows its time; at zero or below it closes. Returning
    // here keeps a negative time off the label.
    if (remaining < 1) {
        OnCloseClicked();
        return;
    }
    using V = kernel::DateUtils::TimeUnitVisibility;
    const std::string time = kernel::DateUtils::TimeSpanString(static_cast<double>(remaining), V::Auto,
                                                               V::Auto, V::Auto, V::Auto, -10);
    SetText(_timerText, content::Loca::Get(Collecting() ? "window_event_deco_phase_collection_time_text"
                                                        : "window_event_deco_phase_redeem_time_text",
                                           "time", time));
}

void DecoEventWindow::OpenShop() {
    if (_bus == nullptr) {
        return;
    }
    // The filter narrows the shop to decorations on the event shelf, so the player does not land
    // on the shop's general view.
    features::ProductFilter filter(features::ProductCategory::construction,
                                   features::ShopCategories::decoration, features::ShopSubCategories::event,
                                   park::ConstructionType::Decoration);
    // Unlike the options for event windows, these open a non-modal window with fade and advisor,
    // and delete the history. StartNewTracking and ForceWindowClose are the two values both sets
    // have in common.
    kernel::NavigateOptions options;
    options.Mode = kernel::WindowMode::NonModal;
    options.TypedWindowAction = std::make_shared<features::ShopWindowAction>(true, std::move(filter));
    options.ShowFadeIn = true;
    options.ShowAdvisor = true;
    options.StartNewTracking = false;
    options.Tracking = false;
    options.DeleteHistory = true;
    options.ShowNextWindowInHistory = false;
    options.ForceWindowClose = true;
    _bus->Publish(kernel::Navigate(_sender, "ShopWindow", kernel::NavigateAction::Show, std::move(options)));
}

void DecoEventWindow::OpenEventShop() {
    if (_bus == nullptr || _event == nullptr) {
        return;
    }
    // The shop shares this window's event through the action, so both show the same template and
    // the event stays alive if this window goes first.
    _bus->Publish(kernel::Navigate(_sender, EventShopWindow::Type, kernel::NavigateAction::Show,
                                   DecoEventWindowOptions(std::make_shared<EventShopWindowAction>(_event))));
}

// Handles the message of a reward cell. An id that is not among the event's rewards is ignored,
// and so is a tap without an event.
void DecoEventWindow::RewardClicked(const std::string& rewardId) {
    if (_event == nullptr) {
        return;
    }
    const auto reward =
        std::find_if(_event->Rewards.begin(), _event->Rewards.end(),
                     [&](const VOEventRewardTemplate& r) { return r.Id.ToString() == rewardId; });
    if (reward == _event->Rewards.end()) {
        return;
    }
    // The counter is read at the time of the tap and not taken from the cell, whose number may be
    // older. A null counter is passed on, so DecideRewardClick also settles the case of a missing
    // count.
    const server::VOEventReward* counter =
        RewardCounter(_events != nullptr ? _events->EventRewards() : nullptr, reward->Id);
    switch (DecideRewardClick(counter, *reward)) {
    case RewardClick::Nothing:
        platform::EngineLog::Info("[EventDecorations] reward " + rewardId +
                                  " has no purchase count: not offered");
        break;
    case RewardClick::Purchase:
        BuyReward(*reward);
        break;
    case RewardClick::LimitReached:
        ShowLimitPopup();
        break;
    }
    if (_productTooltip != nullptr) {
        // The product card is hidden after each of the three outcomes, so that it does not stay
        // over the dialog or popup.
        _productTooltip->HideTooltip();
    }
}

// Builds the purchase from the template, asks for confirmation and executes it from the dialog's
// callback. The reward reference is not captured there; the command has been given all it needs
// before the dialog opens.
void DecoEventWindow::BuyReward(const VOEventRewardTemplate& reward) {
    features::EventRewardTemplate bought{reward.Id, {}};
    for (auto& action : RewardActions(reward.Actions)) {
        // Ownership passes from the freshly parsed unique pointers to the command, which holds its
        // actions as shared ones.
        bought.Actions.push_back(std::shared_ptr<server::IAction>(std::move(action)));
    }
    auto command = std::make_shared<features::BuyEventRewardCommand>(
        std::move(bought), 1, server::VOPrice(reward.Price, server::Currency::Event));
    // A first check before the dialog: if it fails, no confirmation is shown.
    if (!command->ValidatePrice(false)) {
        return;
    }
    // The window may be closed while the dialog is open, so the callback gets a scene reference
    // that turns null then, and not this.
    platform::SceneRef<DecoEventWindow> self = platform::RefTo(*this);
    command->Confirm(
        content::Loca::Get("purchase_premium_confirm_title"),
        content::Loca::Get("popup_buy_event_reward_text", "reward", EventRewardTranslation(reward)),
        [command, self] {
            // The price is validated a second time because the balance can change between opening
            // the dialog and confirming. The window, if it still exists, is redrawn when this
            // succeeds.
            if (command->ValidatePrice(true)) {
                if (DecoEventWindow* window = self.Get()) {
                    window->Refresh();
                }
            }
        });
}

void DecoEventWindow::ShowLimitPopup() {
    if (_bus == nullptr) {
        return;
    }
    std::vector<kernel::NotificationButton> buttons;
    // The one button just closes the popup; nothing is bought and the window below needs no
    // update.
    buttons.emplace_back(content::Loca::Get("alert_button_ok"),
                         [](kernel::INotification& popup) { popup.Close(); });
    _bus->Publish(
        kernel::ShowPopupMessage(_sender, "StandardNotification",
                                 std::make_shared<kernel::StandardNotificationData>(
                                     kernel::NotificationConfig("StandardNotification", std::move(buttons)),
                                     content::Loca::Get("popup_buy_limit_reached_title"),
                                     content::Loca::Get("popup_event_buy_limit_reached_text"), true, "",
                                     kernel::PopupPriority::PRIORITY_STANDARD, false)));
}

// --- end window ---------------------------------------------------------------------------------

void DecoEventEndWindow::WindowActionInit() {
    // The base runs first because it sets the event and draws the shared parts, which the lines
    // below build on.
    DecoEventWindow::WindowActionInit();
    if (_event == nullptr) {
        return;
    }
    SetSprite(_shopButtonCurrencyIcon, _event->CurrencyIcon);
    // Judged once, on opening. With a remove date of 900 the button stays usable at 899 and is
    // switched off at 900.
    if (_shopButton != nullptr && _clock != nullptr &&
        !(_event->RemoveDate > kernel::EpochTime::NOW(*_clock))) {
        _shopButton->SetInteractable(false);
    }
    SetText(_endSubtitle, content::Loca::Get("window_deco_event_end_subtitle"));
}

// Tests the remove date again at the tap, since it can pass while the window is open and the
// button was enabled earlier.
void DecoEventEndWindow::OpenShop() {
    if (_event != nullptr && _clock != nullptr && _event->RemoveDate > kernel::EpochTime::NOW(*_clock)) {
        OpenEventShop();
    }
}

// --- event shop ---------------------------------------------------------------------------------

void EventShopItemViewModel::OnAwake() {
    PublishOperation("OnClick", [this](const ui::BinderParameters&) { OnClick(); });
}

void EventShopItemViewModel::EventShopItem(const VOEventShopItem* item, const DecoEvent* event) {
    _item = item;
    Refresh(event);
}

// A cell without an item is left as it is, unlike a reward cell, which hides.
void EventShopItemViewModel::Refresh(const DecoEvent* event) {
    if (_item == nullptr) {
        return;
    }
    const std::string id = _item->Id.ToString();
    SetText(_titleText, content::Loca::Get(id + "_name"));
    if (_priceDisplay != nullptr) {
        _priceDisplay->VoPrice(_item->BasePrice);
    }
    SetSprite(_icon, "icon_" + id);
    // A bonus of 15 shows "+15%" and switches the container on. At 0 or below the container is
    // hidden and the text is not written.
    const bool bonus = _item->BonusPercent >= 1;
    if (bonus) {
        SetText(_bonusText, "+" + std::to_string(_item->BonusPercent) + "%");
    }
    if (_bonusContainer != nullptr) {
        _bonusContainer->SetActive(bonus);
    }
    SetSprite(_eventCurrencyIcon, event != nullptr ? event->GetIcon() : std::string());
    // The currency amount is not a field of the item; it is the amount text of the item's front
    // action, and is empty when that action cannot be visualized.
    const auto actions = RewardActions(_item->Actions);
    const tasks::VisualizableAction* first = FirstVisualizable(actions);
    SetText(_eventCurrencyAmountText, first != nullptr ? first->GetAmountText() : std::string());
}

void EventShopItemViewModel::OnClick() {
    if (_item != nullptr) {
        Owner().SendMessageUpwards("BuyEventShopItem", platform::MethodArgument::Text(_item->Id.ToString()));
    }
}

// Defined here and not in the header, where ListProvider is just declared: destroying the unique
// pointer to it needs the complete type.
EventShopWindow::~EventShopWindow() = default;

void EventShopWindow::OnAwake() {
    ui::WindowWithAction<EventShopWindowAction>::OnAwake();
    // Receives the message an item cell sends in OnClick; the two names have to stay equal.
    RegisterMethod("BuyEventShopItem",
                   [this](const platform::MethodArgument& argument) { BuyEventShopItem(argument.text); });
}

void EventShopWindow::RegisterServices() {
    ui::WindowWithAction<EventShopWindowAction>::RegisterServices();
    _payments = _serviceLocator != nullptr ? _serviceLocator->GetService<server::IPaymentManager>() : nullptr;
}

const std::vector<EventShopItemViewModel*>& EventShopWindow::ItemCells() const {
    static const std::vector<EventShopItemViewModel*> none;
    return _items ? _items->DataProvider() : none;
}

// Fills the shop from the event in the window action. The method goes on without an event and then
// shows an empty list, which also clears the offers of an earlier opening.
void EventShopWindow::WindowActionInit() {
    ui::WindowWithAction<EventShopWindowAction>::WindowActionInit();
    if (!_items && _itemListConfig != nullptr) {
        _items = std::make_unique<ui::ListProvider<const VOEventShopItem*, EventShopItemViewModel>>(
            *_itemListConfig);
        // Reads the event when a cell is drawn, so creating the delegate before the assignment
        // below is fine, but UpdateData has to come after it.
        _items->UpdateDelegate = [this](EventShopItemViewModel& cell, const VOEventShopItem* const& item) {
            cell.EventShopItem(item, _event.get());
        };
    }
    _event = _windowAction != nullptr ? _windowAction->DecoEventTemplate : nullptr;
    std::vector<const VOEventShopItem*> items;
    if (_event != nullptr) {
        for (const VOEventShopItem& item : _event->EventShopItems) {
            // These are addresses into the event's own vector, kept alive by the shared event; the
            // vector must not be resized while the cells show them.
            items.push_back(&item);
        }
    }
    if (_items) {
        _items->UpdateData(items);
    }
    platform::EngineLog::Info("[EventDecorations] " + std::string(Type) + " of " +
                              (_event != nullptr ? _event->Id : std::string("no event")) + ": " +
                              std::to_string(items.size()) + " offers");
}

// Finds the offer by its id text and ignores an id the event does not have. The request is built
// before the dialog opens, and the dialog's callback shares it so that it survives this call.
void EventShopWindow::BuyEventShopItem(const std::string& itemId) {
    if (_event == nullptr) {
        return;
    }
    const auto item = std::find_if(_event->EventShopItems.begin(), _event->EventShopItems.end(),
                                   [&](const VOEventShopItem& i) { return i.Id.ToString() == itemId; });
    if (item == _event->EventShopItems.end()) {
        return;
    }
    std::vector<std::shared_ptr<server::IAction>> actions;
    for (const auto& record : item->Actions) {
        actions.push_back(std::shared_ptr<server::IAction>(tasks::ReadAction(record)));
    }
    auto request = std::make_shared<BuyEventShopItemRequest>(*_event, *item, std::move(actions));
    // Copied to a local so that the callback captures no pointer to the window, which may be
    // closed before the player answers.
    server::IPaymentManager* payments = _payments;
    request->Confirm(content::Loca::Get("popup_buy_event_shop_item_title"),
                     content::Loca::Get("popup_buy_event_shop_item_content", "event_shop_item",
                                        content::Loca::Get(itemId + "_name")),
                     "icon_" + itemId, [request, payments] {
                         if (payments != nullptr) {
                             payments->ExecuteRequest(*request);
                         }
                     });
}

} // namespace mirelon::guidance
