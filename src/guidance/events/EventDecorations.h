#pragma once

#include "features/buildings/money/PinCollectInputMode.h"
#include "guidance/events/EventTemplates.h"
#include "input/dragdrop/DragDropControl.h"
#include "input/dragdrop/DragDropTypes.h"
#include "kernel/messages/MessageSender.h"
#include "kernel/services/MessageSubscriptionToken.h"
#include "kernel/services/ServiceManager.h"
#include "park/decorations/DecorationSeams.h"
#include "server/commands/Command.h"
#include "tasks/seams/EventCurrencyTarget.h"
#include "ui/menus/ContextMenuConfigs.h"
#include "ui/pins/PinComponent.h"
#include "world/entities/EntityModule.h"
#include "world/entities/GameEntityListeners.h"
#include "world/entities/IGameEntityModule.h"
#include "world/seams/ISimulationListener.h"
#include "world/seams/PinConfig.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::kernel {
class DateUtils;
class IMessageBus;
class ServiceCatalog;
} // namespace mirelon::kernel
namespace mirelon::park {
class DecorationDataProvider;
}
namespace mirelon::platform {
class SceneGraph;
class SceneObject;
} // namespace mirelon::platform
namespace mirelon::server {
class IBalanceProvider;
}
namespace mirelon::ui {
class PinUIRenderManager;
}
namespace mirelon::world {
class PinModule;
}

namespace mirelon::guidance {

// The "event_info" of an event decoration's template.
struct EventDecorationInfo {
    std::uint32_t DropAmount = 0;
    std::uint32_t DropDuration = 0;
    std::string EventId;
};

// Reads "drop_amount", "drop_duration" and "event_id"; a missing or malformed field keeps its
// default (0 or empty), logged, so a bad template drops nothing rather than failing the park.
EventDecorationInfo ReadEventDecorationInfo(const nlohmann::json& data);

// Where collected event currency flies to: the icon of the decoration event's HUD button, held
// only while that button lives. Without one, no flight plays (the currency is credited anyway).
class DecoEventCurrencyTarget {
public:
    static void Set(platform::SceneObject& icon);
    // Clears the target only when it is still that object.
    static void Clear(const platform::SceneObject& icon);
    // The live target object; null when none was set or it was destroyed.
    static platform::SceneObject* Current();
};

// The same target for the task area's currency grants.
class DecoEventCurrencyTargetSeam : public tasks::IEventCurrencyTarget {
public:
    std::optional<server::ScreenPoint> EventCurrencyTarget() const override;
};

// Collects one event decoration's ready drop ("collectEventDeco"). The currency is credited to
// the local wallet when the command executes, so the flight only shows it; the next drop is due
// drop_duration seconds later while the event has not ended, else the decoration drops no more.
class CollectEventDecorationCommand : public server::Command<CollectEventDecorationCommand> {
public:
    static constexpr float FlightSeconds = 0.75f;

    CollectEventDecorationCommand(park::DecorationDataProvider& decoration,
                                  std::shared_ptr<const DecoEvent> event, server::IBalanceProvider* balance,
                                  const kernel::DateUtils& clock);

    std::string CommandName() const override { return "collectEventDeco"; }
    template <class V> void Visit(V& v) { v("instance_id", _instanceId); }

