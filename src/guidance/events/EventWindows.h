#pragma once

#include "guidance/events/EventTemplates.h"
#include "kernel/messages/BaseWindowAction.h"
#include "kernel/messages/MessageSender.h"
#include "park/records/VOParkObjectTemplate.h"
#include "platform/core/Subscription.h"
#include "platform/loop/Routine.h"
#include "platform/ui/Graphics.h"
#include "ui/binding/ViewModelBehavior.h"
#include "ui/popups/PopupFields.h"
#include "ui/windows/BaseWindow.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::content {
class MirelonTextureCache;
}
namespace mirelon::kernel {
class DateUtils;
}
namespace mirelon::platform {
class Button;
class Image;
class ScrollRect;
class SceneObject;
class TextLabel;
class Texture;
} // namespace mirelon::platform
namespace mirelon::ui {
class ListConfig;
class INewsHost;
template <class Type, class Comp> class ListProvider;
} // namespace mirelon::ui

namespace mirelon::guidance {

// "<kind>_<rest>" without its first six characters: an event's pictures are named after the rest.
std::string GetEventIconName(const std::string& eventName);
// The countdown text of event buttons and windows.
std::string EventCountdownText(std::int64_t seconds);

// The pictures an event window loads from the asset host into the "Events" cache. A picture that
// is cached shows at once; otherwise it is downloaded, and a download that brings no picture
// closes the window. Downloads that finish for other addresses, or after Detach, change nothing.
class EventWindowPictures {
public:
    using Shown = std::function<void(const std::string& url, const std::shared_ptr<platform::Texture>&)>;

    ~EventWindowPictures();
    // Subscribes to the cache; replaces an earlier attachment.
    void Attach(content::MirelonTextureCache* cache, Shown shown, std::function<void()> failed);
    // A picture the cache already holds goes here instead of to shown (the door calendar makes
    // such sprites with a border, a downloaded one without); kept until the next Attach.
    void ShowCachedWith(Shown cached) { _cached = std::move(cached); }
    void Detach();
    // Shows the picture now when it is cached, else starts its download; remembers the address.
    void Load(const std::string& url);
    bool Expects(const std::string& url) const;

private:
    content::MirelonTextureCache* _cache = nullptr;
    Shown _shown;
    Shown _cached;
    std::function<void()> _failed;
    std::vector<std::string> _urls;
    platform::Subscription _downloaded;
    platform::Subscription _downloadFailed;
};

// Puts a texture on an image over its whole area (with the sprite's border and pixels per unit)
// and shows the image.
void ShowPicture(platform::Image* image, const std::shared_ptr<platform::Texture>& texture,
                 platform::SpriteBorder border = {}, float pixelsPerUnit = 100.0f);

// The common window of the scrolling event windows: title, countdown to the event's removal,
// and the up and down pagers of its list.
template <class T> class BaseEventWindow : public ui::WindowWithAction<T> {
public:
    platform::TextLabel* _timerText = nullptr;
    platform::TextLabel* _titleText = nullptr;
    platform::ScrollRect* _scrollRect = nullptr;
    platform::Button* _upPagerButton = nullptr;
    platform::Button* _downPagerButton = nullptr;

    template <class V> void Visit(V& v) {
        ui::BaseWindow::Visit(v);
        v("_timerText", _timerText);
        v("_titleText", _titleText);
        v("_scrollRect", _scrollRect);
        v("_upPagerButton", _upPagerButton);
        v("_downPagerButton", _downPagerButton);
    }

    void OnScrollValueChanged();
    void OnScrollUp();
    void OnScrollDown();

protected:
    void OnAwake() override;
    void LateInit() override;
    void RegisterServices() override;
    void DeInit() override;
    // Started by the window at the end of its initialisation: a small push once the frame ends
    // raises the scroll view's value change, which sets the pagers.
    void FixScrollViewButtons();
    // The countdown against the remove date; below one second the window closes.
    void TickCountdown(const VOEventTemplate* event);
    // The asset host's base address, or empty.
    std::string CdnUrl() const;

    content::MirelonTextureCache* _imageCache = nullptr;
    const kernel::DateUtils* _clock = nullptr;
    ui::INewsHost* _host = nullptr;
    EventWindowPictures _pictures;

private:
    int _scrollListener = -1;
};

// --- XP events ----------------------------------------------------------------------------------

class XpEventWindowAction : public kernel::BaseWindowAction {
public:
    explicit XpEventWindowAction(std::shared_ptr<XpEvent> currentEvent)
        : CurrentEvent(std::move(currentEvent)) {}
    std::shared_ptr<XpEvent> CurrentEvent;
};

// One row of the XP window: a bonus ("+50%" and the need), or the info row naming the animals.
class XpBonusViewModel : public ui::ViewModelBehavior {
public:
    platform::Image* _icon = nullptr;
    platform::TextLabel* _descriptionText1 = nullptr;
    platform::TextLabel* _descriptionText2 = nullptr;
    platform::TextLabel* _descriptionInfo = nullptr;
    platform::SceneObject* _bonusDescription = nullptr;
    platform::SceneObject* _infoButton = nullptr;

