#pragma once

#include "platform/core/Subscription.h"

#include <cstdint>
#include <functional>
#include <string>

namespace mirelon::platform {
class IFrameLoop;
class IKeyValueStore;
} // namespace mirelon::platform

namespace mirelon::kernel {

class IServiceLocator;

// The HUD's two diagnostic displays as the scene root drives them: index 0 the frame time, 1 the
// simulation tick. The action fills a display's left and right texts on every refresh.
class ICheatDisplays {
public:
    using DisplayAction = std::function<void(std::string& leftText, std::string& rightText)>;
    virtual ~ICheatDisplays() = default;
    virtual void ToggleCheatDisplay(int index, bool show, DisplayAction action, float timerTickInterval) = 0;
};

// The park camera's wider zoom range for recording.
class IZoomBoundsCheat {
public:
    virtual ~IZoomBoundsCheat() = default;
    virtual void SetMinPositionZoom(bool useCheat) = 0;
};

// The park simulator's seconds since its last 60 s simulation tick.
class ISimulationTickClock {
public:
    virtual ~ISimulationTickClock() = default;
    virtual float TimeSinceLastTick() const = 0;
};

// The scene root's three stored debug switches ("CheatZoomBounds", "CheatFpsDisplay",
// "CheatSimtickDisplay": 1 on, default 0). Setting one stores it and tells its receiver, found
// in the locator when set; a receiver that is not there yet is skipped (it reads the stored
// value when it starts).
class CheatSwitches {
public:
    static constexpr const char* ZoomBoundsKey = "CheatZoomBounds";
    static constexpr const char* FpsDisplayKey = "CheatFpsDisplay";
    static constexpr const char* SimtickDisplayKey = "CheatSimtickDisplay";

    CheatSwitches(platform::IKeyValueStore& store, platform::IFrameLoop& loop,
                  std::function<IServiceLocator*()> locator);

    bool CheatZoomBounds() const;
    void CheatZoomBounds(bool value);
    bool CheatFpsDisplay() const;
    void CheatFpsDisplay(bool value);
    bool CheatSimtickDisplay() const;
    void CheatSimtickDisplay(bool value);

    // The display texts: "16.7 ms" / "(60 fps)" from the mean frame time since the last refresh
    // (the last frame's when none passed), "Simtick in" / "42 s".
    void FillFpsDisplay(std::string& left, std::string& right);
    static void FillSimtickDisplay(float timeSinceLastTick, std::string& left, std::string& right);

private:
    bool Read(const char* key) const;
    void Store(const char* key, bool value);
    template <class T> T* Find() const;

    platform::IKeyValueStore& _store;
    platform::IFrameLoop& _loop;
    std::function<IServiceLocator*()> _locator;
    // The frame times since the fps display's last refresh, while it shows.
    double _frameTimeSum = 0.0;
    std::int64_t _frames = 0;
    platform::Subscription _frameTimes;
};

} // namespace mirelon::kernel
