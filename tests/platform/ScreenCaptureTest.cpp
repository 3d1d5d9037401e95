/*
 * Draws two red boxes into a 96 by 48 image, encodes that image as PNG, reads it back and compares
 * both pixel by pixel. The size comes from the Screen extension, so it is set before the capture,
 * and the dimension checks come before the comparison because one index walks both pixel lists. A
 * second test takes a sandbox share sheet through a success, a forced failure and another success,
 * then looks at which requests it kept.
 */
#include "platform/scene/ScreenCapture.h"

#include "platform/assets/Asset.h"
#include "platform/assets/PngReader.h"
#include "platform/assets/PngWriter.h"
#include "platform/device/ShareSheet.h"
#include "platform/loop/FrameLoop.h"
#include "platform/scene/Renderer.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/Screen.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace platform = mirelon::platform;

namespace {

// Alpha is not compared. The tolerance allows about five steps of an 8-bit channel: against full
// red, 250/255 still counts and 249/255 does not.
int CountNear(const platform::Texture& texture, platform::Rgba colour) {
    int count = 0;
    for (const platform::Rgba& p : texture.GetPixels(0, 0, texture.Width(), texture.Height())) {
        if (std::abs(p.r - colour.r) < 0.02f && std::abs(p.g - colour.g) < 0.02f &&
            std::abs(p.b - colour.b) < 0.02f) {
            ++count;
        }
    }
    return count;
}

} // namespace

TEST(ScreenCaptureTest, TheScreenIsReadIntoAnImageOfItsSizeThatEncodesAsAPngOfTheSamePixels) {
    platform::FrameLoop loop;
    platform::SceneGraph graph{loop};
    graph.Extension<platform::Screen>().SetSize({96.0f, 48.0f});
    // Two boxes on a diagonal, so a picture upside down or mirrored would not match.
    for (float at : {0.0f, 6.0f}) {
        platform::SceneObject& box = graph.CreateObject("Box");
        box.SetPosition({at, 0.0f, at});
        auto& renderer = box.AddComponent<platform::MeshRenderer>();
        renderer.SetSize({2.0f, 1.0f, 2.0f});
        renderer.SetColour({1.0f, 0.0f, 0.0f, 1.0f});
    }

    const auto shot = platform::CaptureScreen(graph, nullptr);
    ASSERT_EQ(shot->Width(), 96);
    ASSERT_EQ(shot->Height(), 48);
    EXPECT_EQ(shot->ApplyCount(), 1);
    const int red = CountNear(*shot, {1.0f, 0.0f, 0.0f, 1.0f});
    EXPECT_GT(red, 0);           // the boxes are in the picture
    EXPECT_LT(red, 96 * 48 / 2); // and the ground around them

    const std::string png = platform::EncodePng(*shot);
    ASSERT_GE(png.size(), 8u);
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    const auto read = platform::ReadPng("back", png);
    ASSERT_EQ(read->Width(), 96);
    ASSERT_EQ(read->Height(), 48);
    // Every pixel survives, rows in the same order.
    const auto before = shot->GetPixels(0, 0, 96, 48);
    const auto after = read->GetPixels(0, 0, 96, 48);
    int different = 0;
    // The tolerance of 0.003 is below one 8-bit step, 1/255 or about 0.0039, so rounding passes
    // but a channel off by a single level is counted.
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (std::abs(before[i].r - after[i].r) > 0.003f || std::abs(before[i].g - after[i].g) > 0.003f ||
            std::abs(before[i].b - after[i].b) > 0.003f) {
            ++different;
        }
    }
    EXPECT_EQ(different, 0);
}

TEST(ShareSheetTest, TheSandboxKeepsWhatItWasGivenAndFailsOnceWhenTold) {
    platform::SandboxShareSheet sheet;
    sheet.Share({{"Image.png", "image/png", "bytes"}}, "");
    sheet.FailNext("no permission");
    EXPECT_THROW(sheet.Share({{"Image.png", "image/png", "more"}}, ""), platform::ShareError);
    sheet.Share({}, "text");
    // Three calls leave two entries: the refused request is not recorded, so index 1 holds the
    // text request.
    ASSERT_EQ(sheet.Requests().size(), 2u);
    EXPECT_EQ(sheet.Requests()[0].files[0].name, "Image.png");
    EXPECT_EQ(sheet.Requests()[0].files[0].bytes, "bytes");
    EXPECT_EQ(sheet.Requests()[1].text, "text");
}
