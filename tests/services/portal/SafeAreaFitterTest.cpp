/*
 * Builds a fresh scene graph for each case, gives its Screen extension a safe area and makes both
 * popup canvases from their templates. It then reads the anchors of each canvas's "Container"
 * child. The area is set before the canvases are made, because the fitting is checked as it stands
 * right after Instantiate, with no frame stepped.
 */
#include "services/portal/SafeAreaFitter.h"

#include "platform/loop/FrameLoop.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Screen.h"
#include "platform/ui/UiRegistry.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <string>

namespace mirelon::services::portal {
namespace {

// The shipped popup canvases' content wakes fitted to the safe area; a refused area leaves the
// whole screen.
TEST(SafeAreaFitterTest, ThePopupCanvasContentFitsTheSafeAreaWhenItWakes) {
    struct Case {
        const char* name;
        platform::Vector2 position, size;
        platform::Vector2 anchorMin, anchorMax;
    };
    // The anchors are the area's edges divided by a screen of 1080 by 1920. In the first row 60 /
    // 1920 = 0.03125 and (60 + 1800) / 1920 = 0.96875. In the last row 100 + 1900 = 2000 passes
    // 1920, so the anchors stay at 0 and 1.
    const Case cases[] = {
        {"a notch above and a bar below", {0, 60}, {1080, 1800}, {0, 0.03125f}, {1, 0.96875f}},
        {"no safe area set", {}, {}, {0, 0}, {1, 1}},
        {"an area past the screen is refused", {0, 100}, {1080, 1900}, {0, 0}, {1, 1}},
    };
    for (const Case& c : cases) {
        testing::LogCapture log;
        platform::FrameLoop loop;
        platform::SceneGraph graph{loop};
        graph.SetTemplateFolder(std::string(MIRELON_DATA_DIR) + "/ui");
        platform::RegisterUiComponents(graph.Components());
        RegisterSafeAreaFitters(graph.Components());
        // A zero size means that SetSafeArea is not called at all, which is not the same as
        // setting an empty area.
        if (c.size.x > 0) {
            graph.Extension<platform::Screen>().SetSafeArea(c.position, c.size);
        }
        // The case's name decides whether the log message is expected, so the word "refused" in a
        // name is part of the test data.
        EXPECT_EQ(log.Contains("refused safe area"), std::string(c.name).find("refused") != std::string::npos)
            << c.name;
        for (const char* canvasTemplate :
             {"Prefabs/UI/Portal/PortalPopupCanvas", "Prefabs/UI/Consent/ConsentPopupCanvas"}) {
            platform::SceneObject* canvas = graph.Instantiate(canvasTemplate);
            ASSERT_NE(canvas, nullptr) << canvasTemplate;
            const auto* rect = canvas->FindChild("Container")->GetComponent<platform::RectTransform>();
            EXPECT_FLOAT_EQ(rect->AnchorMin().x, c.anchorMin.x) << c.name << " " << canvasTemplate;
            EXPECT_FLOAT_EQ(rect->AnchorMin().y, c.anchorMin.y) << c.name << " " << canvasTemplate;
            EXPECT_FLOAT_EQ(rect->AnchorMax().x, c.anchorMax.x) << c.name << " " << canvasTemplate;
            EXPECT_FLOAT_EQ(rect->AnchorMax().y, c.anchorMax.y) << c.name << " " << canvasTemplate;
        }
    }
}

} // namespace
} // namespace mirelon::services::portal
