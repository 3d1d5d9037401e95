/*
 * Turns the server's bonus, tier and level templates into the premium bonuses that count at a
 * given account level. InitializeTemplates fills the lines, tiers and highest level; a query for
 * active bonuses then checks that the account is enabled, works out the active level and filters
 * the lines through Strongest, with no result cached here. Record, enabled state and active level
 * come from the owning manager if there is one, else from the user service and the templates held
 * here. The park-facing methods wrap the typed queries and convert their results. Separately, a
 * bus subscription turns effect messages into floating texts.
 */
#include "store/premium/PremiumAccountBonusManager.h"

#include "kernel/seams/ILoca.h"
#include "kernel/services/IGameConstants.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/startup/ServiceCatalog.h"
#include "kernel/values/DateUtils.h"
#include "park/objects/TriggerPremiumAccountEffectMessage.h"
#include "park/records/ParkType.h"
#include "park/records/VOParkObjectTemplate.h"
#include "platform/core/Log.h"
#include "platform/core/LogExcerpt.h"
#include "platform/json/JsonError.h"
#include "platform/loop/RoutineHost.h"
#include "presentation/texts/TextEffectMessages.h"
#include "server/account/IUserManager.h"
#include "server/account/LocaText.h"
#include "server/account/User.h"
#include "server/seams/IUnlockManager.h"
#include "server/transport/IRemoteServices.h"
#include "server/wallet/IPaymentManager.h"
#include "store/premium/PremiumAccountLevelManager.h"
#include "store/premium/PremiumAccountManager.h"
#include "store/premium/PremiumAccountService.h"
#include "tasks/engine/ITaskManager.h"
#include "world/grid/Cell.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <memory>
#include <utility>

