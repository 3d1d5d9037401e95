/*
 * Fills the TextEffectData that a floating text is later built from. The short-form constructor
 * and the park-layer conversion both go through ShortForm, which wraps a fixed text and its cell
 * in a state provider and applies the standard time and distance. The other constructor takes a
 * ready state provider and copies the caller's values field by field. All of these pass the offset
 * through FixOffsetOrStandard.
 */
#include "presentation/texts/TextEffectMessages.h"

#include "park/placement/PlacementCommandSeams.h"
#include "park/placement/ShowTextEffectMessageMessage.h"

namespace mirelon::presentation {
namespace {

// Compares the squared length, so the limit is a length of 1e-5: {0, 0} becomes {0, -30}, while
// {0, 0.001} (squared 1e-6) is kept. A caller therefore cannot ask for no offset at all.
platform::Vector2 FixOffsetOrStandard(platform::Vector2 offset) {
    return offset.x * offset.x + offset.y * offset.y < 1e-10f
               ? ShowTextEffectMessageMessage::StandardFixOffset
               : offset;
}

} // namespace

TextEffectData ShowTextEffectMessageMessage::ShortForm(std::string text, platform::HtmlColor color,
                                                       world::Cell cell, platform::Vector2 fixedOffset,
                                                       std::string icon, bool fadeAlpha,
                                                       park::Instance* instance) {
    TextEffectData data;
    data.StartColor = color;
    data.EndColor = color;
    // Set outright, whatever alpha the color brings: 0 when fading, else 1.
    data.EndColor.a = fadeAlpha ? 0.0f : 1.0f;
    data.Time = StandardFadingTime;
    data.ScrollDistance = StandardScrollDistance;
    // Copies of the data share this one provider, including its tweening flag.
    data.State = std::make_shared<TextEffectMessageStateProvider>(std::move(text), cell);
    data.FixOffset = FixOffsetOrStandard(fixedOffset);
    data.Icon = std::move(icon);
    data.Instance = instance;
    return data;
}

// Passes an empty offset, so the text gets StandardFixOffset.
TextEffectData ShowTextEffectMessageMessage::FromPark(const park::ShowTextEffectMessageMessage& message) {
    const auto& c = message.TextColour;
    return ShortForm(message.Text, {c.r, c.g, c.b, c.a}, message.At, {}, message.Icon, message.AlphaFading,
                     nullptr);
}

// The text is copied into Data first and moved into Text second. This relies on Data being
// declared before Text; the other way round the provider would receive a moved-from string.
ShowTextEffectMessageMessage::ShowTextEffectMessageMessage(kernel::SenderRef sender, std::string text,
                                                           platform::HtmlColor color, world::Cell cell,
                                                           platform::Vector2 fixedOffset, std::string icon,
                                                           bool fadeAlpha, park::Instance* instance)
    : MessageBase(std::move(sender)),
      Data(ShortForm(text, color, cell, fixedOffset, std::move(icon), fadeAlpha, instance)),
      Text(std::move(text)) {}

// Text stays empty here; the words come from the state provider alone.
ShowTextEffectMessageMessage::ShowTextEffectMessageMessage(
    kernel::SenderRef sender, std::shared_ptr<ITextEffectMessageStateProvider> state,
    platform::HtmlColor startColor, platform::HtmlColor endColor, float moveDistance, float time,
    platform::Vector2 fixOffset, std::string icon, park::Instance* instance, bool ignoreSetting,
    bool disableIfInvisible, float fontSize, bool outline)
    : MessageBase(std::move(sender)) {
    Data.StartColor = startColor;
    Data.EndColor = endColor;
    Data.ScrollDistance = moveDistance;
    Data.Time = time;
    Data.State = std::move(state);
    Data.FixOffset = FixOffsetOrStandard(fixOffset);
    Data.Icon = std::move(icon);
    Data.Instance = instance;
    Data.IgnoreSetting = ignoreSetting;
    Data.DisableIfInvisible = disableIfInvisible;
    Data.FontSize = fontSize;
    Data.Outline = outline;
}

} // namespace mirelon::presentation
