#pragma once

#include "kernel/messages/StandardNotificationData.h"
#include "kernel/values/EpochTime.h"
#include "platform/json/FieldRule.h"
#include "server/account/VOLevelTemplate.h"
#include "store/premium/PremiumAccountBonusManager.h"
#include "ui/settings/IPremiumAccountManager.h"

#include <cstdint>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mirelon::store {

// The player's premium-account record, the value of the player record's "premium_account". The
// manager keeps this one object and the premium-account commands change it in place.
class VOPremiumAccount : public ui::IPremiumAccount {
public:
    // The level and XP decide the level-ups the client sends: a record whose level or XP cannot
    // be read is refused. Any other member that cannot be read keeps its default with a warning;
    // an unreadable end of the paid period reads as none running, never as one that runs.
    template <class V> void Visit(V& v) {
        using platform::json::NotNegative;
        using platform::json::NotNegativeOrDefault;
        using platform::json::OrDefault;
        v("current_xp", _currentXp, NotNegative);
        v("current_level", _currentLevel);
        v("current_tier", _currentTier, OrDefault);
        v("expire_time", _expireTime, OrDefault);
        v("extend_time_limit", _extendTimeLimit, OrDefault);
        v("extend_count", _extendedCount, NotNegativeOrDefault);
        v("next_quest_time", _nextQuestTime, OrDefault);
        v("daily_bonus_collectable", _dailyBonusCollectable, OrDefault);
    }
    // A tier the client does not know is no tier, with a warning.
    void AfterRead();

    std::int64_t CurrentXp() const override { return _currentXp; }
    std::uint32_t CurrentLevel() const override { return _currentLevel; }
    // Empty while no tier is active (null on the wire reads as empty too).
    const std::string& CurrentTier() const override;
    const std::optional<kernel::EpochTime>& ExpireTime() const override { return _expireTime; }
    const std::optional<kernel::EpochTime>& ExtendTimeLimit() const override { return _extendTimeLimit; }
    bool DailyBonusCollectable() const override { return _dailyBonusCollectable; }
    std::int32_t ExtendedCount() const override { return _extendedCount; }
    const std::optional<kernel::EpochTime>& NextQuestTime() const override { return _nextQuestTime; }
    void NextQuestTime(std::optional<kernel::EpochTime> time) override { _nextQuestTime = time; }
    ui::PremiumAccountTiers Tier() const override;

    void CurrentXp(std::int64_t xp) { _currentXp = xp; }
    void CurrentLevel(std::uint32_t level) { _currentLevel = level; }
    void CurrentTier(std::optional<std::string> tier) { _currentTier = std::move(tier); }
    void ExpireTime(std::optional<kernel::EpochTime> time) { _expireTime = time; }
    void ExtendTimeLimit(std::optional<kernel::EpochTime> time) { _extendTimeLimit = time; }
    void ExtendedCount(std::int32_t count) { _extendedCount = count; }
    void DailyBonusCollectable(bool collectable) { _dailyBonusCollectable = collectable; }

private:
    std::int64_t _currentXp = 0;
    std::uint32_t _currentLevel = 0;
    std::optional<std::string> _currentTier;
    std::optional<kernel::EpochTime> _expireTime;
    std::optional<kernel::EpochTime> _extendTimeLimit;
    std::int32_t _extendedCount = 0;
    std::optional<kernel::EpochTime> _nextQuestTime;
    bool _dailyBonusCollectable = false;
};

// One duration on sale for a tier; the days identify it within its tier.
struct PremiumAccountExtendData {
    std::int32_t Days = 0;
    std::int32_t Discount = 0;
    std::int32_t ExtensionDiscount = 0;
    std::int32_t Stamps = 0;
    std::string ProductId;
    // An option whose days or prices cannot be read is not sold.
    template <class V> void Visit(V& v) {
        using platform::json::NotNegative;
        v("days", Days, NotNegative);
        v("discount", Discount, NotNegative);
        v("extension_discount", ExtensionDiscount, NotNegative);
        v("stamps", Stamps, NotNegative);
        v("product_id", ProductId);
    }
};

