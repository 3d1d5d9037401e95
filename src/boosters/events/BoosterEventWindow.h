#pragma once

#include "features/products/dna/DnaParts.h"
#include "guidance/events/EventButtons.h"
#include "guidance/events/EventTemplates.h"
#include "guidance/events/EventWindows.h"
#include "kernel/messages/BaseWindowAction.h"
#include "kernel/messages/MessageSender.h"
#include "kernel/services/MessageSubscriptionToken.h"
#include "kernel/services/ServiceManager.h"
#include "ui/binding/ViewModelBehavior.h"
#include "ui/lists/ListConfig.h"
#include "ui/windows/BaseWindow.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::kernel {
class DateUtils;
class IMessageBus;
class ServiceCatalog;
} // namespace mirelon::kernel
namespace mirelon::platform {
class ComponentRegistry;
class Image;
class SceneObject;
class TextLabel;
} // namespace mirelon::platform
namespace mirelon::server {
class IEventManager;
}
namespace mirelon::ui {
class PriceDisplay;
template <class Type, class Comp> class ListProvider;
} // namespace mirelon::ui

namespace mirelon::boosters {

class BoosterManager;

// The first booster event of the list running at `now` (between its start and end), or none.
std::shared_ptr<guidance::BoosterEvent>
FirstRunningBoosterEvent(const std::vector<std::shared_ptr<guidance::VOEventTemplate>>& events,
                         std::int64_t now);
// The same among the event manager's active events at the clock's now.
std::shared_ptr<guidance::BoosterEvent> FirstRunningBoosterEvent(const server::IEventManager* events,
                                                                 const kernel::DateUtils* clock);
// The DNA rules of a booster event: its completion discount, amber bonus and advisor text.
std::unique_ptr<features::IDnaBoosterEvent> DnaRulesOf(const guidance::BoosterEvent& event);

class BoosterEventWindowAction : public kernel::BaseWindowAction {
public:
    explicit BoosterEventWindowAction(std::shared_ptr<guidance::BoosterEvent> currentEvent)
        : CurrentEvent(std::move(currentEvent)) {}
    std::shared_ptr<guidance::BoosterEvent> CurrentEvent;
};

// Shows the booster-event window for the event.
void OpenBoosterEventWindow(kernel::IMessageBus& bus, const kernel::MessageSender& sender,
                            std::shared_ptr<guidance::BoosterEvent> event);

// The HUD's button of a running booster event: its countdown, and a tap opens the event's window.
class BoosterEventButton : public guidance::EventButton {
public:
    void OpenEventWindow();

protected:
    void OnAwake() override;
};

// One offer of a booster event: its boosters, banner and price; its button opens a booster of
// the offer's template the player owns, or buys the offer after a confirmation.
class EventBoosterViewModel : public ui::ViewModelBehavior {
public:
    platform::Image* _headerBanner = nullptr;
    platform::TextLabel* _header = nullptr;
    platform::Image* _chestImage = nullptr;
    platform::TextLabel* _discountBannerText = nullptr;
    ui::PriceDisplay* _priceDisplay = nullptr;
    platform::TextLabel* _openButtonText = nullptr;
    platform::SceneObject* _openButtonContainer = nullptr;

    std::string EventId;
    // None hides the cell.
    void Booster(const guidance::EventBooster* offer);
    const std::optional<guidance::EventBooster>& Booster() const { return _offer; }
    void Refresh();
    void BuyOrOpenBooster();
    // Buys the offer: "buyEventBooster" at the offer's price.
    void ConfirmBuy();
    // The player's boosters of the offer's template neither opened nor redeemed.
    std::int32_t UnopenedCount() const;
    const std::string& HeaderOutline() const { return _headerOutline; }
    // Tells whether a sprite of that name exists; without it every sprite counts as existing.
    std::function<bool(const std::string&)> SpriteExists;

    template <class V> void Visit(V& v) {
        v("_headerBanner", _headerBanner);
        v("_header", _header);
        v("_chestImage", _chestImage);
        v("_discountBannerText", _discountBannerText);
        v("_priceDisplay", _priceDisplay);
        v("_openButtonText", _openButtonText);
        v("_openButtonContainer", _openButtonContainer);
    }

protected:
    void OnAwake() override;
    void Init() override;

private:
    BoosterManager* Manager() const;

    std::optional<guidance::EventBooster> _offer;
    std::string _headerOutline;
    kernel::MessageSender _sender{this};
};

// The booster event's window: its offers, the amber bonus and DNA discount, the countdown to the
// event's removal and its two pictures from the asset host.
class BoosterEventWindow : public ui::WindowWithAction<BoosterEventWindowAction> {
public:
    static constexpr const char* WindowName = "BoosterEventWindow";
    static constexpr const char* BackgroundPath = "/images/events/background_booster_event.png";
    static constexpr const char* DecorationPath = "/images/events/background_booster_event_deco.png";

    ui::ListConfig* _boosterListConfig = nullptr;
    platform::TextLabel* _titleText = nullptr;
    platform::TextLabel* _timerText = nullptr;
    platform::TextLabel* _amberBonusText = nullptr;
    platform::TextLabel* _dnaBonusText = nullptr;
    platform::Image* _background = nullptr;
    platform::Image* _backgroundDeco = nullptr;

    BoosterEventWindow();
    ~BoosterEventWindow() override;
    void WindowActionInit() override;
    void OnClickToDnaWindow();
    const std::vector<EventBoosterViewModel*>& Cells() const { return _cells; }

    template <class V> void Visit(V& v) {
        BaseWindow::Visit(v);
        v("_boosterListConfig", _boosterListConfig);
        v("_titleText", _titleText);
        v("_timerText", _timerText);
        v("_amberBonusText", _amberBonusText);
        v("_dnaBonusText", _dnaBonusText);
        v("_background", _background);
        v("_backgroundDeco", _backgroundDeco);
    }

protected:
    void OnAwake() override;
    void RegisterServices() override;
    void DeInit() override;
    void OnTimerTick() override;

private:
    void FillList();

    std::unique_ptr<ui::ListProvider<guidance::EventBooster, EventBoosterViewModel>> _provider;
    std::vector<EventBoosterViewModel*> _cells;
    const kernel::DateUtils* _clock = nullptr;
    content::MirelonTextureCache* _imageCache = nullptr;
    ui::INewsHost* _host = nullptr;
    guidance::EventWindowPictures _pictures;
    kernel::MessageSubscriptionToken _boosterChanged;
};

// The DNA rules of the first running booster event: the completion discount and the amber bonus.
class BoosterEventDnaRules : public features::IDnaBoosterEvents {
public:
    BoosterEventDnaRules(kernel::Later<server::IEventManager> events, kernel::Later<kernel::DateUtils> clock);
    const features::IDnaBoosterEvent* ActiveBoosterEvent() const override;

private:
    kernel::Later<server::IEventManager> _events;
    kernel::Later<kernel::DateUtils> _clock;
    mutable std::shared_ptr<guidance::BoosterEvent> _event;
    mutable std::unique_ptr<features::IDnaBoosterEvent> _rules;
};

void AddBoosterEventServices(kernel::ServiceCatalog& catalog);
void RegisterBoosterEventViews(platform::ComponentRegistry& registry);

} // namespace mirelon::boosters
