/*
 * Checks that a typed provider and its common base view share one template and one record, and
 * that a swapped template is picked up by both. The tests build a provider from local objects,
 * then compare addresses and upgrade results, so those locals have to outlive the provider.
 */
#include "park/objects/TypedParkObjectDataProvider.h"

#include "park/records/VOParkObject.h"
#include "park/records/VOParkObjectTemplate.h"
#include "world/entities/GameEntityType.h"

#include <gtest/gtest.h>
#include <string>

namespace mirelon::park {
namespace {

using BuildingProvider = TypedParkObjectDataProvider<VOBuildingTemplate, VOBuilding>;

VOUpgradeTemplate Stage(std::string id, std::int32_t stage, std::int32_t minLevel) {
    VOUpgradeTemplate t;
    t.Id = std::move(id);
    t.Stage = stage;
    t.MinLevel = minLevel;
    return t;
}

TEST(TypedParkObjectDataProviderTest, TypedViewsAreTheObjectsTheCommonProviderHolds) {
    VOBuildingTemplate templ;
    templ.Id = "shop";
    VOBuilding record;
    BuildingProvider provider(templ, record, world::GameEntityTypes::BUILDINGS(),
                              {"createBuilding", "updateBuilding", "removeBuilding"});
    // Binding to the base type makes the calls below go through the base class's own accessors;
    // equal addresses prove that neither view works on a copy.
    ParkObjectDataProvider& common = provider;

    EXPECT_EQ(&provider.Template(), &templ);
    EXPECT_EQ(&common.Template(), &templ);
    EXPECT_EQ(&provider.Data(), &record);
    EXPECT_EQ(&common.Data(), &record);
    EXPECT_EQ(common.TemplateId(), "shop");
    EXPECT_EQ(common.CreateAction(), "createBuilding");
}

TEST(TypedParkObjectDataProviderTest, ANewTemplateReachesTheCommonProviderAndRelinksTheUpgrades) {
    VOBuildingTemplate first;
    first.Id = "shop";
    first.Upgrades = {Stage("s1", 1, 3), Stage("s2", 2, 5)};
    VOBuildingTemplate second;
    second.Id = "shop_v2";
    second.Upgrades = {Stage("s1", 1, 7), Stage("t2", 2, 9)};
    VOBuilding record;
    record.UpgradeStage = 1;
    // Both templates have a stage with id s1, at level 3 and at level 7, so the level found later
    // tells which template the record was linked to.
    record.Upgrades = {VOUpgrade{"s1", std::nullopt, true, std::nullopt}};
    BuildingProvider provider(first, record, world::GameEntityTypes::BUILDINGS(),
                              {"create", "update", "remove"});
    ASSERT_NE(provider.GetNextPossibleUpgrade(), nullptr);
    // The record stands at stage 1, so the next upgrade is the stage 2 entry.
    EXPECT_EQ(provider.GetNextPossibleUpgrade()->Id, "s2");

    provider.SetTemplate(second);

    EXPECT_EQ(&provider.Template(), &second);
    EXPECT_EQ(&static_cast<ParkObjectDataProvider&>(provider).Template(), &second);
    EXPECT_EQ(provider.TemplateId(), "shop_v2");
    ASSERT_TRUE(provider.CurrentUpgrades()[0].Template.has_value());
    EXPECT_EQ(provider.CurrentUpgrades()[0].Template->MinLevel, 7) << "the stage comes from the new template";
    ASSERT_NE(provider.GetNextPossibleUpgrade(), nullptr);
    EXPECT_EQ(provider.GetNextPossibleUpgrade()->Id, "t2");
    // Stage t2 asks for level 9: 8 is refused and 9 itself is enough.
    EXPECT_FALSE(provider.NextUpgradeAllowed(8));
    EXPECT_TRUE(provider.NextUpgradeAllowed(9));
}

} // namespace
} // namespace mirelon::park
