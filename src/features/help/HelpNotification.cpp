/*
 * Finds a player's help tip, shows it as a popup with swipeable steps, and starts a follow-up
 * action once it is closed. HelpNotifications builds the data and publishes it on the message bus;
 * HelpNotification then picks a text or picture layout, feeds the steps to that layout's list and
 * keeps the description in line with the current page. Each step is drawn by a HelpStepViewModel,
 * which the list fills and empties. The tip's id and sender are remembered while it is shown,
 * because the follow-up in DeInit depends on them.
 */
#include "features/help/HelpNotification.h"

#include "input/placement/MoveEntityInputMode.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/seams/ILoca.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IServiceLocator.h"
#include "kernel/startup/ServiceCatalog.h"
#include "park/paths/PathDataProviderModule.h"
#include "platform/core/Event.h"
#include "platform/core/Log.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TemplateFields.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "server/account/IUserManager.h"
#include "server/account/LocaText.h"
#include "server/seams/IUnlockManager.h"
#include "ui/hud/MenuWidget.h"
#include "ui/menus/ContextMenuManager.h"
#include "ui/swipe/SwipeListConfig.h"
#include "ui/swipe/SwipeListContentProvider.h"
#include "ui/windows/Navigator.h"
#include "world/entities/GameEntity.h"

#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

