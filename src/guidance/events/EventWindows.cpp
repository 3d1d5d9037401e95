/*
 * Shows the popup windows of running XP, discount and breeding events and reacts to clicks on
 * their rows. On opening, a window takes the event from its action, turns it into list rows, asks
 * the picture loader for its remote images and draws the countdown, which closes it once the event
 * is to be removed. Rows point into the event's template and don't own what they show. Clicks
 * leave through messages on the bus: close the window, open another one, move the camera or show a
 * popup. The picture loader must be attached before a load is requested, and the fields its
 * callback reads must be set by then, because a cached picture arrives during the request itself.
 */
#include "guidance/events/EventWindows.h"

#include "content/cache/MirelonTextureCache.h"
#include "content/localisation/Loca.h"
#include "features/breeding/IBreedingManager.h"
#include "features/breeding/ui/BreedingEventVariantsPopup.h"
#include "features/buildings/WindowBuildingModules.h"
#include "features/enclosures/AnimalDataProvider.h"
#include "features/enclosures/EnclosureContainerModule.h"
#include "features/enclosures/EnclosureNeedSeams.h"
#include "features/enclosures/EnclosureObjectDataProvider.h"
#include "features/products/ProductFilter.h"
#include "features/products/ShopWindowAction.h"
#include "guidance/events/DecoEventViews.h"
#include "guidance/events/EventButtons.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/messages/WindowMessages.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IServiceLocator.h"
#include "kernel/values/DateUtils.h"
#include "kernel/values/EpochTime.h"
#include "park/buildings/BuildingDataProvider.h"
#include "park/factories/IFactoryManager.h"
#include "park/factories/ParkObjectFactories.h"
#include "park/instances/IInstanceManager.h"
#include "park/instances/Instance.h"
#include "park/land/IExtensionManager.h"
#include "park/land/VOParkExtension.h"
#include "park/managers/ParkService.h"
#include "park/records/BuildingType.h"
#include "park/records/VOPark.h"
#include "park/records/VOParkHolder.h"
#include "platform/assets/Asset.h"
#include "platform/core/Log.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "server/account/IUser.h"
#include "server/account/IUserManager.h"
#include "ui/binding/RootRoutines.h"
#include "ui/lists/ListBinders.h"
#include "ui/news/NewsHost.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameEntityType.h"
#include "world/entities/IEntityManager.h"
#include "world/entities/ISpatialModule.h"
#include "world/factories/placement/PlacementMessages.h"

#include <algorithm>

