/*
 * Reads free-hire vouchers out of warehouse stacks. StaffVoucherOf checks the product's JSON and
 * turns one stack into a voucher, TeamVouchers collects the usable ones for a team template, and
 * VoucherForDays picks one of these by contract length. Malformed product data yields no voucher
 * rather than an error.
 */
#include "features/staff/StaffVouchers.h"

#include "features/products/ProductManager.h"
#include "features/products/VOProduct.h"
#include "features/products/VOWarehouseProduct.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace mirelon::features {

namespace {

// A whole number of days from 1 on, as a number or a numeric text; none otherwise.
std::optional<std::int32_t> Days(const nlohmann::json& value) {
    double days = 0;
    if (value.is_number()) {
        days = value.get<double>();
    } else if (value.is_string()) {
        try {
            // stod throws on text without a leading number and on values beyond a double; both
            // count as no duration.
            days = std::stod(value.get<std::string>());
        } catch (const std::exception&) {
            return std::nullopt;
        }
    } else {
        return std::nullopt;
    }
    // Written as a negated comparison so that NaN fails too. The upper bound has to be checked
    // before the cast, which is undefined for a double outside the int32 range. So 7 and "7" give
    // 7, while 0, -3 and 7.5 give none.
    if (!(days >= 1) || days > std::numeric_limits<std::int32_t>::max() || days != std::trunc(days)) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(days);
}

} // namespace

std::optional<StaffVoucher> StaffVoucherOf(const VOWarehouseProduct& stack) {
    // The cast yields null for a stack without a product as well as for a product of another
    // class, so one check covers both.
    const auto* product = dynamic_cast<const VOProduct*>(stack.Product);
    if (product == nullptr || !product->EmployeeInfo().is_object()) {
        return std::nullopt;
    }
    const nlohmann::json& info = product->EmployeeInfo();
    const auto team = info.find("employee_team_id");
    const auto duration = info.find("hire_duration");
    if (team == info.end() || !team->is_string() || team->get<std::string>().empty() ||
        duration == info.end()) {
        return std::nullopt;
    }
    const std::optional<std::int32_t> days = Days(*duration);
    if (!days) {
        return std::nullopt;
    }
    return StaffVoucher{stack.StackId, team->get<std::string>(), *days, stack.StackCount};
}

std::vector<StaffVoucher> TeamVouchers(const ProductManager& products, const std::string& teamTemplateId) {
    std::vector<StaffVoucher> vouchers;
    for (const VOWarehouseProduct* stack :
         products.GetWarehouseProductsByCategory(ProductCategory::special)) {
        if (stack == nullptr) {
            continue;
        }
        std::optional<StaffVoucher> voucher = StaffVoucherOf(*stack);
        // StaffVoucherOf passes on the stack's count unchecked, so used-up stacks are dropped
        // here.
        if (voucher && voucher->TeamTemplateId == teamTemplateId && voucher->Count > 0) {
            vouchers.push_back(std::move(*voucher));
        }
    }
    return vouchers;
}

std::optional<StaffVoucher> VoucherForDays(const std::vector<StaffVoucher>& vouchers, std::int32_t days) {
    for (const StaffVoucher& voucher : vouchers) {
        // With two stacks of the same length, the earlier one in the list wins.
        if (voucher.HireDuration == days) {
            return voucher;
        }
    }
    return std::nullopt;
}

} // namespace mirelon::features
