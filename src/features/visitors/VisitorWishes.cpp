/*
 * Keeps the pool of visitor wishes and works out how many of each kind there should be.
 * CorrectCount updates the built share of a template, and RefreshVisitorWishes then grows or
 * shrinks the list to match, so a changed count shows in the wishes only after a refresh. A wish
 * is free exactly when its weak Visitor pointer is expired; AssignWish and UnassignWish do no
 * other bookkeeping.
 */
#include "features/visitors/VisitorWishes.h"

#include "world/entities/GameEntity.h"

#include <algorithm>
#include <cmath>

namespace mirelon::features {

namespace {

// With every bit set, this mask shares a bit with each subcategory mask except 0.
constexpr std::int32_t All = -1;
constexpr std::int32_t AnimalCategory = 1;
constexpr std::int32_t BuildingCategory = 4;
constexpr std::int32_t DecorationCategory = 8;
constexpr std::int32_t ShopSubcategory = 32;
constexpr std::int32_t ToiletSubcategory = 128;

} // namespace

std::string VisitorWishIcon(VisitorWishType type) {
    switch (type) {
    case VisitorWishType::Animals:
        return "visitor_wish_animal";
    case VisitorWishType::Decorations:
        return "visitor_wish_decoration";
    case VisitorWishType::Stores:
        return "visitor_wish_shop";
    case VisitorWishType::Toilets:
        return "visitor_wish_toilet";
    }
    return {};
}

// For the pair {1, -1} and a product whose subcategory has only the sign bit, the common mask is
// negative: it matches here, but not in MatchesForCorrection.
bool VisitorWishTemplate::MatchesForRecount(WishShopPair product) const {
    return std::any_of(ShopCategories.begin(), ShopCategories.end(), [product](WishShopPair pair) {
        return (pair.ShopCategory & product.ShopCategory) > 0 &&
               (pair.ShopSubCategory & product.ShopSubCategory) != 0;
    });
}

bool VisitorWishTemplate::MatchesForCorrection(WishShopPair product) const {
    return std::any_of(ShopCategories.begin(), ShopCategories.end(), [product](WishShopPair pair) {
        return (pair.ShopCategory & product.ShopCategory) > 0 &&
               (pair.ShopSubCategory & product.ShopSubCategory) > 0;
    });
}

// With nothing available the share is 0, which also avoids the division by zero; 3 built of 12
// available give 0.25.
void VisitorWishTemplate::UpdatePercentage() {
    BuiltPercentage =
        AvailableItems >= 1 ? static_cast<float>(BuiltItems) / static_cast<float>(AvailableItems) : 0.0f;
}

// The order counts: CorrectCount stops at the first matching template. Wishes keep plain pointers
// to these elements, so the vector must not grow, shrink or be reordered while wishes exist.
VisitorWishPool::VisitorWishPool()
    : _templates{{VisitorWishType::Animals, {{AnimalCategory, All}}, 0.5f},
                 {VisitorWishType::Decorations, {{DecorationCategory, All}}, 0.5f},
                 {VisitorWishType::Stores, {{BuildingCategory, ShopSubcategory}}, 0.2f},
                 {VisitorWishType::Toilets, {{DecorationCategory, ToiletSubcategory}}, 0.5f}} {}

std::shared_ptr<VisitorWish> VisitorWishPool::AssignWish(world::GameEntity& visitor) {
    for (const auto& wish : _wishes) {
        // Expired covers a wish that was never handed out as well as one whose visitor has been
        // destroyed, so the latter becomes free without UnassignWish.
        if (wish->Visitor.expired()) {
            wish->Visitor = visitor.weak_from_this();
            return wish;
        }
    }
    return nullptr;
}

void VisitorWishPool::UnassignWish(const world::GameEntity& visitor) {
    for (const auto& wish : _wishes) {
        if (wish->Visitor.lock().get() == &visitor) {
            wish->Visitor.reset();
            return;
        }
    }
}

std::vector<std::shared_ptr<VisitorWish>> VisitorWishPool::GetAssignedWishes() const {
    std::vector<std::shared_ptr<VisitorWish>> assigned;
    std::copy_if(_wishes.begin(), _wishes.end(), std::back_inserter(assigned),
                 [](const auto& wish) { return !wish->Visitor.expired(); });
    return assigned;
}

// Rounded up, so a small park still gets wishes: 100 visitors give 100 * 0.25 / 4 = 6.25, hence 7
// per kind, and a single visitor gives 1.
std::int32_t VisitorWishPool::MaxWishesPerKind(std::int32_t maxVisitors) {
    const float perKind = static_cast<float>(maxVisitors) * WishShareOfVisitors / 4.0f;
    return static_cast<std::int32_t>(std::ceil(perKind));
}

// Falls linearly from the maximum to 0 at the threshold: with at most 7, a share of 0.2 and a
// threshold of 0.5, 7 * 0.6 = 4.2 is rounded up to 5. The negated comparison also yields 0 for a
// share that is not a number.
std::int32_t VisitorWishPool::WishesOf(const VisitorWishTemplate& wishTemplate, std::int32_t maxPerKind) {
    if (!(wishTemplate.BuiltPercentage <= wishTemplate.PercentageThreshold)) {
        return 0;
    }
    const float wanted = static_cast<float>(maxPerKind) *
                         (1.0f - wishTemplate.BuiltPercentage / wishTemplate.PercentageThreshold);
    return static_cast<std::int32_t>(std::ceil(wanted));
}

void VisitorWishPool::RefreshVisitorWishes(std::int32_t maxVisitors) {
    const std::int32_t perKind = MaxWishesPerKind(maxVisitors);
    for (const VisitorWishTemplate& wishTemplate : _templates) {
        const std::int32_t wanted = WishesOf(wishTemplate, perKind);
        auto ofKind = [&wishTemplate](const auto& wish) { return wish->Template == &wishTemplate; };
        auto count = static_cast<std::int32_t>(std::count_if(_wishes.begin(), _wishes.end(), ofKind));
        for (; count > wanted; --count) {
            // Takes the oldest of the kind whether or not a visitor holds it. A holder keeps the
            // object alive through its own pointer, so Removing must be set for it to notice the
            // withdrawal.
            auto first = std::find_if(_wishes.begin(), _wishes.end(), ofKind);
            (*first)->Removing = true;
            _wishes.erase(first);
        }
        for (; count < wanted; ++count) {
            _wishes.push_back(std::make_shared<VisitorWish>(wishTemplate));
        }
    }
}

bool VisitorWishPool::CorrectCount(WishShopPair product, std::int32_t change) {
    for (VisitorWishTemplate& wishTemplate : _templates) {
        if (!wishTemplate.MatchesForCorrection(product)) {
            continue;
        }
        // Held at 0 as well: a removal the recount never counted must not lift the wish count
        // above its maximum.
        wishTemplate.BuiltItems =
            std::clamp(wishTemplate.BuiltItems + change, 0, std::max(wishTemplate.AvailableItems, 0));
        wishTemplate.UpdatePercentage();
        return true;
    }
    return false;
}

} // namespace mirelon::features
