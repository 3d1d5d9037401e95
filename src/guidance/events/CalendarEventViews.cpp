/*
 * Drives the event calendar on screen: the HUD button with today's door number, the door cells,
 * and the window that fills them. The button opens the window with its event, the window gives
 * each cell the event and the reward of its day, and a cell works out its status from the clock
 * and the player's opened days. A click on a cell runs the free command or, after a confirmation
 * popup, the paid one, and then redraws the cell. Pictures arrive through callbacks that may run
 * later, so these reach their view through a scene reference.
 */
#include "guidance/events/CalendarEventViews.h"

#include "content/cache/MirelonTextureCache.h"
#include "content/localisation/Loca.h"
#include "features/products/ProductManager.h"
#include "features/products/VOProduct.h"
#include "guidance/events/CalendarCommands.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IServiceLocator.h"
#include "kernel/values/DateUtils.h"
#include "kernel/values/EpochTime.h"
#include "platform/core/Log.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TemplateFields.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "server/account/IUser.h"
#include "server/account/IUserManager.h"
#include "server/seams/ISoundManager.h"
#include "server/wallet/Currency.h"
#include "server/wallet/IPaymentManager.h"
#include "tasks/actions/ActionReader.h"
#include "tasks/actions/GrantActions.h"
#include "tasks/actions/ItemGrantActions.h"
#include "ui/news/NewsHost.h"
#include "ui/popups/SharedPopups.h"
#include "ui/widgets/ToolTip.h"

#include <algorithm>
#include <cctype>

