/*
 * Flattens the player's state into text values keyed by slash-separated paths, read from the
 * services of one container. ReadPlayerView passes one collection through a helper per area, and
 * WritePlayerView puts it into a file as "key = value" lines. Where a service is missing, its area
 * is left out, save for the player, who then reads "none" just as without a user. Numbers, enum
 * values and ids go through shared small formatters, so equal state gives equal text and two views
 * can be compared line by line.
 */
#include "PlayerView.h"

#include "features/products/ProductManager.h"
#include "features/products/VOWarehouseProduct.h"
#include "guidance/achievements/IAchievementManager.h"
#include "guidance/events/EventManager.h"
#include "kernel/services/ServiceManager.h"
#include "park/instances/IInstanceManager.h"
#include "park/objects/ParkObjectDataProvider.h"
#include "park/records/VOPark.h"
#include "park/records/VOParkObject.h"
#include "platform/json/EnumNames.h"
#include "server/account/IStatistics.h"
#include "server/account/IUserManager.h"
#include "server/account/SystemLog.h"
#include "server/account/User.h"
#include "server/seams/IEventManager.h"
#include "server/seams/IUnlockManager.h"
#include "server/wallet/IBalanceProvider.h"
#include "social/friends/FriendRecords.h"
#include "social/friends/IFriendManager.h"
#include "social/guild/IGuildManager.h"
#include "tasks/conditions/Condition.h"
#include "tasks/engine/ITaskManager.h"
#include "world/entities/GameEntity.h"
#include "world/entities/IEntityManager.h"

