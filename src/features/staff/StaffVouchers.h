#pragma once

#include "kernel/values/MongoId.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::features {

class ProductManager;
class VOWarehouseProduct;

// A warehouse stack that hires a team for free: its product's employee information names the team
// template ("employee_team_id") and the contract length in days ("hire_duration").
struct StaffVoucher {
    kernel::MongoId StackId;
    std::string TeamTemplateId;
    std::int32_t HireDuration = 0;
    std::int32_t Count = 0;
};

// The voucher a stack holds; none for a product without a team or a whole positive duration.
std::optional<StaffVoucher> StaffVoucherOf(const VOWarehouseProduct& stack);
// The special stacks with units that hire the team template, in warehouse order.
std::vector<StaffVoucher> TeamVouchers(const ProductManager& products, const std::string& teamTemplateId);
// The first of the vouchers for that many days; none without.
std::optional<StaffVoucher> VoucherForDays(const std::vector<StaffVoucher>& vouchers, std::int32_t days);

} // namespace mirelon::features