    template <class V> void Visit(V& v) {
        v("_icon", _icon);
        v("_descriptionText1", _descriptionText1);
        v("_descriptionText2", _descriptionText2);
        v("_descriptionInfo", _descriptionInfo);
        v("_bonusDescription", _bonusDescription);
        v("_infoButton", _infoButton);
    }

    void Bonus(const IEventXpBonus* bonus);
    const IEventXpBonus* Bonus() const { return _bonus; }
    void Refresh();
    void OnClick();

protected:
    void OnAwake() override;

private:
    const IEventXpBonus* _bonus = nullptr;
    kernel::MessageSender _sender{this};
};

class XpEventWindow : public BaseEventWindow<XpEventWindowAction> {
public:
    static constexpr const char* Type = "XpEventWindow";

    ui::ListConfig* _xpBonusConfig = nullptr;
    platform::Image* _image = nullptr;
    platform::Image* _background = nullptr;

    template <class V> void Visit(V& v) {
        BaseEventWindow::Visit(v);
        v("_xpBonusConfig", _xpBonusConfig);
        v("_image", _image);
        v("_background", _background);
    }

    ~XpEventWindow() override;
    void WindowActionInit() override;
    const std::string& BackgroundPath() const { return _backgroundSpriteName; }

protected:
    void OnTimerTick() override;

private:
    std::unique_ptr<ui::ListProvider<const IEventXpBonus*, XpBonusViewModel>> _xpBonusProvider;
    std::string _backgroundSpriteName;
    std::string _iconUrl;
};

// --- discount events ----------------------------------------------------------------------------

class DiscountEventWindowAction : public kernel::BaseWindowAction {
public:
    explicit DiscountEventWindowAction(std::shared_ptr<DiscountEvent> currentEvent)
        : CurrentEvent(std::move(currentEvent)) {}
    std::shared_ptr<DiscountEvent> CurrentEvent;
};

// What a tap on a discount row does: it leads the player to what is on sale.
void HandleDiscountClick(const IEventDiscount& discount, kernel::IServiceLocator& services,
                         const kernel::MessageSender& sender);

class EventDiscountViewModel : public ui::ViewModelBehavior {
public:
    platform::Image* _icon = nullptr;
    platform::TextLabel* _descriptionText = nullptr;

    template <class V> void Visit(V& v) {
        v("_icon", _icon);
        v("_descriptionText", _descriptionText);
    }

    void Discount(const IEventDiscount* discount);
    const IEventDiscount* Discount() const { return _discount; }
    void Refresh();
    void OnClick();

protected:
    void OnAwake() override;

private:
    const IEventDiscount* _discount = nullptr;
    kernel::MessageSender _sender{this};
};

class DiscountEventWindow : public BaseEventWindow<DiscountEventWindowAction> {
public:
    static constexpr const char* Type = "DiscountEventWindow";
    static constexpr const char* BackgroundPath = "/images/events/background_discount_event.png";

    ui::ListConfig* _discountListConfig = nullptr;
    platform::Image* _background = nullptr;

    template <class V> void Visit(V& v) {
        BaseEventWindow::Visit(v);
        v("_discountListConfig", _discountListConfig);
        v("_background", _background);
    }