    std::uint32_t Amount() const { return _amount; }

protected:
    server::CommandResult ValidateExecution() const override;
    void ExecuteCommand() override;
    platform::Routine PlayExecutionEffects() override;

private:
    park::DecorationDataProvider& _decoration;
    std::shared_ptr<const DecoEvent> _event;
    server::IBalanceProvider* _balance;
    const kernel::DateUtils& _clock;
    EventDecorationInfo _info;
    std::string _instanceId;
    std::uint32_t _amount = 0;
    kernel::MessageSender _sender{this};
};

// The drop cycle of one event decoration: the collect pin once its drop is due, a countdown pin
// while it waits, and a collect button in its menu while the event has not ended. A tap on the
// collect pin, a drag of a collect pin over the decoration, or the menu button collects the drop;
// nothing happens while the decoration's event is not active.
class EventDecorationModule : public world::GameEntityModule,
                              public world::ISimulationListener,
                              public ui::IContextMenuProvider,
                              public ui::IContextMenuEventDecoration,
                              public world::IPinActionHandler,
                              public world::IEntityDragOverHandler,
                              public world::IDisposable {
public:
    struct Services {
        const IDecoEventTemplates& Events;
        const kernel::DateUtils& Clock;
        kernel::IMessageBus* Bus = nullptr;
        server::IBalanceProvider* Balance = nullptr;
    };

    static world::PinConfig MakeCollectPin();
    static world::PinConfig MakeCollectTimerPin();

    EventDecorationModule(park::DecorationDataProvider& decoration, world::PinModule& pin, Services services);
    ~EventDecorationModule() override;
    EventDecorationModule(const EventDecorationModule&) = delete;
    EventDecorationModule& operator=(const EventDecorationModule&) = delete;

    const EventDecorationInfo& Info() const { return _info; }
    const std::shared_ptr<const DecoEvent>& RelatedEvent() const { return _relatedEvent; }
    world::PinConfig& CollectPin() { return _collectPin; }
    world::PinConfig& CollectTimerPin() { return _collectTimerPin; }
    // The drop is due: a drop time is set and no whole second of it is left.
    bool DropReady() const;
    // When the next drop comes; none while no drop waits.
    const std::optional<kernel::EpochTime>& DropTime() const;

    void AdvanceSimulation(world::ParkState&) override {}
    // Every game tick, while the decoration stands in the park (not while placed or selected).
    void UpdateSimulation() override;
    void UpdatePins();
    // Collects a due drop of the decoration while its event is active; false when nothing was sent.
    bool CollectDrop();

    std::string ContextMenu() const override { return "StandardContextMenu"; }
    std::vector<ui::ContextMenuInfoElementConfig> GetContextMenuInfoElementConfigs() override { return {}; }
    std::vector<ui::ContextMenuButtonConfig> GetContextMenuButtonConfigs() override;
    std::vector<ui::ContextMenuBaseButtonConfig> GetContextMenuBaseButtonConfigs() override { return {}; }
    bool EventRunning() const override;

    void CommitPinAction(world::PinConfig& pin) override;
    void HandleDragOver(const void* draggedObject) override;
    void Dispose() override;

private:
    enum class DropState { None, Waiting, Ready };
    void ResolveRelatedEvent();

    park::DecorationDataProvider& _decoration;
    world::PinModule& _pinModule;
    Services _services;
    EventDecorationInfo _info;
    std::shared_ptr<const DecoEvent> _relatedEvent;
    world::PinConfig _collectPin;
    world::PinConfig _collectTimerPin;
    kernel::MessageSubscriptionToken _eventsChanged;
    // The pins last shown, so the log names only changes; none before the first update.
    std::optional<DropState> _shownState;
};

class CollectEventDecorationControl;

// The collect pin's view (base type CollectEventDecorationPin). Dragged, it collects every ready
// drop it passes, through the pins it touches and the decorations under it.
class CollectEventDecorationPinComponent : public ui::PinComponent, public input::IDragObjectDataProvider {
public:
    CollectEventDecorationPinComponent();
    ~CollectEventDecorationPinComponent() override;
    CollectEventDecorationPinComponent(const CollectEventDecorationPinComponent&) = delete;
    CollectEventDecorationPinComponent& operator=(const CollectEventDecorationPinComponent&) = delete;

    // The icon of the first active decoration event.
    std::string Sprite() const override;
    std::any DragSource() const override;
    platform::SceneObject* DragObjectPosition() const override { return &Owner(); }
    input::DragDropControl* DragControl() override;
    input::DragCursorType CursorType() const override {
        return input::DragCursorType::CollectEventDecorationCursor;
    }
    bool MayDrag() const override { return true; }

private:
    std::unique_ptr<CollectEventDecorationControl> _control;
};

// Whether a dragged object is a live collect pin (the pin itself or its drag data provider).
bool IsCollectEventDecorationPinDrag(const void* draggedObject);

class CollectEventDecorationControl : public input::DragDropControl {
public:
    explicit CollectEventDecorationControl(CollectEventDecorationPinComponent& pin);
    std::unique_ptr<input::DragDropInputMode> CreateInputMode(input::DragDropManager& manager,
                                                              kernel::IMessageBus* messageBus,
                                                              const std::any& draggedObject,
                                                              platform::Image& icon) override;
};

class CollectEventDecorationInputMode : public features::PinCollectInputMode {
public:
    static constexpr const char* HintKey = "advisor_hint_collect_event_deco";

    CollectEventDecorationInputMode(input::DragDropControl& control, input::DragDropManager& manager,
                                    kernel::IMessageBus* messageBus, const std::any& draggedObject,
                                    platform::Image& cursor);

protected:
    ui::PinComponent* PinUnder(platform::SceneObject& element) const override;
};

// The factory seam of event decorations: one module per decoration whose template has
// "event_info".
class EventDecorationModules : public park::IEventDecorationModules {
public:
    EventDecorationModules(kernel::Later<kernel::IMessageBus> bus,
                           kernel::Later<server::IEventManager> events,
                           kernel::Later<kernel::DateUtils> clock,
                           kernel::Later<server::IBalanceProvider> balance);

    // Null (the pending stand-in stays) while the event manager or the clock is missing.
    std::shared_ptr<world::EntityModule> MakeEventDecorationModule(park::DecorationDataProvider& decoration,
                                                                   world::PinModule& pin) const override;

private:
    kernel::Later<kernel::IMessageBus> _bus;
    kernel::Later<server::IEventManager> _events;
    kernel::Later<kernel::DateUtils> _clock;
    kernel::Later<server::IBalanceProvider> _balance;
};

// One collect pin view under the parent; answers its root.
platform::SceneObject& MakeCollectEventDecorationPinView(platform::SceneGraph& graph,
                                                         platform::SceneObject& parent);
// Gives the pin layer's collect pins the draggable view.
void UseCollectEventDecorationPinView(ui::PinUIRenderManager& pins);
// Registers EventDecorationModules as the factories' park::IEventDecorationModules.
void AddEventDecorationServices(kernel::ServiceCatalog& catalog);

} // namespace mirelon::guidance
