/*
 * Checks that a running sale changes the upgrade price of a lair, and that an unset percentage
 * leaves the price as it is.
 */
#include "features/enclosures/EnclosureObjectDataProvider.h"
#include "park/records/VOParkObject.h"
#include "park/records/VOParkObjectTemplate.h"
#include "server/seams/IEventManager.h"
#include "server/wallet/VOPrice.h"

#include <gtest/gtest.h>
#include <optional>

namespace mirelon::features {
namespace {

struct Events : server::IEventManager {
    std::vector<server::ActiveEvent> ActiveEvents() const override { return {}; }
    bool IsPiggyBankPaymentPending() const override { return false; }
    std::optional<std::int32_t> EnclosureObjectUpgradeDiscountPercent() const override { return percent; }
    // Unset means no sale. The lair reaches this object through a pointer, so a later change here
    // shows in its next price.
    std::optional<std::int32_t> percent;
};

TEST(UpgradeDiscountTest, ALairUpgradeSaleLowersAnEnclosureObjectsUpgradePrice) {
    Events events;
    park::VOEnclosureObjectTemplate templ;
    templ.Type = park::EnclosureObjectTypes::Lair;
    park::VOEnclosureObject record;
    EnclosureObjectDataProvider::Services services;
    services.Events = &events;
    const EnclosureObjectDataProvider lair(templ, record, services);
    park::VOUpgradeTemplate stage;
    stage.Price = server::VOPrice(50, server::Currency::Default);
    EXPECT_EQ(lair.GetUpgradePrice(stage).Price(), 50u) << "no sale";
    events.percent = 60;
    // The percentage is the share still to be paid, not the part taken off: 60 percent of 50 is
    // 30.
    const server::VOPrice sale = lair.GetUpgradePrice(stage);
    EXPECT_EQ(sale.Price(), 30u);
    EXPECT_TRUE(sale.Discounted());
    events.percent = 1;
    // 1 percent of 50 is 0.5, which must come out as 1 and not as a free upgrade.
    EXPECT_EQ(lair.GetUpgradePrice(stage).Price(), 1u) << "never below 1";
}

} // namespace
} // namespace mirelon::features