    ~DiscountEventWindow() override;
    void WindowActionInit() override;

protected:
    void OnTimerTick() override;

private:
    std::unique_ptr<ui::ListProvider<const IEventDiscount*, EventDiscountViewModel>> _discountListProvider;
};

// --- breeding events ----------------------------------------------------------------------------

class BreedingEventWindowAction : public kernel::BaseWindowAction {
public:
    explicit BreedingEventWindowAction(std::shared_ptr<BreedingEvent> currentEvent)
        : CurrentEvent(std::move(currentEvent)) {}
    std::shared_ptr<BreedingEvent> CurrentEvent;
};

enum class EventBreedingViewModelType : std::int32_t {
    MultipleBirth = 0,
    ExperienceBonus = 1,
    Info = 2,
    Variant = 3,
    Discount = 4,
    BreedingChance = 5,
};

// One row of the breeding event window.
struct EventBreedingViewModelData {
    EventBreedingViewModelType Type = EventBreedingViewModelType::ExperienceBonus;
    std::int32_t BabyAmount = 0;
    std::int32_t Chance = 0;
    std::string EnclosureType;
    std::vector<std::string> AnimalIds;
    std::vector<park::AnimalVariant> AnimalVariants;
    const IEventDiscount* Discount = nullptr;

    std::string GetIcon() const;
    std::string GetDescription() const;
    void HandleClick(kernel::IServiceLocator& services, const kernel::MessageSender& sender) const;
};

// The rows of an event, in the window's order.
std::vector<EventBreedingViewModelData> GetBreedingEventsList(const BreedingEvent& event);
// "single", "multiple" or "simple".
std::string DetermineBackgroundType(const BreedingEvent& event);
// The species the event names: those of its enclosure type, else its own ids.
std::vector<std::string> BreedingEventAnimalIds(const BreedingEvent& event,
                                                kernel::IServiceLocator* services);

class EventBreedingViewModel : public ui::ViewModelBehavior {
public:
    platform::Image* _icon = nullptr;
    platform::SceneObject* _infoButton = nullptr;
    platform::TextLabel* _descriptionText = nullptr;

    template <class V> void Visit(V& v) {
        v("_icon", _icon);
        v("_infoButton", _infoButton);
        v("_descriptionText", _descriptionText);
    }

    void Data(std::optional<EventBreedingViewModelData> data);
    const std::optional<EventBreedingViewModelData>& Data() const { return _data; }
    void Refresh();
    void OnClick();

protected:
    void OnAwake() override;

private:
    std::optional<EventBreedingViewModelData> _data;
    kernel::MessageSender _sender{this};
};

class BreedingEventWindow : public BaseEventWindow<BreedingEventWindowAction> {
public:
    static constexpr const char* Type = "BreedingEventWindow";

    ui::ListConfig* _breedingEventsListConfig = nullptr;
    platform::Image* _background = nullptr;
    platform::Image* _icon = nullptr;
    platform::SceneObject* _multipleIcons = nullptr;
    std::vector<platform::Image*> _iconList;

    template <class V> void Visit(V& v) {
        BaseEventWindow::Visit(v);
        v("_breedingEventsListConfig", _breedingEventsListConfig);
        v("_background", _background);
        v("_icon", _icon);
        v("_multipleIcons", _multipleIcons);
        v("_iconList", _iconList);
    }

    ~BreedingEventWindow() override;
    void WindowActionInit() override;
    void ImageCacheOnEventFileDownloaded(const std::string& url,
                                         const std::shared_ptr<platform::Texture>& texture);

protected:
    void OnTimerTick() override;

private:
    std::string IconUrl(const std::string& species) const;
    void LoadMultipleIcons();

    std::unique_ptr<ui::ListProvider<EventBreedingViewModelData, EventBreedingViewModel>>
        _breedingEventsListProvider;
    std::string _layout;
    std::string _backgroundUrl;
    std::vector<std::string> _slotUrls;
};

// The breeding area's popup of a breeding event's species or variants.
void ShowBreedingEventVariantsPopup(kernel::IMessageBus& bus, const kernel::MessageSender& sender,
                                    const std::string& titleKey, std::vector<park::AnimalVariant> variants,
                                    std::vector<std::string> animalIds);

} // namespace mirelon::guidance
