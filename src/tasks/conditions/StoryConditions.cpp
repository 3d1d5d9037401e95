/*
 * Makes story, calendar, social and sales conditions follow the game, and opens the fitting window
 * or object when the player clicks one. Each Init subscribes to the bus messages after which the
 * answer may differ; most handlers ask for a fresh CalcProgress, while the start and friend
 * counters set their progress directly. The conditions on a statistics value have no Init here and
 * supply just their key, texts, icon and click. Services are looked up by pointer and may be
 * absent, in which case a condition makes no progress and a click that needs them does nothing.
 */
#include "tasks/conditions/StoryConditions.h"

#include "features/products/VOProduct.h"
#include "features/staff/StaffMessages.h"
#include "input/placement/ProductPlacementSeams.h"
#include "kernel/messages/HudMessages.h"
#include "kernel/messages/LoadingScreenMessages.h"
#include "kernel/messages/Navigate.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/messages/StandardNotificationData.h"
#include "kernel/messages/WindowMessages.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/values/EpochTime.h"
#include "park/buildings/BuildingDataProvider.h"
#include "park/decorations/CutsceneMessages.h"
#include "park/decorations/DecorationSeams.h"
#include "park/employees/EmployeeSeams.h"
#include "park/instances/IInstanceManager.h"
#include "park/instances/ParkSwitchedMessage.h"
#include "park/objects/ParkObjectDataProvider.h"
#include "park/records/BuildingType.h"
#include "park/records/EmployeeRecords.h"
#include "park/simulation/SimulationMessages.h"
#include "server/account/IUserManager.h"
#include "tasks/conditions/ConditionServices.h"
#include "tasks/seams/StoryMessages.h"
#include "tasks/seams/StorySeams.h"
#include "ui/hud/HudSeams.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameEntityType.h"
#include "world/entities/IEntityManager.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

