#pragma once

#include <string>

namespace mirelon::ui {

// One step of a help text, from server data.
struct VOHelpStep {
    std::string StepId;
    // Sprite name.
    std::string StepImage;

    template <class V> void Visit(V& v) {
        v("step_id", StepId);
        v("image", StepImage);
    }
};

} // namespace mirelon::ui
