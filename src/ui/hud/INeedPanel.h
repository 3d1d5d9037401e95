#pragma once

namespace mirelon::ui {

// An enclosure's need panel (feeding, care or play) as the HUD sees it: the back key closes the
// one on screen before anything else in the park.
class INeedPanel {
public:
    virtual ~INeedPanel() = default;
    virtual bool IsVisible() const = 0;
};

} // namespace mirelon::ui
