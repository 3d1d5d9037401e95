/*
 * Supplies an enclosure object, such as a trough, toy or lair, with its record data, animal jobs,
 * commands, context menus and upgrade flow. Upgrades run through pins: UpdateSimulation chooses
 * the pin from the running upgrade and its timer, CommitPinAction reacts to the pin, and the
 * popups it opens lead to a paid request or a finish command. Every access to the owning entity
 * allows for its absence, and the popup callbacks first check that this module still exists. The
 * services are raw pointers tested for null before use.
 */
#include "features/enclosures/EnclosureObjectDataProvider.h"

#include "kernel/messages/PopupMessages.h"
#include "kernel/messages/StandardNotificationData.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/values/DateUtils.h"
#include "kernel/values/EpochTime.h"
#include "movement/jobs/JobType.h"
#include "movement/jobs/WorldActionSpot.h"
#include "park/buildings/BuildingDataProvider.h"
#include "park/buildings/BuildingSeams.h"
#include "park/buildings/UpgradeCommands.h"
#include "park/objects/CreateEntityCommands.h"
#include "park/placement/UpdateEntityCommands.h"
#include "park/records/WarehouseProductInfo.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"
#include "server/account/LocaText.h"
#include "server/seams/IEventManager.h"
#include "server/seams/ISoundManager.h"
#include "server/wallet/IPaymentManager.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameEntityComponent.h"
#include "world/entities/GameEntityType.h"
#include "world/entities/IEntityManager.h"
#include "world/entities/ISpatialModule.h"
#include "world/entities/PinModule.h"
#include "world/entities/WeakModule.h"

#include <utility>

