/*
 * Gives park decorations a timed event-currency drop that the player collects by pin, by drag or
 * from the context menu. A module per decoration matches the decoration's event_info with an
 * active event and shows a collect pin or a timer pin according to the drop time in the
 * decoration's data. Each way of collecting ends in CollectDrop, which runs a command that credits
 * the currency, writes the next drop time and sends icons flying to the registered target. The
 * drop time is the state they share: the command writes it, and the pins and menu read it again.
 * Two function-local statics hold the live collect pins and the flight target, and the last part
 * registers the module factory and the target seam as services.
 */
#include "guidance/events/EventDecorations.h"

#include "input/dragdrop/DragObject.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/startup/ServiceCatalog.h"
#include "kernel/values/DateUtils.h"
#include "kernel/values/EpochTime.h"
#include "park/decorations/DecorationDataProvider.h"
#include "park/records/VOParkObject.h"
#include "platform/core/Log.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Graphics.h"
#include "presentation/effects/EffectComponents.h"
#include "presentation/effects/Effects.h"
#include "presentation/effects/IEffect.h"
#include "server/seams/EventMessages.h"
#include "server/wallet/BalanceChange.h"
#include "server/wallet/IBalanceProvider.h"
#include "ui/pins/PinFollower.h"
#include "ui/pins/PinUIRenderManager.h"
#include "ui/widgets/WorldGUIUtils.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameEntityState.h"
#include "world/entities/ISpatialModule.h"
#include "world/entities/PinModule.h"

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>
#include <utility>

