/*
 * Keeps the phone's local notifications in step with the game: a pause clears them and schedules a
 * new set, a resume clears them again. A scheduling pass gathers values from the other services,
 * lets the builders here and in GameReminders turn them into reminders, then sorts, caps and
 * numbers the list before handing it to the phone. Services are looked up at the moment of use;
 * one that is absent costs the reminders that depend on it, while without the clock none are
 * built. The configured templates arrive through a callback after initialisation, so a pass before
 * that goes without them.
 */
#include "guidance/notifications/PushNotificationManager.h"

#include "content/localisation/Loca.h"
#include "features/breeding/IBreedingManager.h"
#include "features/buildings/money/TicketOfficeModule.h"
#include "features/enclosures/AnimalDataProvider.h"
#include "guidance/events/EventDecorations.h"
#include "guidance/events/EventManager.h"
#include "guidance/notifications/GameReminders.h"
#include "kernel/messages/GameStateMessages.h"
#include "kernel/services/IGameConstants.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/Logger.h"
#include "kernel/services/WebError.h"
#include "kernel/startup/ServiceCatalog.h"
#include "kernel/values/EpochTime.h"
#include "park/buildings/BuildingDataProvider.h"
#include "park/instances/IInstanceManager.h"
#include "park/instances/Instance.h"
#include "park/objects/ParkObjectDataProvider.h"
#include "park/records/BreedingRecords.h"
#include "park/records/VOParkObject.h"
#include "platform/core/Log.h"
#include "platform/device/LocalNotifications.h"
#include "platform/storage/IKeyValueStore.h"
#include "server/account/IUser.h"
#include "server/account/IUserManager.h"
#include "server/account/RewardTemplates.h"
#include "server/seams/ISettingsManager.h"
#include "server/seams/IStorePaymentManager.h"
#include "server/seams/Settings.h"
#include "tasks/actions/Action.h"
#include "tasks/actions/ActionReader.h"
#include "tasks/engine/ITaskManager.h"
#include "tasks/engine/Task.h"
#include "ui/settings/IPremiumAccountManager.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameEntityType.h"
#include "world/entities/IEntityManager.h"

#include <algorithm>
#include <memory>
#include <set>

