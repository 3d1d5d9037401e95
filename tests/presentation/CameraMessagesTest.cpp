/*
 * Checks that building a zoom message writes a log line naming its zoom type, and that the type
 * can be read back from the message.
 */
#include "presentation/camera/CameraMessages.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace mirelon::presentation {
namespace {

TEST(ZoomCameraMessageTest, ConstructionLogsTheTypeByName) {
    struct Case {
        ZoomType type;
        const char* line;
        const char* notLine;
    };
    const Case cases[] = {
        {ZoomType::REVERT, "Zoom zoom zoom REVERT", "FIXEDVALUE"},
        {ZoomType::FIXEDVALUE, "Zoom zoom zoom FIXEDVALUE", "REVERT"},
    };
    kernel::MessageSender sender{this};
    for (const Case& c : cases) {
        // One capture for each case, so a line logged by the case before cannot satisfy or fail
        // this one.
        mirelon::testing::LogCapture log;
        const ZoomCameraMessage message(sender, c.type, 0.5f, true, {1, 0, 2}, false);
        EXPECT_TRUE(log.Contains(c.line)) << c.line;
        EXPECT_FALSE(log.Contains(c.notLine)) << c.line;
        EXPECT_EQ(message.Type, c.type);
    }
}

} // namespace
} // namespace mirelon::presentation
