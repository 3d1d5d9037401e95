#pragma once

#include "server/wallet/VOPrice.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace mirelon::kernel {
class IGameConstants;
}
namespace mirelon::park {
class VOEmployeeTeamTemplate;
}

namespace mirelon::features {

// What a contract button offers: a hire or an extension of one or several teams, for a number of
// days, maybe with a voucher for a free hire.
struct ContractOffer {
    std::int32_t TemplateCount = 1;
    std::int32_t HireDays = 0;
    bool Extend = false;
    bool Voucher = false;
};

// The discount percent of the offer, from the game constants; a voucher hire is free (100).
// A constant the table lacks throws the constants' std::out_of_range.
float ContractDiscountPercent(const ContractOffer& offer, const kernel::IGameConstants& constants);

// The price of the offer: the day price of the team (the sum for several templates, in the first
// template's currency) times the days, less the discount, floored. None for a voucher hire and
// without templates.
std::optional<server::VOPrice>
ContractPrice(const std::vector<const park::VOEmployeeTeamTemplate*>& templates, const ContractOffer& offer,
              float discountPercent);

// The shown price is free: the free-employee button replaces the standard one.
inline bool IsFreeContract(float discountPercent) {
    return discountPercent == 100.0f;
}

} // namespace mirelon::features