// One tier of the premium account, from the server.
class VOPremiumAccountTierTemplate {
public:
    using Tiers = ui::PremiumAccountTiers;

    // The tier whose name is exactly the text ("pma_tier_silver" and "premium_account_tier_silver"
    // both read as silver); any other text, upper case included, is none.
    static Tiers ParseTier(std::string_view text);

    template <class V> void Visit(V& v) {
        v("_id", _id);
        v("price_per_day", _pricePerDay);
        v("discount_per_day", _discountPerDay);
        v("min_level", _minLevel);
        v("extend_option", _extendData, platform::json::EachItemOrLeftOut);
    }

    const std::string& Id() const { return _id; }
    std::uint32_t MinLevel() const { return _minLevel; }
    const std::vector<PremiumAccountExtendData>& ExtendData() const { return _extendData; }
    // The localisation key of the name: the id followed by "_name", whatever the id's form.
    std::string NameKey() const { return _id + "_name"; }
    std::uint32_t PricePerDay() const { return _pricePerDay; }
    std::uint32_t DiscountPerDay() const { return _discountPerDay; }
    Tiers Tier() const { return ParseTier(_id); }
    // The option of that many days; null when the tier sells none.
    const PremiumAccountExtendData* FindOption(std::int32_t days) const;

private:
    std::string _id;
    std::uint32_t _pricePerDay = 0;
    std::uint32_t _discountPerDay = 0;
    std::uint32_t _minLevel = 0;
    std::vector<PremiumAccountExtendData> _extendData;
};

// The rewards of a full stamp card for one tier.
struct VOPremiumAccountStampTemplate {
    std::string Id;
    std::string PremiumTierId;
    std::vector<std::string> ProductIdList;
    template <class V> void Visit(V& v) {
        v("_id", Id);
        v("premium_tier", PremiumTierId);
        v("available_products", ProductIdList);
    }
};

// The answer of "getPremiumAccountTemplates".
struct GetPremiumAccountTemplatesResponse {
    std::vector<server::VOLevelTemplate> LevelTemplates;
    std::vector<PremiumAccountBonusLine> BonusTemplates;
    std::vector<VOPremiumAccountTierTemplate> AccountTiers;
    std::vector<VOPremiumAccountStampTemplate> StampTemplates;
};

// Reads the template answer; throws platform::json::JsonError for an answer that is not one. A
// bonus whose "type" names no bonus class is left out with a warning, and so is each template that
// cannot be read and each tier whose id is empty or listed before.
GetPremiumAccountTemplatesResponse ReadPremiumAccountTemplates(const nlohmann::json& result);

// The stamp card popup's data: the stamps being added and those held before.
class StampNotificationData : public kernel::StandardNotificationData {
public:
    StampNotificationData(kernel::NotificationConfig config, std::int32_t newStamps,
                          std::int32_t currentStamps, std::string titleText, std::string descriptionText,
                          bool animatePopup, std::string imageName, std::int32_t priority)
        : StandardNotificationData(std::move(config), std::move(titleText), std::move(descriptionText),
                                   animatePopup, std::move(imageName), priority, false),
          AddedStamps(newStamps), CurrentStamps(currentStamps) {}
    std::int32_t AddedStamps;
    std::int32_t CurrentStamps;
};

// The stamp reward popup's data: the reward sets, and whether a full card may be cashed in now.
class StampChooseAnimalNotificationData : public kernel::StandardNotificationData {
public:
    StampChooseAnimalNotificationData(kernel::NotificationConfig config,
                                      std::vector<VOPremiumAccountStampTemplate> stampTemplates,
                                      bool isCollectible, std::string titleText, std::string descriptionText,
                                      bool animatePopup, std::string imageName, std::int32_t priority)
        : StandardNotificationData(std::move(config), std::move(titleText), std::move(descriptionText),
                                   animatePopup, std::move(imageName), priority, false),
          StampTemplates(std::move(stampTemplates)), IsCollectible(isCollectible) {}
    std::vector<VOPremiumAccountStampTemplate> StampTemplates;
    bool IsCollectible;
};

} // namespace mirelon::store
