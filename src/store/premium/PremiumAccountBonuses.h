#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mirelon::kernel {
class ILoca;
}
namespace mirelon::park {
enum class EnclosureType : std::int32_t;
enum class ParkType : std::int32_t;
} // namespace mirelon::park
namespace mirelon::tasks {
class VisualizableAction;
}

namespace mirelon::store {

// One advantage of a premium-account level, chosen by the record's "type". Bonuses are compared
// with Equals (the same kind: a higher step replaces a lower one) and ordered by SortingOrder,
// then CompareTo within one class.
class IPremiumAccountBonus {
public:
    virtual ~IPremiumAccountBonus() = default;
    virtual std::string Icon() const = 0;
    // The localised line; without texts the keys stand in.
    virtual std::string DisplayNameAndAmount(const kernel::ILoca* loca) const = 0;
    virtual std::string DisplayAmount() const = 0;
    virtual std::int32_t SortingOrder() const = 0;
    virtual bool Equals(const IPremiumAccountBonus& bonus) const = 0;
    // Only called between bonuses of one class (the same SortingOrder).
    virtual std::int32_t CompareTo(const IPremiumAccountBonus& otherBonus) const = 0;
    virtual const std::vector<park::ParkType>& ParkTypes() const = 0;
    virtual bool AppliesToPark(park::ParkType parkType) const = 0;
};

using BonusPtr = std::shared_ptr<const IPremiumAccountBonus>;

// The base of the five classes: the class name and the parks named in the text.
class PremiumAccountBonus : public IPremiumAccountBonus {
public:
    const std::string& Type() const { return _type; }
    const std::vector<park::ParkType>& ParkTypes() const override { return _parkTypes; }
    // Every park when the bonus names none.
    bool AppliesToPark(park::ParkType parkType) const override;
    // The parks' localised names joined by ", "; empty without parks.
    std::string GetTranslatedParks(const kernel::ILoca* loca) const;

protected:
    PremiumAccountBonus(std::string type, std::vector<park::ParkType> parkTypes)
        : _type(std::move(type)), _parkTypes(std::move(parkTypes)) {}

private:
    std::string _type;
    std::vector<park::ParkType> _parkTypes;
};

// More of a collected balance: store and ticket-office income, or a cheaper help for all friends.
class PremiumAccountBalanceBonus : public PremiumAccountBonus {
public:
    enum class BonusType : std::int32_t { Store = 0, TicketOffice = 1, HelpAllFriends = 2 };
    PremiumAccountBalanceBonus(std::vector<park::ParkType> parkTypes, BonusType source, std::int32_t percent)
        : PremiumAccountBonus("PremiumAccountBalanceBonus", std::move(parkTypes)), BalanceSource(source),
          BalancePercent(percent) {}

    std::int32_t CalcAmount(std::int32_t baseAmount) const;
    std::int32_t GetBonusAmount(std::int32_t baseAmount) const;

    std::string Icon() const override;
    std::string DisplayNameAndAmount(const kernel::ILoca* loca) const override;
    std::string DisplayAmount() const override;
    std::int32_t SortingOrder() const override { return 1; }
    bool Equals(const IPremiumAccountBonus& bonus) const override;
    std::int32_t CompareTo(const IPremiumAccountBonus& otherBonus) const override;

    BonusType BalanceSource;
    std::int32_t BalancePercent;
};

// More XP for a kind of work; feeding, care and play may be limited to one enclosure type.
class PremiumAccountXpBonus : public PremiumAccountBonus {
public:
    enum class BonusType : std::int32_t {
        PlayCareFood = 0,
        WaterPlant = 1,
        CollectWaste = 2,
        Zookeeper = 3,
        Gardener = 4,
        Garbageman = 5
    };
    PremiumAccountXpBonus(std::vector<park::ParkType> parkTypes, BonusType source, std::int32_t percent,
                          std::optional<park::EnclosureType> enclosureType)
        : PremiumAccountBonus("PremiumAccountXpBonus", std::move(parkTypes)), XpPercent(percent),
          XpSource(source), EnclosureType(enclosureType) {}

    std::int32_t CalcXp(std::int32_t baseXp) const;
    std::int32_t GetBonusXp(std::int32_t baseXp) const;

    std::string Icon() const override;
    std::string DisplayNameAndAmount(const kernel::ILoca* loca) const override;
    std::string DisplayAmount() const override;
    std::int32_t SortingOrder() const override { return 2; }
    bool Equals(const IPremiumAccountBonus& bonus) const override;
    std::int32_t CompareTo(const IPremiumAccountBonus& otherBonus) const override;

