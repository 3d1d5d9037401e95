#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace mirelon::world {
class GameEntity;
}

namespace mirelon::features {

// What visitors miss in the park.
enum class VisitorWishType : std::int32_t { Animals = 0, Stores = 1, Toilets = 2, Decorations = 3 };

// The pin and row icon of a wish kind.
std::string VisitorWishIcon(VisitorWishType type);

// A shop category and subcategory mask pair of the catalogue (-1: all).
struct WishShopPair {
    std::int32_t ShopCategory = 0;
    std::int32_t ShopSubCategory = 0;
};

// One kind of wish: which catalogue products count for it and from which built share on it is
// satisfied.
struct VisitorWishTemplate {
    VisitorWishTemplate(VisitorWishType type, std::vector<WishShopPair> shopCategories, float threshold)
        : WishType(type), ShopCategories(std::move(shopCategories)), PercentageThreshold(threshold) {}
    VisitorWishType WishType;
    std::vector<WishShopPair> ShopCategories;
    float PercentageThreshold;
    float BuiltPercentage = 0;
    std::int32_t BuiltItems = 0;
    std::int32_t AvailableItems = 0;

    // The full recount tests the subcategories for any common bit, the count correction for a
    // positive common mask: they differ only when both masks have the sign bit.
    bool MatchesForRecount(WishShopPair product) const;
    bool MatchesForCorrection(WishShopPair product) const;
    void UpdatePercentage();
};

struct VisitorWish {
    explicit VisitorWish(const VisitorWishTemplate& wishTemplate) : Template(&wishTemplate) {}
    const VisitorWishTemplate* Template;
    // The visitor holding it; none while free.
    std::weak_ptr<world::GameEntity> Visitor;
    // Taken out of the pool because enough of its kind is built.
    bool Removing = false;
};

// The park's visitor wishes: per kind at most ceil(M / 4 / 4) wishes for M visitors, fewer the more
// of the kind's catalogue is built, none from its threshold on. Wishes are handed to idle visitors
// oldest first.
class VisitorWishPool {
public:
    static constexpr float WishShareOfVisitors = 0.25f;

    VisitorWishPool();
    // Wishes point at the pool's templates.
    VisitorWishPool(const VisitorWishPool&) = delete;
    VisitorWishPool& operator=(const VisitorWishPool&) = delete;

    const std::vector<VisitorWishTemplate>& Templates() const { return _templates; }
    std::vector<VisitorWishTemplate>& Templates() { return _templates; }
    const std::vector<std::shared_ptr<VisitorWish>>& Wishes() const { return _wishes; }

    std::shared_ptr<VisitorWish> AssignWish(world::GameEntity& visitor);
    void UnassignWish(const world::GameEntity& visitor);
    std::vector<std::shared_ptr<VisitorWish>> GetAssignedWishes() const;
    // Resizes each kind to its wish count for that many visitors: surplus wishes go oldest first
    // (marked Removing), missing ones are appended free.
    void RefreshVisitorWishes(std::int32_t maxVisitors);
    // An object of the product's pair was built (+1) or is being removed (-1): the first kind it
    // counts for. Held within 0 and the available items. False when no kind takes it.
    bool CorrectCount(WishShopPair product, std::int32_t change);
    // The most wishes of one kind for that many visitors.
    static std::int32_t MaxWishesPerKind(std::int32_t maxVisitors);
    // The wishes a kind wants with that many at most.
    static std::int32_t WishesOf(const VisitorWishTemplate& wishTemplate, std::int32_t maxPerKind);

private:
    std::vector<VisitorWishTemplate> _templates;
    std::vector<std::shared_ptr<VisitorWish>> _wishes;
};

} // namespace mirelon::features
