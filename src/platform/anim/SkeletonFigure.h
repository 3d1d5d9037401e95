#pragma once

#include "platform/scene/Component.h"

#include <string>
#include <vector>

namespace mirelon::platform {

// A skeletal figure drawn on the interface, as data: the named animations it can play, which one
// loops on each track and whether it faces the other way. Headless, nothing is drawn; the state is
// what the views set.
class SkeletonFigure : public Component {
public:
    // Builds the figure's pose from its data; a figure plays nothing before.
    void Initialize(bool overwrite = true);
    bool Initialized() const { return _initialized; }

    // Loops the animation on the track; a name the figure lacks is refused with an error line.
    bool SetLoopAnimation(int track, const std::string& animation);
    // The animation looping on the track; empty for none.
    const std::string& CurrentAnimation(int track = 0) const;

    void SetMirrored(bool mirrored) { _mirrored = mirrored; }
    bool Mirrored() const { return _mirrored; }

    const std::vector<std::string>& Animations() const { return _animations; }

    template <class V> void Visit(V& v) {
        v("skeleton", _skeleton);
        v("animations", _animations);
    }

private:
    std::string _skeleton;
    std::vector<std::string> _animations;
    std::vector<std::string> _tracks;
    bool _initialized = false;
    bool _mirrored = false;
};

} // namespace mirelon::platform
