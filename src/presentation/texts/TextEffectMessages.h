#pragma once

#include "kernel/messages/MessageBase.h"
#include "platform/assets/HtmlColor.h"
#include "platform/core/Subscription.h"
#include "platform/scene/Vector3.h"
#include "world/grid/Cell.h"

#include <functional>
#include <memory>
#include <string>

namespace mirelon::park {
class Instance;
class ShowTextEffectMessageMessage;
} // namespace mirelon::park

namespace mirelon::presentation {

// The live side of a floating text: what it shows, where, and a way to remove it at once.
class ITextEffectMessageStateProvider {
public:
    virtual ~ITextEffectMessageStateProvider() = default;
    virtual std::string Text() const = 0;
    // While true the text is re-read every frame, else once a second.
    virtual bool CurrentlyTweening() const = 0;
    virtual void CurrentlyTweening(bool value) = 0;
    // The queue key: one text per cell every 0.8 s.
    virtual world::Cell Cell() const = 0;
    virtual platform::Vector3 WorldPosition() const = 0;
    // Raising Kill destroys the text at once.
    [[nodiscard]] virtual platform::Subscription OnKill(std::function<void()> handler) = 0;
};

// A fixed, already localised text over a cell; it never kills its text.
class TextEffectMessageStateProvider : public ITextEffectMessageStateProvider {
public:
    TextEffectMessageStateProvider(std::string text, world::Cell cell)
        : _locakey(std::move(text)), _cell(cell) {}
    std::string Text() const override { return _locakey; }
    bool CurrentlyTweening() const override { return _currentlyTweening; }
    void CurrentlyTweening(bool value) override { _currentlyTweening = value; }
    world::Cell Cell() const override { return _cell; }
    platform::Vector3 WorldPosition() const override {
        return {static_cast<float>(_cell.X()), 0.0f, static_cast<float>(_cell.Y())};
    }
    platform::Subscription OnKill(std::function<void()>) override { return {}; }

private:
    std::string _locakey;
    world::Cell _cell;
    bool _currentlyTweening = false;
};

// What a floating text object reads of its request.
struct TextEffectData {
    platform::HtmlColor StartColor;
    platform::HtmlColor EndColor;
    float Time = 3.0f; // 0 or less: the text stays until it is killed
    float ScrollDistance = 260.0f;
    std::shared_ptr<ITextEffectMessageStateProvider> State;
    platform::Vector2 FixOffset;
    std::string Icon; // empty: none
    bool DisableIfInvisible = true;
    float FontSize = -1.0f; // 0 or less keeps the template's size
    bool Outline = true;
    bool IgnoreSetting = true;
    park::Instance* Instance = nullptr; // null: the one shown when it is spawned
};

// Asks for a floating text. The park layer's short form (park::ShowTextEffectMessageMessage) is
// the same request for layers below this one.
class ShowTextEffectMessageMessage : public kernel::MessageBase {
public:
    static constexpr float StandardScrollDistance = 260.0f;
    static constexpr float StandardFadingTime = 3.0f;
    static constexpr platform::Vector2 StandardFixOffset{0.0f, -30.0f};

    // A text over a cell: it rises 260 units over 3 s, fading out when fadeAlpha.
    ShowTextEffectMessageMessage(kernel::SenderRef sender, std::string text, platform::HtmlColor color,
                                 world::Cell cell, platform::Vector2 fixedOffset, std::string icon,
                                 bool fadeAlpha, park::Instance* instance);
    // A zero fixOffset becomes StandardFixOffset.
    ShowTextEffectMessageMessage(kernel::SenderRef sender,
                                 std::shared_ptr<ITextEffectMessageStateProvider> state,
                                 platform::HtmlColor startColor, platform::HtmlColor endColor,
                                 float moveDistance, float time, platform::Vector2 fixOffset,
                                 std::string icon, park::Instance* instance, bool ignoreSetting,
                                 bool disableIfInvisible, float fontSize, bool outline);

    // The short form's request.
    static TextEffectData ShortForm(std::string text, platform::HtmlColor color, world::Cell cell,
                                    platform::Vector2 fixedOffset, std::string icon, bool fadeAlpha,
                                    park::Instance* instance);
    // The park layer's request.
    static TextEffectData FromPark(const park::ShowTextEffectMessageMessage& message);

    TextEffectData Data;
    std::string Text; // set by the short form only
};

} // namespace mirelon::presentation
