/*
 * Turns a contract offer into a discount percent, and the day prices of teams into a final price.
 * ContractDiscountPercent picks a game constant by the kind and length of the offer, and
 * ContractPrice takes the percent as an argument. Neither calls the other, so a caller has to give
 * both the same offer.
 */
#include "features/staff/ContractPricing.h"

#include "kernel/services/GameConstantKeys.h"
#include "kernel/services/IGameConstants.h"
#include "park/records/VOParkObjectTemplate.h"

#include <cmath>

namespace mirelon::features {

namespace {

// The tiers are lower bounds: 45 days takes a 30-day constant, 90 days or more a 90-day one. An
// extension below 30 days takes the 7-day constant even at 3 days, while a hire that short gets
// nullptr, which the caller turns into a discount of 0.
const char* ConstantFor(const ContractOffer& offer) {
    const bool several = offer.TemplateCount > 1;
    const std::int32_t d = offer.HireDays;
    if (offer.Extend) {
        if (several) {
            return d >= 90   ? kernel::constkeys::EmployeeExtendAllDiscount90Days
                   : d >= 30 ? kernel::constkeys::EmployeeExtendAllDiscount30Days
                             : kernel::constkeys::EmployeeExtendAllDiscount7Days;
        }
        return d >= 90   ? kernel::constkeys::EmployeeExtendDiscount90Days
               : d >= 30 ? kernel::constkeys::EmployeeExtendDiscount30Days
                         : kernel::constkeys::EmployeeExtendDiscount7Days;
    }
    if (d < 30) {
        return nullptr;
    }
    // A hire of several teams takes the extend-all constants, not the hire ones.
    if (several) {
        return d >= 90 ? kernel::constkeys::EmployeeExtendAllDiscount90Days
                       : kernel::constkeys::EmployeeExtendAllDiscount30Days;
    }
    return d >= 90 ? kernel::constkeys::EmployeeDiscount90Days : kernel::constkeys::EmployeeDiscount30Days;
}

} // namespace

float ContractDiscountPercent(const ContractOffer& offer, const kernel::IGameConstants& constants) {
    if (!offer.Extend && offer.Voucher) {
        return 100.0f;
    }
    const char* key = ConstantFor(offer);
    return key != nullptr ? constants.GetNumber(key) : 0.0f;
}

std::optional<server::VOPrice>
ContractPrice(const std::vector<const park::VOEmployeeTeamTemplate*>& templates, const ContractOffer& offer,
              float discountPercent) {
    if (templates.empty() || templates.front() == nullptr || (offer.Voucher && !offer.Extend)) {
        return std::nullopt;
    }
    // A null template in a longer list adds nothing to the sum. The first one was checked above
    // because its currency is needed at the end.
    std::uint64_t perDay = 0;
    if (templates.size() >= 2) {
        for (const park::VOEmployeeTeamTemplate* templ : templates) {
            perDay += templ != nullptr ? templ->Price.Price() : 0;
        }
    } else {
        perDay = templates.front()->Price.Price();
    }
    const std::int64_t total = static_cast<std::int64_t>(perDay) * offer.HireDays;
    // Through single precision as the shop computes it: exact up to 2^24.
    const float wide = static_cast<float>(total);
    // 4294967040 is the largest float below 2^32; converting anything larger to 32 bits would be
    // undefined.
    std::uint32_t price = wide <= 0.0f ? 0u : static_cast<std::uint32_t>(std::fmin(wide, 4294967040.0f));
    if (discountPercent > 0.0f) {
        const float p = static_cast<float>(price);
        // A price of 2100 at 10 percent gives 2100 - 210 = 1890.
        const float discounted = std::floor(p - discountPercent * p / 100.0f);
        price = discounted <= 0.0f ? 0u : static_cast<std::uint32_t>(discounted);
    }
    return server::VOPrice(price, templates.front()->Price.Currency());
}

} // namespace mirelon::features
