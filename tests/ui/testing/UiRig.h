#pragma once

#include "kernel/services/MessageBus.h"
#include "platform/loop/FrameLoop.h"
#include "platform/scene/SceneGraph.h"
#include "platform/ui/UiRegistry.h"
#include "server/seams/ISoundManager.h"
#include "support/FakeServiceLocator.h"
#include "ui/UiViews.h"
#include "world/seams/IParkInstanceView.h"

#include <string>
#include <vector>

namespace mirelon::ui::testing {

struct RecordingSound : server::ISoundManager {
    void PlaySound(const std::string& name, server::SoundType) override { played.push_back(name); }
    std::vector<std::string> played;
};

struct ParkView : world::IParkInstanceView {
    bool IsOwn() const override { return own; }
    world::IEntityManager* CurrentEntityManager() const override { return nullptr; }
    bool own = true;
};

// A scene with the bus, the sound service and the park view in the locator, and the UI classes
// registered. Time moves only through Advance.
struct UiRig {
    mirelon::testing::FakeServiceLocator locator;
    kernel::MessageBus bus;
    RecordingSound sound;
    ParkView parks;
    platform::FrameLoop loop;
    platform::SceneGraph graph{loop};

    UiRig() {
        locator.Provide<kernel::IMessageBus>(&bus);
        locator.Provide<server::ISoundManager>(&sound);
        locator.Provide<world::IParkInstanceView>(&parks);
        platform::RegisterUiComponents(graph.Components());
        RegisterUiViews(graph.Components());
    }

    // In frames of 50 ms, so waits end within one frame of their time.
    void Advance(float seconds) {
        for (float done = 0.0f; done < seconds - 1e-4f; done += 0.05f) {
            loop.Step(0.05f);
        }
    }
};

} // namespace mirelon::ui::testing