namespace mirelon::store {

namespace {

using nlohmann::json;
using platform::json::JsonError;

// The colour of the premium account's floating texts.
constexpr platform::HtmlColor EffectColour{1.0f, 0.58f, 0.9f, 1.0f};

std::int32_t Int32(const json& value, const std::string& path) {
    // The range is tested on the 64-bit value, because a direct 32-bit read would silently cut a
    // number such as 3000000000. A number written with a fraction, even 5.0, is not an integer to
    // the JSON library and is refused as well.
    if (!value.is_number_integer() || value.get<std::int64_t>() < std::numeric_limits<std::int32_t>::min() ||
        value.get<std::int64_t>() > std::numeric_limits<std::int32_t>::max()) {
        throw JsonError(path, "is not a 32-bit whole number");
    }
    return value.get<std::int32_t>();
}

// Gives the enum member's name in lower case, the form in which callers pass enclosure filters.
// Empty stands for "no enclosure", and also for a value that has no entry in the name table.
std::string LowerEnclosure(const std::optional<park::EnclosureType>& type) {
    if (!type) {
        return {};
    }
    for (const auto& member : platform::json::EnumNames<park::EnclosureType>::Members) {
        if (member.value == *type) {
            std::string name(member.name);
            // The lambda takes unsigned char because std::tolower is undefined for negative
            // values, which a plain char may hold.
            std::transform(name.begin(), name.end(), name.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            return name;
        }
    }
    return {};
}

// Appends each line's steps, ordered by level descending (stable), of one kind once.
template <class Reached>
std::vector<BonusPtr> Strongest(const std::vector<PremiumAccountBonusLine>& lines, Reached reached) {
    std::vector<BonusPtr> result;
    for (const PremiumAccountBonusLine& line : lines) {
        // These point into the caller's lines and live just for this pass; the sort moves pointers
        // instead of copying steps.
        std::vector<const PremiumAccountBonusStep*> steps;
        for (const PremiumAccountBonusStep& step : line.Steps) {
            if (reached(step.Level)) {
                steps.push_back(&step);
            }
        }
        // Highest level first makes the strongest step enter the result before its weaker
        // versions. With steps at 1, 5 and 10 and an upper limit of 7, the order is 5, 1, and the
        // step at 1 is dropped if its bonus equals the one at 5. Of two steps at the same level,
        // the one listed first wins.
        std::stable_sort(steps.begin(), steps.end(),
                         [](const auto* a, const auto* b) { return a->Level > b->Level; });
        for (const PremiumAccountBonusStep* step : steps) {
            // The check covers bonuses from earlier lines too, so an earlier line's step at level
            // 3 keeps out an equal kind that a later line has at level 8.
            const bool known = std::any_of(result.begin(), result.end(), [&](const BonusPtr& bonus) {
                return bonus->Equals(*step->Bonus);
            });
            if (!known) {
                result.push_back(step->Bonus);
            }
        }
    }
    return result;
}

// The first part present decides the text: balance, then XP. The duration text is the fallback, so
// a message without the other two shows its duration percentage, whatever that is.
std::string EffectText(const park::TriggerPremiumAccountEffectMessage& message, const kernel::ILoca* loca) {
    if (message.BalanceBonus) {
        return server::LocaText(loca, "premium_account_balance_bonus_texteffect", "percent",
                                std::to_string(message.BalanceBonus->BalancePercent));
    }
    if (message.XpBonus) {
        return server::LocaText(loca, "premium_account_xp_bonus_texteffect", "percent",
                                std::to_string(message.XpBonus->XpPercent));
    }
    return server::LocaText(loca, "premium_account_duration_bonus_texteffect", "percent",
                            std::to_string(message.Bonus.DurationPercent));
}

park::PremiumAccountBreedingBonus ToSeam(const PremiumAccountBreedingBonus& bonus,
                                         const kernel::ILoca* loca) {
    park::PremiumAccountBreedingBonus seam;
    seam.ChancePercent = bonus.ChancePercent;
    // The cast carries the number over, so both enums must give the same meaning to the same
    // value; a member inserted in one of them must be inserted at the same place in the other.
    seam.ChanceSource = static_cast<park::PremiumBreedingBonusType>(bonus.ChanceSource);
    // On the park side a missing enclosure type becomes an empty string instead of an empty
    // optional.
    seam.EnclosureType = LowerEnclosure(bonus.EnclosureType);
    seam.Icon = bonus.Icon();
    seam.Description = bonus.DisplayNameAndAmount(loca);
    return seam;
}

park::PremiumAccountDurationBonus ToSeam(const PremiumAccountDurationBonus& bonus,
                                         const kernel::ILoca* loca) {
    park::PremiumAccountDurationBonus seam{bonus.DurationPercent};
    seam.Icon = bonus.Icon();
    seam.Description = bonus.DisplayNameAndAmount(loca);
    return seam;
}

} // namespace

// All or nothing: the first malformed line or step throws, and the lines read so far are lost. The
// path in the error, such as bonus_templates[2].definitions[0].level, names the exact spot.
std::vector<PremiumAccountBonusLine> ReadBonusLines(const json& lines,
                                                    const DailyActionBonus::CraftingPrice& prices) {
    if (!lines.is_array()) {
        throw JsonError("bonus_templates", "is not a list");
    }
    std::vector<PremiumAccountBonusLine> read;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const json& line = lines[i];
        const std::string path = "bonus_templates[" + std::to_string(i) + "]";
        // The contains checks have to come before the [] lookups, since reading a missing key of a
        // const JSON object is undefined in this library.
        if (!line.is_object() || !line.contains("definitions") || !line["definitions"].is_array()) {
            throw JsonError(path, "is not a bonus line with definitions");
        }
        PremiumAccountBonusLine out;
        // An absent or non-string id is tolerated and becomes empty; nothing in the level or bonus
        // selection uses it.
        out.Id = line.contains("_id") && line["_id"].is_string() ? line["_id"].get<std::string>() : "";
        const json& steps = line["definitions"];
        for (std::size_t j = 0; j < steps.size(); ++j) {
            const std::string stepPath = path + ".definitions[" + std::to_string(j) + "]";
            const json& step = steps[j];
            if (!step.is_object() || !step.contains("level") || !step.contains("bonus")) {
                throw JsonError(stepPath, "is not a step with level and bonus");
            }
            // The level is read before the bonus, so a bad level throws even when the bonus itself
            // would have been skipped.
            const std::int32_t level = Int32(step["level"], stepPath + ".level");
            // A null bonus drops just this step. The line is kept even if it ends up with no
            // steps.
            if (BonusPtr bonus = ReadPremiumAccountBonus(step["bonus"], stepPath + ".bonus", prices)) {
                out.Steps.push_back({level, std::move(bonus)});
            }
        }
        read.push_back(std::move(out));
    }
    return read;
}

// Example with first levels 1, 11 and 21 and a maxLevel of 30: level 15 in the first tier counts
// as 10, level 15 in the second stays 15, and level 35 in the third stays 35 because the highest
// tier is not capped once its first level is passed. The tiers need no particular order.
std::uint32_t ActiveLevel(const std::string& currentTier, std::uint32_t currentLevel,
                          const std::vector<PremiumAccountTier>& tiers, std::int32_t maxLevel) {
    const auto tier = std::find_if(tiers.begin(), tiers.end(),
                                   [&](const PremiumAccountTier& t) { return t.Id == currentTier; });
    // Past this check the list holds at least one tier, which the dereference of the largest
    // element below relies on.
    if (currentTier.empty() || tier == tiers.end()) {
        return 0;
    }
    // The highest tier: the first of the largest first level, as a stable descending sort has it.
    const auto highest = std::max_element(
        tiers.begin(), tiers.end(),
        [](const PremiumAccountTier& a, const PremiumAccountTier& b) { return a.MinLevel < b.MinLevel; });
    const auto firstHighest = std::find_if(tiers.begin(), tiers.end(), [&](const PremiumAccountTier& t) {
        return t.MinLevel == highest->MinLevel;
    });
    // Both iterators come from a search from the front, so they are equal just when they mean the
    // same entry. A second tier sharing the largest first level is not the highest one and is
    // capped by maxLevel below.
    if (tier == firstHighest && currentLevel > tier->MinLevel) {
        return currentLevel;
    }
    // Its top level: one below the next tier's first level, else the last level there is.
    std::optional<std::uint32_t> next;
    // Finds the smallest first level strictly above this tier's. Being strict, it skips tiers that
    // start at the same level, and it keeps the value at 1 or more, so subtracting one below
    // cannot wrap around.
    for (const PremiumAccountTier& t : tiers) {
        if (t.MinLevel > tier->MinLevel && (!next || t.MinLevel < *next)) {
            next = t.MinLevel;
        }
    }
    // A negative maxLevel is raised to 0 before the cast, as it would otherwise become a huge
    // unsigned cap.
    const std::uint32_t top = next ? *next - 1 : static_cast<std::uint32_t>(std::max(maxLevel, 0));
    return std::min(currentLevel, top);
}

// Steps at level 0 or below are reached at every level, including 0. Testing the sign first keeps
// a negative step level from turning into a huge unsigned number in the comparison.
std::vector<BonusPtr> BonusesUpToLevel(const std::vector<PremiumAccountBonusLine>& lines,
                                       std::uint32_t level) {
    return Strongest(lines, [level](std::int32_t stepLevel) {
        return stepLevel <= 0 || static_cast<std::uint32_t>(stepLevel) <= level;
    });
}

// Negative step levels never count here. The highest step wins, not the next one: for one kind
// with steps at 5, 10 and 20, asking from 8 gives the step at 20.
std::vector<BonusPtr> BonusesFromLevel(const std::vector<PremiumAccountBonusLine>& lines,
                                       std::uint32_t level) {
    return Strongest(lines, [level](std::int32_t stepLevel) {
        return stepLevel >= 0 && static_cast<std::uint32_t>(stepLevel) >= level;
    });
}

// The services are kept as Later handles and resolved with Get() at each use, so they need not be
// available when this constructor runs.
PremiumAccountBonusManager::PremiumAccountBonusManager(kernel::IMessageBus* bus,
                                                       kernel::Later<server::IUserManager> users,
                                                       kernel::Later<server::IUnlockManager> unlocks,
                                                       kernel::Later<kernel::ILoca> loca)
    : _bus(bus), _users(users), _unlocks(unlocks), _loca(loca) {
    if (_bus != nullptr) {
        // The handler captures this, so the object must stay at the same address for as long as
        // the subscription lives.
        _effects = _bus->Subscribe<park::TriggerPremiumAccountEffectMessage>(
            [this](const park::TriggerPremiumAccountEffectMessage& message) {
                TriggerPremiumAccountEffect(message);
            });
    }
}

// Passes empty user and unlock handles on, since the methods that need those services ask the
// owner first. The owner is set after the delegated constructor has already subscribed; the effect
// handler does not use it. The owner is held by plain pointer and must outlive this object.
PremiumAccountBonusManager::PremiumAccountBonusManager(PremiumAccountManager& owner, kernel::IMessageBus* bus,
                                                       kernel::Later<kernel::ILoca> loca)
    : PremiumAccountBonusManager(bus, {}, {}, loca) {
    _owner = &owner;
}

PremiumAccountBonusManager::~PremiumAccountBonusManager() = default;

// Everything is parsed into locals first and stored at the very end, so a failure halfway cannot
// leave new lines beside old tiers.
void PremiumAccountBonusManager::InitializeTemplates(const json& response) {
    try {
        if (!response.is_object()) {
            throw JsonError("", "is not a template answer");
        }
        // A missing key counts as an empty list and so clears the lines, whereas a key that is
        // present but not a list is an error.
        std::vector<PremiumAccountBonusLine> lines = ReadBonusLines(
            response.contains("bonus_templates") ? response["bonus_templates"] : json::array());
        std::vector<PremiumAccountTier> tiers;
        const json tierList = response.value("tier_templates", json::array());
        for (std::size_t i = 0; i < tierList.size(); ++i) {
            const std::string path = "tier_templates[" + std::to_string(i) + "]";
            const json& tier = tierList[i];
            if (!tier.is_object() || !tier.contains("_id") || !tier["_id"].is_string()) {
                throw JsonError(path, "is not a tier with an id");
            }
            // A tier without a first level starts at 0.
            const std::int32_t minLevel =
                tier.contains("min_level") ? Int32(tier["min_level"], path + ".min_level") : 0;
            // Stored unsigned, -1 would turn into 4294967295 and make this the highest tier, so a
            // negative value is refused here.
            if (minLevel < 0) {
                throw JsonError(path + ".min_level", "is negative");
            }
            tiers.push_back({tier["_id"].get<std::string>(), static_cast<std::uint32_t>(minLevel)});
        }
        // Starting from 0 keeps the result from going negative and gives 0 for an empty list.
        // Entries without a level are passed over, but a level that is not a 32-bit whole number
        // fails the whole answer.
        std::int32_t maxLevel = 0;
        const json levels = response.value("level_templates", json::array());
        for (std::size_t i = 0; i < levels.size(); ++i) {
            if (levels[i].is_object() && levels[i].contains("level")) {
                maxLevel = std::max(
                    maxLevel, Int32(levels[i]["level"], "level_templates[" + std::to_string(i) + "].level"));
            }
        }
        // From here on nothing is parsed any more; lines, tiers and highest level are replaced
        // together.
        _lines = std::move(lines);
        InitializeLevels(std::move(tiers), maxLevel);
    } catch (const std::exception& error) {
        // Catching std::exception also covers the JSON library's own type errors, for example when
        // tier_templates is an object and is indexed by number.
        platform::EngineLog::Warning(
            std::string("[Premium] the premium account's templates are unreadable: ") + error.what());
    }
}

// Replaces both values without checking them. They matter to GetActiveLevel when there is no
// owner; with one, the owner's level manager decides.
void PremiumAccountBonusManager::InitializeLevels(std::vector<PremiumAccountTier> tiers,
                                                  std::int32_t maxLevel) {
    _tiers = std::move(tiers);
    _maxLevel = maxLevel;
}

// Nothing returned means there is no usable account. A record with an empty tier is different: the
// account data exists, but no tier was given in it.
std::optional<PremiumAccountBonusManager::Record> PremiumAccountBonusManager::ReadRecord() const {
    if (_owner != nullptr) {
        const ui::IPremiumAccount* account = _owner->GetPremiumAccount();
        if (account == nullptr) {
            return std::nullopt;
        }
        return Record{account->CurrentTier(), account->CurrentLevel()};
    }
    const server::IUserManager* users = _users.Get();
    // The raw account JSON is reached through the concrete User class, so a user object of another
    // class counts as having no record.
    const auto* user = users != nullptr ? dynamic_cast<const server::User*>(users->User()) : nullptr;
    if (user == nullptr || !user->PremiumAccount().is_object()) {
        return std::nullopt;
    }
    const json& account = user->PremiumAccount();
    Record record;
    if (const auto tier = account.find("current_tier"); tier != account.end() && tier->is_string()) {
        record.CurrentTier = tier->get<std::string>();
    }
    if (const auto level = account.find("current_level"); level != account.end()) {
        // The JSON parser stores non-negative whole numbers as unsigned, so this refuses negatives
        // and fractions. JSON built in code from a signed int is refused too, even if positive;
        // use an unsigned value there.
        if (!level->is_number_unsigned() ||
            level->get<std::uint64_t>() > std::numeric_limits<std::uint32_t>::max()) {
            platform::EngineLog::Warning("[Premium] the premium account's current_level is no level: " +
                                         platform::LogExcerpt(level->dump()));
            // An unreadable level discards the tier as well, so the account then counts as not
            // enabled. A missing level is no error and stays 0.
            return std::nullopt;
        }
        record.CurrentLevel = level->get<std::uint32_t>();
    }
    return record;
}

// Without an owner, the account is enabled when the record names a tier and the feature is
// unlocked. Whether that tier exists in the templates is not checked here; an unknown one leads to
// active level 0.
bool PremiumAccountBonusManager::IsAccountEnabled() const {
    if (_owner != nullptr) {
        return _owner->IsAccountEnabled();
    }
    const std::optional<Record> record = ReadRecord();
    if (!record || record->CurrentTier.empty()) {
        return false;
    }
    const server::IUnlockManager* unlocks = _unlocks.Get();
    return unlocks == nullptr || unlocks->IsFeatureUnlocked(server::UnlockFeature::premiumaccount);
}

// Without an owner this ignores the feature lock, so a level above 0 does not mean that bonuses
// apply; GetActiveBonuses makes that check.
std::uint32_t PremiumAccountBonusManager::GetActiveLevel() const {
    if (_owner != nullptr) {
        return _owner->LevelManager().GetActiveLevel();
    }
    const std::optional<Record> record = ReadRecord();
    return record ? ActiveLevel(record->CurrentTier, record->CurrentLevel, _tiers, _maxLevel) : 0;
}

std::vector<BonusPtr> PremiumAccountBonusManager::GetAllBonusesUpToLevel(std::uint32_t level) const {
    return BonusesUpToLevel(_lines, level);
}

// The enabled check cannot be replaced by passing level 0, because steps at level 0 or below would
// still be returned.
std::vector<BonusPtr> PremiumAccountBonusManager::GetActiveBonuses() const {
    return IsAccountEnabled() ? GetAllBonusesUpToLevel(GetActiveLevel()) : std::vector<BonusPtr>{};
}

// Uses the level without the tier's cap: at level 15 in a tier that ends at 10 this includes steps
// up to 15, while the active bonuses stop at 10. Without a record, steps at level 0 or below
// remain.
std::vector<BonusPtr> PremiumAccountBonusManager::GetAllBonusesUpToCurrentLevel() const {
    const std::optional<Record> record = ReadRecord();
    return GetAllBonusesUpToLevel(record ? record->CurrentLevel : 0);
}

std::vector<BonusPtr>
PremiumAccountBonusManager::GetBonusOfTier(const VOPremiumAccountTierTemplate& tier) const {
    return _owner != nullptr ? GetAllBonusesUpToLevel(_owner->LevelManager().GetMaxLevelOfTier(tier))
                             : std::vector<BonusPtr>{};
}

// Compares for equality and skips Strongest, so the same kind can appear twice if two lines have a
// step at this level.
std::vector<BonusPtr> PremiumAccountBonusManager::GetBonusesForLevelOnly(std::int32_t level) const {
    std::vector<BonusPtr> found;
    for (const PremiumAccountBonusLine& line : _lines) {
        for (const PremiumAccountBonusStep& step : line.Steps) {
            if (step.Level == level) {
                found.push_back(step.Bonus);
            }
        }
    }
    return found;
}

// Does not ask whether the account is enabled, so it can also show what an account without a tier
// would gain: active level 0 gives the strongest steps from level 1 on.
std::vector<BonusPtr> PremiumAccountBonusManager::GetMaxPossibleBonusesAboveActiveLevel() const {
    return BonusesFromLevel(_lines, GetActiveLevel() + 1);
}

// Returns the first match in line order, not the largest percentage. Without an enclosure filter,
// a bonus bound to some enclosure matches as well.
std::shared_ptr<const PremiumAccountXpBonus>
PremiumAccountBonusManager::GetActiveXpBonus(PremiumAccountXpBonus::BonusType type,
                                             const std::optional<std::string>& enclosureType) const {
    for (const auto& bonus : GetActiveBonusesOfType<PremiumAccountXpBonus>()) {
        // The comparison is exact against a lower-case name, so a filter with a capital letter
        // matches nothing. An empty but present filter selects bonuses without an enclosure.
        if (bonus->XpSource == type &&
            (!enclosureType || LowerEnclosure(bonus->EnclosureType) == *enclosureType)) {
            return bonus;
        }
    }
    return nullptr;
}

// Filters by source and enclosure in the same way as the XP query.
std::shared_ptr<const PremiumAccountBreedingBonus>
PremiumAccountBonusManager::GetActiveBreedingBonus(PremiumAccountBreedingBonus::BonusType type,
                                                   const std::optional<std::string>& enclosureType) const {
    for (const auto& bonus : GetActiveBonusesOfType<PremiumAccountBreedingBonus>()) {
        if (bonus->ChanceSource == type &&
            (!enclosureType || LowerEnclosure(bonus->EnclosureType) == *enclosureType)) {
            return bonus;
        }
    }
    return nullptr;
}

std::shared_ptr<const PremiumAccountDurationBonus>
PremiumAccountBonusManager::GetActiveDurationBonus(PremiumAccountDurationBonus::BonusType type) const {
    for (const auto& bonus : GetActiveBonusesOfType<PremiumAccountDurationBonus>()) {
        if (bonus->DurationSource == type) {
            return bonus;
        }
    }
    return nullptr;
}

std::shared_ptr<const PremiumAccountBalanceBonus>
PremiumAccountBonusManager::GetActiveBalanceBonus(PremiumAccountBalanceBonus::BonusType type) const {
    for (const auto& bonus : GetActiveBonusesOfType<PremiumAccountBalanceBonus>()) {
        if (bonus->BalanceSource == type) {
            return bonus;
        }
    }
    return nullptr;
}

// Looks at what levels above the active one offer, so the result may be stronger than the bonus in
// force and must not be applied as if it were active.
std::shared_ptr<const PremiumAccountDurationBonus>
PremiumAccountBonusManager::GetMaxPossibleDurationBonusesAboveActiveLevel(
    PremiumAccountDurationBonus::BonusType type) const {
    for (const auto& bonus : GetMaxPossibleBonusesAboveActiveLevelOfType<PremiumAccountDurationBonus>()) {
        if (bonus->DurationSource == type) {
            return bonus;
        }
    }
    return nullptr;
}

std::optional<park::PremiumAccountDurationBonus>
PremiumAccountBonusManager::GetActiveDurationBonus(park::PremiumDurationBonusType type) const {
    // The cast picks the overload for the store's enum and relies on equal numeric values in the
    // two enums; the other park-facing methods do the same.
    const auto bonus = GetActiveDurationBonus(static_cast<PremiumAccountDurationBonus::BonusType>(type));
    return bonus ? std::optional(ToSeam(*bonus, _loca.Get())) : std::nullopt;
}

std::optional<park::PremiumAccountBalanceBonus>
PremiumAccountBonusManager::GetActiveBalanceBonus(park::PremiumBalanceBonusType type) const {
    const auto bonus = GetActiveBalanceBonus(static_cast<PremiumAccountBalanceBonus::BonusType>(type));
    return bonus ? std::optional(park::PremiumAccountBalanceBonus{bonus->BalancePercent}) : std::nullopt;
}

std::optional<park::PremiumAccountXpBonus>
PremiumAccountBonusManager::GetActiveXpBonus(park::PremiumXpBonusType type) const {
    // No filter is passed, so a bonus tied to one enclosure type can be returned here.
    const auto bonus = GetActiveXpBonus(static_cast<PremiumAccountXpBonus::BonusType>(type), std::nullopt);
    return bonus ? std::optional(park::PremiumAccountXpBonus{bonus->XpPercent}) : std::nullopt;
}

std::optional<park::PremiumAccountXpBonus>
PremiumAccountBonusManager::GetActiveEnclosureXpBonus(park::PremiumXpBonusType type,
                                                      const std::string& enclosureType) const {
    // The text goes on as a filter even when it is empty, which then selects bonuses without an
    // enclosure type.
    const auto bonus = GetActiveXpBonus(static_cast<PremiumAccountXpBonus::BonusType>(type), enclosureType);
    return bonus ? std::optional(park::PremiumAccountXpBonus{bonus->XpPercent}) : std::nullopt;
}

std::optional<park::PremiumAccountBreedingBonus>
PremiumAccountBonusManager::GetActiveBreedingBonus(park::PremiumBreedingBonusType type,
                                                   const std::string& enclosureType) const {
    // Unlike in the enclosure XP query, an empty text here means "no filter" and accepts a bonus
    // of whatever enclosure.
    const auto bonus =
        GetActiveBreedingBonus(static_cast<PremiumAccountBreedingBonus::BonusType>(type),
                               enclosureType.empty() ? std::nullopt : std::optional(enclosureType));
    return bonus ? std::optional(ToSeam(*bonus, _loca.Get())) : std::nullopt;
}

// Shorter breeding and breeding cooldown times count too, not just a better chance. Each part
// builds the active list again, and the first hit ends the evaluation.
bool PremiumAccountBonusManager::HasBreedingRelatedBoni() const {
    return !GetActiveBonusesOfType<PremiumAccountBreedingBonus>().empty() ||
           GetActiveDurationBonus(PremiumAccountDurationBonus::BonusType::Breeding) != nullptr ||
           GetActiveDurationBonus(PremiumAccountDurationBonus::BonusType::BreedingCooldown) != nullptr;
}

std::vector<park::PremiumAccountBreedingBonus> PremiumAccountBonusManager::GetActiveBreedingBonuses() const {
    std::vector<park::PremiumAccountBreedingBonus> seams;
    for (const auto& bonus : GetActiveBonusesOfType<PremiumAccountBreedingBonus>()) {
        seams.push_back(ToSeam(*bonus, _loca.Get()));
    }
    return seams;
}

std::vector<park::PremiumAccountBreedingBonus>
PremiumAccountBonusManager::GetMaxPossibleBonusesAboveActiveLevelOfType() const {
    std::vector<park::PremiumAccountBreedingBonus> seams;
    // The explicit template argument selects the typed template; without it the name would mean
    // this very method. The park-facing form covers breeding bonuses alone.
    for (const auto& bonus : GetMaxPossibleBonusesAboveActiveLevelOfType<PremiumAccountBreedingBonus>()) {
        seams.push_back(ToSeam(*bonus, _loca.Get()));
    }
    return seams;
}

std::optional<park::PremiumAccountDurationBonus>
PremiumAccountBonusManager::GetMaxPossibleDurationBonusAboveActiveLevel(
    park::PremiumDurationBonusType type) const {
    const auto bonus = GetMaxPossibleDurationBonusesAboveActiveLevel(
        static_cast<PremiumAccountDurationBonus::BonusType>(type));
    return bonus ? std::optional(ToSeam(*bonus, _loca.Get())) : std::nullopt;
}

void PremiumAccountBonusManager::TriggerPremiumAccountEffect(
    const park::TriggerPremiumAccountEffectMessage& message) {
    // The subscription exists just when there is a bus, but the method is public and can be called
    // directly without one.
    if (_bus == nullptr) {
        return;
    }
    // Publishes a different message type from the one it handles, so the handler does not trigger
    // itself. The texts are looked up at this moment, not when the object was built.
    _bus->Publish(presentation::ShowTextEffectMessageMessage(
        _sender, EffectText(message, _loca.Get()), EffectColour,
        world::Cell::GetCell(message.CellX, message.CellY),
        platform::Vector2{message.OffsetX, message.OffsetY}, "", false, nullptr));
}

// The bonus manager gets no singleton of its own: it is reached through the premium account
// manager, and the two task interfaces are served by that same manager.
void AddPremiumAccountServices(kernel::ServiceCatalog& catalog) {
    catalog.AddSingleton<PremiumAccountService>("PremiumAccountService");
    catalog.AddSingleton<ui::IPremiumAccountManager, PremiumAccountManager>("IPremiumAccountManager");
    // The callback is used for its side effect, registering the handler, and has no instance to
    // hand over, hence the null result.
    catalog.AddInstances([](kernel::ServiceManager& services) -> std::shared_ptr<void> {
        // Resolved when first asked for, once the list has registered the manager.
        services.RegisterHandler<park::IPremiumAccountBonusManager>(
            std::nullopt, [](kernel::ServiceManager& s) -> park::IPremiumAccountBonusManager* {
                // Hands out a plain pointer obtained from the manager, without ownership. If the
                // manager cannot be resolved the result is null, so users of the park interface
                // have to allow for that.
                auto* manager = s.GetService<ui::IPremiumAccountManager>();
                return manager != nullptr ? manager->GetBonusManager() : nullptr;
            });
        return nullptr;
    });
    catalog.AddSeam<tasks::IPremiumAccountQuests, ui::IPremiumAccountManager>();
    catalog.AddSeam<tasks::IPremiumAccountXp, ui::IPremiumAccountManager>();
}

} // namespace mirelon::store
