#pragma once

#include <functional>

namespace mirelon::server {

// What an effect's end settles (the wallet credit of collected coins). It runs exactly once:
// when the effect reports done, or when the last holder lets go of an effect that never did
// (dropped unplayed, its view torn down, nobody there to play it), so a dropped effect never
// loses what it stood for. Hold it by std::shared_ptr; copies of the pointer share the one run.
class EffectCompletion {
public:
    explicit EffectCompletion(std::function<void()> action) : _action(std::move(action)) {}
    ~EffectCompletion();
    EffectCompletion(const EffectCompletion&) = delete;
    EffectCompletion& operator=(const EffectCompletion&) = delete;

    // Runs the action unless it ran already. A throwing action is logged, never passed on.
    void Complete() noexcept;
    bool Completed() const { return !_action; }

private:
    std::function<void()> _action;
};

} // namespace mirelon::server
