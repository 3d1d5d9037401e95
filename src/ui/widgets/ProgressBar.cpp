/*
 * Draws progress bars and manages the text of three kinds of label: translated, shortened and
 * slider captions. In ProgressBar the amounts set from outside pass through UpdateBar, which moves
 * the drawn amount at once or by a tween; UpdateProgress then turns that drawn amount into fill,
 * colour and caption. LocalizedLabel hands its label and key to the localisation service, which
 * writes the translation back through LabelText. LimitedLengthText keeps the full text beside the
 * shown one, so it can switch between them and pass the full one to a tool tip.
 */
#include "ui/widgets/ProgressBar.h"

#include "content/localisation/ILocalization.h"
#include "content/localisation/ITranslationPropertyReference.h"
#include "kernel/services/IServiceLocator.h"
#include "kernel/services/ServiceLocator.h"
#include "platform/core/Log.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Controls.h"
#include "ui/widgets/ToolTip.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace mirelon::ui {

namespace {

std::string Trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    // Blank text has no first character to keep; without this exit, npos would reach substr, which
    // throws.
    if (first == std::string::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// The shortest text that reads back as the same float: 3 for 3.0, 0.5 for 0.5.
std::string FloatText(float value) {
    char text[32];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value);
    return error == std::errc() ? std::string(text, end) : std::string("0");
}

// Length in code points of a UTF-8 text, and the byte position after the first count of them.
std::size_t CodePointCount(const std::string& text) {
    std::size_t count = 0;
    for (const char c : text) {
        // UTF-8 continuation bytes have the form 10xxxxxx, so counting the other bytes counts code
        // points: "é" has two bytes and counts once.
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    }
    return count;
}
// Stops at the lead byte of the code point after the wanted ones, so the cut falls between
// characters. For "aéb" and a count of 2 the result is 3: one byte for a, two for é. A shorter
// text gives its full size.
std::size_t BytesOfCodePoints(const std::string& text, std::size_t count) {
    std::size_t position = 0;
    for (std::size_t seen = 0; position < text.size(); ++position) {
        if ((static_cast<unsigned char>(text[position]) & 0xC0) != 0x80) {
            if (seen == count) {
                break;
            }
            ++seen;
        }
    }
    return position;
}

// A label's text, written once the text table has it.
class LabelText final : public content::ITranslationPropertyReference {
public:
    // Holds a reference that notices destruction, as the translation may arrive after the label is
    // gone. The key is a copy, independent of the label's later text.
    LabelText(platform::TextLabel& label, std::string key)
        : _label(platform::RefTo(label)), _key(std::move(key)) {}
    const std::string& getKey() const override { return _key; }
    const std::optional<content::TokenDictionary>& getTokens() const override { return _tokens; }
    bool IsAlive() const override { return !_label.Destroyed(); }
    void translateProperty(const std::string& translation) override {
        if (platform::TextLabel* label = _label.Get()) {
            label->SetText(translation);
        }
    }

private:
    platform::SceneRef<platform::TextLabel> _label;
    std::string _key;
    std::optional<content::TokenDictionary> _tokens;
};

} // namespace

// --- ProgressBar ---

void ProgressBar::Awake() {
    _barTrans = Foreground != nullptr ? Foreground->Owner().GetComponent<platform::RectTransform>() : nullptr;
}

void ProgressBar::OnEnable() {
    if (kernel::IServiceLocator* locator = kernel::ServiceLocator::Instance()) {
        if (auto* tweens = locator->GetService<platform::TweenManager>()) {
            // A tween left from before the object was disabled is ended here. The drawn amount
            // stays where it had got to, and UpdateBar continues from there.
            tweens->KillAll(Owner());
        }
    }
    _tween.reset();
    if (_maxAmount > 0.0f) {
        UpdateBar();
    }
}

void ProgressBar::MaxAmount(float value) {
    if (value != _maxAmount) {
        _maxAmount = value;
        UpdateBar();
    }
}

void ProgressBar::CurrentAmount(float value) {
    // The amount starts at -1, so a first value of 0 still counts as a change and draws the bar.
    if (value != _currentAmount) {
        _currentAmount = value;
        UpdateBar();
    }
}

void ProgressBar::UpdateCurrentAndMaxAmount(float current, float max) {
    _currentAmount = current;
    _maxAmount = max;
    // Goes past UpdateBar, so the drawn amount and any running tween stay as they are; the new
    // maximum takes effect now, the new current amount with the next UpdateBar.
    UpdateProgress();
}

