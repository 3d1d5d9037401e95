/*
 * Keeps debug switches as integers in the key-value store and passes a change on to whatever
 * receiver the service locator has at that moment. Each setter stores first and looks up its
 * receiver second, so the value is kept even when nobody is there to hear it. The display switches
 * also hand the HUD a callback that captures this object, which must therefore outlive the HUD's
 * use of it.
 */
#include "kernel/debug/CheatSwitches.h"

#include "kernel/services/IServiceLocator.h"
#include "platform/loop/IFrameLoop.h"
#include "platform/storage/IKeyValueStore.h"

#include <cmath>
#include <cstdio>

namespace mirelon::kernel {

CheatSwitches::CheatSwitches(platform::IKeyValueStore& store, platform::IFrameLoop& loop,
                             std::function<IServiceLocator*()> locator)
    : _store(store), _loop(loop), _locator(std::move(locator)) {}

// Exactly 1 counts as on; a missing key reads as 0, and any other stored number is off too.
bool CheatSwitches::Read(const char* key) const {
    return _store.GetInt(key, 0) == 1;
}

void CheatSwitches::Store(const char* key, bool value) {
    _store.SetInt(key, value ? 1 : 0);
}

// Looked up anew on each call, so a receiver that appears or is replaced later is still found. An
// empty locator function and a null locator both give null.
template <class T> T* CheatSwitches::Find() const {
    IServiceLocator* locator = _locator ? _locator() : nullptr;
    return locator != nullptr ? locator->GetService<T>() : nullptr;
}

bool CheatSwitches::CheatZoomBounds() const {
    return Read(ZoomBoundsKey);
}

void CheatSwitches::CheatZoomBounds(bool value) {
    Store(ZoomBoundsKey, value);
    if (auto* camera = Find<IZoomBoundsCheat>()) {
        camera->SetMinPositionZoom(value);
    }
}

bool CheatSwitches::CheatFpsDisplay() const {
    return Read(FpsDisplayKey);
}

void CheatSwitches::CheatFpsDisplay(bool value) {
    Store(FpsDisplayKey, value);
    // Clears what an earlier showing left behind, so the first mean covers new frames only.
    _frameTimeSum = 0.0;
    _frames = 0;
    if (value) {
        // Real frame time: a paused game still draws frames.
        _frameTimes = _loop.OnUpdate([this](float) {
            _frameTimeSum += _loop.UnscaledDeltaTime();
            ++_frames;
        });
    } else {
        _frameTimes.Dispose();
    }
    if (auto* hud = Find<ICheatDisplays>()) {
        hud->ToggleCheatDisplay(
            0, value, [this](std::string& left, std::string& right) { FillFpsDisplay(left, right); }, 0.5f);
    }
}

bool CheatSwitches::CheatSimtickDisplay() const {
    return Read(SimtickDisplayKey);
}

void CheatSwitches::CheatSimtickDisplay(bool value) {
    Store(SimtickDisplayKey, value);
    if (auto* hud = Find<ICheatDisplays>()) {
        hud->ToggleCheatDisplay(
            1, value,
            [this](std::string& left, std::string& right) {
                // The clock is fetched on every refresh, not captured; without one the display
                // stays at "60 s".
                const auto* clock = Find<ISimulationTickClock>();
                FillSimtickDisplay(clock != nullptr ? clock->TimeSinceLastTick() : 0.0f, left, right);
            },
            1.0f);
    }
}

void CheatSwitches::FillFpsDisplay(std::string& left, std::string& right) {
    const double frameTime =
        _frames > 0 ? _frameTimeSum / static_cast<double>(_frames) : _loop.UnscaledDeltaTime();
    // Starts the next interval: 30 frames summing to 0.5 s give "16.7 ms" and "(60 fps)", and the
    // following refresh counts from zero.
    _frameTimeSum = 0.0;
    _frames = 0;
    char text[48];
    std::snprintf(text, sizeof text, "%.1f ms", frameTime * 1000.0);
    left = text;
    if (frameTime > 0.0) {
        std::snprintf(text, sizeof text, "(%.0f fps)", 1.0 / frameTime);
        right = text;
    } else {
        right = "(- fps)"; // no frame has passed yet: no rate to divide by
    }
}

void CheatSwitches::FillSimtickDisplay(float timeSinceLastTick, std::string& left, std::string& right) {
    left = "Simtick in";
    char text[32];
    // Truncating before the subtraction moves the countdown only on whole seconds: 18.7 becomes 18
    // and shows "42 s", where rounding the difference would already show 41.
    std::snprintf(text, sizeof text, "%.0f s", 60.0 - std::trunc(static_cast<double>(timeSinceLastTick)));
    right = text;
}

} // namespace mirelon::kernel