#include <charconv>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace mirelon::app {
namespace {

// The shortest text that reads back as the same number, so 190.5 stays "190.5".
template <class T> std::string Number(T value) {
    // A 64-bit integer takes at most 20 characters and the shortest form of a double at most 24,
    // so the buffer has room to spare. to_chars writes no terminating zero, which is why the
    // string is built from the two pointers.
    char text[64];
    const auto result = std::to_chars(text, text + sizeof(text), value);
    return result.ec == std::errc() ? std::string(text, result.ptr) : std::string("?");
}

// Searches the enum's name table in order, so the first name wins if two share a value. A value
// without a name is still shown, as its number.
template <class E> std::string Name(E value) {
    for (const auto& member : platform::json::EnumNames<E>::Members) {
        if (member.value == value) {
            return std::string(member.name);
        }
    }
    return Number(static_cast<std::int64_t>(value));
}

// A null id has no text form (ToString throws).
std::string IdText(const kernel::MongoId& id) {
    return id.IsNull() ? std::string() : id.ToString();
}

std::string Cell(std::int32_t x, std::int32_t y) {
    return Number(x) + " " + Number(y);
}

void Player(kernel::ServiceManager& services, PlayerViewLines& out) {
    // A missing user manager and a missing user end in the same "none" line, and none of the other
    // player lines is written then.
    auto* users = services.GetService<server::IUserManager>();
    const server::IUser* user = users != nullptr ? users->User() : nullptr;
    if (user == nullptr) {
        out["/player"] = "none";
        return;
    }
    out["/player/id"] = IdText(user->Id());
    out["/player/support_id"] = user->SupportId();
    out["/player/name"] = user->Username();
    out["/player/xp"] = Number(user->CurrentXP());
    out["/player/level"] = Number(user->CurrentLevel());
    out["/player/park_level"] = Number(user->ParkLevel());
    // The user can be there without a record; the lines above then stand alone. These finished
    // tasks come from the record, while Tasks adds the task manager's own under the same /tasks/
    // prefix.
    if (const auto record = users->UserRecord()) {
        for (const auto& id : record->RedeemedTasks()) {
            out["/tasks/redeemed/" + id] = "yes";
        }
        for (const auto& id : record->FailedTasks()) {
            out["/tasks/failed/" + id] = "yes";
        }
    }
}

void Balances(kernel::ServiceManager& services, PlayerViewLines& out) {
    auto* wallet = services.GetService<server::IBalanceProvider>();
    if (wallet == nullptr) {
        return;
    }
    // Each listed currency gets a line whatever its balance, so one that is spent down to 0 shows
    // as a changed value and not as a vanished line.
    for (const server::Currency currency : server::AllCurrencies) {
        out["/balances/" + std::string(server::CurrencyName(currency))] =
            Number(wallet->Balance().GetBalance(currency));
    }
}

void Statistics(kernel::ServiceManager& services, PlayerViewLines& out) {
    if (auto* statistics = services.GetService<server::IStatistics>()) {
        // Only statistics present in the collection are written, so one that was never counted has
        // no line, which differs from one that stands at 0.
        for (const auto& [name, value] : statistics->Stats()) {
            out["/statistics/" + name] = Number(value);
        }
    }
}

void Warehouse(kernel::ServiceManager& services, PlayerViewLines& out) {
    auto* products = services.GetService<features::ProductManager>();
    if (products == nullptr) {
        return;
    }
    // Keyed by product and its extra data: a stack's own id is made by whoever created it first,
    // the client or the server, and need not survive a reload.
    std::map<std::string, std::int32_t> counts;
    // Counts are added up as numbers first, since the view holds text. Two stacks of 3 and 4 of
    // one product without extra cells become a single line with 7; a stack with cells gets the
    // longer key "product/cells" and is counted apart.
    for (const auto& stack : products->Stacks()) {
        std::string key = stack->Product_id;
        if (const auto cells = stack->InfoCells()) {
            key += "/" + *cells;
        }
        counts[key] += stack->StackCount;
    }
    for (const auto& [key, count] : counts) {
        out["/warehouse/" + key] = Number(count);
    }
}

void Tasks(kernel::ServiceManager& services, PlayerViewLines& out) {
    auto* tasks = services.GetService<tasks::ITaskManager>();
    if (tasks == nullptr) {
        return;
    }
    for (const auto& task : tasks->GetTasks(false)) {
        // A daily task may name only its daily template.
        std::string path = "/tasks/" + task->TaskTemplateId();
        if (!task->DailyTaskTemplateId().empty()) {
            // Template "a" with daily template "b" gives "/tasks/a/b", and "b" alone gives
            // "/tasks/b": the slash is added only after a non-empty template id, or the path would
            // hold two in a row.
            path += (task->TaskTemplateId().empty() ? "" : "/") + task->DailyTaskTemplateId();
        }
        out[path + "/state"] = Name(task->State());
        // Conditions are numbered by their position, from 0 again for each task, so their order is
        // part of the key. A condition with progress 3 of 10 reads as its type followed by "3/10".
        std::size_t index = 0;
        for (const auto& condition : task->Conditions()) {
            out[path + "/condition/" + Number(index++)] =
                condition->Type() + " " + Number(condition->Progress()) + "/" + Number(condition->Target());
        }
    }
}

void Achievements(kernel::ServiceManager& services, PlayerViewLines& out) {
    auto* achievements = services.GetService<guidance::IAchievementManager>();
    if (achievements == nullptr) {
        return;
    }
    for (const auto& level : achievements->CurrentAchievementLevels()) {
        // The first condition stands for the whole level. A level without one is written as "-",
        // so that it still shows as open.
        const tasks::VOCondition* condition = level->FirstCondition();
        out["/achievements/open/" + level->Id] =
            condition != nullptr ? Number(condition->Progress()) + "/" + Number(condition->Target()) : "-";
    }
    // Finished levels carry no progress. A level that is completed therefore leaves one path and
    // appears under the other.
    for (const auto& level : achievements->FinishedAchievementLevels()) {
        out["/achievements/finished/" + level->Id] = "yes";
    }
}

// The shape and place of every object the own park holds, from the records its entities carry
// (a placed or removed object changes the entities, not the park answer they were spawned from).
// Needs, waste and till contents are stamped or filled by the clock (the server's and the
// client's), so they move between two runs by themselves and stay out; what a collection or a
// care moved shows in the balances, XP and statistics instead.
std::string ListOf(const park::VOParkObject& object) {
    // dynamic_cast also matches derived classes and the first match wins. A record type derived
    // from one tested here must have its own test before its base, or it lands in the base's list.
    if (dynamic_cast<const park::VOBuilding*>(&object) != nullptr) {
        return "buildings";
    }
    if (dynamic_cast<const park::VOEnclosure*>(&object) != nullptr) {
        return "enclosures";
    }
    if (dynamic_cast<const park::VODecoration*>(&object) != nullptr) {
        return "decorations";
    }
    if (dynamic_cast<const park::VOEnclosureDecoration*>(&object) != nullptr) {
        return "enclosure_decorations";
    }
    if (dynamic_cast<const park::VOEnclosureObject*>(&object) != nullptr) {
        return "enclosure_objects";
    }
    if (dynamic_cast<const park::VOAnimal*>(&object) != nullptr) {
        return "animals";
    }
    if (dynamic_cast<const park::VOGround*>(&object) != nullptr) {
        return "grounds";
    }
    // Any other record type is still shown, under this general name.
    return "objects";
}

void Object(const park::VOParkObject& object, PlayerViewLines& out) {
    if (object.InstanceId.IsNull()) {
        return; // a placement's preview: not in the park yet
    }
    // The instance id makes the path, not the cell, so an object that is moved keeps its keys and
    // only its cell value changes.
    const std::string path = "/park/" + ListOf(object) + "/" + IdText(object.InstanceId);
    // A record without a template id still gets this line, with an empty value.
    out[path + "/template"] = object.TemplateId().value_or("");
    if (const auto* animal = dynamic_cast<const park::VOAnimal*>(&object)) {
        // Animals walk: their enclosure and level are what stays.
        out[path + "/enclosure"] = animal->EnclosureInstanceId;
        out[path + "/level"] = Number(animal->Level);
        // Leaves before the cell and the other placement lines, which are written for the
        // remaining record types only.
        return;
    }
    out[path + "/cell"] = Cell(object.CellX, object.CellY);
    out[path + "/rotation"] = Number(object.Rotation);
    out[path + "/flipped"] = object.Flipped ? "yes" : "no";
    out[path + "/upgrade_stage"] = Number(object.UpgradeStage);
    if (const auto* building = dynamic_cast<const park::VOBuilding*>(&object)) {
        // The tills' capacities; their contents fill with the visitors over time.
        if (building->StoreInfo) {
            out[path + "/till/cap"] = Number(building->StoreInfo->MoneyCap);
        }
        if (building->TicketOfficeInfo) {
            // Uses the same key as the store's cap. If a building carried both records, this later
            // value would stand.
            out[path + "/till/cap"] = Number(building->TicketOfficeInfo->MaxMoney);
        }
        if (building->LotteryInfo) {
            out[path + "/chests_opened"] = Number(building->LotteryInfo->TreasureChestsOpened);
        }
    }
    if (const auto* enclosure = dynamic_cast<const park::VOEnclosure*>(&object)) {
        out[path + "/extensions"] = Number(enclosure->Extensions);
    }
}

// Reads the player's own park through Own and not the park shown at the moment, so a visit to
// another park does not change these lines.
void Park(kernel::ServiceManager& services, PlayerViewLines& out) {
    auto* instances = services.GetService<park::IInstanceManager>();
    if (instances == nullptr) {
        return;
    }
    park::Instance* own = nullptr;
    try {
        // own is set only if the call returns. After the exception it is still null, and the test
        // below turns that into the "none" line.
        own = &instances->Own();
    } catch (const std::logic_error&) {
        // No own instance (the run ended while the park was torn down).
    }
    // The order of the tests matters: a null instance must not be asked anything, and a disposed
    // one is not asked for its park manager. The park data is required because the extensions at
    // the end are read through it.
    if (own == nullptr || own->Disposed() || !own->ParkManager().ParkData()) {
        out["/park"] = "none";
        return;
    }
    // A copy, so that adding the static entities leaves the manager's own sequence as it is. An
    // entity found in both would only write the same keys twice.
    world::EntitySequence entities = own->EntityManager().GetEntities();
    const world::EntitySequence statics = own->EntityManager().GetStaticEntities();
    entities.insert(entities.end(), statics.begin(), statics.end());
    for (const auto& entity : entities) {
        // Null entries and entities without a park object's data are passed over.
        if (const auto* data = entity ? entity->GetModule<park::ParkObjectDataProvider>() : nullptr) {
            Object(data->Data(), out);
        }
    }
    for (const auto& extension : own->ParkManager().ParkData()->UnlockedExtensions()) {
        out["/park/extensions/" + extension] = "unlocked";
    }
}

void Guild(kernel::ServiceManager& services, PlayerViewLines& out) {
    auto* guilds = services.GetService<social::IGuildManager>();
    if (guilds == nullptr) {
        return;
    }
    const social::IGuild* guild = guilds->Guild();
    // A player without a guild gets one "none" line. A missing guild manager, tested above, leaves
    // no guild line at all.
    if (guild == nullptr) {
        out["/guild"] = "none";
        return;
    }
    out["/guild/id"] = IdText(guild->Id());
    out["/guild/name"] = guild->Name();
    out["/guild/level"] = Number(guild->CurrentLevel());
    out["/guild/members"] = Number(guild->Members().size());
    // The role needs the player's own member entry; while that is missing the guild's other lines
    // are written without it.
    if (const social::IGuildMember* member = guilds->UserMember()) {
        out["/guild/role"] = std::string(social::GuildMemberRoleName(member->Role()));
    }
}

// The unlocked features, by name: what a task, a purchase or a bought park opened.
void Features(kernel::ServiceManager& services, PlayerViewLines& out) {
    const auto* unlocks = services.GetService<server::IUnlockManager>();
    if (unlocks == nullptr) {
        return;
    }
    // Walks the enum's name table, so a feature without an entry there is not asked about. A
    // locked feature has no line: unlocking one adds a line and changes no other.
    for (const auto& member : platform::json::EnumNames<server::UnlockFeature>::Members) {
        if (unlocks->IsFeatureUnlocked(member.value)) {
            out["/features/" + std::string(member.name)] = "unlocked";
        }
    }
}

// The guild's running event (a started guild event reaches every member's events list).
void GuildEvent(kernel::ServiceManager& services, PlayerViewLines& out) {
    // GetGuildEvent is called on the concrete manager, not on the interface. The cast gives null
    // both for a missing service and for another implementation, and then, as without a running
    // event, no line is written.
    const auto* events =
        dynamic_cast<const guidance::EventManager*>(services.GetService<server::IEventManager>());
    const guidance::VOEventTemplate* event = events != nullptr ? events->GetGuildEvent() : nullptr;
    if (event != nullptr) {
        out["/guild/event"] = event->Id;
    }
}

void Friends(kernel::ServiceManager& services, PlayerViewLines& out) {
    auto* friends = services.GetService<social::IFriendManager>();
    if (friends == nullptr) {
        return;
    }
    // Keeps a list that has not arrived apart from an empty one: the first is reported as "not
    // loaded", the second writes nothing.
    if (!friends->Friends()) {
        out["/friends"] = "not loaded";
        return;
    }
    for (const auto& entry : *friends->Friends()) {
        // A null id turns into empty text. Without this test all empty slots would share the keys
        // under "/friends//" and overwrite one another.
        if (IdText(entry.Id).empty()) {
            continue; // an empty slot of the window
        }
        const std::string path = "/friends/" + IdText(entry.Id);
        out[path + "/login"] = entry.Login;
        out[path + "/state"] = Name(entry.State());
    }
}

} // namespace

