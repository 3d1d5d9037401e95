#pragma once

#include "park/offline/BuyAgain.h"
#include "server/wallet/VOPrice.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::park {
class VOEmployeeTeamTemplate;
class VOParkObjectTemplate;
class VOParkTemplate;
enum class ParkType : std::int32_t;
} // namespace mirelon::park

namespace mirelon::features {

class ProductManager;
class VOProduct;
class VOWarehouseProduct;

// --- the shop card ------------------------------------------------------------------------------

// Which row of the lock table a shop card shows: the first that holds, top to bottom.
enum class CardLock { LevelLockedNotOwned, LevelLockedOwned, LockedOwned, LockedNotOwned, Open };

// What a row does to the card's parts; none leaves that part as it was.
struct CardLockLook {
    bool Grey = false;
    bool LevelBadge = false;
    std::optional<bool> LevelText;
    std::optional<bool> TaskLock;
    bool BuyCounter = false;
    std::optional<bool> OwnedCounter;
    bool PriceArea = true;
};

CardLock CardLockOf(std::int32_t level, std::int32_t minLevel, bool locked, std::int32_t owned);
CardLockLook LookOf(CardLock lock);

// The level a card compares with the product's: the guild-member level for a guild product of a
// player in a guild, else the player's.
std::int32_t CardLevel(std::int32_t playerLevel, std::optional<std::int32_t> guildMemberLevel,
                       const VOProduct& product);

// The price a card shows: the discount price when one is set, else the shop price; 1 of the
// default currency without shop data.
server::VOPrice CardPrice(const VOProduct& product);
// The struck-through old price: only for a discounted price that differs from the shop's own.
std::optional<std::uint32_t> CardOldPrice(const VOProduct& product);

// The buy-limit extension as cards and the bar offer it.
struct ExtensionQuery {
    std::int32_t Level = 0;
    // The product's stack without extra data, if any.
    std::optional<park::WarehouseCounts> Stack;
    std::int32_t BuyCount = 0; // the product's purchases, over all its stacks
    float BasePrice = 0.0f;    // game constant "extend_buy_limit_base_price"
    float IncreaseFactor = 0.0f;
};
bool CardCheckExtendability(const VOProduct& product, const ExtensionQuery& query);
server::VOPrice CardExtendPrice(const ExtensionQuery& query);

// --- the warehouse card -------------------------------------------------------------------------

struct WarehouseCardLook {
    enum class Kind { Hidden, Employee, Object };
    enum class LevelIcon { None, Level, Shiny };
    Kind CardKind = Kind::Object;
    bool Clock = false;
    LevelIcon Icon = LevelIcon::None;
    std::int32_t Level = 0;
    bool Baby = false;
    bool Ice = false;
};

// The stack's look from its product and the product's object template (none when the factories
// know none). A stored level of 1 or less is set to 1 in the stack's data.
WarehouseCardLook WarehouseCardLookOf(const VOProduct& product, VOWarehouseProduct& stack,
                                      const park::VOParkObjectTemplate* objectTemplate);

// --- the detail panel -------------------------------------------------------------------------

struct DetailSlot {
    bool Shown = false;
    std::string Icon;
    std::string Text;
};

struct DetailSlots {
    DetailSlot TopRight;
    DetailSlot BottomLeft;
    DetailSlot BottomRight;
};

// The texts the slots need: a localised key and a duration in seconds.
struct DetailTexts {
    std::function<std::string(const std::string&)> Loca;
    std::function<std::string(std::int64_t)> Duration;
};

// The running event of a decoration's drops, when it is active.
struct DetailEvent {
    std::string Icon;
};

// What the detail panel shows a product from: the object template and the product whose shop data
// the price and enclosure type come from. A DNA part (not a booster) shows what it builds, without
// its own catalogue record being touched; a staff product its team's template. Keep: the panel leaves
// its previous content (a product with none of these while the detail view is on).
struct DetailSource {
    const park::VOParkObjectTemplate* Template = nullptr;
    const VOProduct* ShopProduct = nullptr;
    bool Keep = false;
};
DetailSource
DetailSourceOf(const VOProduct& product, bool showDetailView,
               const std::function<const park::VOParkObjectTemplate*(const VOProduct&)>& templateOf,
               const std::function<const VOProduct*(const std::string&)>& productOf,
               const std::vector<park::VOEmployeeTeamTemplate>* teamTemplates);

// The three statistic slots by the template's kind: animal, enclosure, enclosure decoration,
// building, decoration, anything else (all hidden). An event decoration's bottom-left slot shows
// its drops while its event runs (event given) and is hidden otherwise.
DetailSlots DetailSlotsOf(const park::VOParkObjectTemplate* objectTemplate, const DetailTexts& texts,
                          const std::optional<DetailEvent>& event);

// The native parks an animal's badges show, in its list's order: only those some park template
// has (none without templates).
std::vector<park::ParkType> NativeParkBadges(const std::vector<park::ParkType>& buffedParks,
                                             const std::vector<park::VOParkTemplate>* parkTemplates);

// --- the buy popup's count --------------------------------------------------------------------

// Whole numbers from 0 up; anything else (signs, letters, blanks, too large) is none, which the
// popup ignores.
std::optional<std::int32_t> ParseBuyCount(const std::string& text);

// Unit price × count in 64 bits; none when the total does not fit a price.
std::optional<std::uint32_t> TotalPrice(std::uint32_t unit, std::int32_t count);

struct BuyCountInputs {
    server::VOPrice Unit;               // one item, as the card shows it
    std::uint32_t UndiscountedUnit = 0; // the shop's own price of one
    std::int32_t Level = 0;
    std::int32_t MinLevel = 0;
    std::int64_t Balance = 0;   // in the unit's currency
    std::int64_t Available = 0; // purchases still allowed
    bool DetailActive = true;
};

struct BuyCountState {
    std::int32_t Count = 1;
    // None: the total does not fit a price; the popup then cannot buy.
    std::optional<server::VOPrice> Total;
    std::optional<std::uint32_t> OldTotal;
    bool BuyButton = false;
    // The localisation key of the insufficient button, when that one shows.
    std::string InsufficientKey;
    bool Plus = false;
    bool Minus = false;
};

// The popup's recalculation: a count above the purchases left steps down one at a time (never
// below 1); the buy button shows when the level and the balance suffice.
BuyCountState RecalculateBuyCount(const BuyCountInputs& inputs, std::int32_t count);

// Where a short balance leads the buy button.
enum class ShortRoute { PaymentWindow, InsufficientPopup };
ShortRoute ShortRouteOf(const server::VOPrice& price);
// The insufficient popup's currency name in keys ("default", "amber") and its button's
// ("premium" when the player has no premium to trade).
std::string CurrencyKeyName(server::Currency currency);
bool CanTrade(const server::VOPrice& price, std::int64_t premiumBalance);

} // namespace mirelon::features