namespace mirelon::guidance {

namespace {

constexpr const char* EventsCache = "Events";

// Labels are optional here and below: a missing one is skipped, so callers pass their pointers on
// untested.
void SetText(platform::TextLabel* label, const std::string& text) {
    if (label != nullptr) {
        label->SetText(text);
    }
}

// Null is accepted so that callers can pass the owner of an optional component, or null when the
// component itself is missing.
void Show(platform::SceneObject* object, bool show) {
    if (object != nullptr) {
        object->SetActive(show);
    }
}

// Empties the image both as a named sprite and as a texture, since either can be set. The windows
// call it before loading, so a reopened window doesn't show the previous event's picture while the
// new one is on its way.
void ClearSprite(platform::Image* image) {
    if (image != nullptr) {
        image->SetSprite({});
        image->SetSpriteTexture(nullptr);
    }
}

// The last part of a localisation key: Food gives "food", which the XP row turns into
// "xp_bonus_animal_need_food". A number outside the enum falls through to "care", so the key is
// never left without an ending.
std::string NeedName(park::AnimalNeedType need) {
    switch (need) {
    case park::AnimalNeedType::Care:
        return "care";
    case park::AnimalNeedType::Food:
        return "food";
    case park::AnimalNeedType::Play:
        return "play";
    }
    return "care";
}

template <class T> T* ServiceOf(kernel::IServiceLocator& services) {
    return services.GetService<T>();
}

// A std::logic_error raised on the way to the own park's entities becomes null, which leaves
// callers one test for "no entities". Other exceptions pass through.
world::IEntityManager* OwnEntities(kernel::IServiceLocator& services) {
    auto* instances = ServiceOf<park::IInstanceManager>(services);
    if (instances == nullptr) {
        return nullptr;
    }
    try {
        return &instances->Own().EntityManager();
    } catch (const std::logic_error&) {
        return nullptr;
    }
}

// Moves the camera to the centre of the cells the entity occupies. Grid x becomes world x and grid
// y becomes world z, at height 0: centre cell (12, 7) gives (12, 0, 7). An entity that occupies no
// cell is skipped before its centre is asked for, and no message goes out.
void Focus(kernel::IMessageBus& bus, const kernel::MessageSender& sender, const world::GameEntity& entity) {
    const world::ISpatialModule* spatial = entity.Spatial();
    if (spatial == nullptr || spatial->OccupiedCells().Empty()) {
        return;
    }
    const world::Cell centre = spatial->OccupiedCells().CenterCell();
    bus.Publish(world::FocusTransformMessage(
        sender, platform::Vector3{static_cast<float>(centre.X()), 0.0f, static_cast<float>(centre.Y())}, 0.0f,
        false, true, false));
}

void CloseWindows(kernel::IMessageBus& bus, const kernel::MessageSender& sender) {
    bus.Publish(kernel::CloseCurrentWindowMessage(sender, false));
}

// The breeding window opened on no enclosure, then the camera on the breeding building; without
// one only the windows close.
void GoToBreedingBuilding(kernel::IServiceLocator& services, const kernel::MessageSender& sender) {
    auto* bus = ServiceOf<kernel::IMessageBus>(services);
    if (bus == nullptr) {
        return;
    }
    // Closing comes before the navigation below. The message names no window, only the current
    // one, so sent after the navigation it could hit the breeding window instead.
    CloseWindows(*bus, sender);
    auto* breeding = ServiceOf<features::IBreedingManager>(services);
    world::GameEntity* building = breeding != nullptr ? breeding->BreedingBuildingEntity() : nullptr;
    if (building == nullptr) {
        return;
    }
    kernel::NavigateOptions options;
    options.Mode = kernel::WindowMode::RessourcesUsable;
    options.TypedWindowAction = std::make_shared<features::BreedingWindowAction>();
    options.ShowFadeIn = true;
    options.ShowAdvisor = true;
    bus->Publish(kernel::Navigate(sender, features::WindowBuildingWindows::Breeding,
                                  kernel::NavigateAction::Show, options));
    Focus(*bus, sender, *building);
}

// The first own-park entity of the kind that passes the test; the camera goes there after the
// window closed.
template <class Test>
void FocusFirst(kernel::IServiceLocator& services, const kernel::MessageSender& sender,
                const world::GameEntityType& kind, Test test) {
    // Takes the first match in the entity manager's order, not the nearest. Without a match this
    // function publishes nothing at all, neither a close nor a camera move.
    auto* bus = ServiceOf<kernel::IMessageBus>(services);
    world::IEntityManager* entities = OwnEntities(services);
    if (bus == nullptr || entities == nullptr) {
        return;
    }
    for (const auto& entity : entities->GetEntitiesOfType(kind)) {
        if (entity != nullptr && test(*entity)) {
            CloseWindows(*bus, sender);
            Focus(*bus, sender, *entity);
            return;
        }
    }
}

// Level 0 stands for a missing user manager or user, so the upgrade tests that receive it still
// get a number.
std::int32_t PlayerLevel(kernel::IServiceLocator& services) {
    const auto* users = ServiceOf<server::IUserManager>(services);
    const server::IUser* user = users != nullptr ? users->User() : nullptr;
    return user != nullptr ? user->CurrentLevel() : 0;
}

// A building of that kind whose next upgrade the player may start (any, for none).
auto BuildingOf(const park::BuildingType& type, std::optional<std::int32_t> upgradeLevel) {
    // The type is captured by reference and the level by copy. The returned test is therefore good
    // only as long as the type object passed in exists; callers use it within the same expression
    // and don't store it. With a level, a building must also allow its next upgrade at that level;
    // with nullopt the kind alone decides.
    return [&type, upgradeLevel](const world::GameEntity& entity) {
        auto* building = entity.GetModule<park::BuildingDataProvider>();
        return building != nullptr && building->BuildingTyp() == type &&
               (!upgradeLevel || building->NextUpgradeAllowed(*upgradeLevel));
    };
}

// The available extension of the lowest level (the first of equal levels) in the current park; the
// camera goes to the centre cell of its rectangle after the window closed.
void FocusLowestAvailableExtension(kernel::IServiceLocator& services, const kernel::MessageSender& sender) {
    auto* bus = ServiceOf<kernel::IMessageBus>(services);
    const auto* extensions = ServiceOf<park::IExtensionManager>(services);
    const auto* parks = ServiceOf<park::ParkService>(services);
    // The shared pointer is held for the whole function, so the park record stays alive while its
    // list of available extensions is searched.
    const std::shared_ptr<park::VOPark> park =
        parks != nullptr ? parks->VoParkHolder().GetCurrentVoPark() : nullptr;
    if (bus == nullptr || extensions == nullptr || park == nullptr) {
        return;
    }
    const park::VOParkExtension* lowest = nullptr;
    for (const park::VOParkExtension& extension : extensions->Extensions()) {
        // The park lists its available extensions as id texts, so the extension's id is converted
        // before the comparison.
        const bool available = std::find(park->AvailableExtensions.begin(), park->AvailableExtensions.end(),
                                         extension.id().ToString()) != park->AvailableExtensions.end();
        // The strict comparison keeps the earlier one of equal levels: with available levels 5, 3,
        // 3 the second extension wins, not the third.
        if (available && (lowest == nullptr || extension.Level() < lowest->Level())) {
            lowest = &extension;
        }
    }
    // With nothing available the function ends before its close message, so it neither closes a
    // window nor moves the camera.
    if (lowest == nullptr) {
        return;
    }
    CloseWindows(*bus, sender);
    // The halves are integer divisions, so the target is a whole cell: CellX 10 with Width 5 gives
    // 10 + 2 = 12, and Width 4 gives 12 as well.
    bus->Publish(world::FocusTransformMessage(
        sender,
        platform::Vector3{static_cast<float>(lowest->CellX() + lowest->Width() / 2), 0.0f,
                          static_cast<float>(lowest->CellY() + lowest->Height() / 2)},
        0.0f, false, true, false));
}

} // namespace

// Drops the first six characters, whatever they are: "event_harvest" gives "harvest". Names of six
// characters or fewer give an empty text; the length test also keeps substr from throwing on names
// shorter than six.
std::string GetEventIconName(const std::string& eventName) {
    return eventName.size() > 6 ? eventName.substr(6) : std::string();
}

// --- pictures -----------------------------------------------------------------------------------

EventWindowPictures::~EventWindowPictures() {
    // Both subscriptions capture this object, so they have to end before it does.
    Detach();
}

// Starts a fresh round of pictures for one opening of a window. It must run before Load, which
// does nothing without a cache. A null cache is allowed and leaves the object detached, so the
// window simply shows no remote pictures.
void EventWindowPictures::Attach(content::MirelonTextureCache* cache, Shown shown,
                                 std::function<void()> failed) {
    // Ends the previous round first: its subscriptions and expected addresses go, so a picture
    // requested for an earlier event can't land in the window now showing another one.
    Detach();
    _cache = cache;
    _shown = std::move(shown);
    _failed = std::move(failed);
    // Load prefers this callback for pictures that are already cached. Clearing it sends cached
    // and downloaded pictures alike to the shown callback until something sets it again.
    _cached = nullptr;
    if (_cache == nullptr) {
        return;
    }
    _cache->LoadCache(EventsCache);
    _downloaded = _cache->EventFileDownloaded.Subscribe(
        [this](const std::string& url, const std::shared_ptr<platform::Texture>& texture) {
            // The cache's announcement carries an address but not who asked for it, so addresses
            // that were not requested through Load are ignored.
            if (!Expects(url)) {
                return;
            }
            // An announcement without a texture counts as a failed download and takes the same
            // route as the failure event below.
            if (texture == nullptr) {
                if (_failed) {
                    _failed();
                }
                return;
            }
            if (_shown) {
                _shown(url, texture);
            }
        });
    _downloadFailed =
        _cache->EventDownloadFailed.Subscribe([this](const std::string& url, const std::string&) {
            if (Expects(url) && _failed) {
                _failed();
            }
        });
}

// Ends the round. The two callbacks stay stored but can no longer run: the subscriptions are gone,
// and Load stops at the null cache. Calling it repeatedly, as Attach, DeInit and the destructor
// may do, is fine for the fields cleared here.
void EventWindowPictures::Detach() {
    _downloaded.Dispose();
    _downloadFailed.Dispose();
    _urls.clear();
    _cache = nullptr;
}

// Compares the full text, so an address must be built the same way for the request and for any
// later comparison.
bool EventWindowPictures::Expects(const std::string& url) const {
    return std::find(_urls.begin(), _urls.end(), url) != _urls.end();
}

// Requests one picture. An empty address is ignored, which is how the windows express "no picture"
// when there is no CDN address or the event has no icon.
void EventWindowPictures::Load(const std::string& url) {
    if (_cache == nullptr || url.empty()) {
        return;
    }
    // The address is noted before the request goes out, so an announcement made during the request
    // is already recognised. Asking twice for one address keeps a single entry.
    if (!Expects(url)) {
        _urls.push_back(url);
    }
    // A cached picture is delivered here, before Load returns. Whatever the callback reads from
    // its window, such as the background address or the slot addresses, must therefore be set
    // before Load is called.
    if (auto texture = _cache->TryGetCachedEntity(url)) {
        if (const Shown& show = _cached ? _cached : _shown) {
            show(url, texture);
        }
        return;
    }
    _cache->DownloadToCache(url);
}

// A missing texture leaves the image as it was. Otherwise the image's object is also switched on,
// so a picture hidden until now appears together with its texture.
void ShowPicture(platform::Image* image, const std::shared_ptr<platform::Texture>& texture,
                 platform::SpriteBorder border, float pixelsPerUnit) {
    if (image == nullptr || texture == nullptr) {
        return;
    }
    image->SetSpriteTexture(texture, border, pixelsPerUnit);
    image->Owner().SetActive(true);
}

// --- base window --------------------------------------------------------------------------------

template <class T> void BaseEventWindow<T>::RegisterServices() {
    ui::WindowWithAction<T>::RegisterServices();
    // Each of the three services may be missing. The methods that use them test for null: without
    // a cache there are no pictures, without a clock no countdown, without a host no CDN address.
    if (this->_serviceLocator != nullptr) {
        _imageCache = this->_serviceLocator->template GetService<content::MirelonTextureCache>();
        _clock = this->_serviceLocator->template GetService<kernel::DateUtils>();
        _host = this->_serviceLocator->template GetService<ui::INewsHost>();
    }
}

template <class T> void BaseEventWindow<T>::OnAwake() {
    ui::WindowWithAction<T>::OnAwake();
    this->PublishOperation("OnScrollUp", [this](const ui::BinderParameters&) { OnScrollUp(); });
    this->PublishOperation("OnScrollDown", [this](const ui::BinderParameters&) { OnScrollDown(); });
    // Each change of the scroll position re-evaluates the two pager buttons. FixScrollViewButtons
    // fires the same event by hand for the first evaluation.
    if (_scrollRect != nullptr) {
        _scrollListener =
            _scrollRect->OnValueChanged().AddListener([this](platform::Vector2) { OnScrollValueChanged(); });
    }
}

template <class T> void BaseEventWindow<T>::LateInit() {
    ui::WindowWithAction<T>::LateInit();
    // Repeated ticks keep the countdown current. The windows also call OnTimerTick themselves at
    // the end of WindowActionInit, so the first text doesn't wait for this timer.
    this->StartTimer(1.0f);
}

template <class T> void BaseEventWindow<T>::DeInit() {
    // A download that ends after the window closed touches nothing.
    _pictures.Detach();
    ui::WindowWithAction<T>::DeInit();
}

// An empty result means that no remote picture can be addressed. Callers test for it before they
// append a path, since a bare path would no longer be empty and Load would request it.
template <class T> std::string BaseEventWindow<T>::CdnUrl() const {
    return _host != nullptr ? _host->CdnUrl() : std::string();
}

// Sets the pager buttons once the freshly filled list has had a frame to be laid out. Measured
// right after the rows are set, the content could still have its old height.
template <class T> void BaseEventWindow<T>::FixScrollViewButtons() {
    platform::SceneRef<platform::ScrollRect> scroll =
        _scrollRect != nullptr ? platform::RefTo(*_scrollRect) : platform::SceneRef<platform::ScrollRect>();
    // The scroll view is handed over as a parameter and not captured. Parameters are copied into
    // the coroutine's frame, while captures would live in the temporary lambda, which is gone by
    // the time the routine resumes.
    ui::StartRootRoutine(this->Owner().Graph(),
                         [](platform::SceneRef<platform::ScrollRect> view) -> platform::Routine {
                             co_await platform::EndOfFrame();
                             // The window may have been closed during the wait, so the reference
                             // is resolved only now and an empty one ends the routine.
                             if (platform::ScrollRect* rect = view.Get()) {
                                 rect->SetVelocity({0.0f, -10.0f});
                                 // Invoked by hand because the position itself may not have
                                 // changed; the listener then compares the heights as they are
                                 // after the layout.
                                 rect->OnValueChanged().Invoke(rect->NormalizedPosition());
                             }
                         }(scroll));
}

template <class T> void BaseEventWindow<T>::OnScrollValueChanged() {
    if (_scrollRect == nullptr) {
        return;
    }
    const platform::RectTransform* content = _scrollRect->Content();
    const auto* own = _scrollRect->Owner().template GetComponent<platform::RectTransform>();
    // Pager buttons make sense only when the content is taller than the view. Content of 900 in a
    // view of 600 can show them; content of 500 hides both, whatever the position.
    const bool longer = content != nullptr && own != nullptr && content->Size().y > own->Size().y;
    const float position = _scrollRect->VerticalNormalizedPosition();
    // Position 1 is the top and 0 the bottom. The margins of 0.05 hide a button near its end: at
    // 0.5 both show, at 0.97 only the down button, at 0.03 only the up button.
    if (_downPagerButton != nullptr) {
        _downPagerButton->Owner().SetActive(longer && position > 0.05f);
    }
    if (_upPagerButton != nullptr) {
        _upPagerButton->Owner().SetActive(longer && position < 0.95f);
    }
}

// The position step and the velocity have opposite signs on purpose: going up raises the
// normalised position, 0.40 to 0.41, while the content itself moves down. OnScrollDown mirrors
// both.
template <class T> void BaseEventWindow<T>::OnScrollUp() {
    if (_scrollRect != nullptr) {
        _scrollRect->SetVerticalNormalizedPosition(_scrollRect->VerticalNormalizedPosition() + 0.01f);
        _scrollRect->SetVelocity({0.0f, -1000.0f});
    }
}

template <class T> void BaseEventWindow<T>::OnScrollDown() {
    if (_scrollRect != nullptr) {
        _scrollRect->SetVerticalNormalizedPosition(_scrollRect->VerticalNormalizedPosition() - 0.01f);
        _scrollRect->SetVelocity({0.0f, 1000.0f});
    }
}

// Counts to the removal date, not to the end date, so a window can still be open between the two.
// It also runs while a window is opening, so an event past its removal date closes the window
// straight away.
template <class T> void BaseEventWindow<T>::TickCountdown(const VOEventTemplate* event) {
    if (event == nullptr || _clock == nullptr) {
        return;
    }
    const std::int64_t remaining = event->RemoveDate.GetRemainingSecondsWithNegatives(*_clock);
    // The last text is drawn with 1 second left; 0 and negative values close the window. Negative
    // values occur when a tick comes after the date has passed.
    if (remaining < 1) {
        this->OnCloseClicked();
        return;
    }
    SetText(_timerText,
            content::Loca::Get("popup_special_offer_countdown") + ": " + EventCountdownText(remaining));
}

// The member templates above are defined in this source file, so they exist for other translation
// units only through these instantiations. A window with a new action type needs its own line
// here, or linking fails.
template class BaseEventWindow<XpEventWindowAction>;
template class BaseEventWindow<DiscountEventWindowAction>;
template class BaseEventWindow<DecoEventWindowAction>;
template class BaseEventWindow<BreedingEventWindowAction>;

// --- XP event window ----------------------------------------------------------------------------

void XpBonusViewModel::OnAwake() {
    ViewModelBehavior::OnAwake();
    PublishOperation("OnClick", [this](const ui::BinderParameters&) { OnClick(); });
}

// The pointer is borrowed. The event's template owns the bonus through a unique_ptr, so the bonus
// keeps its address even when the template's list grows.
void XpBonusViewModel::Bonus(const IEventXpBonus* bonus) {
    _bonus = bonus;
    Refresh();
}

void XpBonusViewModel::Refresh() {
    // Only need bonuses can be drawn; null or another kind hides the row. An info row without
    // animals is hidden too, because its popup would have nothing to list.
    const auto* bonus = dynamic_cast<const AnimalNeedXpBonus*>(_bonus);
    if (bonus == nullptr || (bonus->IsInfoButton && (!bonus->AnimalIds || bonus->AnimalIds->empty()))) {
        Owner().SetActive(false);
        return;
    }
    Owner().SetActive(true);
    if (_icon != nullptr) {
        _icon->SetSprite(bonus->GetIcon());
    }
    // An info row and a bonus row share one prefab and differ in which parts are on. Both branches
    // set all three parts, since a reused row may have shown the other kind before.
    if (bonus->IsInfoButton) {
        Show(_descriptionInfo != nullptr ? &_descriptionInfo->Owner() : nullptr, true);
        SetText(_descriptionInfo, bonus->GetDescription());
        Show(_bonusDescription, false);
        Show(_infoButton, true);
        SetText(_descriptionText1, bonus->GetDescription());
        return;
    }
    Show(_descriptionInfo != nullptr ? &_descriptionInfo->Owner() : nullptr, false);
    Show(_bonusDescription, true);
    Show(_infoButton, false);
    // The percentage is the whole XP, not the gain, so 100 is taken off: 150 is shown as "+50%".
    SetText(_descriptionText1, "+" + std::to_string(bonus->XpPercent() - 100) + "%");
    SetText(_descriptionText2, content::Loca::Get("xp_bonus_animal_need_" + NeedName(bonus->Need)));
}

void XpBonusViewModel::OnClick() {
    const auto* bonus = dynamic_cast<const AnimalNeedXpBonus*>(_bonus);
    if (bonus == nullptr || _bus == nullptr || _serviceLocator == nullptr) {
        return;
    }
    if (bonus->IsInfoButton) {
        ShowBreedingEventVariantsPopup(*_bus, _sender, "popup_breeding_event_animals_notification_title", {},
                                       bonus->AnimalIds.value_or(std::vector<std::string>{}));
        return;
    }
    // A bonus row leads to an enclosure in the player's own park that currently has this need.
    world::IEntityManager* entities = OwnEntities(*_serviceLocator);
    if (entities == nullptr) {
        return;
    }
    // The first enclosure with this need due ends the walk, whether or not its animals match.
    for (const auto& entity : entities->GetEntitiesOfType(world::GameEntityTypes::ENCLOSURES())) {
        const features::IEnclosureNeed* need = nullptr;
        for (const auto* candidate : entity->GetModules<features::IEnclosureNeed>()) {
            // The kind alone isn't enough: an enclosure can carry the need's module while the need
            // isn't due, and such a module is passed over.
            if (candidate->NeedType() == bonus->Need && candidate->HasNeed()) {
                need = candidate;
                break;
            }
        }
        if (need == nullptr) {
            continue;
        }
        const auto* container = entity->GetModule<features::EnclosureContainerModule>();
        // The species is read only when the container holds animals. For an empty enclosure it
        // stays null, which counts as not listed below.
        const park::VOAnimalTemplate* species = container != nullptr && container->ContainsAnimals()
                                                    ? container->GetContainedAnimalSpecies()
                                                    : nullptr;
        const bool listed = species != nullptr && bonus->AnimalIds.has_value() &&
                            std::find(bonus->AnimalIds->begin(), bonus->AnimalIds->end(), species->Id) !=
                                bonus->AnimalIds->end();
        if (listed) {
            Focus(*_bus, _sender, *entity);
            CloseWindows(*_bus, _sender);
        }
        return;
    }
}

XpEventWindow::~XpEventWindow() = default;

void XpEventWindow::WindowActionInit() {
    BaseEventWindow::WindowActionInit();
    // The list provider is built at the first opening and reused later; only its data changes.
    // Without a list configuration there is no provider, and the window opens without rows.
    if (!_xpBonusProvider && _xpBonusConfig != nullptr) {
        _xpBonusProvider =
            std::make_unique<ui::ListProvider<const IEventXpBonus*, XpBonusViewModel>>(*_xpBonusConfig);
        _xpBonusProvider->UpdateDelegate = [](XpBonusViewModel& view, const IEventXpBonus* const& bonus) {
            view.Bonus(bonus);
        };
    }
    // Not const, because the info row may be added to the event's own bonus list below.
    XpEvent* event = _windowAction != nullptr ? _windowAction->CurrentEvent.get() : nullptr;
    if (event == nullptr) {
        return;
    }
    SetText(_titleText, event->Name());
    const bool hasInfo = std::any_of(event->XpBonuses.begin(), event->XpBonuses.end(), [](const auto& bonus) {
        const auto* need = dynamic_cast<const AnimalNeedXpBonus*>(bonus.get());
        return need != nullptr && need->IsInfoButton;
    });
    if (!hasInfo) {
        auto info = std::make_unique<AnimalNeedXpBonus>();
        info->IsInfoButton = true;
        // The info row takes the first non-empty animal list and the first non-empty enclosure
        // type, which may come from different bonuses. If the first bonus has only a type and the
        // second only animals, the info row ends up with both.
        for (const auto& bonus : event->XpBonuses) {
            const auto* need = dynamic_cast<const AnimalNeedXpBonus*>(bonus.get());
            if (need != nullptr && !info->AnimalIds && need->AnimalIds && !need->AnimalIds->empty()) {
                info->AnimalIds = need->AnimalIds;
            }
            if (need != nullptr && !info->EnclosureType && need->EnclosureType &&
                !need->EnclosureType->empty()) {
                info->EnclosureType = need->EnclosureType;
            }
        }
        // Kept in the template: opening the window again adds no second info row.
        event->XpBonuses.push_back(std::move(info));
    }
    // Collected after the info row was added, so that row is included; when added here, it comes
    // last.
    std::vector<const IEventXpBonus*> rows;
    for (const auto& bonus : event->XpBonuses) {
        rows.push_back(bonus.get());
    }
    if (_xpBonusProvider) {
        _xpBonusProvider->UpdateData(rows);
    }
    ClearSprite(_image);
    ClearSprite(_background);
    const std::string cdn = CdnUrl();
    // A guild event has its own background and no icon of its own. Other events use the XP
    // background and an icon named after their id: "event_harvest" asks for
    // ".../icon_harvest.png".
    _backgroundSpriteName = event->GuildEventId.has_value() ? "/images/events/dp_guild_event.png"
                                                            : "/images/events/background_xp_event.png";
    _iconUrl = event->GuildEventId.has_value() || cdn.empty()
                   ? std::string()
                   : cdn + "/images/events/icon_" + GetEventIconName(event->Id) + ".png";
    const std::string backgroundUrl = cdn.empty() ? std::string() : cdn + _backgroundSpriteName;
    // The callbacks hold a scene reference and not the window itself, so a call that comes after
    // the window is gone finds nothing and does nothing.
    platform::SceneRef<XpEventWindow> self = platform::RefTo(*this);
    _pictures.Attach(
        _imageCache,
        [self, backgroundUrl](const std::string& url, const std::shared_ptr<platform::Texture>& texture) {
            if (XpEventWindow* window = self.Get()) {
                // Just two pictures are requested, so whatever isn't the background must be the
                // icon.
                ShowPicture(url == backgroundUrl ? window->_background : window->_image, texture);
            }
        },
        [self] {
            // One failed picture is enough to close the window, at once and without its animation.
            if (XpEventWindow* window = self.Get()) {
                window->Close(CloseType::NeverAnimate, false);
            }
        });
    _pictures.Load(backgroundUrl);
    _pictures.Load(_iconUrl);
    FixScrollViewButtons();
    OnTimerTick();
}

void XpEventWindow::OnTimerTick() {
    BaseEventWindow::OnTimerTick();
    TickCountdown(_windowAction != nullptr ? _windowAction->CurrentEvent.get() : nullptr);
}

// --- discount event window ----------------------------------------------------------------------

void HandleDiscountClick(const IEventDiscount& discount, kernel::IServiceLocator& services,
                         const kernel::MessageSender& sender) {
    // Chooses the destination by the discount's class. The classes tested are siblings, none
    // derived from another, so the order of the tests doesn't affect the result. A discount of any
    // other class does nothing.
    if (dynamic_cast<const BreedingFodderDiscount*>(&discount) != nullptr) {
        GoToBreedingBuilding(services, sender);
    } else if (dynamic_cast<const ShopCategoryDiscount*>(&discount) != nullptr) {
        auto* bus = ServiceOf<kernel::IMessageBus>(services);
        if (bus == nullptr) {
            return;
        }
        features::ProductFilter filter(features::ProductCategory::construction, std::nullopt);
        filter.OnlyDiscount(true);
        kernel::NavigateOptions options;
        options.Mode = kernel::WindowMode::NonModal;
        options.TypedWindowAction = std::make_shared<features::ShopWindowAction>(false, std::move(filter));
        options.ShowFadeIn = true;
        bus->Publish(kernel::Navigate(sender, "ShopWindow", kernel::NavigateAction::Show, options));
    } else if (dynamic_cast<const InstantGrowUpDiscount*>(&discount) != nullptr) {
        // Leads to the first animal that is still a baby.
        FocusFirst(services, sender, world::GameEntityTypes::ANIMALS(), [](const world::GameEntity& entity) {
            const auto* animal = entity.GetModule<features::AnimalDataProvider>();
            return animal != nullptr && animal->IsBaby();
        });
    } else if (dynamic_cast<const ShopUpgradeDiscount*>(&discount) != nullptr) {
        // Leads to the first store whose next upgrade is allowed at the player's level.
        FocusFirst(services, sender, world::GameEntityTypes::BUILDINGS(),
                   BuildingOf(park::BuildingType::STORE(), PlayerLevel(services)));
    } else if (dynamic_cast<const ParkUnlockDiscount*>(&discount) != nullptr) {
        // No level is passed, so the first transport building will do, whatever its upgrades.
        FocusFirst(services, sender, world::GameEntityTypes::BUILDINGS(),
                   BuildingOf(park::BuildingType::TRANSPORT(), std::nullopt));
    } else if (dynamic_cast<const EnclosureObjectUpgradeDiscount*>(&discount) != nullptr) {
        // Read once before the walk and copied into the test, so each lair is measured against the
        // same level.
        const std::int32_t level = PlayerLevel(services);
        FocusFirst(services, sender, world::GameEntityTypes::ENCLOSURE_OBJECTS(),
                   [level](const world::GameEntity& entity) {
                       auto* object = entity.GetModule<features::EnclosureObjectDataProvider>();
                       return object != nullptr && object->ObjectType() == park::EnclosureObjectTypes::Lair &&
                              object->NextUpgradeAllowed(level);
                   });
    } else if (dynamic_cast<const ParkExtensionDiscount*>(&discount) != nullptr) {
        FocusLowestAvailableExtension(services, sender);
    }
}

void EventDiscountViewModel::OnAwake() {
    ViewModelBehavior::OnAwake();
    PublishOperation("OnClick", [this](const ui::BinderParameters&) { OnClick(); });
}

// Borrowed from the event's template, which must outlive its use here; null empties and hides the
// row.
void EventDiscountViewModel::Discount(const IEventDiscount* discount) {
    _discount = discount;
    Refresh();
}

void EventDiscountViewModel::Refresh() {
    if (_discount != nullptr) {
        if (_icon != nullptr) {
            _icon->SetSprite(_discount->GetIcon());
        }
        SetText(_descriptionText, _discount->GetDescription());
    }
    Owner().SetActive(_discount != nullptr);
}

void EventDiscountViewModel::OnClick() {
    if (_discount == nullptr || _bus == nullptr || _serviceLocator == nullptr) {
        return;
    }
    // The window closes before the destination is looked up, so it also closes when the handler
    // finds nothing to go to, for example when no baby animal is in the park.
    CloseWindows(*_bus, _sender);
    HandleDiscountClick(*_discount, *_serviceLocator, _sender);
}

DiscountEventWindow::~DiscountEventWindow() = default;

void DiscountEventWindow::WindowActionInit() {
    BaseEventWindow::WindowActionInit();
    if (!_discountListProvider && _discountListConfig != nullptr) {
        _discountListProvider =
            std::make_unique<ui::ListProvider<const IEventDiscount*, EventDiscountViewModel>>(
                *_discountListConfig);
        _discountListProvider->UpdateDelegate = [](EventDiscountViewModel& view,
                                                   const IEventDiscount* const& discount) {
            view.Discount(discount);
        };
    }
    DiscountEvent* event = _windowAction != nullptr ? _windowAction->CurrentEvent.get() : nullptr;
    if (event == nullptr) {
        return;
    }
    SetText(_titleText, event->Name());
    std::vector<const IEventDiscount*> rows;
    // The discount list may be absent, which gives an empty list and not an error. Null entries
    // are dropped here, so each row has something to show.
    if (event->Discounts.has_value()) {
        for (const auto& discount : *event->Discounts) {
            if (discount != nullptr) {
                rows.push_back(discount.get());
            }
        }
    }
    if (_discountListProvider) {
        _discountListProvider->UpdateData(rows);
    }
    ClearSprite(_background);
    const std::string cdn = CdnUrl();
    platform::SceneRef<DiscountEventWindow> self = platform::RefTo(*this);
    // This window requests only its background, so the callback doesn't need to look at the
    // address.
    _pictures.Attach(
        _imageCache,
        [self](const std::string&, const std::shared_ptr<platform::Texture>& texture) {
            if (DiscountEventWindow* window = self.Get()) {
                ShowPicture(window->_background, texture);
            }
        },
        [self] {
            if (DiscountEventWindow* window = self.Get()) {
                window->Close(CloseType::NeverAnimate, false);
            }
        });
    // Tested before the path is appended: the path alone isn't empty, and Load would take it for a
    // real address.
    if (!cdn.empty()) {
        _pictures.Load(cdn + BackgroundPath);
    }
    FixScrollViewButtons();
    OnTimerTick();
}

void DiscountEventWindow::OnTimerTick() {
    BaseEventWindow::OnTimerTick();
    TickCountdown(_windowAction != nullptr ? _windowAction->CurrentEvent.get() : nullptr);
}

// --- the species popup --------------------------------------------------------------------------

void ShowBreedingEventVariantsPopup(kernel::IMessageBus& bus, const kernel::MessageSender& sender,
                                    const std::string& titleKey, std::vector<park::AnimalVariant> variants,
                                    std::vector<std::string> animalIds) {
    // Both lists are moved into the popup's data, so the popup doesn't depend on the event or the
    // row that opened it. Callers fill one of the two and leave the other empty.
    auto data = std::make_shared<features::BreedingEventVariantsNotificationData>(
        content::Loca::Get(titleKey), std::move(variants), std::move(animalIds));
    bus.Publish(kernel::ShowPopupMessage(
        sender, features::BreedingEventVariantsNotificationData::PopupType, std::move(data),
        {.Delay = 0.0f, .DoublicatsOfTypeAllowed = true, .ForceOpen = false}));
}

// --- breeding event window ----------------------------------------------------------------------

std::vector<EventBreedingViewModelData> GetBreedingEventsList(const BreedingEvent& event) {
    // Builds the rows in display order: multiple birth, then breeding chance or experience, then
    // info, variants and discounts. A plain event with 2 babies, an enclosure type and one
    // discount gives MultipleBirth, ExperienceBonus, Info, Discount.
    std::vector<EventBreedingViewModelData> rows;
    // Returns a reference into the vector, good only until the next row is added, since growing
    // may move the elements. Each row must be filled completely before the next call.
    const auto row = [&rows](EventBreedingViewModelType type) -> EventBreedingViewModelData& {
        rows.emplace_back();
        rows.back().Type = type;
        return rows.back();
    };
    // 0 and 1 mean ordinary births and get no row.
    if (event.BabyAmount > 1) {
        EventBreedingViewModelData& births = row(EventBreedingViewModelType::MultipleBirth);
        births.BabyAmount = event.BabyAmount;
        births.Chance = event.Chance;
    }
    // One of the two rows is always present, never both: an added breeding chance takes the place
    // of the experience bonus.
    if (dynamic_cast<const AddBreedingChanceEvent*>(&event) != nullptr) {
        row(EventBreedingViewModelType::BreedingChance).Chance = event.Chance;
    } else {
        row(EventBreedingViewModelType::ExperienceBonus);
    }
    if (const std::optional<std::string> type = event.CoveredEnclosureType()) {
        EventBreedingViewModelData& info = row(EventBreedingViewModelType::Info);
        info.EnclosureType = *type;
        info.AnimalIds = event.AnimalIds.value_or(std::vector<std::string>{});
    }
    // Variants are copied into the row, unlike the discounts below, which are borrowed pointers.
    // Rows with a discount must therefore not outlive the event.
    if (event.AnimalVariants.has_value() && !event.AnimalVariants->empty()) {
        row(EventBreedingViewModelType::Variant).AnimalVariants = *event.AnimalVariants;
    }
    if (event.Discounts.has_value()) {
        for (const auto& discount : *event.Discounts) {
            if (discount != nullptr) {
                row(EventBreedingViewModelType::Discount).Discount = discount.get();
            }
        }
    }
    return rows;
}

// The result is part of the background's file name and also decides which icons the window shows.
// An enclosure type gives "multiple" before the animals are looked at. Without one, no ids give
// "simple", 1 to 5 give "single" and 6 or more give "multiple". "single" thus guarantees at least
// one id, which the window relies on when it takes the first.
std::string DetermineBackgroundType(const BreedingEvent& event) {
    if (event.CoveredEnclosureType().has_value()) {
        return "multiple";
    }
    if (!event.AnimalIds.has_value() || event.AnimalIds->empty()) {
        return "simple";
    }
    return event.AnimalIds->size() > 5 ? "multiple" : "single";
}

namespace {

std::vector<std::string> SpeciesOfEnclosureType(const std::string& enclosureType,
                                                kernel::IServiceLocator* services) {
    // Ids come in the order of the templates. Missing services, a missing factory or absent
    // templates give an empty list, the same result as a type that no species uses.
    std::vector<std::string> ids;
    auto* factories = services != nullptr ? services->GetService<park::IFactoryManager>() : nullptr;
    const auto* animals = factories != nullptr ? factories->GetFactory<park::AnimalFactory>() : nullptr;
    if (animals == nullptr || !animals->Templates().GetTemplates().has_value()) {
        return ids;
    }
    for (const park::VOAnimalTemplate& animal : *animals->Templates().GetTemplates()) {
        if (animal.AllowedEnclosureType == enclosureType) {
            ids.push_back(animal.Id);
        }
    }
    return ids;
}

} // namespace

std::vector<std::string> BreedingEventAnimalIds(const BreedingEvent& event,
                                                kernel::IServiceLocator* services) {
    // The enclosure type takes precedence: when one is named, its species are returned and the
    // event's own id list is not consulted.
    if (const std::optional<std::string> type = event.CoveredEnclosureType()) {
        return SpeciesOfEnclosureType(*type, services);
    }
    return event.AnimalIds.value_or(std::vector<std::string>{});
}

std::string EventBreedingViewModelData::GetIcon() const {
    switch (Type) {
    case EventBreedingViewModelType::MultipleBirth:
        // Twins for 2 babies, triplets for 3 and more. The description below draws the same line,
        // written as >= 3, so the two must change together.
        return BabyAmount > 2 ? "icon_event_breeding_triplets" : "icon_event_breeding_twins";
    case EventBreedingViewModelType::ExperienceBonus:
        return "xp_big";
    case EventBreedingViewModelType::Info:
    case EventBreedingViewModelType::Variant:
        return "info";
    case EventBreedingViewModelType::Discount:
        return Discount != nullptr ? Discount->GetIcon() : std::string("icon_breeding");
    case EventBreedingViewModelType::BreedingChance:
        return "icon_breeding";
    }
    // Reached only by a value outside the enum, as each named kind returns above.
    return "icon_breeding";
}

std::string EventBreedingViewModelData::GetDescription() const {
    switch (Type) {
    case EventBreedingViewModelType::MultipleBirth:
        return content::Loca::Get(
            "event_breeding_multiple_babies_text",
            content::TokenDictionary{
                {"count", content::Loca::Get(BabyAmount >= 3 ? "triplet_birth" : "twin_birth")}});
    case EventBreedingViewModelType::ExperienceBonus:
        return content::Loca::Get("event_breeding_experience_bonus_text");
    case EventBreedingViewModelType::Info:
        // With listed animals the text is general; without them it names the enclosure. The name's
        // key is put together from the type: "water" looks up "enclosure_water_name".
        return !AnimalIds.empty()
                   ? content::Loca::Get("event_breeding_animals_info_text")
                   : content::Loca::Get(
                         "event_breeding_animals_info_enclosure_text",
                         content::TokenDictionary{
                             {"enclosure", content::Loca::Get("enclosure_" + EnclosureType + "_name")}});
    case EventBreedingViewModelType::Variant:
        return content::Loca::Get("event_breeding_variants_text");
    case EventBreedingViewModelType::Discount:
        return Discount != nullptr ? Discount->GetDescription() : content::Loca::Get("error");
    case EventBreedingViewModelType::BreedingChance:
        return "+" + std::to_string(Chance) + "% " + content::Loca::Get("breeding_chance");
    }
    return content::Loca::Get("error");
}

void EventBreedingViewModelData::HandleClick(kernel::IServiceLocator& services,
                                             const kernel::MessageSender& sender) const {
    auto* bus = services.GetService<kernel::IMessageBus>();
    // Each kind of row has its own reaction. Births and experience lead to the breeding building,
    // info and variants open a popup over the window, and a discount goes where it would from the
    // discount window.
    switch (Type) {
    case EventBreedingViewModelType::MultipleBirth:
    case EventBreedingViewModelType::ExperienceBonus:
        GoToBreedingBuilding(services, sender);
        return;
    case EventBreedingViewModelType::Info:
        // The ids stored in the row come first. Only when there are none are the species of the
        // enclosure type looked up, at the time of the click.
        if (bus != nullptr) {
            ShowBreedingEventVariantsPopup(
                *bus, sender, "popup_breeding_event_animals_notification_title", {},
                !AnimalIds.empty() ? AnimalIds : SpeciesOfEnclosureType(EnclosureType, &services));
        }
        return;
    case EventBreedingViewModelType::Variant:
        if (bus != nullptr) {
            ShowBreedingEventVariantsPopup(*bus, sender, "popup_breeding_event_variants_notification_title",
                                           AnimalVariants, {});
        }
        return;
    case EventBreedingViewModelType::Discount:
        // The same steps as a click in the discount window: close first, then let the discount
        // choose the destination.
        if (bus != nullptr && Discount != nullptr) {
            CloseWindows(*bus, sender);
            HandleDiscountClick(*Discount, services, sender);
        }
        return;
    case EventBreedingViewModelType::BreedingChance:
        // This row only informs; a click on it has no effect.
        return;
    }
}

void EventBreedingViewModel::OnAwake() {
    ViewModelBehavior::OnAwake();
    PublishOperation("OnClick", [this](const ui::BinderParameters&) { OnClick(); });
}

// The row keeps its own copy of the data, though a discount inside it still points into the
// event's template. Nullopt hides the row.
void EventBreedingViewModel::Data(std::optional<EventBreedingViewModelData> data) {
    _data = std::move(data);
    Refresh();
}

void EventBreedingViewModel::Refresh() {
    if (_data.has_value()) {
        if (_icon != nullptr) {
            _icon->SetSprite(_data->GetIcon());
        }
        SetText(_descriptionText, _data->GetDescription());
        // The button marks the two kinds whose click opens a popup. It is set on each refresh
        // because a reused row may have shown another kind before.
        Show(_infoButton, _data->Type == EventBreedingViewModelType::Info ||
                              _data->Type == EventBreedingViewModelType::Variant);
    }
    Owner().SetActive(_data.has_value());
}

void EventBreedingViewModel::OnClick() {
    if (_data.has_value() && _serviceLocator != nullptr) {
        _data->HandleClick(*_serviceLocator, _sender);
    }
}

BreedingEventWindow::~BreedingEventWindow() = default;

// Used both to request a picture and to recognise it on arrival, so the two texts always agree.
// The species "lion" gives ".../icon_product_lion_overpaint.png"; without a CDN address the result
// is empty and Load ignores it.
std::string BreedingEventWindow::IconUrl(const std::string& species) const {
    const std::string cdn = CdnUrl();
    return cdn.empty() ? std::string()
                       : cdn + "/images/events/icons/icon_product_" + species + "_overpaint.png";
}

void BreedingEventWindow::WindowActionInit() {
    BaseEventWindow::WindowActionInit();
    if (!_breedingEventsListProvider && _breedingEventsListConfig != nullptr) {
        _breedingEventsListProvider =
            std::make_unique<ui::ListProvider<EventBreedingViewModelData, EventBreedingViewModel>>(
                *_breedingEventsListConfig);
        _breedingEventsListProvider->UpdateDelegate =
            [](EventBreedingViewModel& view, const EventBreedingViewModelData& data) { view.Data(data); };
    }
    BreedingEvent* event = _windowAction != nullptr ? _windowAction->CurrentEvent.get() : nullptr;
    if (event == nullptr) {
        return;
    }
    SetText(_titleText, event->Name());
    if (_breedingEventsListProvider) {
        _breedingEventsListProvider->UpdateData(GetBreedingEventsList(*event));
    }
    platform::SceneRef<BreedingEventWindow> self = platform::RefTo(*this);
    _pictures.Attach(
        _imageCache,
        [self](const std::string& url, const std::shared_ptr<platform::Texture>& texture) {
            if (BreedingEventWindow* window = self.Get()) {
                window->ImageCacheOnEventFileDownloaded(url, texture);
            }
        },
        [self] {
            // A failure is passed on as a null texture, so closing the window is decided in one
            // place, the handler below.
            if (BreedingEventWindow* window = self.Get()) {
                window->ImageCacheOnEventFileDownloaded({}, nullptr);
            }
        });
    // The layout and the background address are set before the first Load, because the handler
    // compares against both and a cached picture reaches it during that call.
    _layout = DetermineBackgroundType(*event);
    ClearSprite(_background);
    const std::string cdn = CdnUrl();
    _backgroundUrl =
        cdn.empty() ? std::string() : cdn + "/images/events/background_breeding_" + _layout + "_event.png";
    _pictures.Load(_backgroundUrl);
    if (_layout == "single") {
        Show(_icon != nullptr ? &_icon->Owner() : nullptr, true);
        Show(_multipleIcons, false);
        // The first id exists here: the "single" layout is chosen only for a non-empty list.
        _pictures.Load(IconUrl(event->AnimalIds->front()));
    } else if (_layout == "multiple") {
        Show(_icon != nullptr ? &_icon->Owner() : nullptr, false);
        Show(_multipleIcons, true);
        LoadMultipleIcons();
    }
    FixScrollViewButtons();
    OnTimerTick();
}

void BreedingEventWindow::LoadMultipleIcons() {
    const BreedingEvent* event = _windowAction != nullptr ? _windowAction->CurrentEvent.get() : nullptr;
    // Slots of an earlier opening are forgotten first, even if there is no event now, so an old
    // address can't fill a slot.
    _slotUrls.clear();
    if (event == nullptr) {
        return;
    }
    const std::vector<std::string> species = BreedingEventAnimalIds(*event, _serviceLocator);
    // The shorter of the two lists sets the end: 8 species and 5 icons load 5 pictures, 3 species
    // load 3.
    for (std::size_t slot = 0; slot < _iconList.size() && slot < species.size(); ++slot) {
        // Stored before the request, since a cached picture is matched against this list during
        // Load. An empty address is stored too, which keeps an entry's index equal to its slot.
        _slotUrls.push_back(IconUrl(species[slot]));
        _pictures.Load(_slotUrls.back());
    }
}

void BreedingEventWindow::ImageCacheOnEventFileDownloaded(const std::string& url,
                                                          const std::shared_ptr<platform::Texture>& texture) {
    // Stands for a failed download. The whole window closes, even if only one of several icons is
    // missing.
    if (texture == nullptr) {
        Close(CloseType::NeverAnimate, false);
        return;
    }
    const BreedingEvent* event = _windowAction != nullptr ? _windowAction->CurrentEvent.get() : nullptr;
    if (event != nullptr && (_layout == "single" || _layout == "multiple") && event->AnimalIds.has_value() &&
        !event->AnimalIds->empty() && url == IconUrl(event->AnimalIds->front())) {
        ShowPicture(_icon, texture);
    }
    if (url == _backgroundUrl) {
        ShowPicture(_background, texture);
    }
    // A slot of the icon row fills as soon as its picture is there, not only at a later opening.
    for (std::size_t slot = 0; slot < _slotUrls.size() && slot < _iconList.size(); ++slot) {
        // An empty address matches no slot. The loop goes on after a match, so a species that
        // fills two slots gets its picture in both.
        if (!url.empty() && url == _slotUrls[slot]) {
            ShowPicture(_iconList[slot], texture);
        }
    }
}

void BreedingEventWindow::OnTimerTick() {
    BaseEventWindow::OnTimerTick();
    TickCountdown(_windowAction != nullptr ? _windowAction->CurrentEvent.get() : nullptr);
}

} // namespace mirelon::guidance