namespace mirelon::guidance {

namespace {

using Type = VOPushNotification::PushNotificationType;

constexpr const char* Tag = "[Push Notification] ";

// Gives the Unix time as a number, not a calendar date, so log lines have to be read that way.
std::string FormatUtc(kernel::UtcTime time) {
    return std::to_string(kernel::DateUtils::ToUnixTime(time));
}

// Has the shape of ReminderText, so it can be passed straight to the builders. Without tokens it
// takes the plain lookup.
std::string Localised(const std::string& key, const std::vector<std::string>& tokens) {
    return tokens.empty() ? content::Loca::Get(key) : content::Loca::Get(key, tokens);
}

// Each login reward's rewards as their amount-with-name texts.
std::vector<LoginReminderSource> LoginSources(const std::vector<server::VOLoginRewardTemplate>& templates) {
    std::vector<LoginReminderSource> sources;
    for (const server::VOLoginRewardTemplate& templ : templates) {
        // The source is kept even if none of its rewards can be shown; LoginReminders then drops
        // it because its reward list is empty.
        LoginReminderSource source{templ.DaysNotPlayed(), {}};
        for (const auto& action : tasks::ReadActions(templ.Rewards())) {
            // Only actions that can be shown have an amount-with-name text. Of three actions with
            // one of another type, the reminder names two.
            if (const auto* shown = dynamic_cast<const tasks::VisualizableAction*>(action.get())) {
                source.Rewards.push_back(shown->GetAmountWithName());
            }
        }
        sources.push_back(std::move(source));
    }
    return sources;
}

// The running breedings of the slots not in cool-down, each with its mother's species when she is in
// the park.
std::vector<RunningBreeding> RunningBreedings(features::IBreedingManager& breeding,
                                              const kernel::DateUtils& clock) {
    // Father then mother of every running breeding, in slot order.
    const std::vector<features::AnimalDataProvider*> parents = breeding.GetBussyAnimals();
    std::vector<RunningBreeding> running;
    // Counts the slots with a running breeding, not all slots, because the list of parents has a
    // pair only for those.
    std::size_t index = 0;
    for (const park::VOBreedingSlot& slot : breeding.GetCurrentBreedingSlots()) {
        if (!slot.CurrentBreeding.has_value()) {
            continue;
        }
        // Parents lie in pairs: the third running breeding has index 2, so its father is at 4 and
        // its mother at 5.
        const std::size_t mother = 2 * index + 1;
        // Must move on before the cool-down test. A slot in cool-down still has its pair in the
        // list, and if it were not counted, every later slot would take the mother of an earlier
        // one.
        ++index;
        if (slot.IsInCooldown(clock)) {
            continue;
        }
        RunningBreeding run;
        // A list that is too short or an empty place leaves the species unset, and
        // BreedingReminders leaves out such a breeding.
        if (mother < parents.size() && parents[mother] != nullptr) {
            run.MotherTemplateId = parents[mother]->TemplateId();
        }
        run.RemainingSeconds = slot.CurrentBreeding->BreedingTime.GetRemainingSeconds(clock);
        running.push_back(std::move(run));
    }
    return running;
}

// The started challenges and event tasks of all parks that expire.
std::vector<ExpiringTask> ExpiringTasks(tasks::ITaskManager& taskManager, const kernel::DateUtils& clock) {
    std::vector<ExpiringTask> expiring;
    for (const auto& task : taskManager.GetTasks(false)) {
        // The null test has to come first, since the other tests read the task. The last one makes
        // sure that there is an expiry time to read below.
        if (task == nullptr || task->State() != server::TaskState::Started ||
            (task->GetTaskType() != ui::TaskType::Challenge && task->GetTaskType() != ui::TaskType::Event) ||
            !task->ChallengeExpirationTime().has_value()) {
            continue;
        }
        expiring.push_back({task->Name(), task->ChallengeExpirationTime()->GetRemainingSeconds(clock)});
    }
    return expiring;
}

} // namespace

// The enum's value is the index into this table, so the names must stand in the enum's order and a
// new type needs its name at the matching place. The views point at literals, which outlive the
// call. A value outside the table reads as "All".
std::string_view PushNotificationTypeName(Type type) {
    static constexpr std::string_view Names[] = {"LoginReminder",           "ConfigReminder",
                                                 "TaskExpiredReminder",     "UpgradedReminder",
                                                 "ConstructionReminder",    "TicketOfficeReminder",
                                                 "BreedingReminder",        "PaymentItemReminder",
                                                 "BoosterReminder",         "EventCurrencyReminder",
                                                 "PmaTaskReceivedReminder", "PmaExpiredReminder",
                                                 "PmaDailyBonusReminder",   "All"};
    const auto index = static_cast<std::size_t>(type);
    return index < std::size(Names) ? Names[index] : std::string_view("All");
}

// Takes the list by value, so sorting and numbering leave the caller's copy alone. What it returns
// are the reminders passed to send, in order of fire time, with identifier and badge filled in.
std::vector<VOPushNotification>
ScheduleReminders(std::vector<VOPushNotification> reminders, kernel::UtcTime now, std::int32_t badgeOffset,
                  const std::function<void(const VOPushNotification&)>& send) {
    // Sorting comes before the cut, so the latest reminders are the ones that fall away. A stable
    // sort keeps reminders with the same fire time in the order they were built, which makes their
    // numbers repeatable.
    std::stable_sort(
        reminders.begin(), reminders.end(),
        [](const VOPushNotification& a, const VOPushNotification& b) { return a.FireTime < b.FireTime; });
    std::vector<VOPushNotification> sent;
    const std::size_t count = std::min(reminders.size(), MaxScheduledReminders);
    for (std::size_t i = 0; i < count; ++i) {
        VOPushNotification& reminder = reminders[i];
        // Strictly earlier: a reminder due exactly now is still sent.
        if (reminder.FireTime < now) {
            continue;
        }
        // The position in the sorted list keeps two reminders of one type apart, as in
        // BreedingReminder_3. Skipped reminders count too: if the first two lie in the past, the
        // first one sent gets position 2, and with offset 0 also badge 2.
        reminder.Identifier = std::string(PushNotificationTypeName(reminder.Type)) + "_" + std::to_string(i);
        reminder.BadgeNumber = static_cast<std::int32_t>(i) + badgeOffset;
        // Called only after the identifier and badge are set, because the receiver reads both.
        send(reminder);
        sent.push_back(reminder);
    }
    return sent;
}

// The id "x7" gives "pushnotification_x7_watched". Marks already stored are found only under this
// exact spelling, so changing it would make old reminders count as new.
std::string WatchedKey(const std::string& templateId) {
    return "pushnotification_" + templateId + "_watched";
}

// A template has either a fixed start time or a wait in hours. Only the first kind uses the store,
// where a value above 0 means that its start has passed; the second kind is built again on each
// pass.
std::vector<VOPushNotification>
ConfigReminders(const std::vector<server::VOPushNotificationConfigTemplate>& templates,
                std::int32_t playerLevel, platform::IKeyValueStore& settings, kernel::UtcTime deviceNow,
                const std::function<std::string(const std::string&)>& localise) {
    std::vector<VOPushNotification> reminders;
    for (const auto& templ : templates) {
        // The limit is inclusive: a MaxLevel of 10 still reaches a player at level 10 but not one
        // at 11.
        if (templ.MaxLevel < playerLevel) {
            continue;
        }
        kernel::UtcTime fire = deviceNow;
        if (templ.StartTime.has_value()) {
            const std::string key = WatchedKey(templ.Id);
            // Serves the log line only. The decision rests on the value, which reads 0 when the
            // key is absent.
            const bool has = settings.Has(key);
            const std::int32_t value = settings.GetInt(key, 0);
            platform::EngineLog::Info("PUSHNOTIFICATION: HAS KEY ALREADY -- " +
                                      std::string(has ? "True" : "False") + " --- " + std::to_string(value));
            if (value > 0) {
                continue;
            }
            fire = templ.StartTime->DateTime();
            // Marked only once its start has passed: a resume cancels every reminder, so one
            // marked when built would never come back while its start still lies ahead.
            if (fire <= deviceNow) {
                // From the next pass on, the value test above skips this template.
                settings.SetInt(key, 1);
                continue;
            }
            platform::EngineLog::Info("PUSHNOTIFICATION: START TIME -- " + FormatUtc(fire));
        } else {
            // Counted from the time passed in, which is the moment of the scheduling pass. With 24
            // hours the reminder therefore comes 24 hours after the latest pause and moves along
            // with each new one.
            fire = deviceNow + std::chrono::hours(templ.HoursAfterLogin);
            platform::EngineLog::Info("PUSHNOTIFICATION: HOURS AFTER LOGIN -- " + FormatUtc(fire));
        }
        // Title and text are localisation keys here, not finished texts.
        reminders.emplace_back(localise(templ.Title), localise(templ.Text), Type::ConfigReminder, fire,
                               templ.CustomIcon.value_or("push_placeholder"));
    }
    return reminders;
}

// Carries server times over to the phone's clock by their distance. With a start at 10:00, server
// time 9:00 and phone time 9:05, the reminder fires at 10:05 on the phone, one hour away on either
// clock.
std::vector<VOPushNotification> StartReminders(const std::vector<kernel::UtcTime>& starts,
                                               kernel::UtcTime serverNow, kernel::UtcTime deviceNow,
                                               Type type, const std::string& title, const std::string& text,
                                               const std::string& icon) {
    std::vector<VOPushNotification> reminders;
    std::set<kernel::UtcTime> used;
    for (const kernel::UtcTime start : starts) {
        // Both title and text are the same for the whole call, so several items with one start
        // time need a single reminder. The insert reports false for a start seen before. Past
        // starts fail the first test and never enter the set.
        if (start <= serverNow || !used.insert(start).second) {
            continue;
        }
        reminders.emplace_back(title, text, type, deviceNow + (start - serverNow), icon);
    }
    return reminders;
}

// At 14:00 with hour 18 this gives today 18:00, and with hour 10 tomorrow 10:00. If the bonus
// cannot be collected now, hour 18 gives tomorrow 18:00.
kernel::LocalTime DailyBonusFireTime(kernel::LocalTime localNow, std::int32_t hour, bool collectableNow) {
    // Midnight of the local day, the base to which the hour is added.
    const auto today = std::chrono::floor<std::chrono::days>(localNow);
    kernel::LocalTime fire = today + std::chrono::hours(hour);
    // Either reason moves the time by one day, and both together still move it by only one. A time
    // equal to now stays today.
    if (fire < localNow || !collectableNow) {
        fire += std::chrono::days(1);
    }
    return fire;
}

// Stores the late handles without resolving them, so the order in which the services come up does
// not matter here. Each use calls Get and deals with a null result.
PushNotificationManager::PushNotificationManager(
    kernel::IMessageBus& bus, server::UtilService& util, kernel::Later<platform::ILocalNotifications> phone,
    kernel::Later<platform::IKeyValueStore> settings, kernel::Later<kernel::DateUtils> clock,
    kernel::Later<server::IUserManager> users, kernel::Later<server::ISettingsManager> playerSettings,
    kernel::Later<tasks::ITaskManager> tasks, kernel::Later<server::IEventManager> events,
    kernel::Later<park::IInstanceManager> parks, kernel::Later<features::IBreedingManager> breeding,
    kernel::Later<server::IStorePaymentManager> store,
    kernel::Later<ui::IPremiumAccountManager> premiumAccount, kernel::Later<kernel::IGameConstants> constants)
    : InitializableService(bus), _bus(bus), _util(util), _phone(phone), _settings(settings), _clock(clock),
      _users(users), _playerSettings(playerSettings), _tasks(tasks), _events(events), _parks(parks),
      _breeding(breeding), _store(store), _premiumAccount(premiumAccount), _constants(constants) {
    // Scheduling at the pause takes the timers as they stand when the player leaves. The handler
    // captures this, so the subscription is kept in a member.
    _paused = _bus.Subscribe<kernel::GamePausedMessage>(
        [this](const kernel::GamePausedMessage&) { ScheduleNotifications(); });
    // While the game is in the foreground no reminder should be waiting; the next pause builds
    // them afresh.
    _resumed = _bus.Subscribe<kernel::GameResumedMessage>(
        [this](const kernel::GameResumedMessage&) { ClearNotifications(); });
}

PushNotificationManager::~PushNotificationManager() = default;

// Sets up the phone side, empties what an earlier run left behind and asks for the configured
// templates. Without the phone service the rest still runs.
void PushNotificationManager::InitializeSelf() {
    if (platform::ILocalNotifications* phone = _phone.Get()) {
        if (!phone->HasPermission(Permission)) {
            phone->RequestPermission(Permission);
        }
        // Reminders are later scheduled under this ChannelId, so the channel is registered here,
        // ahead of them.
        phone->RegisterChannel(platform::NotificationChannel{
            ChannelId, "Mirelon: Default Notification Channel", "Mirelon: Notifications"});
    }
    _templates.clear();
    _boosterStarts.reset();
    // Removes what was scheduled before this start, for instance by an earlier run of the game.
    ClearNotifications();
    // Both callbacks are attached before the request goes out below, so even an immediate answer
    // finds them in place.
    _calls.push_back(_util.getPushNotificationConfig.OnComplete(
        [this](const std::vector<server::VOPushNotificationConfigTemplate>& templates) {
            // Replaces the whole list, so a repeated answer does not double the templates.
            _templates = templates;
            platform::EngineLog::Info(std::string(Tag) + std::to_string(_templates.size()) +
                                      " reminder templates");
        }));
    // A failed request is only logged. The template list stays empty and ConfigReminders is not
    // called; the other reminders do not depend on it.
    _calls.push_back(_util.getPushNotificationConfig.OnError([](const kernel::WebError& error) {
        kernel::Logger::Log(std::string(Tag) + "getPushNotificationConfig failed: " + error.message,
                            kernel::LogLevel::Error);
    }));
    _util.GetPushNotificationConfig();
    // Set without waiting for the answer: being initialised does not mean that the templates have
    // arrived.
    IsInitializedSelf(true);
}

void PushNotificationManager::DeInitializeSelf() {
    _templates.clear();
    _boosterStarts.reset();
    // Each initialisation adds two entries, so they would pile up over restarts if they were not
    // cleared here.
    _calls.clear();
    IsInitializedSelf(false);
}

// Covers notifications already shown as well as those still waiting. It runs at initialisation, on
// resume and before each new schedule.
void PushNotificationManager::ClearNotifications() {
    if (platform::ILocalNotifications* phone = _phone.Get()) {
        phone->CancelAllDisplayed();
        phone->CancelAllScheduled();
        phone->CancelAll();
    }
}

// Collects the kinds one after another; an absent service skips its own block only. The building
// order shows later just where fire times are equal. Although const, a pass can write to the
// key-value store, through the marks that ConfigReminders sets.
std::vector<VOPushNotification> PushNotificationManager::BuildReminders() const {
    std::vector<VOPushNotification> reminders;
    const kernel::DateUtils* clock = _clock.Get();
    // Every fire time is measured from now, so without a clock there is nothing to build.
    if (clock == nullptr) {
        return reminders;
    }
    const kernel::UtcTime deviceNow = clock->DateTimeUtcNow(kernel::TimeSpan{});
    const server::IUserManager* users = _users.Get();
    const server::IUser* user = users != nullptr ? users->User() : nullptr;
    if (users != nullptr) {
        auto built = LoginReminders(LoginSources(users->LoginRewards()), deviceNow, Localised);
        reminders.insert(reminders.end(), built.begin(), built.end());
    }
    if (platform::IKeyValueStore* settings = _settings.Get(); settings != nullptr && !_templates.empty()) {
        // Without a user the level counts as 0, which fits any template whose MaxLevel is 0 or
        // more.
        const std::int32_t level = user != nullptr ? user->CurrentLevel() : 0;
        auto built = ConfigReminders(_templates, level, *settings, deviceNow,
                                     [](const std::string& key) { return content::Loca::Get(key); });
        reminders.insert(reminders.end(), built.begin(), built.end());
    }
    if (const server::IStorePaymentManager* store = _store.Get()) {
        // Store starts are server times, so both clocks' present times go in and StartReminders
        // shifts between them.
        auto built =
            StartReminders(store->PaymentItemStarts(), clock->MirelonDateTimeUtcNow(), deviceNow,
                           Type::PaymentItemReminder, content::Loca::Get("push_not_payment_item_title"),
                           content::Loca::Get("push_not_payment_item_text"), "push_payment_item");
        reminders.insert(reminders.end(), built.begin(), built.end());
    }
    // Unset and an empty list come to the same result here: no booster reminder.
    if (_boosterStarts.has_value()) {
        auto built = StartReminders(*_boosterStarts, clock->MirelonDateTimeUtcNow(), deviceNow,
                                    Type::BoosterReminder, content::Loca::Get("push_not_boosted_item_title"),
                                    content::Loca::Get("push_not_boosted_item_text"), "push_boosted_item");
        reminders.insert(reminders.end(), built.begin(), built.end());
    }
    const server::ISettingsManager* playerSettings = _playerSettings.Get();
    // Holding the shared pointer keeps this settings object alive until the end of the pass, even
    // if the manager swaps it for another.
    const std::shared_ptr<server::Settings> switches =
        playerSettings != nullptr ? playerSettings->Settings() : nullptr;
    // Returns what has been gathered so far, not an empty list. The kinds above are built without
    // asking the player's switches; all those below need them.
    if (switches == nullptr) {
        return reminders;
    }
    if (switches->TaskExpiredReminder()) {
        if (tasks::ITaskManager* taskManager = _tasks.Get()) {
            auto built = TaskExpiredReminders(ExpiringTasks(*taskManager, *clock), deviceNow, Localised);
            reminders.insert(reminders.end(), built.begin(), built.end());
        }
    }
    {
        // Called without a test because it checks the switch of each of its three kinds itself.
        auto built = FinishingReminders(*switches, deviceNow);
        reminders.insert(reminders.end(), built.begin(), built.end());
    }
    if (switches->BreedingReminder()) {
        if (features::IBreedingManager* breeding = _breeding.Get()) {
            // Breeding texts are filled by GetWithReplaceables, while the other builders use Get,
            // so Localised cannot stand in here.
            const auto localise = [](const std::string& key, const std::vector<std::string>& tokens) {
                return content::Loca::GetWithReplaceables(key, tokens);
            };
            auto built = BreedingReminders(RunningBreedings(*breeding, *clock), deviceNow, localise);
            reminders.insert(reminders.end(), built.begin(), built.end());
        }
    }
    if (switches->EventCurrencyReminder()) {
        if (auto built = EventCurrencyReminderNow(deviceNow)) {
            reminders.push_back(std::move(*built));
        }
    }
    auto premium = PremiumAccountRemindersNow(*switches, deviceNow);
    reminders.insert(reminders.end(), premium.begin(), premium.end());
    return reminders;
}

// Walks the entities of the current park once and sorts them into upgrades, constructions and the
// ticket office, then builds the reminders in that order. Timers that have run out are collected
// too; FinishedReminder drops them.
std::vector<VOPushNotification> PushNotificationManager::FinishingReminders(const server::Settings& switches,
                                                                            kernel::UtcTime deviceNow) const {
    const park::IInstanceManager* parks = _parks.Get();
    const kernel::DateUtils* clock = _clock.Get();
    // Null without an instance manager, so the single test below covers both that and a park
    // without entities to offer.
    world::IEntityManager* entities = parks != nullptr ? parks->CurrentEntityManager() : nullptr;
    if (entities == nullptr || clock == nullptr) {
        return {};
    }
    std::vector<FinishingObject> upgrades;
    std::vector<FinishingObject> constructions;
    std::optional<FinishingObject> office;
    for (const world::GameEntityPtr& entity : entities->GetEntities()) {
        if (entity == nullptr) {
            continue;
        }
        if (auto* data = entity->GetModule<park::ParkObjectDataProvider>();
            data != nullptr && switches.UpgradedReminder()) {
            const park::VOUpgrade* upgrade = data->GetCurrentUpgrade();
            if (upgrade != nullptr && upgrade->CompletionTime.has_value()) {
                upgrades.push_back(
                    {data->TemplateId(), upgrade->CompletionTime->GetRemainingSeconds(*clock)});
            }
        }
        // Asked for after the upgrade step, because objects that are not buildings can be upgraded
        // as well. The skip below therefore leaves out only the building checks.
        const auto* building = entity->GetModule<park::BuildingDataProvider>();
        if (building == nullptr) {
            continue;
        }
        if (switches.ConstructionReminder() && building->UnderConstruction()) {
            constructions.push_back(
                {building->TemplateId(), building->Data().Completion->GetRemainingSeconds(*clock)});
        }
        // Only the first ticket office found is used; the optional marks that it has been seen.
        if (switches.TicketOfficeReminder() && !office.has_value() &&
            building->BuildingTyp() == park::BuildingType::TICKETOFFICE()) {
            const auto* till = entity->GetModule<features::TicketOfficeModule>();
            // An office without a till module gets 0 seconds, for which TicketOfficeReminder gives
            // no reminder.
            office = FinishingObject{building->TemplateId(),
                                     till != nullptr ? till->CurrentSecondsToMaxMoney() : 0};
        }
    }
    std::vector<VOPushNotification> reminders = UpgradeReminders(upgrades, deviceNow, Localised);
    auto built = ConstructionReminders(constructions, deviceNow, Localised);
    reminders.insert(reminders.end(), built.begin(), built.end());
    if (office.has_value()) {
        if (auto full = TicketOfficeReminder(*office, deviceNow, Localised)) {
            reminders.push_back(std::move(*full));
        }
    }
    return reminders;
}

// Translates the account into plain values, so that PremiumAccountReminders needs neither the
// manager nor the constants. Its switches come from the player's settings.
std::vector<VOPushNotification>
PushNotificationManager::PremiumAccountRemindersNow(const server::Settings& switches,
                                                    kernel::UtcTime deviceNow) const {
    const ui::IPremiumAccountManager* manager = _premiumAccount.Get();
    const ui::IPremiumAccount* account = manager != nullptr ? manager->GetPremiumAccount() : nullptr;
    const kernel::DateUtils* clock = _clock.Get();
    // The manager may be read in the last test because an account can only have come from one: a
    // null manager gives a null account and stops the chain earlier.
    if (account == nullptr || clock == nullptr || !manager->IsFeatureUnlocked()) {
        return {};
    }
    PremiumAccountReminderSource source;
    if (account->NextQuestTime().has_value()) {
        source.NextQuestTime = account->NextQuestTime()->DateTime();
    }
    if (account->ExpireTime().has_value()) {
        source.ExpireTime = account->ExpireTime()->DateTime();
    }
    source.Enabled = manager->IsAccountEnabled();
    source.Level = account->CurrentLevel();
    source.DailyBonusCollectable = account->DailyBonusCollectable();
    PremiumAccountSwitches wanted{switches.PmaTaskReceivedReminder(), switches.PmaExpiredReminder(),
                                  switches.PmaDailyBonusReminder()};
    std::int32_t hour = 0;
    const kernel::IGameConstants* constants = _constants.Get();
    // The hour is looked up only when the player wants this reminder, so the warning does not
    // appear for those who switched it off.
    if (wanted.DailyBonus) {
        if (constants != nullptr && constants->HasConstant(DailyBonusHourConstant)) {
            hour = static_cast<std::int32_t>(constants->GetNumber(DailyBonusHourConstant));
        } else {
            platform::EngineLog::Warning(std::string(Tag) + "no game constant " + DailyBonusHourConstant +
                                         ": no daily bonus reminder");
            // Switching the reminder off is needed because hour would stay 0, and the bonus would
            // then be announced at midnight.
            wanted.DailyBonus = false;
        }
    }
    return PremiumAccountReminders(source, wanted, deviceNow, clock->DateTimeLocalNow(kernel::TimeSpan{}),
                                   hour, Localised);
}

// Measures the drops of the decorations in the player's own park against the end of the running
// decoration event and leaves the choice to EventCurrencyReminder.
std::optional<VOPushNotification>
PushNotificationManager::EventCurrencyReminderNow(kernel::UtcTime deviceNow) const {
    // The cast needs an EventManager behind the interface. Any other implementation, like an
    // absent service, turns into null and ends in no reminder.
    const auto* manager = dynamic_cast<const EventManager*>(_events.Get());
    const park::IInstanceManager* parks = _parks.Get();
    const kernel::DateUtils* clock = _clock.Get();
    if (manager == nullptr || parks == nullptr || clock == nullptr || !manager->Active().has_value()) {
        return std::nullopt;
    }
    // Takes the first active event that is a DecoEvent; a second one further on would not be
    // looked at.
    const auto event =
        std::find_if(manager->Active()->begin(), manager->Active()->end(), [](const auto& templ) {
            return dynamic_cast<const DecoEvent*>(templ.get()) != nullptr;
        });
    if (event == manager->Active()->end()) {
        return std::nullopt;
    }
    std::vector<std::int64_t> drops;
    try {
        // Uses the own park, unlike FinishingReminders, which reads the current one. The lookup
        // stands inside the try because it can throw.
        for (const world::GameEntityPtr& entity :
             parks->Own().EntityManager().GetEntitiesOfType(world::GameEntityTypes::DECORATIONS())) {
            const auto* module = entity != nullptr ? entity->GetModule<EventDecorationModule>() : nullptr;
            // Decorations without the module or without a drop time have nothing to wait for.
            if (module != nullptr && module->DropTime().has_value()) {
                drops.push_back(module->DropTime()->GetRemainingSeconds(*clock));
            }
        }
    } catch (const std::logic_error&) {
        // No own park yet: no decoration drops.
        return std::nullopt;
    }
    // The event's end and the drops are counted on the same clock, so their remaining seconds can
    // be compared directly.
    return EventCurrencyReminder((*event)->EndDate.GetRemainingSeconds(*clock), drops, deviceNow, Localised);
}

// Runs on each pause and returns the reminders that were passed on, numbered and in order of fire
// time.
std::vector<VOPushNotification> PushNotificationManager::ScheduleNotifications() {
    platform::EngineLog::Info("[Push Notification] start schedule");
    // Comes before the building, so nothing old stays behind when the new list is empty and
    // nothing appears twice when it is not.
    ClearNotifications();
    std::vector<VOPushNotification> reminders = BuildReminders();
    // Covers an absent clock too, since BuildReminders then returns an empty list.
    if (reminders.empty()) {
        platform::EngineLog::Info("No notifications for scheduling created!");
        return {};
    }
    const kernel::DateUtils* clock = _clock.Get();
    platform::ILocalNotifications* phone = _phone.Get();
    // With an offset of 0 a reminder's badge number equals its position in the sorted list.
    return ScheduleReminders(std::move(reminders), clock->DateTimeUtcNow(kernel::TimeSpan{}), 0,
                             [phone](const VOPushNotification& reminder) {
                                 // Without the phone service the pass still sorts, numbers, logs
                                 // and returns the reminders; it just schedules none.
                                 if (phone != nullptr) {
                                     platform::LocalNotification notification;
                                     notification.Title = reminder.Title;
                                     notification.Text = reminder.Text;
                                     notification.SmallIcon = "push_app";
                                     // The small icon is the same for all reminders, the large one
                                     // tells the kinds apart.
                                     notification.LargeIcon = reminder.Icon;
                                     notification.FireTime = kernel::DateUtils::ToUnixTime(reminder.FireTime);
                                     notification.Number = reminder.BadgeNumber;
                                     notification.Red = 174;
                                     notification.Green = 114;
                                     notification.Blue = 32;
                                     phone->Schedule(notification, ChannelId);
                                 }
                                 platform::EngineLog::Info(
                                     "[Push Notifications] schedule " + reminder.Identifier + " firing at " +
                                     FormatUtc(reminder.FireTime) + "(UTC) with badgeNo " +
                                     std::to_string(reminder.BadgeNumber) + " and localized text " +
                                     reminder.Title + " / " + reminder.Text);
                             });
}

void AddPushNotificationServices(kernel::ServiceCatalog& catalog) {
    // The service manager gets a plain pointer, while the returned shared pointer carries the
    // ownership. The registered pointer is good only as long as the receiver keeps that result. As
    // a shared_ptr<void> it still destroys the object with its real type.
    catalog.AddInstances([](kernel::ServiceManager& services) -> std::shared_ptr<void> {
        auto phone = std::make_shared<platform::LocalNotificationSandbox>();
        services.RegisterInstance<platform::ILocalNotifications>(std::nullopt, phone.get());
        return phone;
    });
    catalog.AddSingleton<features::IPushNotificationManager, PushNotificationManager>(
        "IPushNotificationManager");
}

} // namespace mirelon::guidance
