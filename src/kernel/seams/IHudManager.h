#pragma once

namespace mirelon::kernel {

// The enclosure need panels the HUD can show.
enum class NeedPanel { None, Feed, Care, Play };

// The HUD as the back key sees it.
class IHudManager {
public:
    virtual ~IHudManager() = default;
    virtual bool FeedWidgetActive() const = 0;
    // The need panel on screen; None when no panel shows.
    virtual NeedPanel ShownNeedPanel() const = 0;
};

} // namespace mirelon::kernel