namespace mirelon::guidance {

namespace {

// Like the three helpers below, this skips a null target, so a view works without controls its
// layout does not supply.
void SetText(platform::TextLabel* label, const std::string& text) {
    if (label != nullptr) {
        label->SetText(text);
    }
}

void Show(platform::SceneObject* object, bool on) {
    if (object != nullptr) {
        object->SetActive(on);
    }
}

void ShowImage(platform::Image* image, bool on) {
    if (image != nullptr) {
        image->Owner().SetActive(on);
    }
}

// Empties both sources of a picture, the named sprite and the texture, so a reused image does not
// show its old content while a new one loads.
void ClearPicture(platform::Image* image) {
    if (image != nullptr) {
        image->SetSprite({});
        image->SetSpriteTexture(nullptr);
    }
}

// std::tolower is undefined for negative values other than EOF; the unsigned char parameter keeps
// bytes above 127, as in UTF-8 letters, out of that range.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Currencies other than Premium and Amber share the coin sprite.
std::string CurrencySprite(server::Currency currency) {
    switch (currency) {
    case server::Currency::Premium:
        return "ammonit";
    case server::Currency::Amber:
        return "amber";
    default:
        return "coin";
    }
}

// Reads the action from the reward's JSON again on each call. Only the first entry counts for a
// door; a value that is no array, or an empty one, gives null, which the cell logs and CheckDoor
// refuses.
std::shared_ptr<tasks::VOAction> FirstAction(const CalendarEventReward& reward) {
    if (!reward.Actions.is_array() || reward.Actions.empty()) {
        return nullptr;
    }
    return std::shared_ptr<tasks::VOAction>(tasks::ReadAction(reward.Actions.front()));
}

// Without a host the address is empty, which Refresh, LoadBackground and WindowActionInit take as
// a sign to load no pictures.
std::string CdnOf(const ui::INewsHost* host) {
    return host != nullptr ? host->CdnUrl() : std::string();
}

} // namespace

std::string CalendarPicturePath(const std::string& name) {
    return "/images/calendar/" + name + ".png";
}

// --- HUD button ---------------------------------------------------------------------------------

void CalendarEventButton::OnAwake() {
    EventButton::OnAwake();
    PublishOperation("OpenEventWindow", [this](const ui::BinderParameters&) { OpenEventWindow(); });
}

void CalendarEventButton::RegisterServices() {
    EventButton::RegisterServices();
    if (_serviceLocator != nullptr) {
        _imageCache = _serviceLocator->GetService<content::MirelonTextureCache>();
        _host = _serviceLocator->GetService<ui::INewsHost>();
    }
}

void CalendarEventButton::Refresh() {
    if (_event == nullptr || _clock == nullptr) {
        return;
    }
    // Two days and three hours after the start this shows "3". It is set before the picture
    // checks, so the number appears even when no picture can be loaded.
    SetText(_timeText, std::to_string(CalendarDay(_event->StartDate, kernel::EpochTime::NOW(*_clock))));
    const std::string cdn = CdnOf(_host);
    if (cdn.empty() || _imageCache == nullptr) {
        return;
    }
    const std::string url = cdn + IconPath;
    // A kept button that shows its picture keeps it; one still without asks again.
    if (_pictureShown == url) {
        return;
    }
    // The download may finish after the button is gone, so the callback keeps a scene reference
    // and does nothing when it yields null.
    platform::SceneRef<CalendarEventButton> self = platform::RefTo(*this);
    // A download without a picture leaves the button as it is.
    _pictures.Attach(
        _imageCache,
        [self](const std::string& shown, const std::shared_ptr<platform::Texture>& texture) {
            if (CalendarEventButton* button = self.Get()) {
                ShowPicture(button->_icon, texture);
                // Noted only once a picture has arrived, so after a failed download the next
                // Refresh still differs from the address and loads again.
                button->_pictureShown = shown;
            }
        },
        nullptr);
    _pictures.Load(url);
}

void CalendarEventButton::OnTimerTick() {
    // The door number stands until the end; then the button counts down to the removal.
    if (_event == nullptr || _clock == nullptr || _event->EndDate > kernel::EpochTime::NOW(*_clock)) {
        return;
    }
    // At the exact end second EndDate is no longer greater than now, so the base tick already runs
    // then.
    EventButton::OnTimerTick();
}

void CalendarEventButton::DeInit() {
    _pictures.Detach();
    EventButton::DeInit();
}

void CalendarEventButton::OpenEventWindow() {
    // The button holds its event as const, while the window action takes a mutable CalendarEvent.
    // An event of another kind turns into null here; the window still opens, but WindowActionInit
    // stops before filling anything.
    auto event = std::dynamic_pointer_cast<CalendarEvent>(std::const_pointer_cast<VOEventTemplate>(_event));
    Open(AdventCalendarEventWindow::Type, std::make_shared<CalendarEventWindowAction>(std::move(event)));
}

// --- day cell -----------------------------------------------------------------------------------

void CalendarEventRewardViewModel::OnAwake() {
    PublishOperation("OnCollectReward", [this](const ui::BinderParameters&) { OnCollectReward(); });
}

void CalendarEventRewardViewModel::RegisterServices() {
    ViewModelBehavior::RegisterServices();
    if (_serviceLocator != nullptr) {
        _clock = _serviceLocator->GetService<kernel::DateUtils>();
        _imageCache = _serviceLocator->GetService<content::MirelonTextureCache>();
        _host = _serviceLocator->GetService<ui::INewsHost>();
    }
}

void CalendarEventRewardViewModel::DeInit() {
    _pictures.Detach();
    ViewModelBehavior::DeInit();
}

// Keeps a copy, so the pointer need not outlive the call. Null empties the cell, and SetData then
// hides it. CalEvent has to be set beforehand, because the redraw works out the status from the
// event's start.
void CalendarEventRewardViewModel::Reward(const CalendarEventReward* reward) {
    if (reward != nullptr) {
        _reward = *reward;
    } else {
        _reward.reset();
    }
    SetData();
}

// Without an event or a clock the answer is 0. For doors numbered from 1 that means an unopened
// door counts as Closed, and OnCollectReward finds no door matching today.
std::int32_t CalendarEventRewardViewModel::Today() const {
    if (CalEvent == nullptr || _clock == nullptr) {
        return 0;
    }
    return CalendarDay(CalEvent->StartDate, kernel::EpochTime::NOW(*_clock));
}

// Works the status out anew from the clock and the player record on each call, then passes it on
// to the tool tip. SetData must have filled _toolTipText before, since an opened door shows that
// text.
void CalendarEventRewardViewModel::DetermineStatus() {
    const std::int32_t day = _reward.has_value() ? _reward->Day : 0;
    auto* users = _serviceLocator != nullptr ? _serviceLocator->GetService<server::IUserManager>() : nullptr;
    std::optional<std::vector<std::int32_t>> opened;
    // Without a player record the list stays unset, so the door can be Closed or Locked but not
    // Opened.
    if (users != nullptr && users->User() != nullptr) {
        opened = users->User()->EventCalendarDays();
    }
    _status = CalendarDoorStatus(day, Today(), opened);
    if (_toolTip != nullptr) {
        // An unopened door tells only its day; an opened one names its reward.
        _toolTip->SetTextAlreadyTranslatet(std::to_string(day),
                                           _status == CalendarRewardStatus::Opened ? _toolTipText : "");
    }
}

// Redraws the whole cell from _reward: first the reward's picture, amount and tool tip text, then
// the status, then the open or shut side of the door. It runs again after each click that redeems
// or buys.
void CalendarEventRewardViewModel::SetData() {
    if (!_reward.has_value()) {
        Owner().SetActive(false);
        return;
    }
    // Needed because an earlier call without a reward may have switched the cell off.
    Owner().SetActive(true);
    // The booster and unknown branches set no tool tip text, so without this a reused cell would
    // keep the text of its former reward.
    _toolTipText.clear();
    const std::shared_ptr<tasks::VOAction> action = FirstAction(*_reward);
    // dynamic_cast of a null pointer gives null, so a reward without an action falls through to
    // the last branch and is logged as "none". Each known kind shows its own image and hides the
    // other two, because the cell may have held another kind before.
    if (const auto* product = dynamic_cast<const tasks::AddProductAction*>(action.get())) {
        if (_productImage != nullptr) {
            _productImage->SetSprite(product->GetIconName());
        }
        ShowImage(_productImage, true);
        ShowImage(_currencyImage, false);
        ShowImage(_boosterImage, false);
        Show(_dnaMarker, product->HasConvertibleProduct());
        const std::string amount = std::to_string(product->Amount()) + "x";
        SetText(_amountText, amount);
        const auto* products =
            _serviceLocator != nullptr ? _serviceLocator->GetService<features::ProductManager>() : nullptr;
        const features::VOProduct* record =
            products != nullptr ? products->FindProduct(product->product_id) : nullptr;
        // Without a product record the raw product id stands in for the name.
        _toolTipText = amount + (record != nullptr ? record->LocalizedName() : product->product_id);
    } else if (const auto* grant = dynamic_cast<const tasks::GrantBalanceAction*>(action.get())) {
        if (_currencyImage != nullptr) {
            _currencyImage->SetSprite(CurrencySprite(grant->Currency));
        }
        ShowImage(_productImage, false);
        ShowImage(_currencyImage, true);
        ShowImage(_boosterImage, false);
        Show(_dnaMarker, false);
        SetText(_amountText, std::to_string(grant->Amount()));
        // The currency name is lowered to form the localisation key after "currency_".
        _toolTipText =
            std::to_string(grant->Amount()) + " " +
            content::Loca::Get("currency_" + Lower(std::string(server::CurrencyName(grant->Currency))));
    } else if (const auto* booster = dynamic_cast<const tasks::AddBoosterAction*>(action.get())) {
        if (_boosterImage != nullptr) {
            _boosterImage->SetSprite(booster->GetIcon());
        }
        ShowImage(_productImage, false);
        ShowImage(_currencyImage, false);
        ShowImage(_boosterImage, true);
        Show(_dnaMarker, false);
        SetText(_amountText, std::to_string(booster->Amount()) + "x");
    } else {
        // An unknown reward is only logged; the day number and the door state below are still set.
        platform::EngineLog::Error("REWARDTYPE UNKNOWN: " +
                                   (action != nullptr ? action->GetDebugString() : std::string("none")));
    }
    SetText(_dayText, std::to_string(_reward->Day));
    // Must follow the branches above, which fill the tool tip text, and precede the code below,
    // which reads _status.
    DetermineStatus();
    // An opened door shows its reward side, so it returns before a door picture is requested.
    if (_status == CalendarRewardStatus::Opened) {
        Show(_checkMark, true);
        Show(_openedContainer, true);
        Show(_closedContainer, false);
        return;
    }
    LoadBackground();
    Show(_checkMark, false);
    // The lock marks missed doors; today's door and later ones are both Closed and go without it.
    Show(_lock, _status == CalendarRewardStatus::Locked);
    Show(_openedContainer, false);
    Show(_closedContainer, true);
}

// Expects _reward to hold a value and _status to be current; SetData sees to both before calling.
// The old picture is cleared first, since it may belong to another day or to the door before it
// was missed.
void CalendarEventRewardViewModel::LoadBackground() {
    ClearPicture(_background);
    _backgroundName = CalendarDoorPicture(_reward->Day, _status);
    const std::string cdn = CdnOf(_host);
    if (cdn.empty() || _imageCache == nullptr) {
        return;
    }
    platform::SceneRef<CalendarEventRewardViewModel> self = platform::RefTo(*this);
    // A download without a picture leaves the door without a background.
    _pictures.Attach(
        _imageCache,
        [self](const std::string&, const std::shared_ptr<platform::Texture>& texture) {
            if (CalendarEventRewardViewModel* cell = self.Get()) {
                ShowPicture(cell->_background, texture);
            }
        },
        nullptr);
    // This handler passes a border and a scale to ShowPicture, while the one given to Attach
    // leaves both at their defaults.
    _pictures.ShowCachedWith([self](const std::string&, const std::shared_ptr<platform::Texture>& texture) {
        if (CalendarEventRewardViewModel* cell = self.Get()) {
            ShowPicture(cell->_background, texture, AdventCalendarEventWindow::FrameBorder,
                        AdventCalendarEventWindow::PicturePixelsPerUnit);
        }
    });
    // Day 24 asks for advent_calendar_door_24.png; an ordinary missed day asks for the dark
    // circles.
    _pictures.Load(cdn + CalendarPicturePath(_backgroundName));
}

// Reads a new action for a command and gives it the cell's position if it is a VisualizableAction.
// Other kinds pass unchanged, and so does null, which the command's check then refuses.
std::shared_ptr<server::IAction> CalendarEventRewardViewModel::FirstActionAtCell() const {
    std::shared_ptr<tasks::VOAction> action = _reward.has_value() ? FirstAction(*_reward) : nullptr;
    if (auto* shown = dynamic_cast<tasks::VisualizableAction*>(action.get())) {
        // A cell of the interface stands in canvas units already.
        const platform::Vector3 at = Owner().Position();
        shown->ScreenPosition(at.x, at.y);
    }
    return action;
}

void CalendarEventRewardViewModel::OnCollectReward() {
    if (!_reward.has_value() || CalEvent == nullptr) {
        return;
    }
    // The day may have changed since the cell was drawn, so the status is worked out again before
    // it decides between buying and opening.
    DetermineStatus();
    if (_status == CalendarRewardStatus::Locked) {
        BuyLockedReward();
        return;
    }
    // Closed covers today and the future, so the day is compared as well. On day 5, door 5 goes
    // on, door 6 stops here, and an unopened door 4 has already gone to the purchase above.
    if (_status != CalendarRewardStatus::Closed || _reward->Day != Today()) {
        return;
    }
    auto command =
        std::make_shared<RedeemCalendarEventReward>(FirstActionAtCell(), CalEvent->Id, _reward->Day);
    command->Execute();
    platform::EngineLog::Info("[Calendar] " + CalEvent->Id + ": door " + std::to_string(_reward->Day) +
                              (command->Executed() ? " opened" : " not opened"));
    if (auto* sound =
            _serviceLocator != nullptr ? _serviceLocator->GetService<server::ISoundManager>() : nullptr) {
        sound->PlaySound("correct_answer_2_ping", server::SoundType::SFX);
    }
    // Reads the status back from the player record, so a door that opened turns to its reward side
    // and a refused one stays shut.
    SetData();
}

// Only asks for confirmation; the purchase itself happens in Buy, called from the popup's confirm
// callback. The price is looked up here so the popup can show it.
void CalendarEventRewardViewModel::BuyLockedReward() {
    auto* payments =
        _serviceLocator != nullptr ? _serviceLocator->GetService<server::IPaymentManager>() : nullptr;
    if (payments == nullptr || _bus == nullptr) {
        return;
    }
    // A missing buy option is the lookup's error, raised here as the popup would open.
    const std::optional<server::VOPrice> price = payments->GetBuyOption(BuyOption);
    if (!price.has_value()) {
        throw std::logic_error(std::string("no buy option ") + BuyOption);
    }
    // The popup can outlive the cell, so confirming goes through a scene reference and buys
    // nothing once the cell is gone.
    platform::SceneRef<CalendarEventRewardViewModel> self = platform::RefTo(*this);
    auto data = std::make_shared<ui::ConfirmPremiumBuyNotificationData>(
        kernel::NotificationConfig("ConfirmPremiumBuyNotification", {}),
        content::Loca::Get("advent_calendar_buy_locked_reward_title"),
        content::Loca::Get("advent_calendar_buy_locked_reward_description",
                           std::vector<std::string>{"day", std::to_string(_reward->Day)}),
        *price, "",
        [self](kernel::INotification&) {
            if (CalendarEventRewardViewModel* cell = self.Get()) {
                cell->Buy();
            }
        },
        [](kernel::INotification&) {});
    data->Priority = BuyPopupPriority;
    _bus->Publish(kernel::ShowPopupMessage(_sender, "ConfirmPremiumBuyNotification", std::move(data),
                                           {0.0f, true, false}));
}

// Runs whenever the player confirms, so the services, reward and event are tested again and the
// price is looked up afresh. Unlike BuyLockedReward, it returns quietly when the buy option is
// missing.
void CalendarEventRewardViewModel::Buy() {
    auto* payments =
        _serviceLocator != nullptr ? _serviceLocator->GetService<server::IPaymentManager>() : nullptr;
    if (payments == nullptr || !_reward.has_value() || CalEvent == nullptr) {
        return;
    }
    const std::optional<server::VOPrice> price = payments->GetBuyOption(BuyOption);
    if (!price.has_value()) {
        return;
    }
    auto command =
        std::make_shared<BuyCalendarEventReward>(FirstActionAtCell(), CalEvent->Id, _reward->Day, *price, 1);
    // The wallet is asked first: short of currency, the payment base reports it and nothing opens.
    payments->ExecuteRequest(*command);
    platform::EngineLog::Info("[Calendar] " + CalEvent->Id + ": missed door " + std::to_string(_reward->Day) +
                              (command->Executed() ? " bought" : " not bought"));
    if (auto* sound =
            _serviceLocator != nullptr ? _serviceLocator->GetService<server::ISoundManager>() : nullptr) {
        sound->PlaySound("correct_answer_2_ping", server::SoundType::SFX);
    }
    SetData();
}

// --- window -------------------------------------------------------------------------------------

AdventCalendarEventWindow::~AdventCalendarEventWindow() = default;

void AdventCalendarEventWindow::RegisterServices() {
    WindowWithAction::RegisterServices();
    if (_serviceLocator != nullptr) {
        _clock = _serviceLocator->GetService<kernel::DateUtils>();
        _imageCache = _serviceLocator->GetService<content::MirelonTextureCache>();
        _host = _serviceLocator->GetService<ui::INewsHost>();
    }
}

void AdventCalendarEventWindow::DeInit() {
    _pictures.Detach();
    WindowWithAction::DeInit();
}

// Finds the image a finished download belongs to by its full address. The table has to cover the
// same paths that WindowActionInit loads; an address not listed here gives null.
platform::Image* AdventCalendarEventWindow::PictureOf(const std::string& url) const {
    const std::string cdn = CdnOf(_host);
    const std::pair<const char*, platform::Image*> pictures[] = {{FramePath, _frame},
                                                                 {BackgroundPath, _background},
                                                                 {TopLeftPath, _decoTopLeft},
                                                                 {BottomRightPath, _decoBottomRight},
                                                                 {SparklesPath, _sparklesFront},
                                                                 {BanderolePath, _banderole}};
    for (const auto& [path, image] : pictures) {
        if (url == cdn + path) {
            return image;
        }
    }
    return nullptr;
}

// The frame and the banderole have borders of their own; other pictures get an empty border.
platform::SpriteBorder AdventCalendarEventWindow::CachedBorderOf(const std::string& url) const {
    const std::string cdn = CdnOf(_host);
    if (url == cdn + FramePath) {
        return FrameBorder;
    }
    if (url == cdn + BanderolePath) {
        return BanderoleBorder;
    }
    return {};
}

// Fills the window from the event in its action: texts, cells, log line, pictures, and last the
// check for removal. It can run more than once on the same window, so it reuses the gathered cells
// and clears old pictures.
void AdventCalendarEventWindow::WindowActionInit() {
    WindowWithAction::WindowActionInit();
    // Gathered once, as a second pass would add the same cells again. The order of the children
    // matters: the first cell found becomes day 1, the next day 2.
    if (_cells.empty() && _cellContainer != nullptr) {
        for (platform::SceneObject* child : _cellContainer->Children()) {
            if (auto* cell = child->GetComponent<CalendarEventRewardViewModel>()) {
                _cells.push_back(cell);
            }
        }
    }
    const std::shared_ptr<CalendarEvent> event =
        _windowAction != nullptr ? _windowAction->CurrentEvent : nullptr;
    if (event == nullptr || _clock == nullptr) {
        return;
    }
    const kernel::EpochTime now = kernel::EpochTime::NOW(*_clock);
    const std::int32_t today = CalendarDay(event->StartDate, now);
    SetText(_title, event->Name());
    // An event whose end equals now already counts as ended.
    SetText(_description, event->EndDate <= now
                              ? content::Loca::Get("advent_calendar_ended_description")
                              : content::Loca::Get("advent_calendar_description",
                                                   std::vector<std::string>{"day", std::to_string(today)}));
    std::size_t open = 0;
    std::size_t missed = 0;
    for (std::size_t i = 0; i < _cells.size(); ++i) {
        // The event has to be set before the reward: Reward redraws at once, and its status needs
        // CalEvent->StartDate to know today's door.
        _cells[i]->CalEvent = event;
        _cells[i]->Reward(event->RewardOfDay(static_cast<std::int32_t>(i + 1)));
        // A cell without a reward returns from SetData before its status is worked out, so its old
        // status must not be counted.
        if (_cells[i]->Reward() != nullptr) {
            open += _cells[i]->Status() == CalendarRewardStatus::Opened ? 1 : 0;
            missed += _cells[i]->Status() == CalendarRewardStatus::Locked ? 1 : 0;
        }
    }
    platform::EngineLog::Info("[Calendar] " + event->Id + " on day " + std::to_string(today) + ": " +
                              std::to_string(event->Rewards.size()) + " doors, " + std::to_string(open) +
                              " opened, " + std::to_string(missed) + " missed");
    for (platform::Image* picture :
         {_frame, _background, _decoTopLeft, _decoBottomRight, _sparklesFront, _banderole}) {
        ClearPicture(picture);
    }
    const std::string cdn = CdnOf(_host);
    if (!cdn.empty()) {
        platform::SceneRef<AdventCalendarEventWindow> self = platform::RefTo(*this);
        // Unlike the button and the cells, the window passes a failure handler: a picture that
        // cannot be loaded closes the window without animation. Both handlers are in place before
        // the first Load below.
        _pictures.Attach(
            _imageCache,
            [self](const std::string& url, const std::shared_ptr<platform::Texture>& texture) {
                if (AdventCalendarEventWindow* window = self.Get()) {
                    ShowPicture(window->PictureOf(url), texture);
                }
            },
            [self] {
                if (AdventCalendarEventWindow* window = self.Get()) {
                    window->Close(CloseType::NeverAnimate, false);
                }
            });
        _pictures.ShowCachedWith(
            [self](const std::string& url, const std::shared_ptr<platform::Texture>& texture) {
                if (AdventCalendarEventWindow* window = self.Get()) {
                    ShowPicture(window->PictureOf(url), texture, window->CachedBorderOf(url),
                                PicturePixelsPerUnit);
                }
            });
        for (const char* path :
             {FramePath, BackgroundPath, TopLeftPath, BottomRightPath, SparklesPath, BanderolePath}) {
            _pictures.Load(cdn + path);
        }
    }
    // One look at the removal when the window opens; no timer keeps it.
    if (event->RemoveDate.GetRemainingSecondsWithNegatives(*_clock) < 1) {
        // Reached with zero or fewer seconds left; being the last step, it closes a window that is
        // already filled.
        OnCloseClicked();
    }
}

// Ties the component names to their classes. The window goes by its Type constant, the same one
// OpenEventWindow passes to Open, so the two cannot drift apart.
void RegisterCalendarEventViews(platform::ComponentRegistry& registry) {
    platform::RegisterComponent<CalendarEventButton>(registry, "CalendarEventButton");
    platform::RegisterComponent<CalendarEventRewardViewModel>(registry, "CalendarEventRewardViewModel");
    platform::RegisterComponent<AdventCalendarEventWindow>(registry, AdventCalendarEventWindow::Type);
}

} // namespace mirelon::guidance
