#pragma once

namespace corvane::services::contextmenus::ui {

// A mapping of linear progress (normally 0..1) to eased progress, chosen at run time.
class EasingCurve {
public:
    virtual ~EasingCurve() = default;
    virtual float Evaluate(float x) const = 0;
};

class EaseOutCubic final : public EasingCurve {
public:
    float Evaluate(float x) const override;
};

class EaseInSine final : public EasingCurve {
public:
    float Evaluate(float x) const override;
};

class EaseInOutSine final : public EasingCurve {
public:
    float Evaluate(float x) const override;
};

class EaseOutSine final : public EasingCurve {
public:
    float Evaluate(float x) const override;
};

} // namespace corvane::services::contextmenus::ui