void ProgressBar::UpdateBar() {
    kernel::IServiceLocator* locator = kernel::ServiceLocator::Instance();
    auto* tweens = locator != nullptr ? locator->GetService<platform::TweenManager>() : nullptr;
    if (!Animate || tweens == nullptr) {
        _internalCurrentAmount = _currentAmount;
        UpdateProgress();
        return;
    }
    // Two tweens on one bar would fight over the drawn amount.
    if (_tween != nullptr) {
        _tween->Kill();
    }
    // Starts from the drawn amount, so a change in mid-animation causes no jump: a run from 2 to 8
    // interrupted at 5 by a new value of 3 goes on from 5 to 3.
    auto tween = tweens->Float(_internalCurrentAmount, _currentAmount, AnimationParams.Duration,
                               [this](float value) { OnUpdateTween(value); });
    tween->SetEase(AnimationParams.Easing);
    // The callback captures a raw this, which is why the tween is given the owner and its alive
    // token.
    tween->SetTarget(&Owner(), Owner().AliveToken());
    _tween = tween;
}

void ProgressBar::OnUpdateTween(float value) {
    _internalCurrentAmount = value;
    UpdateProgress();
}

float ProgressBar::Fraction() const {
    if (_maxAmount == 0.0f) {
        return 1.0f;
    }
    const float range = _maxAmount - _minAmount;
    // Equal limits would divide by zero, so the bar becomes a step: empty below the maximum, full
    // from it on.
    if (range == 0.0f) {
        return _internalCurrentAmount >= _maxAmount ? 1.0f : 0.0f;
    }
    // With a minimum of 10, a maximum of 30 and 15 drawn, this is 5 / 20 = 0.25.
    const float fraction = (_internalCurrentAmount - _minAmount) / range;
    // The finite test has to come first, because clamp would pass NaN through.
    return std::isfinite(fraction) ? std::clamp(fraction, 0.0f, 1.0f) : 0.0f;
}

void ProgressBar::UpdateProgress() {
    // Catches a Foreground assigned after Awake.
    if (_barTrans == nullptr && Foreground != nullptr) {
        _barTrans = Foreground->Owner().GetComponent<platform::RectTransform>();
    }
    const float f = Fraction();
    switch (FillType) {
    case ProgressBarFillType::Scale:
        if (_barTrans != nullptr) {
            _barTrans->Owner().SetLocalScale(Horizontal ? platform::Vector3{f, 1, 1}
                                                        : platform::Vector3{1, f, 1});
        }
        break;
    case ProgressBarFillType::FillImage:
        if (Foreground != nullptr) {
            Foreground->SetFillAmount(f);
        }
        break;
    case ProgressBarFillType::Sliced: {
        platform::RectTransform* reference = FillArea != nullptr ? FillArea : _barTrans;
        if (reference == nullptr || _barTrans == nullptr) {
            break;
        }
        // Zero stays empty, while any other fraction is raised to the threshold: with 0.1, a
        // fraction of 0.02 on an area 200 wide gives a bar of 20.
        const float s = f == 0.0f ? 0.0f : std::max(f, MinThreshhold);
        const platform::UiRect area = reference->GetRect();
        if (Horizontal) {
            _barTrans->SetSizeWithCurrentAnchors(0, area.width * s);
        } else {
            _barTrans->SetSizeWithCurrentAnchors(1, area.height * s);
        }
        break;
    }
    }
    if (Foreground != nullptr) {
        if (BoolInterpolateColor) {
            // Read back from the image, so in FillImage mode the switch above has to run first. A
            // fill of 0.25 gives red 0.75 and green 0.25.
            const float t = std::clamp(Foreground->FillAmount(), 0.0f, 1.0f);
            Foreground->SetColor({1.0f - t, t, 0.0f, 1.0f});
        } else {
            // Setting Color merely stores the value; it reaches the image here, at the next
            // redraw.
            Foreground->SetColor(_color);
        }
    }
    std::string caption;
    if (ShowAsPercentage) {
        const float percent = f * 100.0f;
        // In the default rounding mode halves go to the even number, so a fraction of 0.125 reads
        // "12%".
        caption = std::to_string(static_cast<long>(std::nearbyint(percent))) + "%";
    } else if (ShowLabelText) {
        // Leaves the label's own text standing and copies it into _progressLabel.
        caption = FillText != nullptr ? FillText->Text() : std::string();
    } else {
        // Rounded down, so a rising tween shows a number once it is reached: 3.9 of 10 reads
        // "3/10".
        caption = std::to_string(static_cast<long long>(std::floor(_internalCurrentAmount))) + "/" +
                  std::to_string(static_cast<long long>(std::floor(_maxAmount)));
    }
    // A text set through ProgressLabel lasts until the next redraw.
    _progressLabel = caption;
    if (FillText != nullptr) {
        FillText->SetText(caption);
    }
}

// --- LocalizedLabel ---