namespace mirelon::guidance {

namespace {

constexpr float PinSize = 90.0f;
constexpr const char* LogTag = "[EventDecorations] ";

// An absent or null key gives 0 silently, while a value of the wrong kind gives 0 with a warning.
// So "drop_amount": -3 or "drop_amount": "5" is logged and read as 0, and the collect command then
// neither changes the balance nor plays a flight.
std::uint32_t ReadCount(const nlohmann::json& data, const char* key) {
    const auto it = data.find(key);
    if (it == data.end() || it->is_null()) {
        return 0;
    }
    // The JSON library keeps signed and unsigned integers as separate kinds, so a signed value is
    // accepted only after its range is checked. Floating-point numbers match neither test and fall
    // through to the warning.
    if (it->is_number_unsigned() || (it->is_number_integer() && it->get<std::int64_t>() >= 0 &&
                                     it->get<std::int64_t>() <= std::numeric_limits<std::uint32_t>::max())) {
        return it->get<std::uint32_t>();
    }
    platform::EngineLog::Warning(std::string(LogTag) + "event_info." + key +
                                 " is not a count: " + it->dump());
    return 0;
}

// Pointers the list does not own: each pin component adds itself in its constructor and removes
// itself in its destructor. A function-local static is built on first use, so it exists whenever
// the first pin is made.
std::vector<const CollectEventDecorationPinComponent*>& LivePins() {
    static std::vector<const CollectEventDecorationPinComponent*> pins;
    return pins;
}

// One target for the whole process. The reference carries the icon's alive token instead of a bare
// pointer, and readers must expect Get to return null.
platform::SceneRef<platform::SceneObject>& TargetRef() {
    static platform::SceneRef<platform::SceneObject> target;
    return target;
}

std::string InstanceIdOf(const park::DecorationDataProvider& decoration) {
    return decoration.Data().InstanceId.ToString();
}

} // namespace

// Fields are read independently, so a bad count does not discard the event id. Data that is not an
// object yields a default info; its empty EventId later makes ResolveRelatedEvent settle on no
// event.
EventDecorationInfo ReadEventDecorationInfo(const nlohmann::json& data) {
    EventDecorationInfo info;
    if (!data.is_object()) {
        platform::EngineLog::Warning(std::string(LogTag) + "event_info is not an object: " + data.dump());
        return info;
    }
    info.DropAmount = ReadCount(data, "drop_amount");
    info.DropDuration = ReadCount(data, "drop_duration");
    if (const auto it = data.find("event_id"); it != data.end() && it->is_string()) {
        info.EventId = it->get<std::string>();
    } else {
        platform::EngineLog::Warning(std::string(LogTag) + "event_info has no event_id");
    }
    return info;
}

// --- flight target ----------------------------------------------------------------------------

void DecoEventCurrencyTarget::Set(platform::SceneObject& icon) {
    TargetRef() = platform::SceneRef<platform::SceneObject>(&icon, icon.AliveToken());
}

// Clears only if this icon is still the registered one. If icon B is Set before icon A is torn
// down, A's late Clear leaves B in place.
void DecoEventCurrencyTarget::Clear(const platform::SceneObject& icon) {
    if (TargetRef().Get() == &icon) {
        TargetRef() = {};
    }
}

platform::SceneObject* DecoEventCurrencyTarget::Current() {
    return TargetRef().Get();
}

// The target's x and y are passed on and z is dropped. Without a live target the result is empty,
// so callers must handle having nowhere to fly to.
std::optional<server::ScreenPoint> DecoEventCurrencyTargetSeam::EventCurrencyTarget() const {
    const platform::SceneObject* target = DecoEventCurrencyTarget::Current();
    if (target == nullptr) {
        return std::nullopt;
    }
    const platform::Vector3 at = target->Position();
    return server::ScreenPoint{at.x, at.y};
}

// --- command ----------------------------------------------------------------------------------

CollectEventDecorationCommand::CollectEventDecorationCommand(park::DecorationDataProvider& decoration,
                                                             std::shared_ptr<const DecoEvent> event,
                                                             server::IBalanceProvider* balance,
                                                             const kernel::DateUtils& clock)
    : _decoration(decoration), _event(std::move(event)), _balance(balance), _clock(clock) {
    if (_decoration.Template().EventInfo) {
        _info = ReadEventDecorationInfo(_decoration.Template().EventInfo->Data);
    }
}

// The checks run from the event to the server id to the drop time, and the first failure gives the
// refusal text. Execution relies on them: ExecuteCommand dereferences the event without testing
// it.
server::CommandResult CollectEventDecorationCommand::ValidateExecution() const {
    if (_event == nullptr) {
        return server::CommandResult::Refused("the decoration's event is not active");
    }
    const kernel::MongoId& id = _decoration.Data().InstanceId;
    if (id.IsNull() || id.ToString().empty()) {
        return server::CommandResult::Refused("the decoration has no server id");
    }
    const auto& drop = _decoration.Data().EventCurrencyDropTime;
    // The signed remainder lets an overdue drop count as due: 5 seconds left is refused, while 0
    // and -20 pass. DropReady uses the same boundary, so a drop the module shows as ready is not
    // refused here for its time.
    if (!drop.has_value() || drop->GetRemainingSecondsWithNegatives(_clock) > 0) {
        return server::CommandResult::Refused("the decoration's drop is not due");
    }
    return server::CommandResult::Passed();
}

void CollectEventDecorationCommand::ExecuteCommand() {
    _instanceId = InstanceIdOf(_decoration);
    _amount = _info.DropAmount;
    const kernel::EpochTime now = kernel::EpochTime::NOW(_clock);
    // A reference into the decoration's own data, so the assignment below is what the module's
    // pins and context menu see next.
    auto& drop = _decoration.Data().EventCurrencyDropTime;
    // Another drop is scheduled only while the event still runs at this moment; otherwise the time
    // is cleared and UpdatePins hides both pins. The end date is compared with now, not with the
    // next drop, so the new drop time may lie beyond the event's end.
    if (_event->EndDate > now) {
        drop = kernel::EpochTime::FromDelta(_info.DropDuration, _clock);
    } else {
        drop.reset();
    }
    if (_balance != nullptr && _amount > 0) {
        _balance->UpdateBalance(server::BalanceChange(0, 0, 0, 0, _amount));
    }
    platform::EngineLog::Info(
        std::string(LogTag) + "collected " + std::to_string(_amount) + " " + _event->Id + " currency from " +
        _instanceId + (drop ? "; next drop at " + std::to_string(drop->ToLong()) : "; no further drop"));
}

// Uses the amount stored by ExecuteCommand, so it has to run after it. It publishes one effect
// message and finishes without waiting for the flight. A missing target, bus or spatial module, or
// a zero amount, skips only the animation, as the currency is already booked.
platform::Routine CollectEventDecorationCommand::PlayExecutionEffects() {
    platform::SceneObject* target = DecoEventCurrencyTarget::Current();
    const world::GameEntity* owner = _decoration.Owner();
    const world::ISpatialModule* spatial = owner != nullptr ? owner->Spatial() : nullptr;
    if (target == nullptr || _messageBus == nullptr || spatial == nullptr || _amount == 0) {
        co_return;
    }
    // The flight starts at the centre of the cells the decoration occupies, converted to screen
    // coordinates through the target's scene graph so that it can end at the target's position.
    const world::Cell centre = spatial->OccupiedCells().CenterCell();
    const platform::Vector2 from =
        ui::WorldGUIUtils::CellToScreenPosition(target->Graph(), centre, 0.0f, "UI_Ingame");
    _messageBus->Publish(presentation::EffectMessage(
        _sender,
        std::make_shared<presentation::CollectEffect>(
            _event->CurrencyIcon, platform::Vector3{from.x, from.y, 0.0f}, target->Position(), _amount,
            "CollectEffect", true, FlightSeconds, "", 5, presentation::CollectEffect::DropTypes::None)));
    co_return;
}

// --- module -----------------------------------------------------------------------------------

world::PinConfig EventDecorationModule::MakeCollectPin() {
    world::PinConfig pin("collect_event_deco", world::PinBaseType::CollectEventDecorationPin);
    pin.Depth = -1;
    pin.PixelOffsetY = 100;
    return pin;
}

// Depth and offset match the collect pin, so the two take the same place over the decoration;
// UpdatePins hides one whenever it shows the other.
world::PinConfig EventDecorationModule::MakeCollectTimerPin() {
    world::PinConfig pin("collect_event_deco_timer", world::PinBaseType::CooldownPin);
    pin.Depth = -1;
    pin.PixelOffsetY = 100;
    return pin;
}

// The order matters: the event info must be read before ResolveRelatedEvent, which looks the event
// up by its id, and the pin configs must exist before it, as it writes the icon name. The
// decoration and pin module are kept by reference and must outlive this module.
EventDecorationModule::EventDecorationModule(park::DecorationDataProvider& decoration, world::PinModule& pin,
                                             Services services)
    : _decoration(decoration), _pinModule(pin), _services(services), _collectPin(MakeCollectPin()),
      _collectTimerPin(MakeCollectTimerPin()) {
    if (_decoration.Template().EventInfo) {
        _info = ReadEventDecorationInfo(_decoration.Template().EventInfo->Data);
    }
    ResolveRelatedEvent();
    if (_services.Bus != nullptr) {
        // The handler captures this, so the subscription must not outlast the module; its handle
        // is kept in _eventsChanged. The event is looked up again before the pins are refreshed,
        // so they work from the current template.
        _eventsChanged = _services.Bus->Subscribe<server::EventsChangedMessage>(
            [this](const server::EventsChangedMessage&) {
                ResolveRelatedEvent();
                UpdatePins();
            });
    }
}

EventDecorationModule::~EventDecorationModule() = default;

void EventDecorationModule::Dispose() {
    _eventsChanged = {};
}

// The found event is shared, so a command already holding it keeps its template even if this
// replaces the module's pointer. The collect pin takes its icon from the event's currency.
void EventDecorationModule::ResolveRelatedEvent() {
    _relatedEvent = _info.EventId.empty() ? nullptr : _services.Events.ActiveDecoEvent(_info.EventId);
    if (_relatedEvent != nullptr) {
        _collectPin.IconName = _relatedEvent->CurrencyIcon;
    }
}

const std::optional<kernel::EpochTime>& EventDecorationModule::DropTime() const {
    return _decoration.Data().EventCurrencyDropTime;
}

// Without a drop time nothing is ready, which is different from a drop whose time has passed.
bool EventDecorationModule::DropReady() const {
    const auto& drop = _decoration.Data().EventCurrencyDropTime;
    return drop.has_value() && drop->GetRemainingSecondsWithNegatives(_services.Clock) <= 0;
}

// Stricter than having a related event: the end date must also lie ahead. The context menu asks
// for this, while CollectDrop needs only the related event and a due drop.
bool EventDecorationModule::EventRunning() const {
    return _relatedEvent != nullptr && _relatedEvent->EndDate > kernel::EpochTime::NOW(_services.Clock);
}

void EventDecorationModule::UpdateSimulation() {
    const world::GameEntity* owner = Owner();
    // The regular refresh touches the pins only while the entity is in its Default state. The
    // refreshes after an event change or a collection do not go through this check.
    if (owner != nullptr && owner->CurrentState() == world::GameEntityState::Default) {
        UpdatePins();
    }
}

// Maps the drop time to one of three states: no time hides both pins, a due time shows the collect
// pin, a future time shows the timer pin. It runs repeatedly, so the state shown last is
// remembered and a log line is written only when it changes.
void EventDecorationModule::UpdatePins() {
    if (_relatedEvent == nullptr) {
        return;
    }
    const auto& drop = _decoration.Data().EventCurrencyDropTime;
    DropState state = DropState::None;
    if (!drop.has_value()) {
        _pinModule.HidePin(_collectTimerPin);
        _pinModule.HidePin(_collectPin);
    } else if (DropReady()) {
        state = DropState::Ready;
        _pinModule.ShowPin(_collectPin);
        _pinModule.HidePin(_collectTimerPin);
    } else {
        state = DropState::Waiting;
        // Set before the pin is shown, so that the timer pin has its end time when ShowPin
        // receives it.
        _collectTimerPin.AdditionalData = *drop;
        _pinModule.ShowPin(_collectTimerPin);
        _pinModule.HidePin(_collectPin);
    }
    if (state != _shownState) {
        _shownState = state;
        // Indexed by the numeric value of DropState, so the texts must stay in the enum's order:
        // none, waiting, ready.
        static constexpr const char* Names[] = {"no drop", "a drop waits", "a drop is ready"};
        platform::EngineLog::Info(std::string(LogTag) + InstanceIdOf(_decoration) + " of " +
                                  _relatedEvent->Id + ": " + Names[static_cast<int>(state)] +
                                  (state == DropState::Ready ? " (collect pin)"
                                   : state == DropState::Waiting
                                       ? " (timer pin until " + std::to_string(drop->ToLong()) + ")"
                                       : ""));
    }
}

// The common end of pin tap, drag and menu button. It checks readiness itself, so callers may call
// it at any time and get false when there is nothing to collect.
bool EventDecorationModule::CollectDrop() {
    if (_relatedEvent == nullptr || !DropReady()) {
        return false;
    }
    auto command = std::make_shared<CollectEventDecorationCommand>(_decoration, _relatedEvent,
                                                                   _services.Balance, _services.Clock);
    const server::CommandResult result = command->Execute();
    // Refreshed whatever the result. After a success the command has moved or cleared the drop
    // time, so the collect pin gives way to the timer pin or to none without waiting for the next
    // simulation step.
    UpdatePins();
    return result.Ok();
}

void EventDecorationModule::CommitPinAction(world::PinConfig& pin) {
    // The pin is recognised by address, not by content: an equal copy of the config, or the timer
    // pin, does nothing.
    if (&pin == &_collectPin && DropReady()) {
        CollectDrop();
    }
}

// Lets one collect pin be dragged across several decorations to collect from each. Those whose
// drop is not due are left alone by CollectDrop.
void EventDecorationModule::HandleDragOver(const void* draggedObject) {
    if (IsCollectEventDecorationPinDrag(draggedObject)) {
        CollectDrop();
    }
}

std::vector<ui::ContextMenuButtonConfig> EventDecorationModule::GetContextMenuButtonConfigs() {
    const auto& drop = _decoration.Data().EventCurrencyDropTime;
    // The button appears as soon as a drop time exists, even one still ahead, and carries that
    // time. Pressing it early does nothing, because CollectDrop refuses a drop that is not due.
    // The callback captures this, so the config must not be used after the module is gone.
    if (!EventRunning() || !drop.has_value()) {
        return {};
    }
    return {ui::ContextMenuButtonConfig(
        "button_event", _relatedEvent->CurrencyIcon, [this](ui::ContextMenuButton&) { CollectDrop(); }, true,
        "", "tt_context_menu_event_text", true, -1.0f, {}, *drop)};
}

// --- collect pin and its drag -------------------------------------------------------------------

bool IsCollectEventDecorationPinDrag(const void* draggedObject) {
    const auto& pins = LivePins();
    return draggedObject != nullptr &&
           std::any_of(pins.begin(), pins.end(), [&](const CollectEventDecorationPinComponent* pin) {
               // With several base classes, the provider part of a pin can have a different
               // address from the pin itself. Both are compared, since the type information is
               // lost in the void pointer.
               return draggedObject == pin ||
                      draggedObject == static_cast<const input::IDragObjectDataProvider*>(pin);
           });
}

CollectEventDecorationPinComponent::CollectEventDecorationPinComponent() {
    LivePins().push_back(this);
}

CollectEventDecorationPinComponent::~CollectEventDecorationPinComponent() {
    auto& pins = LivePins();
    pins.erase(std::remove(pins.begin(), pins.end(), this), pins.end());
}

std::string CollectEventDecorationPinComponent::Sprite() const {
    return _config != nullptr ? _config->IconName : std::string();
}

// std::any gives its content back only for the exact type, so the const is cast away to hold the
// same pointer type that the drag control stores.
std::any CollectEventDecorationPinComponent::DragSource() const {
    return std::any(const_cast<CollectEventDecorationPinComponent*>(this));
}

// Each call makes a new control and destroys the previous one. The component keeps ownership, so
// the returned pointer is valid only until the next call or the component's end.
input::DragDropControl* CollectEventDecorationPinComponent::DragControl() {
    _control = std::make_unique<CollectEventDecorationControl>(*this);
    return _control.get();
}

CollectEventDecorationControl::CollectEventDecorationControl(CollectEventDecorationPinComponent& pin)
    : DragDropControl(std::any(&pin)) {
    ShouldScrollAtBorder(true);
}

std::unique_ptr<input::DragDropInputMode>
CollectEventDecorationControl::CreateInputMode(input::DragDropManager& manager,
                                               kernel::IMessageBus* messageBus, const std::any& draggedObject,
                                               platform::Image& icon) {
    return std::make_unique<CollectEventDecorationInputMode>(*this, manager, messageBus, draggedObject, icon);
}

CollectEventDecorationInputMode::CollectEventDecorationInputMode(input::DragDropControl& control,
                                                                 input::DragDropManager& manager,
                                                                 kernel::IMessageBus* messageBus,
                                                                 const std::any& draggedObject,
                                                                 platform::Image& cursor)
    : PinCollectInputMode(control, manager, messageBus, draggedObject, cursor,
                          features::PinCollectKind{HintKey, ""}) {}

// Restricts the search to this kind of pin, so a collecting drag does not pick up pins of other
// kinds.
ui::PinComponent* CollectEventDecorationInputMode::PinUnder(platform::SceneObject& element) const {
    return features::FindPinOfKind<CollectEventDecorationPinComponent>(element);
}

platform::SceneObject& MakeCollectEventDecorationPinView(platform::SceneGraph& graph,
                                                         platform::SceneObject& parent) {
    // Builds root, Follower, Pin and Icon, each the child of the one before. Only the Pin object
    // is switched off, which leaves the root and the follower active.
    platform::SceneObject& root = graph.CreateObject("CollectEventDecorationPin", &parent);
    platform::SceneObject& middle = graph.CreateObject("Follower", &root);
    middle.AddComponent<ui::PinFollower>();
    platform::SceneObject& object = graph.CreateObject("Pin", &middle);
    object.SetActive(false);
    // A rectangle of its own, so that a finger (and the scripted touch screen) can find the pin.
    object.AddComponent<platform::RectTransform>().SetSizeDelta({PinSize, PinSize});
    auto& view = object.AddComponent<CollectEventDecorationPinComponent>();
    object.AddComponent<presentation::AppearingEffects>();
    object.AddComponent<input::DragObject>();
    platform::SceneObject& icon = graph.CreateObject("Icon", &object);
    icon.AddComponent<platform::RectTransform>().SetSizeDelta({PinSize, PinSize});
    // The view only borrows the image; the icon object owns it.
    view.IconImage = &icon.AddComponent<platform::Image>();
    return root;
}

// Changes the view maker of existing entries only. If the manager has no pair for this pin type,
// nothing is added, so the pairs must be in place before this call.
void UseCollectEventDecorationPinView(ui::PinUIRenderManager& pins) {
    for (ui::PinTypeGameObjectPair& pair : pins.Prefabs) {
        if (pair.Type == world::PinBaseType::CollectEventDecorationPin) {
            pair.GameObject = MakeCollectEventDecorationPinView;
        }
    }
}

// --- factory seam -------------------------------------------------------------------------------

EventDecorationModules::EventDecorationModules(kernel::Later<kernel::IMessageBus> bus,
                                               kernel::Later<server::IEventManager> events,
                                               kernel::Later<kernel::DateUtils> clock,
                                               kernel::Later<server::IBalanceProvider> balance)
    : _bus(bus), _events(events), _clock(clock), _balance(balance) {}

std::shared_ptr<world::EntityModule>
EventDecorationModules::MakeEventDecorationModule(park::DecorationDataProvider& decoration,
                                                  world::PinModule& pin) const {
    // The event manager must also implement IDecoEventTemplates. A missing manager, one without
    // that interface, or a missing clock gives no module, so callers must accept null.
    const auto* templates = dynamic_cast<const IDecoEventTemplates*>(_events.Get());
    const kernel::DateUtils* clock = _clock.Get();
    if (templates == nullptr || clock == nullptr) {
        return nullptr;
    }
    // Templates and clock are handed over by reference and must outlive the module. Bus and
    // balance go in as pointers that may be null; the module tests the bus before subscribing and
    // the command tests the balance before crediting.
    return std::make_shared<EventDecorationModule>(
        decoration, pin, EventDecorationModule::Services{*templates, *clock, _bus.Get(), _balance.Get()});
}

void AddEventDecorationServices(kernel::ServiceCatalog& catalog) {
    catalog.AddInstances([](kernel::ServiceManager& services) -> std::shared_ptr<void> {
        // The Later handles are only stored at this point and are resolved in
        // MakeEventDecorationModule, so these services need not be available yet.
        auto modules = std::make_shared<EventDecorationModules>(
            kernel::Later<kernel::IMessageBus>(services), kernel::Later<server::IEventManager>(services),
            kernel::Later<kernel::DateUtils>(services), kernel::Later<server::IBalanceProvider>(services));
        // The registration gets a bare pointer, while the returned shared pointer carries the
        // ownership. It has to be kept as long as the registration is in use.
        services.RegisterInstance<park::IEventDecorationModules>(std::nullopt, modules.get());
        return modules;
    });
    catalog.AddInstances([](kernel::ServiceManager& services) -> std::shared_ptr<void> {
        auto target = std::make_shared<DecoEventCurrencyTargetSeam>();
        services.RegisterInstance<tasks::IEventCurrencyTarget>(std::nullopt, target.get());
        return target;
    });
}

} // namespace mirelon::guidance
