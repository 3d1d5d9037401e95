/*
 * Keeps track of which named animation loops on which track of a figure. SetLoopAnimation accepts
 * names from the figure's own list, and Initialize empties the tracks again.
 */
#include "platform/anim/SkeletonFigure.h"

#include "platform/core/Log.h"

#include <algorithm>

namespace mirelon::platform {

void SkeletonFigure::Initialize(bool overwrite) {
    if (_initialized && !overwrite) {
        return;
    }
    // Animations set before the first Initialize are dropped here too.
    _tracks.clear();
    _initialized = true;
}

bool SkeletonFigure::SetLoopAnimation(int track, const std::string& animation) {
    if (track < 0) {
        return false;
    }
    if (std::find(_animations.begin(), _animations.end(), animation) == _animations.end()) {
        EngineLog::Error("SkeletonFigure " + _skeleton + ": no animation \"" + animation + "\"");
        return false;
    }
    // Tracks below a new one are filled with empty names, which read as none: setting track 2
    // first makes three entries, 0 and 1 empty.
    if (_tracks.size() <= static_cast<std::size_t>(track)) {
        _tracks.resize(static_cast<std::size_t>(track) + 1);
    }
    _tracks[static_cast<std::size_t>(track)] = animation;
    return true;
}

const std::string& SkeletonFigure::CurrentAnimation(int track) const {
    // Static, so that the returned reference stays valid after the call.
    static const std::string none;
    return track >= 0 && static_cast<std::size_t>(track) < _tracks.size()
               ? _tracks[static_cast<std::size_t>(track)]
               : none;
}

} // namespace mirelon::platform
