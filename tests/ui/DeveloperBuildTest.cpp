#include "platform/scene/ComponentRegistry.h"
#include "platform/ui/UiRegistry.h"
#include "ui/UiViews.h"

#include <gtest/gtest.h>

namespace mirelon::ui {
namespace {

// The developer start scene, its server list and its delete-all-settings come only with a
// developer build; a normal build must not even know their classes.
TEST(DeveloperBuildTest, TheDeveloperViewsExistExactlyInDeveloperBuilds) {
    platform::ComponentRegistry registry;
    platform::RegisterUiComponents(registry);
    RegisterUiViews(registry);
#ifdef MIRELON_DEVELOPER_BUILD
    constexpr bool developerBuild = true;
#else
    constexpr bool developerBuild = false;
#endif
    EXPECT_EQ(registry.Find("DeveloperLogin") != nullptr, developerBuild);
    EXPECT_EQ(registry.Find("LoginHistoryViewModel") != nullptr, developerBuild);
    ASSERT_NE(registry.Find("SettingsMenuWindow"), nullptr) << "the registry itself works";
}

} // namespace
} // namespace mirelon::ui
