#pragma once

#include "platform/json/EnumNames.h"
#include "platform/scene/Component.h"
#include "platform/tween/Ease.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/UiTypes.h"
#include "ui/binding/ViewModelBehavior.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::park {
enum class ParkType : std::int32_t;
}
namespace mirelon::content {
class ILocalization;
}

namespace mirelon::platform {
class Image;
class RectTransform;
class Slider;
class Tween;
} // namespace mirelon::platform

namespace mirelon::ui {

class ToolTip;

enum class ProgressBarFillType : std::int32_t { Scale = 0, FillImage = 1, Sliced = 2 };

struct ProgressBarAnimation {
    float Duration = 1.0f;
    platform::Ease Easing = platform::Ease::Linear;
};

// A bar filled by scale, by the image's fill amount or by size (Sliced, with a smallest visible
// fraction), coloured red to green or in a fixed colour, with a caption ("3/10" or "12%").
// The fraction is kept within 0..1, and a new tween replaces a running one.
class ProgressBar : public platform::Component {
public:
    ProgressBarFillType FillType = ProgressBarFillType::Scale;
    platform::TextLabel* FillText = nullptr;
    platform::Image* Foreground = nullptr;
    platform::RectTransform* FillArea = nullptr;
    bool BoolInterpolateColor = true;
    bool Horizontal = true;
    bool Animate = false;
    float MinThreshhold = 0.0f;
    ProgressBarAnimation AnimationParams;
    bool ShowAsPercentage = false;
    bool ShowLabelText = false;

    float MinAmount() const { return _minAmount; }
    void MinAmount(float value) { _minAmount = value; }
    float MaxAmount() const { return _maxAmount; }
    void MaxAmount(float value);
    float CurrentAmount() const { return _currentAmount; }
    void CurrentAmount(float value);
    const std::string& ProgressLabel() const { return _progressLabel; }
    void ProgressLabel(std::string label) { _progressLabel = std::move(label); }
    platform::Color Color() const { return _color; }
    void Color(platform::Color colour) { _color = colour; }
    float DrawnAmount() const { return _internalCurrentAmount; }
    // 1 without a maximum; else the share of the way from minimum to maximum, within 0..1.
    float Fraction() const;

    void UpdateBar();
    void UpdateProgress();
    void OnUpdateTween(float value);
    // Stores both and redraws from the amount drawn now.
    void UpdateCurrentAndMaxAmount(float current, float max);

    void Awake() override;
    void OnEnable() override;

    template <class V> void Visit(V& v) {
        v("FillType", FillType);
        v("FillText", FillText);
        v("Foreground", Foreground);
        v("FillArea", FillArea);
        v("BoolInterpolateColor", BoolInterpolateColor);
        v("Horizontal", Horizontal);
        v("Animate", Animate);
        v("MinThreshhold", MinThreshhold);
        v("Duration", AnimationParams.Duration);
        v("ShowAsPercentage", ShowAsPercentage);
        v("ShowLabelText", ShowLabelText);
        v("_color", _color);
    }

private:
    float _internalCurrentAmount = 0.0f;
    float _minAmount = 0.0f;
    float _maxAmount = 0.0f;
    float _currentAmount = -1.0f;
    std::string _progressLabel;
    platform::Color _color{1, 1, 1, 1};
    platform::RectTransform* _barTrans = nullptr;
    std::shared_ptr<platform::Tween> _tween;
};

// A label that translates its own text: its keys (the template text by default), looked up once
// the text table is loaded.
class LocalizedLabel : public ViewModelBehavior {
public:
    void RefreshTranslation();
    void SetKeys(std::vector<std::string> keys);
    void AddKeys(const std::vector<std::string>& keys);
    void RemoveKeys(const std::vector<std::string>& keys);
    const std::optional<std::vector<std::string>>& Keys() const { return _keys; }

    // Only Init: a label schedules no LateInit.
    void OnEnable() override { Init(); }

    template <class V> void Visit(V& v) { v("_keys", _keys); }

protected:
    void OnAwake() override;

private:
    std::optional<std::vector<std::string>> _keys;
    content::ILocalization* _loca = nullptr;
    platform::TextLabel* _tmpLabel = nullptr;
};

// A label that shows at most MaxLength characters of a long text followed by "...", with the full
// text in its tool tip; characters are code points, so a multi-byte character is never cut.
class LimitedLengthText : public platform::TextLabel {
public:
    std::int32_t MaxLength = 5;

    void UpdateText(std::string text);
    void ToggleLimited();
    void OnClick();

    void Awake() override;
    void OnEnable() override;

    template <class V> void Visit(V& v) {
        platform::TextLabel::Visit(v);
        v("MaxLength", MaxLength);
        v("_showFullText", _showFullText);
    }

protected:
    void OnPropertiesChanged() override;

private:
    void ApplyLimit();

    bool _showFullText = false;
    std::optional<std::string> _text;
    ToolTip* _toolTip = nullptr;
    std::string _shown;
};

// The caption "value/max" of a slider, and its fill shown only for a value other than 0.
class SliderTextHelper : public platform::Component {
public:
    platform::TextLabel* _productName = nullptr;
    platform::Image* FillArea = nullptr;

    void UpdateSliderText(const platform::Slider& slider);

    template <class V> void Visit(V& v) {
        v("_productName", _productName);
        v("FillArea", FillArea);
    }
};

// A label holder the loading screen's tips and the shop's title hand their texts to.
class MinMaxText : public platform::Component {
public:
    platform::TextLabel* Label = nullptr;

    template <class V> void Visit(V& v) { v("Label", Label); }
};

// An image for one park type (the loading screen's backgrounds).
struct ParkSpecificImage {
    park::ParkType ParkType{};
    std::string Image;

    template <class V> void Visit(V& v) {
        v("ParkType", ParkType);
        v("Image", Image);
    }
};

} // namespace mirelon::ui

template <> struct mirelon::platform::json::EnumNames<mirelon::ui::ProgressBarFillType> {
    using F = mirelon::ui::ProgressBarFillType;
    static constexpr EnumMember<F> Members[] = {
        {F::Scale, "Scale"}, {F::FillImage, "FillImage"}, {F::Sliced, "Sliced"}};
};