namespace mirelon::features {

namespace {

constexpr std::int64_t kSecondsPerHour = 3600;

// Reduces a difference to its direction: 7 gives 1, -3 gives -1 and 0 stays 0. GetJobDirection
// uses it on each axis.
std::int32_t Sign(std::int32_t value) {
    return value > 0 ? 1 : (value < 0 ? -1 : 0);
}

} // namespace

// The three pin configs are built once and kept as members, because CommitPinAction recognises a
// pin by the address of its config. A copy of a config would match none of them.
EnclosureObjectDataProvider::EnclosureObjectDataProvider(park::VOEnclosureObjectTemplate& templ,
                                                         park::VOEnclosureObject& data, Services services)
    : TypedParkObjectDataProvider(
          templ, data, world::GameEntityTypes::ENCLOSURE_OBJECTS(),
          Actions{"createEnclosureObject", "updateEnclosureObject", "removeEnclosureObject"}),
      _services(services),
      _pinConfigUpgradeAvailable(park::MakeUpgradePin(
          "availableUpgrade", world::PinBaseType::StandardPinOrange, "quest_upgrades_big", false)),
      _pinConfigFinishUpgrade(
          park::MakeUpgradePin("finishUpgrade", world::PinBaseType::StandardPinGreen, "icon_check", true)),
      _pinConfigAccelerateUpgrade(park::MakeUpgradePin(
          "accelerateUpgrade", world::PinBaseType::AccelerationPin, "fast_forward", false)) {
    // Paired with the decrement in the destructor.
    ++_instanceCount;
}

EnclosureObjectDataProvider::~EnclosureObjectDataProvider() {
    --_instanceCount;
}

// Maps the template's type to its text name; the strings are independent of the enum's numeric
// values.
std::string EnclosureObjectDataProvider::EnclosureObjectType() const {
    switch (Template().Type) {
    case park::EnclosureObjectTypes::Drinking:
        return "Drinking";
    case park::EnclosureObjectTypes::Feeding:
        return "Feeding";
    case park::EnclosureObjectTypes::Toy:
        return "Toy";
    case park::EnclosureObjectTypes::Lair:
        return "Lair";
    }
    // Reached when the type matches no case. The switch has no default, so an enumerator added
    // without a case here reports itself as "Drinking".
    return "Drinking";
}

// Looks the enclosure up by the id in the record and remembers it weakly, so the cache does not
// keep the enclosure alive. Once the remembered entity has expired, the next call searches again.
// Returns null without an owner, without an id, or when the lookup finds nothing.
std::shared_ptr<world::GameEntity> EnclosureObjectDataProvider::FindEnclosureEntity() {
    if (auto enclosure = _enclosureEntity.lock()) {
        return enclosure;
    }
    world::GameEntity* owner = Owner();
    if (owner == nullptr || Data().EnclosureInstanceId.empty()) {
        return nullptr;
    }
    auto enclosure = owner->EntityManager().GetGameEntityWithId(Data().EnclosureInstanceId);
    _enclosureEntity = enclosure;
    return enclosure;
}

// The record marks "no enclosure" with an empty string; callers see that as nullopt.
// SetEnclosureInstanceId does the reverse.
std::optional<std::string> EnclosureObjectDataProvider::EnclosureInstanceId() const {
    if (Data().EnclosureInstanceId.empty()) {
        return std::nullopt;
    }
    return Data().EnclosureInstanceId;
}

void EnclosureObjectDataProvider::SetEnclosureInstanceId(std::optional<std::string> id) {
    Data().EnclosureInstanceId = id.value_or(std::string());
}

// Tells whether an animal can do the given job here. Drinking places and lairs offer neither of
// the two jobs tested, so they end at the final false.
bool EnclosureObjectDataProvider::HasJob(const movement::JobType& jobType) const {
    const world::GameEntity* owner = Owner();
    // An object still being placed must not attract animals, whatever its type.
    if (owner == nullptr || owner->CurrentState() == world::GameEntityState::Placing) {
        return false;
    }
    if (jobType == movement::JobType::AnimalEat()) {
        // A trough needs at least one charge to be eaten from, while a toy below offers play
        // whatever its charges are.
        return Template().Type == park::EnclosureObjectTypes::Feeding && Charges() > 0;
    }
    if (jobType == movement::JobType::AnimalPlay()) {
        return Template().Type == park::EnclosureObjectTypes::Toy;
    }
    return false;
}

// Finds the occupied cell nearest to the given one. Without an owner, a spatial module or any
// occupied cell it hands back the input, which GetJobDirection turns into the direction (0, 0).
world::Cell EnclosureObjectDataProvider::ClosestCell(world::Cell from) const {
    const world::GameEntity* owner = Owner();
    if (owner == nullptr || owner->Spatial() == nullptr) {
        return from;
    }
    return owner->Spatial()->OccupiedCells().GetClosest(from).value_or(from);
}

// Gives the step from a cell towards the object, each axis limited to -1, 0 or 1. From (5, 5) with
// the closest cell (8, 3), the differences 3 and -2 become (1, -1). A cell inside the object's own
// footprint is its own closest cell and gives (0, 0).
world::Cell EnclosureObjectDataProvider::GetJobDirection(world::Cell from) const {
    const world::Cell closest = ClosestCell(from);
    return world::Cell::GetCell(Sign(closest.X() - from.X()), Sign(closest.Y() - from.Y()));
}

// Collects the action spots below the entity's view once and reuses them until one is destroyed.
// The result holds raw pointers into the scene, so ask again rather than keep them.
std::vector<movement::IActionSpot*> EnclosureObjectDataProvider::ActionSpots() {
    // One destroyed spot discards the whole list, since the loop at the end reads every reference
    // and a rebuilt view brings new spots. An empty list counts as live and is not searched again.
    if (_actionSpots) {
        bool live = true;
        for (const auto& spot : *_actionSpots) {
            live = live && !spot.Destroyed();
        }
        if (!live) {
            _actionSpots.reset();
        }
    }
    if (!_actionSpots) {
        const world::GameEntity* owner = Owner();
        auto* view =
            owner != nullptr ? dynamic_cast<world::GameEntityComponent*>(owner->EntityComponent()) : nullptr;
        // Nothing is cached while there is no view, so a later call can still find the spots once
        // the view exists.
        if (view == nullptr) {
            return {};
        }
        std::vector<platform::SceneRef<movement::WorldActionSpot>> found;
        for (movement::WorldActionSpot* spot :
             view->Owner().GetComponentsInChildren<movement::WorldActionSpot>(true)) {
            found.push_back(platform::RefTo(*spot));
        }
        _actionSpots = std::move(found);
    }
    std::vector<movement::IActionSpot*> spots;
    spots.reserve(_actionSpots->size());
    for (const auto& spot : *_actionSpots) {
        spots.push_back(spot.Get());
    }
    return spots;
}

// Describes a lair with its upgrades for the warehouse, so that its stage goes along with it.
// Other types, and lairs without any upgrade, have nothing to carry and give nullopt. The
// const_cast is there because CurrentUpgrades is not a const method.
std::optional<park::WarehouseProductInfo> EnclosureObjectDataProvider::GetWarehouseProductInfo() const {
    // The list the upgrade commands keep: the record's, or the provider's own while the record
    // came without one.
    const std::vector<park::VOUpgrade>& upgrades =
        const_cast<EnclosureObjectDataProvider*>(this)->CurrentUpgrades();
    // The check for an empty list must come before back() below, which is undefined on an empty
    // vector.
    if (Template().Type != park::EnclosureObjectTypes::Lair || upgrades.empty()) {
        return std::nullopt;
    }
    park::WarehouseProductInfo info;
    info.Completed = true;
    const park::VOUpgrade& last = upgrades.back();
    // The last entry sets the stage; the record's own stage stands in when that entry has no
    // template.
    info.UpgradeStage = last.Template ? last.Template->Stage : Data().UpgradeStage;
    // The copy loses the running timer; the live list keeps it.
    info.Upgrades = upgrades;
    info.Type = park::ProductInfoType::BuildingUserProductInfo;
    // Stops at the first unfinished upgrade, so timers of entries after it stay as they are.
    // Working on info.Upgrades instead of the source list is what keeps the live timer running.
    for (park::VOUpgrade& upgrade : *info.Upgrades) {
        if (!upgrade.Finished) {
            upgrade.CompletionTime.reset();
            break;
        }
    }
    return info;
}

// The enclosure is determined from the owner's position when the command is built, so the owner
// should already stand where it is to be created.
std::shared_ptr<server::AbstractCommand>
EnclosureObjectDataProvider::CreateEntityCommand(const park::IPlaceableProduct& product,
                                                 park::IWarehouseStack* stack) {
    return std::make_shared<park::CreateEnclosureObjectCommand>(product, *this,
                                                                park::EnclosureAtCellOf(Owner()), stack);
}

std::shared_ptr<server::AbstractCommand> EnclosureObjectDataProvider::UpdateEntityCommand() {
    return std::make_shared<park::UpdateEnclosureMemberCommand>(
        "updateEnclosureObject", *this, park::UpdateEnclosureMemberCommand::Member::EnclosureObject);
}

// Building this command already changes the world: the object leaves its enclosure's container
// here, before the command is executed. The optional id argument is ignored and the base class
// receives nullopt in its place.
std::shared_ptr<server::AbstractCommand>
EnclosureObjectDataProvider::RemoveEntityCommand(RemovalCallback callback, std::optional<std::string>) {
    const std::shared_ptr<world::GameEntity> enclosure = EnclosureEntity();
    world::GameEntity* owner = Owner();
    // The object may stand without an enclosure, or the enclosure may already be gone; the removal
    // command is then built without unregistering. shared_from_this requires the owner to be held
    // by a shared_ptr.
    if (enclosure != nullptr && owner != nullptr) {
        if (auto* container = enclosure->GetModule<world::IEnclosureContainerModule>()) {
            container->UnregisterContainedEntity(owner->shared_from_this());
        }
    }
    return ParkObjectDataProvider::RemoveEntityCommand(std::move(callback), std::nullopt);
}

// An object without charges takes the base class's ordinary sale. With one or more charges left,
// the player is shown a confirmation with its own title and text first.
void EnclosureObjectDataProvider::OnSell() {
    if (Charges() < 1) {
        ParkObjectDataProvider::OnSell();
        return;
    }
    ShowSellConfirmation(
        {"popup_sell_enclosure-object_title", "popup_sell_enclosure-object_text", false, true},
        _services.Bus);
}

// The click handlers capture this, so the returned buttons must not be used after the provider is
// gone.
std::vector<ui::ContextMenuButtonConfig> EnclosureObjectDataProvider::GetContextMenuButtonConfigs() {
    std::vector<ui::ContextMenuButtonConfig> buttons;
    buttons.emplace_back(
        "button_buy", ui::ContextMenuIcons::Buy, [this](ui::ContextMenuButton&) { OnBuy(); }, true, "",
        "tt_context_menu_buy_text");
    buttons.emplace_back(
        "button_sell", ui::ContextMenuIcons::Sell, [this](ui::ContextMenuButton&) { OnSell(); }, true, "",
        "tt_context_menu_sell_text");
    return buttons;
}

// Reports a lair that is breeding. Objects without a lair module, and a provider without an owner,
// are not blocked.
bool EnclosureObjectDataProvider::Blocked() const {
    const world::GameEntity* owner = Owner();
    const auto* lair = owner != nullptr ? owner->GetModule<world::IEnclosureObjectLairModule>() : nullptr;
    return lair != nullptr && lair->IsBreeding();
}

// Move and remove remain in the menu while the object is blocked, but disabled, so the menu keeps
// its layout during breeding.
std::vector<ui::ContextMenuBaseButtonConfig> EnclosureObjectDataProvider::GetContextMenuBaseButtonConfigs() {
    using Type = ui::ContextMenuBaseButtonConfig::BaseButtonType;
    const bool enabled = !Blocked();
    std::vector<ui::ContextMenuBaseButtonConfig> buttons;
    buttons.emplace_back(Type::Move, "", "tt_context_menu_move_text", enabled);
    buttons.emplace_back(Type::Remove, "", "tt_context_menu_to_warehouse_text", enabled,
                         ui::ContextMenuButtonClicked{}, true, "");
    return buttons;
}

// Can return null, for instance for an entity without pins; the callers here check for that.
world::PinModule* EnclosureObjectDataProvider::Pins() const {
    return _pins.Of(Owner());
}

// Without player data the level counts as 0, so ShowUpgradePopup treats any stage with a higher
// minimum level as locked.
std::int32_t EnclosureObjectDataProvider::PlayerLevel() const {
    return _services.Player != nullptr ? _services.Player->PlayerLevel() : 0;
}

void EnclosureObjectDataProvider::PlaySound(const char* name) const {
    if (_services.Sound != nullptr) {
        _services.Sound->PlaySound(name, server::SoundType::SFX);
    }
}

void EnclosureObjectDataProvider::PlayBuildSounds() const {
    PlaySound("saw_cut_wood");
    if (_services.Sound != nullptr) {
        _services.Sound->PlaySound("hammer_wood", server::SoundType::SFX, 2.0f, true);
    }
}

// Brings the pins in line with the upgrade state: finish for an elapsed timer, accelerate for a
// running one, available when a next stage is allowed. It is called again after each pin action
// and confirmed payment, so repeated calls with unchanged state must be harmless.
void EnclosureObjectDataProvider::UpdateSimulation() {
    world::PinModule* pins = Pins();
    if (pins == nullptr || UpgradeTemplates().empty()) {
        return;
    }
    if (park::VOUpgrade* running = GetCurrentUpgrade()) {
        // Below one second counts as done: with 1 second left the accelerate pin still shows, with
        // 0 the finish pin takes over. A running upgrade without a clock or completion time cannot
        // be judged done and goes to the accelerate branch.
        if (_services.Clock != nullptr && running->CompletionTime &&
            running->CompletionTime->GetRemainingSeconds(*_services.Clock) < 1) {
            pins->HidePin(_pinConfigUpgradeAvailable);
            pins->HidePin(_pinConfigAccelerateUpgrade);
            pins->ShowPin(_pinConfigFinishUpgrade);
        } else {
            pins->HidePin(_pinConfigUpgradeAvailable);
            if (running->CompletionTime) {
                // The pin carries the completion time as its extra data. Clearing it in the other
                // branch keeps the time of an earlier upgrade from staying on the pin.
                _pinConfigAccelerateUpgrade.AdditionalData = *running->CompletionTime;
            } else {
                _pinConfigAccelerateUpgrade.AdditionalData.reset();
            }
            pins->ShowPin(_pinConfigAccelerateUpgrade);
        }
        return;
    }
    // No upgrade is running from here on, so neither of the pins that belong to a running one may
    // remain, even when the method returns early below.
    pins->HidePin(_pinConfigAccelerateUpgrade);
    pins->HidePin(_pinConfigFinishUpgrade);
    // Without an allowed next stage the available pin keeps its state.
    if (!NextUpgradeAllowed(PlayerLevel())) {
        return;
    }
    // Uses the state remembered by OnEntityStateChanged. The available pin is hidden during
    // placement and when the player data asks for upgrade pins to be hidden; without player data
    // just the placement counts.
    const bool hidden = _currentState == world::GameEntityState::Placing ||
                        (_services.Player != nullptr && _services.Player->HideUpgradePin());
    if (hidden) {
        pins->HidePin(_pinConfigUpgradeAvailable);
    } else {
        pins->ShowPin(_pinConfigUpgradeAvailable);
    }
}

// Keeps the state for the next UpdateSimulation; the pins are not touched here.
void EnclosureObjectDataProvider::OnEntityStateChanged(world::GameEntityState,
                                                       world::GameEntityState newState) {
    _currentState = newState;
}

// Carries out the action behind a pin. The argument must be one of this provider's own configs, as
// they are compared by address; any other pin merely causes a refresh.
void EnclosureObjectDataProvider::CommitPinAction(world::PinConfig& pin) {
    world::PinModule* pins = Pins();
    // The pin module may be missing, yet the action itself should still run, so the null check
    // sits in this helper.
    auto hide = [pins](world::PinConfig& own) {
        if (pins != nullptr) {
            pins->HidePin(own);
        }
    };
    if (&pin == &_pinConfigUpgradeAvailable) {
        PlaySound("back-button-03");
        hide(_pinConfigUpgradeAvailable);
        ShowUpgradePopup();
    } else if (&pin == &_pinConfigAccelerateUpgrade) {
        PlaySound("back-button-03");
        hide(_pinConfigAccelerateUpgrade);
        AccelerateUpgrade();
    } else if (&pin == &_pinConfigFinishUpgrade) {
        hide(_pinConfigFinishUpgrade);
        PlayBuildSounds();
        FinishRunningUpgrade();
    }
    // Sets the pins afresh after the action. If no upgrade was started or finished, for example
    // because a popup is still waiting for an answer, the pin hidden above is shown again when its
    // conditions still hold.
    UpdateSimulation();
}

// A second call does nothing, so the flag guards against repeated disposal.
void EnclosureObjectDataProvider::Dispose() {
    if (_disposed) {
        return;
    }
    _enclosureEntity.reset();
    _disposed = true;
}

// Does not look at the remaining time itself: CommitPinAction gets here through the finish pin,
// which UpdateSimulation shows when less than one second is left. Without a running upgrade
// nothing happens.
void EnclosureObjectDataProvider::FinishRunningUpgrade() {
    if (park::VOUpgrade* running = GetCurrentUpgrade()) {
        std::make_shared<park::FinishUpgradeCommand>(*this, *running, TargetType)->Execute();
    }
}

// Shows a plain message with a single button that closes it. The image may be empty, as for the
// locked stage; without a message bus the call has no effect.
void EnclosureObjectDataProvider::ShowInfoPopup(const std::string& title, const std::string& text,
                                                const std::string& image) {
    if (_services.Bus == nullptr) {
        return;
    }
    std::vector<kernel::NotificationButton> buttons{
        kernel::NotificationButton(server::LocaText(_services.Loca, "alert_button_ok"),
                                   [](kernel::INotification& popup) { popup.Close(); })};
    auto data = std::make_shared<kernel::StandardNotificationData>(
        kernel::NotificationConfig("StandardNotification", std::move(buttons)), title, text, true, image,
        kernel::PopupPriority::PRIORITY_STANDARD, false);
    _services.Bus->Publish(kernel::ShowPopupMessage(_sender, "StandardNotification", std::move(data),
                                                    kernel::ShowPopupOptions{0.0f, true, false}));
}

// Adds up the stage's Money_Cap bonuses and skips the other types. Bonuses of 500 and 250 give
// 750, and a stage without such a bonus gives 0. Each amount is converted to an integer before it
// is added.
std::int32_t EnclosureObjectDataProvider::CapIncrease(const park::VOUpgradeTemplate& stage) {
    std::int32_t capIncrease = 0;
    for (const park::VOUpgradeBonusTemplate& bonus : stage.UpgradeBoni) {
        if (bonus.Type == park::UpgradeBonusType::Money_Cap) {
            capIncrease += static_cast<std::int32_t>(bonus.Amount);
        }
    }
    return capIncrease;
}

// Picks one of three popups: the notice that all stages are reached, the notice that the level is
// too low, or the confirmation of the next stage. The null check has to come first because the
// level check reads the stage.
void EnclosureObjectDataProvider::ShowUpgradePopup() {
    const park::VOUpgradeTemplate* next = GetNextPossibleUpgrade();
    if (next == nullptr) {
        ShowInfoPopup(server::LocaText(_services.Loca, "max_upgrades_reached_nest_title"),
                      server::LocaText(_services.Loca, "max_upgrades_reached_nest_text"), "fast_forward");
        return;
    }
    // Reaching the minimum level is enough: for a stage with minimum 12, level 11 gets the locked
    // notice and level 12 goes on to the confirmation.
    if (PlayerLevel() < next->MinLevel) {
        ShowInfoPopup(server::LocaText(_services.Loca, "popup_upgrade_locked_title"),
                      server::LocaText(_services.Loca, "popup_upgrade_locked_text", "level",
                                       std::to_string(next->MinLevel)),
                      "");
        return;
    }
    StartUpgrade(*next, CapIncrease(*next));
}

// The event's percentage is the share that remains to be paid, not the part taken off: 70 percent
// of a price of 250 is 175. Without such an event the template's price is returned unchanged.
server::VOPrice EnclosureObjectDataProvider::GetUpgradePrice(const park::VOUpgradeTemplate& stage) const {
    const std::optional<std::int32_t> percent =
        _services.Events != nullptr ? _services.Events->EnclosureObjectUpgradeDiscountPercent()
                                    : std::nullopt;
    if (!percent) {
        return stage.Price;
    }
    // max(1, floor(percent × price / 100)), marked discounted below 100 %.
    const double share = std::floor(static_cast<double>(*percent) * stage.Price.Price() / 100.0);
    // The lower bound keeps a small price from being rounded down to nothing: 1 percent of 30 is
    // 0.3, floors to 0 and becomes 1. At 100 percent or more the price is not marked as
    // discounted.
    return server::VOPrice(static_cast<std::uint32_t>(std::max(1.0, share)), stage.Price.Currency(),
                           stage.Price.IsPriceGain(), *percent < 100);
}

// Asks for confirmation and pays for the stage once the player agrees; returning from here does
// not mean that the upgrade has started. The price is fixed when the popup is built.
void EnclosureObjectDataProvider::StartUpgrade(const park::VOUpgradeTemplate& stage,
                                               std::int32_t capIncrease) {
    if (_services.Clock == nullptr) {
        platform::EngineLog::Error("[EnclosureObject] no clock; the upgrade of " + TemplateId() +
                                   " cannot start");
        return;
    }
    std::string text =
        server::LocaText(_services.Loca, "confirm_upgrade_nest_text", "level", std::to_string(stage.Stage));
    // Second pass over the text: it has already been localised above, so it is passed in directly,
    // without the localisation service, to fill in "limit".
    text = server::LocaText(nullptr, text, "limit", std::to_string(capIncrease));
    auto request = std::make_shared<park::StartUpgradeRequest>(*this, stage, GetUpgradePrice(stage),
                                                               TargetType, *_services.Clock);
    // The popup may outlive the object, and a disposed entity its modules: confirm only while this
    // module exists.
    std::weak_ptr<EnclosureObjectDataProvider> self = world::WeakModuleOf(*this);
    // Copied out because the callback cannot read _services through this once the module is gone.
    // The bus itself must outlive the popup.
    kernel::IMessageBus* bus = _services.Bus;
    // The callback holds the request by shared_ptr, which keeps it alive after this method
    // returns. It captures this as well, which may be used only after the lock has succeeded; the
    // locked pointer then holds the module for the rest of the callback.
    request->ShowConfirmation({server::LocaText(_services.Loca, "confirm_upgrade_nest_title"), text,
                               stage.Icon, "upgrade", [this, self, bus, request] {
                                   const auto alive = self.lock();
                                   if (alive == nullptr) {
                                       if (bus != nullptr) {
                                           // The request acts as sender here, since _sender
                                           // belongs to the module that no longer exists.
                                           bus->Publish(kernel::CloseCurrentPopupMessage(request));
                                       }
                                       return;
                                   }
                                   // A price check that fails skips sound, payment and pin update,
                                   // but the popup is still closed below.
                                   if (request->ValidatePrice(false)) {
                                       PlayBuildSounds();
                                       if (_services.Payment != nullptr) {
                                           _services.Payment->ExecuteRequest(*request);
                                       }
                                       UpdateSimulation();
                                   }
                                   if (_services.Bus != nullptr) {
                                       _services.Bus->Publish(kernel::CloseCurrentPopupMessage(_sender));
                                   }
                               }});
}

// Rounds up to whole hours, so each hour begun counts in full: 1 and 3600 seconds give 1, 3601
// gives 2. Zero or negative time gives 0, which AccelerateUpgrade takes as nothing left to buy.
std::int64_t EnclosureObjectDataProvider::StartedHours(std::int64_t seconds) {
    return seconds <= 0 ? 0 : (seconds + kSecondsPerHour - 1) / kSecondsPerHour;
}

// Offers to finish the running upgrade for a price that grows with the time left. The time is
// measured when the popup is built, not when the player confirms.
void EnclosureObjectDataProvider::AccelerateUpgrade() {
    const park::VOUpgrade* current = GetCurrentUpgrade();
    if (current == nullptr || _services.Clock == nullptr) {
        return;
    }
    const std::optional<server::VOPrice> base =
        _services.Payment != nullptr ? _services.Payment->GetBuyOption(AccelerationBuyOption) : std::nullopt;
    // The buy option supplies the price per hour and the currency. Without a payment manager or
    // that option no price can be formed, so the attempt is logged and dropped.
    if (!base) {
        platform::EngineLog::Error(std::string("[EnclosureObject] no buy option ") + AccelerationBuyOption +
                                   "; the upgrade of " + TemplateId() + " cannot be accelerated");
        return;
    }
    std::int64_t seconds = 0;
    // Without a completion time the template's full duration is charged; with neither, the time
    // stays 0 and no popup appears.
    if (current->CompletionTime) {
        seconds = current->CompletionTime->GetRemainingSeconds(*_services.Clock);
    } else if (current->Template) {
        seconds = current->Template->UpgradeDuration;
    }
    const std::int64_t hours = StartedHours(seconds);
    if (hours == 0) {
        return;
    }
    // With 9000 seconds left, 3 hours are started; at a base price of 5 the player pays 15.
    const server::VOPrice price(static_cast<std::uint32_t>(hours * base->Price()), base->Currency());
    auto request =
        std::make_shared<park::AccelerateUpgradeRequest>(price, *this, TargetType, *_services.Clock);
    std::weak_ptr<EnclosureObjectDataProvider> self = world::WeakModuleOf(*this);
    kernel::IMessageBus* bus = _services.Bus;
    request->ShowConfirmation({server::LocaText(_services.Loca, "popup_accelerate_title"),
                               server::LocaText(_services.Loca, "popup_accelerate_upgrade_content"),
                               current->Template ? current->Template->Icon : "", "fast_forward",
                               [this, self, bus, request] {
                                   const auto alive = self.lock();
                                   if (alive == nullptr) {
                                       if (bus != nullptr) {
                                           bus->Publish(kernel::CloseCurrentPopupMessage(request));
                                       }
                                       return;
                                   }
                                   if (request->ValidatePrice(false) && _services.Payment != nullptr) {
                                       // The request finishes the upgrade itself once paid; a
                                       // refused payment leaves it running.
                                       _services.Payment->ExecuteRequest(*request);
                                       // Sounds and pins wait for the request to report that it
                                       // was executed, so a refused payment gives no sign of a
                                       // finished upgrade.
                                       if (request->Executed()) {
                                           PlayBuildSounds();
                                           UpdateSimulation();
                                       }
                                   }
                                   if (_services.Bus != nullptr) {
                                       _services.Bus->Publish(kernel::CloseCurrentPopupMessage(_sender));
                                   }
                               }});
}

} // namespace mirelon::features
