/*
 * Checks when unused assets are released after visits to other players' parks. The tests publish
 * park switches and loading screen messages on the bus that the ResourceManager was given, and
 * read the result from the catalogue's unloadUnused counter. A release needs two things in order:
 * a visit that makes it due, then a hidden loading screen while the own park is shown.
 */
#include "ContentRig.h"
#include "content/resources/FriendAssetsHandler.h"
#include "content/resources/SwitchToOwnParkMessage.h"
#include "kernel/messages/LoadingScreenMessages.h"
#include "kernel/seams/IStartupServices.h"
#include "server/seams/SwitchToOtherUserParkMessage.h"
#include "support/FakeServiceLocator.h"

#include <gtest/gtest.h>

namespace mirelon::content {
namespace {

class FakeParkLocation final : public kernel::IParkLocation {
public:
    bool IsOwnParkShown() const override { return own; }
    bool own = true;
};

// Visits to other players' parks: assets are released once the loading screen hides at home.
class FriendAssetsTest : public ::testing::Test {
protected:
    FriendAssetsTest()
        : catalogue(loop), host(loop), resources(host, &bus, kernel::Later<kernel::IParkLocation>(park),
                                                 kernel::Later<platform::IAssetCatalogue>(catalogue)) {
        locator.Provide<kernel::IParkLocation>(&park);
        locator.Provide<platform::IAssetCatalogue>(&catalogue);
    }
    void GoTo(bool own) {
        // The flag changes before the message goes out, so a subscriber that asks IsOwnParkShown
        // while handling it already sees the new park.
        park.own = own;
        if (own) {
            bus.Publish(content::SwitchToOwnParkMessage(sender));
        } else {
            bus.Publish(server::SwitchToOtherUserParkMessage(sender));
        }
    }
    void HideLoadingScreen() { bus.Publish(kernel::HideLoadingScreenMessage(sender)); }

    testing::FakeServiceLocator locator;
    platform::FrameLoop loop;
    kernel::MessageBus bus;
    testing::ScriptedCatalogue catalogue;
    testing::TestContentHost host;
    ResourceManager resources;
    FakeParkLocation park;
    kernel::MessageSender sender{this};
};

TEST_F(FriendAssetsTest, ReleasesOnceWhenTheLoadingScreenHidesBackHome) {
    GoTo(false);
    EXPECT_NE(resources.CurrentFriendAssetsHandler(), nullptr);
    HideLoadingScreen();
    EXPECT_EQ(catalogue.unloadUnused, 0) << "still in the foreign park";
    GoTo(true);
    // Coming home clears the current handler, yet the release is still due and happens at the next
    // hide. A pending release therefore must not depend on CurrentFriendAssetsHandler.
    EXPECT_EQ(resources.CurrentFriendAssetsHandler(), nullptr);
    HideLoadingScreen();
    EXPECT_EQ(catalogue.unloadUnused, 1);
    HideLoadingScreen();
    EXPECT_EQ(catalogue.unloadUnused, 1);
}

TEST_F(FriendAssetsTest, EachVisitReleasesOnce) {
    GoTo(false);
    GoTo(false); // from one foreign park to the next
    GoTo(true);
    HideLoadingScreen();
    // Each switch to a foreign park makes one release due, even without a return in between, and a
    // single hide at home carries out both. The third visit then brings the count from 2 to 3, and
    // the extra hide adds nothing.
    EXPECT_EQ(catalogue.unloadUnused, 2);
    GoTo(false);
    GoTo(true);
    HideLoadingScreen();
    HideLoadingScreen();
    EXPECT_EQ(catalogue.unloadUnused, 3);
}

TEST(FriendAssetsHandlerTest, WithoutAParkLocationTheOwnParkCountsAsShown) {
    testing::FakeServiceLocator locator;
    platform::FrameLoop loop;
    kernel::MessageBus bus;
    testing::ScriptedCatalogue catalogue(loop);
    locator.Provide<platform::IAssetCatalogue>(&catalogue);
    testing::TestContentHost host(loop);
    // The empty braces leave the park location unset, and the locator provides none either. The
    // first hide after the switch therefore releases at once, where the same two messages in the
    // fixture above leave the count at 0.
    ResourceManager resources(host, &bus, {}, kernel::Later<platform::IAssetCatalogue>(catalogue));
    kernel::MessageSender sender{&bus};
    bus.Publish(server::SwitchToOtherUserParkMessage(sender));
    bus.Publish(kernel::HideLoadingScreenMessage(sender));
    EXPECT_EQ(catalogue.unloadUnused, 1);
}

} // namespace
} // namespace mirelon::content
