/*
 * Checks how a staff contract gets its discount and how that discount becomes a price.
 * ContractDiscountPercent picks a percentage from the game constants by the kind of offer and its
 * days; ContractPrice takes templates, offer and percentage and gives an amount or no price. The
 * two are tested apart: the price cases pass the percentage as a plain number, so the constants
 * cannot shift them. A small constant table held in a map replaces the game's own and lets a test
 * remove a key.
 */
#include "features/staff/ContractPricing.h"

#include "kernel/services/IGameConstants.h"
#include "park/records/VOParkObjectTemplate.h"

#include <gtest/gtest.h>
#include <map>
#include <stdexcept>
#include <string>

namespace mirelon::features {
namespace {

// A lookup of an unknown key throws instead of returning 0, which keeps a missing constant apart
// from a real discount of nothing. The map is public so that a test can erase entries before
// asking.
class DiscountConstants : public kernel::IGameConstants {
public:
    float GetNumber(std::string_view key) const override {
        const auto found = values.find(std::string(key));
        if (found == values.end()) {
            throw std::out_of_range("Game Constant not found " + std::string(key));
        }
        return found->second;
    }
    const std::string& GetString(std::string_view) const override { return empty; }
    bool HasConstant(std::string_view key) const override { return values.count(std::string(key)) != 0; }
    bool HasStringConstant(std::string_view) const override { return false; }

    // No two percentages are equal, so reading a wrong key shows up as a wrong result. There is no
    // key for a seven-day hire, because hires below 30 days get 0.
    std::map<std::string, float> values = {
        {"employee_discount_30_days", 10},
        {"employee_discount_90_days", 20},
        {"employee_extend_discount_7_days", 3},
        {"employee_extend_discount_30_days", 15},
        {"employee_extend_discount_90_days", 25},
        {"employee_extend_all_discount_7_days", 7},
        {"employee_extend_all_discount_30_days", 12},
        {"employee_extend_all_discount_90_days", 30},
    };
    // GetString returns a reference, so it needs a string that outlives the call.
    std::string empty;
};

park::VOEmployeeTeamTemplate Team(const char* id, std::uint32_t perDay) {
    park::VOEmployeeTeamTemplate templ;
    templ.Id = id;
    templ.Price = server::VOPrice(perDay, server::Currency::Default);
    return templ;
}

TEST(ContractPricing, TheDiscountFollowsTheKindOfContractAndItsLength) {
    struct Case {
        // The values read template count, days, extension, voucher.
        ContractOffer offer;
        float percent;
    };
    // Both sides of each limit are covered for a single hire: 29 and 89 days stay on the lower
    // step, 30 and 90 reach the next. A length between or beyond the named ones takes the step
    // below it, as 120 days takes the 90-day constant.
    const Case cases[] = {
        {{1, 7, false, false}, 0},
        {{1, 29, false, false}, 0},
        {{1, 30, false, false}, 10},
        {{1, 89, false, false}, 10},
        {{1, 90, false, false}, 20},
        // Several templates in a hire read the extend-all constants.
        {{2, 29, false, false}, 0},
        {{2, 30, false, false}, 12},
        {{2, 90, false, false}, 30},
        {{1, 7, true, false}, 3},
        {{1, 30, true, false}, 15},
        {{1, 90, true, false}, 25},
        {{3, 7, true, false}, 7},
        {{3, 30, true, false}, 12},
        {{3, 120, true, false}, 30},
        // A voucher makes a hire free whatever its length; an extension ignores it.
        {{1, 7, false, true}, 100},
        {{1, 90, false, true}, 100},
        {{1, 7, true, true}, 3},
    };
    DiscountConstants constants;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.offer.TemplateCount) + " templates, " +
                     std::to_string(c.offer.HireDays) + " days, extend " + std::to_string(c.offer.Extend) +
                     ", voucher " + std::to_string(c.offer.Voucher));
        EXPECT_EQ(ContractDiscountPercent(c.offer, constants), c.percent);
    }
}

TEST(ContractPricing, ThePriceIsTheDayPriceTimesTheDaysLessTheDiscountFloored) {
    const park::VOEmployeeTeamTemplate ten = Team("team_ten", 10);
    const park::VOEmployeeTeamTemplate twenty = Team("team_twenty", 20);
    const park::VOEmployeeTeamTemplate odd = Team("team_odd", 7);
    struct Case {
        std::vector<const park::VOEmployeeTeamTemplate*> templates;
        ContractOffer offer;
        // Given by hand and not looked up, so a row can use a percentage that the constant table
        // doesn't hold, such as 100.
        float percent;
        std::uint32_t price;
    };
    // The day prices are summed before days and discount apply. With the second row: 10 × 30 =
    // 300, less 10 % = 270. With the pair: 30 × 90 = 2700, less 30 % = 1890.
    const Case cases[] = {
        {{&ten}, {1, 7, false, false}, 0, 70},
        {{&ten}, {1, 30, false, false}, 10, 270},
        // 7 × 30 = 210, less 15 % = 178.5, floored.
        {{&odd}, {1, 30, true, false}, 15, 178},
        // Two templates extended together: 30 a day for 90 days, less 30 %.
        {{&ten, &twenty}, {2, 90, true, false}, 30, 1890},
        // A paid contract whose constant is 100 costs nothing.
        {{&ten}, {1, 90, false, false}, 100, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.price));
        const std::optional<server::VOPrice> price = ContractPrice(c.templates, c.offer, c.percent);
        // Stops the test before an empty optional is dereferenced. The row with 100 % passes too:
        // a contract that costs nothing still has a price, namely 0.
        ASSERT_TRUE(price.has_value());
        EXPECT_EQ(price->Price(), c.price);
        EXPECT_EQ(price->Currency(), server::Currency::Default);
    }
    // Only the full 100 is free here; 99.5 must not be rounded up to it.
    EXPECT_TRUE(IsFreeContract(100.0f));
    EXPECT_FALSE(IsFreeContract(99.5f));
}

TEST(ContractPricing, AVoucherHireAndAButtonWithoutTemplatesShowNoPrice) {
    const park::VOEmployeeTeamTemplate ten = Team("team_ten", 10);
    // No price is not the same as a price of 0: the voucher leaves the optional empty, whereas a
    // paid contract at 100 % gives 0.
    EXPECT_FALSE(ContractPrice({&ten}, {1, 30, false, true}, 100).has_value());
    // The offer still counts one template, so the empty list alone decides that there is no price.
    EXPECT_FALSE(ContractPrice({}, {1, 30, false, false}, 0).has_value());
    // An extension with a voucher attached is paid all the same.
    EXPECT_TRUE(ContractPrice({&ten}, {1, 30, true, true}, 15).has_value());
}

TEST(ContractPricing, AMissingConstantIsTheConstantTablesError) {
    DiscountConstants constants;
    constants.values.erase("employee_discount_30_days");
    // The exception of the table passes through unchanged; no fallback discount hides the missing
    // key.
    EXPECT_THROW(ContractDiscountPercent({1, 30, false, false}, constants), std::out_of_range);
    // A seven-day hire never asks for the erased key, so it still gets its 0.
    EXPECT_EQ(ContractDiscountPercent({1, 7, false, false}, constants), 0);
}

} // namespace
} // namespace mirelon::features
