#pragma once

#include "server/seams/ScreenPoint.h"

#include <cstdint>
#include <optional>

namespace mirelon::server {

// Where screen effects start and end: the main canvas (camera) and the HUD's targets.
class IEffectAnchors {
public:
    virtual ~IEffectAnchors() = default;
    virtual ScreenPoint CanvasMainSize() const = 0;
    virtual ScreenPoint DefaultCurrencyTarget() const = 0;
    // The HUD's premium counter; a HUD without one takes its coin counter.
    virtual ScreenPoint PremiumCurrencyTarget() const { return DefaultCurrencyTarget(); }
    // The HUD's popularity counter.
    virtual ScreenPoint PopularityTarget() const = 0;
    // The menu bar's drop target of bought products.
    virtual ScreenPoint ProductDropTarget() const = 0;
    // Where a park cell shows on the in-game canvas ("UI_Ingame").
    virtual ScreenPoint CellToScreenPosition(std::int32_t x, std::int32_t y) const = 0;
    // The HUD's XP counter; a HUD without one takes its coin counter.
    virtual ScreenPoint XpCounterTarget() const { return DefaultCurrencyTarget(); }
    // The menu's target of DNA parts and amber while its drop-down is open, else none (the
    // product target serves).
    virtual std::optional<ScreenPoint> ProductPartDropTarget() const { return std::nullopt; }
    // The menu's booster target; without one the product target.
    virtual ScreenPoint BoosterDropTarget() const { return ProductDropTarget(); }
    // Where a world point shows on the in-game canvas; without a scene, the canvas centre.
    virtual ScreenPoint WorldToScreenPosition(float /*x*/, float /*y*/, float /*z*/) const {
        const ScreenPoint size = CanvasMainSize();
        return {size.X / 2, size.Y / 2};
    }
};

} // namespace mirelon::server