namespace mirelon::tasks {
namespace {

// Guild windows open without fade-in or advisor.
void OpenGuildWindow(const kernel::MessageSender& sender, const std::string& windowType) {
    auto* bus = Service<kernel::IMessageBus>();
    if (bus == nullptr) {
        return;
    }
    kernel::NavigateOptions options;
    options.Mode = kernel::WindowMode::FullyModal;
    options.ShowFadeIn = false;
    options.ShowAdvisor = false;
    options.StartNewTracking = false;
    options.Tracking = true;
    options.DeleteHistory = false;
    options.ShowNextWindowInHistory = true;
    options.ForceWindowClose = true;
    bus->Publish(kernel::Navigate(sender, windowType, kernel::NavigateAction::Show, std::move(options)));
}

// Without a guild manager the player counts as being in no guild, so the progress stays 0 and the
// contest click leads to the applications window.
bool InGuild() {
    const auto* guild = Service<input::IGuildManager>();
    return guild != nullptr && guild->InGuild();
}

// False while there is no own instance yet, so that nothing counts before the park exists.
bool OwnParkShown() {
    const auto* instances = Service<park::IInstanceManager>();
    // The manager pointer is tested before it is used. A missing manager, no current entity
    // manager and a friend's park all give the same false, so callers cannot tell these cases
    // apart.
    return instances != nullptr && instances->CurrentEntityManager() != nullptr && instances->IsOwn();
}

} // namespace

// The message's cutscene is not compared with _cutsceneId. Any finished cutscene leads to a
// recount, and the manager's answer for _cutsceneId decides, so messages about other cutscenes do
// not raise the progress.
void CutsceneFinishedCondition::Init() {
    if (auto* bus = Bus()) {
        // The handler holds a plain this, so the subscription handed over here has to end before
        // the condition is destroyed. The same goes for the other Init methods.
        Subscribe(bus->Subscribe<park::CutsceneFinishedMessage>(
            [this](const park::CutsceneFinishedMessage&) { RefreshProgress(); }));
    }
}

std::int32_t CutsceneFinishedCondition::CalcProgress() const {
    const auto* cutscenes = Service<ICutscenesManager>();
    return cutscenes != nullptr && cutscenes->IsCutsceneFinished(_cutsceneId) ? 1 : 0;
}

void DateCondition::Init() {
    if (auto* bus = Bus()) {
        Subscribe(
            bus->Subscribe<park::SimTickMessage>([this](const park::SimTickMessage&) { RefreshProgress(); }));
    }
}

std::int32_t DateCondition::CalcProgress() const {
    const auto* users = Service<server::IUserManager>();
    if (!_time.has_value() || users == nullptr) {
        return 0;
    }
    // Reaching the exact second is enough: with a time of 1000, a server time of 999 gives 0 and
    // 1000 gives 1. The server's time is used here, not the DateUtils clock by which employee
    // contracts are measured.
    return users->CurrentServerTime() >= *_time ? 1 : 0;
}

// The lookup here lets CalcProgress work before Init has run; Init repeats it, so a manager that
// became available in between is picked up. The pointer is not owned and has to stay valid as long
// as the condition uses it.
DialogueFinishedCondition::DialogueFinishedCondition() : _dialogues(Service<IDialogueManager>()) {}

void DialogueFinishedCondition::Init() {
    _dialogues = Service<IDialogueManager>();
    if (auto* bus = Bus()) {
        Subscribe(bus->Subscribe<FinishedDialogueMessage>([this](const FinishedDialogueMessage& m) {
            // The id only filters out other dialogues. The progress still comes from
            // HasFinishedDialogue, so the manager has to have recorded the dialogue before the
            // message is published.
            if (m.DialogueId() == _dialogueId) {
                RefreshProgress();
            }
        }));
    }
}

std::int32_t DialogueFinishedCondition::CalcProgress() const {
    return _dialogues != nullptr && _dialogues->HasFinishedDialogue(_dialogueId) ? 1 : 0;
}

// Sets the progress itself because CalcProgress is a constant 0 for this type and cannot supply a
// count. With a raw progress of 2, the next hiding of the loading screen sets 3.
void FirstGameStartCondition::Init() {
    if (auto* bus = Bus()) {
        // The shown count plus one, so a start count reached by earlier starts is not counted again.
        Subscribe(bus->Subscribe<kernel::LoadingScreenHiddenMessage>(
            [this](const kernel::LoadingScreenHiddenMessage&) { Progress(RawProgress() + 1); }));
    }
}

void EmployeesInParkCondition::Init() {
    if (auto* bus = Bus()) {
        Subscribe(bus->Subscribe<features::EmployeesChangedMessage>(
            [this](const features::EmployeesChangedMessage&) { RefreshProgress(); }));
        // CalcProgress gives 0 while another park is shown, so a switch changes the result even
        // when no employee was hired or left.
        Subscribe(bus->Subscribe<park::ParkSwitchedMessage>(
            [this](const park::ParkSwitchedMessage&) { RefreshProgress(); }));
    }
}

std::int32_t EmployeesInParkCondition::CalcProgress() const {
    const auto* teams = Service<park::IEmployeeTeams>();
    const auto* clock = Service<kernel::DateUtils>();
    if (!OwnParkShown() || teams == nullptr || clock == nullptr) {
        return 0;
    }
    // Read once before the loop, so that all teams are measured against the same moment.
    const std::int64_t now = kernel::EpochTime::NOW(*clock).ToLong();
    std::int32_t count = 0;
    for (const park::VOEmployeeTeam* team : teams->EmployeeTeams()) {
        // A team with 90 seconds left and 3 employees adds 3; a team with exactly 0 seconds left
        // adds nothing, however many employees it has.
        if (team != nullptr && team->RemainingSeconds(now) > 0) {
            count += static_cast<std::int32_t>(team->Employees.size());
        }
    }
    return count;
}

std::string EmployeesInParkCondition::GetTaskText() const {
    // A condition that counts from a start value has its own wording, chosen by the key; the
    // amount is filled in either way.
    return Text(CalcStartCount() ? "task_employees_in_park_text_startcount" : "task_employees_in_park_text",
                {{"amount", Amount(*this)}});
}

void EmployeesInParkCondition::OnClick() {
    OpenWindow("EmployeesWindow", kernel::WindowMode::FullyModal, false);
}

std::string FriendsHelpedCondition::GetTaskText() const {
    return Text("task_helped_friends_text", {{"amount", Amount(*this)}});
}

void FriendsHelpedCondition::OnClick() {
    OpenWindow("FriendWindow", kernel::WindowMode::FullyModal, false);
}

// The counting happens in the handler because CalcProgress is a constant 0 for the friend
// conditions. Nothing is counted until a list refresh is announced.
void FriendCountCondition::Init() {
    if (auto* bus = Bus()) {
        Subscribe(
            bus->Subscribe<kernel::FriendListRefreshMessage>([this](const kernel::FriendListRefreshMessage&) {
                // The message announces the list the friend service now holds.
                const auto* list = Service<ui::IFriendList>();
                // Returning here keeps the progress as it was. EmployeesInParkCondition, by
                // contrast, reports 0 while a friend's park is shown.
                if (!OwnParkShown() || list == nullptr) {
                    return;
                }
                std::int32_t count = 0;
                // An absent list is treated as an empty one, so the progress is then set to 0.
                // value_or returns the vector by value and the range loop keeps it alive, so the
                // entry references hold until the loop ends.
                for (const ui::FriendEntry& friendEntry :
                     list->Friends().value_or(std::vector<ui::FriendEntry>{})) {
                    // With 2 accepted friends and 1 invited one, FriendsInListCondition counts 2
                    // and FriendsInvitedCondition counts 3.
                    if (friendEntry.State == ui::FriendState::Accepted ||
                        (CountsInvited() && friendEntry.State == ui::FriendState::Invited)) {
                        ++count;
                    }
                }
                Progress(count);
            }));
    }
}

void FriendCountCondition::OnClick() {
    OpenWindow("FriendWindow", kernel::WindowMode::FullyModal, false);
}

std::string FriendsInListCondition::GetTaskText() const {
    return Text(CalcStartCount() ? "task_friends_in_list_text_startcount" : "task_friends_in_list_text",
                {{"amount", Amount(*this)}});
}

std::string FriendsInvitedCondition::GetTaskText() const {
    return Text("task_invited_friends_text", {{"amount", Amount(*this)}});
}

void GuildContestCardsDonatedCondition::OnClick() {
    OpenGuildWindow(_sender, InGuild() ? "GuildContestWindow" : "GuildApplicantInvitesWindow");
}

// Both messages merely prompt another look at the guild manager. Its answer decides, so a message
// that arrives while the player is in no guild leaves the progress at 0.
void GuildJoinedCondition::Init() {
    if (auto* bus = Bus()) {
        Subscribe(
            bus->Subscribe<GuildCreatedMessage>([this](const GuildCreatedMessage&) { RefreshProgress(); }));
        Subscribe(
            bus->Subscribe<GuildReceivedMessage>([this](const GuildReceivedMessage&) { RefreshProgress(); }));
    }
}

std::int32_t GuildJoinedCondition::CalcProgress() const {
    return InGuild() ? 1 : 0;
}

void GuildJoinedCondition::OnClick() {
    const auto* instances = Service<park::IInstanceManager>();
    // IsOwn is deliberately not part of this test: a click made in a friend's park goes on,
    // because the loop below searches Own() and not the instance shown.
    if (instances == nullptr || instances->CurrentEntityManager() == nullptr) {
        return;
    }
    const park::BuildingDataProvider* guildBuilding = nullptr;
    for (const auto& entity :
         instances->Own().EntityManager().GetEntitiesOfType(world::GameEntityTypes::BUILDINGS())) {
        // Null entities and those without building data are passed over. The search ends at the
        // first guild building, whose state alone decides what the click does.
        const auto* building = entity != nullptr ? entity->GetModule<park::BuildingDataProvider>() : nullptr;
        if (building != nullptr && building->BuildingTyp() == park::BuildingType::GUILD()) {
            guildBuilding = building;
            break;
        }
    }
    if (guildBuilding == nullptr) {
        return;
    }
    if (!guildBuilding->UnderConstruction()) {
        OpenGuildWindow(_sender, "GuildApplicantInvitesWindow");
        return;
    }
    auto* bus = Service<kernel::IMessageBus>();
    if (bus == nullptr) {
        return;
    }
    kernel::NotificationButton ok(Text("alert_button_ok"),
                                  [](kernel::INotification& popup) { popup.Close(); });
    auto data = std::make_shared<kernel::StandardNotificationData>(
        kernel::NotificationConfig("StandardNotification", {std::move(ok)}),
        Text("wait_for_building_guild_title"), "", true, "clock", kernel::PopupPriority::PRIORITY_STANDARD,
        false);
    // Has to be added before publishing, since the next statement moves the pointer into the
    // message and leaves data empty.
    data->AdditionalTexts.push_back(Text("wait_for_building_guild_text"));
    bus->Publish(kernel::ShowPopupMessage(_sender, "StandardNotification", std::move(data),
                                          kernel::ShowPopupOptions{0.0f, true, false}));
}

// Translates an object template id into the product that builds the object. It is looked up anew
// at each call, unlike in ProductCompletedCondition, and HasItem guards the dereference.
const features::VOProduct* ItemSoldCondition::Product() const {
    return HasItem() ? ProductByObjectTemplateId(*_itemId) : nullptr;
}

std::string ItemSoldCondition::StatisticField() const {
    if (!HasItem()) {
        return "_sold";
    }
    const features::VOProduct* product = Product();
    // The key carries the product's id, not "item_id": if the item belongs to a product with the
    // id "p7", the key is "p7_sold".
    return product != nullptr ? product->Id().ToString() + "_sold" : std::string();
}

std::string ItemSoldCondition::GetTaskText() const {
    if (!HasItem()) {
        return Text("task_item_sold_text", {{"amount", Amount(*this)}});
    }
    const features::VOProduct* product = Product();
    // Either a missing product or a product without a construction ends in an empty name; the text
    // is still returned, with the amount filled in.
    const auto construction = product != nullptr ? product->Construction() : std::nullopt;
    const std::string name =
        construction.has_value() ? Text(construction->ObjectId + "_name") : std::string();
    return Text("task_item_sold_text", {{"name", name}, {"amount", Amount(*this)}});
}

std::string ItemSoldCondition::GetIcon() const {
    if (!HasItem()) {
        return "cash";
    }
    const features::VOProduct* product = Product();
    return product != nullptr ? product->Skin() : std::string();
}

void ItemSoldCondition::OnClick() {
    if (HasItem()) {
        // The predicate dereferences _itemId without a test of its own and relies on the HasItem
        // check around it.
        const auto placed = FirstInCurrentPark([this](const world::GameEntity& entity) {
            const auto* data = entity.GetModule<park::ParkObjectDataProvider>();
            return data != nullptr && data->TemplateId() == *_itemId;
        });
        if (placed != nullptr) {
            FocusOn(*placed);
            return;
        }
    }
    auto* bus = Service<kernel::IMessageBus>();
    if (bus == nullptr) {
        return;
    }
    // Sent before Navigate, so that the window being closed is the one open at the click and not
    // the warehouse.
    bus->Publish(kernel::CloseCurrentWindowMessage(_sender, false));
    kernel::NavigateOptions options;
    options.Mode = kernel::WindowMode::NonModal;
    options.ShowFadeIn = true;
    options.ShowAdvisor = false;
    options.StartNewTracking = false;
    options.Tracking = true;
    options.DeleteHistory = false;
    options.ShowNextWindowInHistory = true;
    options.ForceWindowClose = true;
    bus->Publish(
        kernel::Navigate(_sender, "WarehouseWindow", kernel::NavigateAction::Show, std::move(options)));
}

void ItemSoldCondition::AddParams(nlohmann::json& params) const {
    // The key is written in every case, with null for an absent id. An empty id goes out as an
    // empty string, although HasItem treats both as no item.
    params["object_id"] = _itemId.has_value() ? nlohmann::json(*_itemId) : nlohmann::json(nullptr);
}

} // namespace mirelon::tasks
