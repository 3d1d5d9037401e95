/*
 * Checks that a file below the asset folder is read whole with its content type, and that any path
 * not in plain form yields an empty optional instead of content.
 */
#include "localserver/CdnFiles.h"

#include "localserver/LocalServer.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace mirelon::localserver {
namespace {

TEST(CdnFilesTest, ServesOnlyPlainPathsBelowTheAssetFolder) {
    const std::string fixtures = LocalServerOptions::DefaultFixturesDir();
    const auto picture = ReadCdnFile(fixtures, "images/adverts/advert_1.png");
    ASSERT_TRUE(picture.has_value());
    // A PNG file starts with one non-text byte followed by these three letters, hence the offset
    // of 1.
    EXPECT_EQ(picture->substr(1, 3), "PNG");
    EXPECT_EQ(CdnContentType("images/adverts/advert_1.png"), "image/png");

    // Some of these would name the existing picture if they were tidied up first, such as the
    // doubled or leading slash and the query mark. They are refused as written, and so is a
    // folder.
    const std::vector<std::string> refused{"",
                                           "images/adverts/missing.png",
                                           "../notifications.json",
                                           "images/../../notifications.json",
                                           "images//adverts/advert_1.png",
                                           "/images/adverts/advert_1.png",
                                           "images/adverts/advert_1.png?x",
                                           "images/%2e%2e/x.png",
                                           "images/adverts"};
    for (const std::string& path : refused) {
        EXPECT_FALSE(ReadCdnFile(fixtures, path).has_value()) << path;
    }
    EXPECT_FALSE(ReadCdnFile("", "images/adverts/advert_1.png").has_value()) << "no fixture folder";
}

} // namespace
} // namespace mirelon::localserver