PlayerViewLines ReadPlayerView(kernel::ServiceManager& services) {
    // No helper reads what another has written, so their order does not matter as long as each
    // keeps to its own keys. A new area needs its own path for the same reason.
    PlayerViewLines out;
    Player(services, out);
    Balances(services, out);
    Statistics(services, out);
    Warehouse(services, out);
    Tasks(services, out);
    Achievements(services, out);
    Park(services, out);
    Features(services, out);
    Guild(services, out);
    GuildEvent(services, out);
    Friends(services, out);
    return out;
}

bool WritePlayerView(const PlayerViewLines& view, const std::string& path, std::string* error) {
    // An existing file is emptied at once. If the opening fails, the stream is in a failed state,
    // the writes below do nothing and the test after the flush reports it.
    std::ofstream file(path, std::ios::trunc);
    for (const auto& [key, value] : view) {
        file << key << " = " << value << '\n';
    }
    // Pushes out the buffered text before the state is tested. Otherwise a full disk might show
    // only when the destructor closes the file, after success was returned.
    file.flush();
    if (!file) {
        // The message is optional for the caller and is set on failure only. A failed write can
        // leave part of the lines in the file.
        if (error != nullptr) {
            *error = "cannot write " + path;
        }
        return false;
    }
    return true;
}

} // namespace mirelon::app
