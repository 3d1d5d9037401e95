/*
 * Checks the plain value code of the payment store: currency and country lookups, turning event
 * replies into records, and dividing decimal prices. The tests pass literal inputs straight to
 * static or free functions, with no store, server or frame loop, so they share no state and can
 * run in any order.
 */
#include "store/payment/CurrencyList.h"
#include "store/payment/PaymentEventPackage.h"
#include "store/payment/PaymentItem.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace corvane::payment {
namespace {

TEST(CurrencyListTest, SymbolsAndCulturesMatchExactly) {
    struct Case {
        const char* key;
        std::string symbol;
    };
    // Symbols are compared byte for byte, including trailing spaces and the right-to-left mark
    // U+200F, so tidying whitespace in the table breaks this. The escapes for KZT and RUB are
    // Cyrillic letters that look like Latin T and p.
    for (const Case& c : std::vector<Case>{{"EUR", "€"},
                                           {"XYZ", "missing"},
                                           {"eur", "missing"},
                                           {"AED", "د.إ.\u200F"},
                                           {"BHD", "د.ب.\u200F "},
                                           {"AFN", "؋ "},
                                           {"KZT", "\u0422"},
                                           {"RUB", "\u0440."}}) {
        EXPECT_EQ(CurrencyList::GetSymbol(c.key), c.symbol) << c.key;
    }
    EXPECT_EQ(CurrencyList::GetCountryCode("DEA"), "de-AT");
    EXPECT_EQ(CurrencyList::GetCountryCode("ES"), "es-PR");
    EXPECT_EQ(CurrencyList::GetCountryCode("dea"), "missing");
    // The totals catch an entry that is added or dropped by accident; a deliberate table change
    // has to update them.
    EXPECT_EQ(CurrencyList::CurrencyCount(), 103u);
    EXPECT_EQ(CurrencyList::CountryCount(), 91u);
}

TEST(PaymentEventPackageTest, RepliesBecomeTheirRecords) {
    std::string warning;
    auto none = ReadPaymentEvent("0", &warning);
    EXPECT_EQ(none->Type, PaymentEventType::inactive);
    EXPECT_EQ(none->Event, "");
    EXPECT_EQ(none->Coins, 0);

    // The upper-case IDENTIFIER key still fills Identifier, so keys are matched regardless of
    // case.
    auto loyalty =
        ReadPaymentEvent(R"({"event":"loyalty","IDENTIFIER":"p.small","rewardcards":[[1,2],[3]]})", &warning);
    ASSERT_EQ(loyalty->Type, PaymentEventType::loyalty);
    const auto* cards = dynamic_cast<const FirstPayLoyaltyPaymentPackage*>(loyalty.get());
    ASSERT_NE(cards, nullptr);
    EXPECT_EQ(cards->Identifier, "p.small");
    EXPECT_EQ(cards->RewardCards, (std::vector<std::vector<std::int32_t>>{{1, 2}, {3}}));

    auto flat = ReadPaymentEvent(R"({"event":"flatrate","dailyCoins":100,"Type":3})", &warning);
    ASSERT_EQ(flat->Type, PaymentEventType::flatrate) << "the type follows the name, not the reply";
    EXPECT_EQ(dynamic_cast<const FlatratePaymentPackage&>(*flat).DailyCoins, 100);

    // Unlike the keys, the event name is case-sensitive. An unknown name counts as no event, not
    // as an error, so the warning is still empty here.
    EXPECT_EQ(ReadPaymentEvent(R"({"event":"Flatrate"})", &warning)->Type, PaymentEventType::inactive);
    EXPECT_TRUE(warning.empty());
    EXPECT_EQ(ReadPaymentEvent("<html>", &warning)->Type, PaymentEventType::inactive);
    EXPECT_FALSE(warning.empty());
}

TEST(PaymentDecimalTest, DividesWithoutBinaryRounding) {
    struct Case {
        const char* price;
        std::int64_t divisor;
        int digits;
        double expected;
    };
    // Ties go to the even digit: 0.125 gives 0.12, where rounding half up would give 0.13, while
    // 0.135 gives 0.14. A divisor of 0 yields 0.0 instead of failing.
    for (const Case& c : std::vector<Case>{{"4.99", 100, 2, 0.05},
                                           {"0.125", 1, 2, 0.12},
                                           {"0.135", 1, 2, 0.14},
                                           {"10", 3, 2, 3.33},
                                           {"4.99", 0, 2, 0.0}}) {
        auto value = PaymentDecimal::Parse(c.price);
        ASSERT_TRUE(value) << c.price;
        EXPECT_DOUBLE_EQ(value->DividedRounded(c.divisor, c.digits), c.expected)
            << c.price << "/" << c.divisor;
    }
    EXPECT_EQ(PaymentDecimal::Parse("19.90")->ToString(), "19.90");
    for (const char* bad : {"", "1,99", "1.2.3", "abc", "-"}) {
        EXPECT_FALSE(PaymentDecimal::Parse(bad)) << bad;
    }
}

} // namespace
} // namespace corvane::payment