namespace mirelon::features {

// Reads the templates anew on each call and returns the first match. Unreadable templates are
// logged and end like an unknown id, with an empty result, so callers have one failure case to
// handle.
std::optional<server::VOHelp> FindPlayerTip(const server::IUserManager* users, const std::string& tipId) {
    if (users == nullptr) {
        return std::nullopt;
    }
    try {
        for (server::VOHelp& tip : server::ReadHelpTemplates(users->HelpTemplates())) {
            if (tip.Id == tipId) {
                return std::move(tip);
            }
        }
    } catch (const std::exception& error) {
        platform::EngineLog::Warning(std::string("[Help] the player's tips are unreadable: ") + error.what());
    }
    return std::nullopt;
}

HelpNotificationData::HelpNotificationData(kernel::NotificationConfig config, std::string title,
                                           std::int32_t priority)
    : StandardNotificationData(std::move(config), std::move(title), "", true, "", priority, false) {}

namespace {

const kernel::ILoca* LocaOf(kernel::IServiceLocator* locator) {
    return locator != nullptr ? locator->GetService<kernel::ILoca>() : nullptr;
}

// A step id names its illustration; an id that could reach outside the folder names none.
bool IsPlainName(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name.find("..") == std::string::npos;
}

} // namespace

void HelpStepViewModel::HelpStep(std::optional<server::VOHelpStep> step) {
    _helpStep = std::move(step);
    Refresh();
}

// Without a step the view is only hidden, and an illustration made earlier stays until the next
// step arrives. With a step, the image or the bubble is switched on according to that step alone,
// whatever layout the popup chose.
void HelpStepViewModel::Refresh() {
    if (!_helpStep) {
        Owner().SetActive(false);
        return;
    }
    Owner().SetActive(true);
    // The view is reused for other steps, so the last illustration has to go first or they would
    // pile up under the same owner.
    if (_instantiatedTip != nullptr) {
        Owner().Graph().Destroy(*_instantiatedTip);
        _instantiatedTip = nullptr;
    }
    const bool textOnly = _helpStep->Image.empty();
    if (_image != nullptr) {
        _image->Owner().SetActive(!textOnly);
    }
    if (_bubble != nullptr) {
        _bubble->SetActive(textOnly);
    }
    if (textOnly) {
        if (_bubbleText != nullptr) {
            _bubbleText->SetText(
                server::LocaText(LocaOf(_serviceLocator), _helpStep->StepId + "_description"));
        }
        return;
    }
    if (_image != nullptr) {
        _image->SetSprite(_helpStep->Image);
    }
    const std::string illustration = IllustrationFolder + _helpStep->StepId;
    // The name is checked before the file lookup, so an id such as "a/b" never becomes part of a
    // path. Without a matching template the step shows just its sprite.
    if (IsPlainName(_helpStep->StepId) && Owner().Graph().HasTemplateFile(illustration)) {
        _instantiatedTip = Owner().Graph().Instantiate(illustration, &Owner());
    }
}

HelpNotification::HelpNotification() = default;
HelpNotification::~HelpNotification() = default;

std::int32_t HelpNotification::PageIndex() const {
    return _actualListProvider != nullptr ? _actualListProvider->CurrentPageIndex() : 0;
}

void HelpNotification::ShowDescriptionOf(const server::VOHelpStep& step) {
    if (_description != nullptr) {
        _description->SetText(server::LocaText(LocaOf(_serviceLocator), step.StepId + "_description"));
    }
}

void HelpNotification::UpdateHelpStep(HelpStepViewModel& view, const server::VOHelpStep& step,
                                      std::int32_t pageIndex, std::int32_t /*index*/) {
    // The list may fill views for pages other than the current one. Without this test such a view
    // would replace the description with the text of a step the player is not looking at.
    if (pageIndex == PageIndex()) {
        ShowDescriptionOf(step);
    }
    view.HelpStep(step);
}

void HelpNotification::OnSubsetChanged() {
    const auto* data = dynamic_cast<const HelpNotificationData*>(_data.get());
    if (data == nullptr || !data->HelpData || _swipeListConfig == nullptr) {
        return;
    }
    const auto& steps = data->HelpData->Steps;
    // The description belongs to the first step of the page: page 2 with 3 items per page starts
    // at index 6. The lower bounds keep a negative page or a page size of 0 from giving a wrong
    // index, and an index past the end leaves the text unchanged.
    const auto first = static_cast<std::size_t>(std::max(0, PageIndex())) *
                       static_cast<std::size_t>(std::max(1, _swipeListConfig->ItemsPerPage));
    if (first < steps.size()) {
        ShowDescriptionOf(steps[first]);
    }
}

void HelpNotification::ProcessData(const ui::PopupFields& fields) {
    BaseNotification::ProcessData(fields);
    const auto* data = dynamic_cast<const HelpNotificationData*>(_data.get());
    if (data == nullptr) {
        return;
    }
    // Clears what an earlier showing may have left behind. The id and sender are copied out of the
    // data because DeInit uses them after the base class has shut down.
    _closing = false;
    _shownTipId = data->HelpData ? std::optional<std::string>(data->HelpData->Id) : std::nullopt;
    _shownSender = data->Sender;
    const std::vector<server::VOHelpStep> steps =
        data->HelpData ? data->HelpData->Steps : std::vector<server::VOHelpStep>{};
    if (_headerText != nullptr) {
        _headerText->SetText(data->HelpData
                                 ? server::LocaText(LocaOf(_serviceLocator), data->HelpData->Id + "_name")
                                 : std::string());
    }
    if (_description != nullptr) {
        _description->SetText("");
    }
    // A single step without an image puts the whole tip into the text layout. With no steps at all
    // any_of is false, so a missing tip gets the picture layout with an empty list.
    const bool textOnly = std::any_of(steps.begin(), steps.end(),
                                      [](const server::VOHelpStep& step) { return step.Image.empty(); });
    if (_onlyTextParent != nullptr) {
        _onlyTextParent->SetActive(textOnly);
    }
    if (_imagesTextParent != nullptr) {
        _imagesTextParent->SetActive(!textOnly);
    }
    _swipeListConfig = textOnly ? _helpOnlyTextListConfig : _helpImagesListConfig;
    // With the provider null as well, PageIndex answers 0 and OnSubsetChanged returns early, so
    // the popup stays open with its header only.
    if (_swipeListConfig == nullptr) {
        platform::EngineLog::Warning("[Help] the tip popup has no step list for its layout");
        _actualListProvider = nullptr;
        return;
    }
    // Each layout has its own provider, built the first time it is needed and kept for later tips.
    // The reference makes the new provider land in the matching member.
    std::unique_ptr<StepProvider>& provider = textOnly ? _helpTextListProvider : _helpImagesListProvider;
    if (!provider) {
        provider = std::make_unique<StepProvider>(*_swipeListConfig);
        provider->UpdateDelegate = [this](HelpStepViewModel& view, const server::VOHelpStep& step,
                                          std::int32_t pageIndex, std::int32_t index) {
            UpdateHelpStep(view, step, pageIndex, index);
        };
        // A view that the list resets gets no step, which makes Refresh hide it.
        provider->ResetDelegate = [](HelpStepViewModel& view, std::int32_t) { view.HelpStep(std::nullopt); };
    }
    platform::EngineLog::Info("[Help] " + (data->HelpData ? data->HelpData->Id : std::string("no tip")) +
                              ": " + std::to_string(steps.size()) + " steps in the " +
                              (textOnly ? "text" : "picture") + " layout");
    // Must be set before the list is filled: UpdateHelpStep compares against PageIndex, which
    // reads this pointer and would otherwise ask the provider of the previous layout.
    _actualListProvider = provider.get();
    _actualListProvider->UpdateData(steps);
    // One subscription at a time, to the provider in use.
    _subsetSubscription = _actualListProvider->OnSubsetChanged().Subscribe([this] { OnSubsetChanged(); });
    _swipeListConfig->UpdateDataProvider(*_actualListProvider);
}

void HelpNotification::InternalClose() {
    // Set before the base call, so that a DeInit reached from within it already sees a real close
    // and not a mere teardown.
    _closing = true;
    BaseNotification::InternalClose();
}

void HelpNotification::DeInit() {
    BaseNotification::DeInit();
    // All three values are taken and cleared before any return, so one showing leads to at most
    // one follow-up and nothing leaks into the next. The sender was held weakly and is null here
    // if the entity has gone meanwhile.
    const std::optional<std::string> tipId = std::exchange(_shownTipId, std::nullopt);
    const world::GameEntityPtr sender = std::exchange(_shownSender, {}).lock();
    if (!std::exchange(_closing, false) || !tipId) {
        return;
    }
    // From the help window's list the player goes back to the list, not on into the game.
    if (const ui::Navigator* navigator = ui::Navigator::Instance(Owner().Graph());
        navigator != nullptr && navigator->IsWindowOpen("HelpWindow") &&
        navigator->CurrentBaseWindowType() == std::optional<std::string>("HelpWindow")) {
        return;
    }
    FollowUp(*tipId, sender);
}

// Three tips point at a menu entry, and "tip_grounds" puts its sender back into move mode. Any
// other id does nothing, and neither does "tip_grounds" without a living sender.
void HelpNotification::FollowUp(const std::string& tipId, const world::GameEntityPtr& sender) {
    using server::UnlockFeature;
    std::optional<UnlockFeature> pointAt;
    if (tipId == "tip_inventory") {
        pointAt = UnlockFeature::warehouse;
    } else if (tipId == "tip_visitors") {
        pointAt = UnlockFeature::shop;
    } else if (tipId == "tip_booster") {
        pointAt = UnlockFeature::booster;
    }
    platform::SceneGraph& graph = Owner().Graph();
    if (pointAt) {
        if (ui::MenuWidget* menu = graph.FindComponent<ui::MenuWidget>(true)) {
            menu->ShowTutorialPointer(*pointAt);
        }
        return;
    }
    if (tipId != "tip_grounds" || sender == nullptr) {
        return;
    }
    auto* menus = graph.FindComponent<ui::ContextMenuManager>(true);
    if (menus == nullptr) {
        platform::EngineLog::Warning("[Help] no context menus to move the object of " + tipId + " with");
        return;
    }
    const std::int32_t steps = sender->HasModule<park::PathDataProviderModule>() ? 4 : 1;
    try {
        // The input mode is built before StartMoveMode runs, so if its constructor throws, no move
        // begins. Only std::invalid_argument is handled here; other exceptions pass through to the
        // caller.
        menus->StartMoveMode(std::make_unique<input::MoveEntityInputMode>(
            sender, false, false, steps, true, input::MoveEntityServices::FromLocator(graph)));
        platform::EngineLog::Info("[Help] " + tipId + " closed: the object moves again");
    } catch (const std::invalid_argument& error) {
        platform::EngineLog::Warning("[Help] the object of " + tipId + " cannot be moved: " + error.what());
    }
}

HelpNotifications::HelpNotifications(kernel::Later<kernel::IMessageBus> bus,
                                     kernel::Later<server::IUserManager> users,
                                     kernel::Later<kernel::ILoca> loca)
    : _bus(bus), _users(users), _loca(loca) {}

// With no sender, closing "tip_grounds" opened this way starts no move.
void HelpNotifications::Initialize(const std::string& tipId, bool animatePopup, bool forceOpen) {
    InitializeFromEntity(nullptr, tipId, animatePopup, forceOpen);
}

void HelpNotifications::InitializeFromEntity(const world::GameEntityPtr& sender, const std::string& tipId,
                                             bool animatePopup, bool forceOpen) {
    // The services are fetched on use, not in the constructor. Without a bus nothing can be shown,
    // so the call ends quietly.
    kernel::IMessageBus* bus = _bus.Get();
    if (bus == nullptr) {
        return;
    }
    auto data = std::make_shared<HelpNotificationData>(
        kernel::NotificationConfig(HelpNotificationData::PopupType, {}),
        server::LocaText(_loca.Get(), "popup_tip_title"), kernel::PopupPriority::PRIORITY_STANDARD);
    data->HelpData = FindPlayerTip(_users.Get(), tipId);
    data->ImageName = "char_advisor_big";
    data->AnimatePopup = animatePopup;
    data->Sender = sender;
    // An unknown tip is only logged and the popup is still published; ProcessData copes with the
    // empty HelpData.
    if (!data->HelpData) {
        platform::EngineLog::Warning("[Help] the player has no tip " + tipId);
    }
    platform::EngineLog::Info("[Help] tip popup " + tipId);
    kernel::ShowPopupOptions options;
    options.ForceOpen = forceOpen;
    bus->Publish(
        kernel::ShowPopupMessage(_sender, HelpNotificationData::PopupType, std::move(data), options));
}

void AddHelpServices(kernel::ServiceCatalog& catalog) {
    catalog.AddInstances([](kernel::ServiceManager& services) -> std::shared_ptr<void> {
        auto tips = std::make_shared<HelpNotifications>(kernel::Later<kernel::IMessageBus>(services),
                                                        kernel::Later<server::IUserManager>(services),
                                                        kernel::Later<kernel::ILoca>(services));
        // One object serves both interfaces. The registrations receive raw pointers, so the
        // returned shared_ptr is what keeps it alive and must be held as long as they are used.
        services.RegisterInstance<ui::IHelpNotification>(std::nullopt, tips.get());
        services.RegisterInstance<park::IEntityHelpNotification>(std::nullopt, tips.get());
        return tips;
    });
}

void RegisterHelpViews(platform::ComponentRegistry& registry) {
    platform::RegisterComponent<HelpNotification>(registry, "HelpNotification");
    platform::RegisterComponent<HelpStepViewModel>(registry, "HelpStepViewModel");
}

} // namespace mirelon::features