    std::int32_t XpPercent;
    BonusType XpSource;
    std::optional<park::EnclosureType> EnclosureType;
};

// A better breeding chance: for an enclosure type, for twins or triplets, or in a park.
class PremiumAccountBreedingBonus : public PremiumAccountBonus {
public:
    enum class BonusType : std::int32_t { Enclosure = 0, Twins = 1, Triplets = 2, Park = 3 };
    PremiumAccountBreedingBonus(std::vector<park::ParkType> parkTypes, BonusType source, std::int32_t percent,
                                park::EnclosureType enclosureType)
        : PremiumAccountBonus("PremiumAccountBreedingBonus", std::move(parkTypes)), ChancePercent(percent),
          ChanceSource(source), EnclosureType(enclosureType) {}

    std::int32_t CalcChance(std::int32_t baseChance) const;
    std::int32_t GetBonusAmount(std::int32_t baseChance) const;
    // 3 for triplets, 2 for twins, 0 otherwise.
    std::int32_t BabyAmount() const;

    std::string Icon() const override;
    std::string DisplayNameAndAmount(const kernel::ILoca* loca) const override;
    std::string DisplayAmount() const override;
    std::int32_t SortingOrder() const override { return 3; }
    bool Equals(const IPremiumAccountBonus& bonus) const override;
    std::int32_t CompareTo(const IPremiumAccountBonus& otherBonus) const override;

    std::int32_t ChancePercent;
    BonusType ChanceSource;
    park::EnclosureType EnclosureType;
};

// A shorter duration: breeding, its cool-down or construction.
class PremiumAccountDurationBonus : public PremiumAccountBonus {
public:
    enum class BonusType : std::int32_t { Breeding = 0, BreedingCooldown = 1, ConstructionTime = 2 };
    PremiumAccountDurationBonus(std::vector<park::ParkType> parkTypes, BonusType source, std::int32_t percent)
        : PremiumAccountBonus("PremiumAccountDurationBonus", std::move(parkTypes)), DurationPercent(percent),
          DurationSource(source) {}

    std::int32_t CalcDuration(std::int32_t baseDuration) const;
    // Callers subtract it from the base.
    std::int32_t GetBonusDuration(std::int32_t baseDuration) const;

    std::string Icon() const override;
    std::string DisplayNameAndAmount(const kernel::ILoca* loca) const override;
    std::string DisplayAmount() const override;
    std::int32_t SortingOrder() const override { return 4; }
    bool Equals(const IPremiumAccountBonus& bonus) const override;
    std::int32_t CompareTo(const IPremiumAccountBonus& otherBonus) const override;

    std::int32_t DurationPercent;
    BonusType DurationSource;
};

// A daily reward: one action (a product, currency ...) granted with the daily bonus.
class DailyActionBonus : public PremiumAccountBonus {
public:
    // The crafting price of a product id, when it has crafting information.
    using CraftingPrice = std::function<std::optional<std::int64_t>(const std::string& productId)>;

    DailyActionBonus(std::vector<park::ParkType> parkTypes, std::shared_ptr<tasks::VisualizableAction> action,
                     nlohmann::json actionRecord, CraftingPrice prices = {});
    ~DailyActionBonus() override;

    // Null when the record named no action class this client shows.
    const std::shared_ptr<tasks::VisualizableAction>& Action() const { return _action; }
    // The action's record, so that a collect can build a fresh action each time.
    const nlohmann::json& ActionRecord() const { return _actionRecord; }
    // The product the action gives; empty for any other action.
    std::string ProductId() const;

    std::string Icon() const override;
    std::string DisplayNameAndAmount(const kernel::ILoca* loca) const override;
    std::string DisplayAmount() const override;
    std::int32_t SortingOrder() const override { return 5; }
    bool Equals(const IPremiumAccountBonus& bonus) const override;
    // Products by crafting price when both have one and they differ, else by id descending; other
    // actions by class name.
    std::int32_t CompareTo(const IPremiumAccountBonus& otherBonus) const override;

private:
    std::shared_ptr<tasks::VisualizableAction> _action;
    nlohmann::json _actionRecord;
    CraftingPrice _prices;
};

// The bonus of a record, from the fixed set of five classes; null with a warning for a "type" that
// names none of them. Throws platform::json::JsonError for a known class with bad fields.
BonusPtr ReadPremiumAccountBonus(const nlohmann::json& record, const std::string& path,
                                 const DailyActionBonus::CraftingPrice& prices = {});

// Sorted by SortingOrder (balance, XP, breeding, duration, daily), then by each class's CompareTo.
std::vector<BonusPtr> SortPremiumAccountBonuses(std::vector<BonusPtr> bonuses);

} // namespace mirelon::store