void LocalizedLabel::OnAwake() {
    _tmpLabel = Owner().GetComponent<platform::TextLabel>();
    if (_serviceLocator != nullptr) {
        _loca = _serviceLocator->GetService<content::ILocalization>();
    }
    if (_tmpLabel == nullptr) {
        platform::EngineLog::Warning("LocalizedLabel without a text label on " + Owner().Name());
        return;
    }
    // The text serves as the lookup key, so surrounding blanks from the template must go first.
    if (!_tmpLabel->Text().empty()) {
        _tmpLabel->SetText(Trim(_tmpLabel->Text()));
    }
    if (_loca == nullptr) {
        return;
    }
    // Keys that were loaded or set earlier take precedence over the template text.
    if (!_keys) {
        _keys = std::vector<std::string>{_tmpLabel->Text()};
    }
    RefreshTranslation();
}

void LocalizedLabel::RefreshTranslation() {
    if (_loca == nullptr || _tmpLabel == nullptr) {
        return;
    }
    // The label's present text is the key. Stored keys step in when it is empty, joined without a
    // separator: "a" and "b" give "ab".
    if (_tmpLabel->Text().empty() && _keys) {
        std::string joined;
        for (const std::string& key : *_keys) {
            joined += key;
        }
        _tmpLabel->SetText(joined);
    }
    _loca->GetStringLazyInit(std::make_unique<LabelText>(*_tmpLabel, _tmpLabel->Text()));
}

void LocalizedLabel::SetKeys(std::vector<std::string> keys) {
    _keys = std::move(keys);
    RefreshTranslation();
}

void LocalizedLabel::AddKeys(const std::vector<std::string>& keys) {
    if (!_keys) {
        // Allows adding before OnAwake; the template text is then no longer taken as the default
        // key.
        _keys.emplace();
    }
    _keys->insert(_keys->end(), keys.begin(), keys.end());
    RefreshTranslation();
}

void LocalizedLabel::RemoveKeys(const std::vector<std::string>& keys) {
    if (_keys) {
        // Removes repeated entries too. A list emptied this way stays set, so it differs from
        // having no keys.
        std::erase_if(*_keys, [&](const std::string& key) {
            return std::find(keys.begin(), keys.end(), key) != keys.end();
        });
    }
    RefreshTranslation();
}

// --- LimitedLengthText ---

void LimitedLengthText::Awake() {
    platform::TextLabel::Awake();
    RegisterMethod("ToggleLimited", [this](const auto&) { ToggleLimited(); });
    RegisterMethod("OnClick", [this](const auto&) { OnClick(); });
}

void LimitedLengthText::OnEnable() {
    platform::TextLabel::OnEnable();
    ApplyLimit();
}

void LimitedLengthText::UpdateText(std::string text) {
    _text = std::move(text);
    // A new text starts shortened, even if the previous one had been expanded.
    _showFullText = false;
    ApplyLimit();
}

void LimitedLengthText::ToggleLimited() {
    _showFullText = !_showFullText;
    ApplyLimit();
}

void LimitedLengthText::OnClick() {
    Owner().SendMessageUpwards("OnLimitedLengthTextClick");
}

void LimitedLengthText::OnPropertiesChanged() {
    // Only a text written into the label from outside; the limit's own writes stay as they are.
    if (Text() != _shown) {
        ApplyLimit();
    }
}

void LimitedLengthText::ApplyLimit() {
    if (!_text) {
        return;
    }
    if (_toolTip == nullptr) {
        _toolTip = Owner().GetComponent<ToolTip>();
    }
    // A negative MaxLength means no limit and must be ruled out before the cast, which would turn
    // it into a huge number. With 5, "abcde" stays whole and "abcdefg" becomes "abcde...", so the
    // dots come on top of the limit.
    const bool shorten =
        MaxLength >= 0 && !_showFullText && CodePointCount(*_text) > static_cast<std::size_t>(MaxLength);
    // Stored before SetText, so that OnPropertiesChanged finds the label's text equal to _shown
    // after this write.
    _shown = shorten
                 ? _text->substr(0, BytesOfCodePoints(*_text, static_cast<std::size_t>(MaxLength))) + "..."
                 : *_text;
    SetText(_shown);
    if (_toolTip != nullptr) {
        // When the whole text is visible the tip gets empty strings, and a tool tip without texts
        // normally does not open.
        _toolTip->SetTextAlreadyTranslatet("", shorten ? *_text : std::string());
    }
}

// --- SliderTextHelper ---

void SliderTextHelper::UpdateSliderText(const platform::Slider& slider) {
    if (_productName != nullptr) {
        _productName->SetText(FloatText(slider.Value()) + "/" + FloatText(slider.MaxValue()));
    }
    if (FillArea != nullptr) {
        // Compared exactly with 0, so even a tiny value keeps the fill visible.
        FillArea->Owner().SetActive(slider.Value() != 0.0f);
    }
}

} // namespace mirelon::ui
