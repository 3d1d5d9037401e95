#pragma once

#include "platform/scene/SceneRef.h"
#include "platform/ui/Graphics.h"

#include <string>
#include <vector>

namespace mirelon::services::tracking {

class TextExtension;

// A label whose text passes through the extensions of its object before it is shown; the
// extensions hear of each new layout of it on the frame after.
class ExtendableText : public platform::TextLabel {
public:
    // Keeps the text as set and shows it as the extensions make it, the last registered first.
    void SetText(std::string text);
    const std::string& TextAsSet() const { return _textAsSet; }

    void Register(TextExtension& extension);
    void Unregister(TextExtension& extension);

    void OnUpdate(float dt) override;

protected:
    void OnPropertiesChanged() override { _rebuilt = true; }

private:
    void Refresh();
    // Forgets the extensions whose objects are gone.
    void DropGone();

    std::string _textAsSet;
    std::vector<platform::SceneRef<TextExtension>> _extensions;
    bool _rebuilt = false;
};

// An extension of the ExtendableText on its own object: it joins it when it wakes and leaves it
// when destroyed.
class TextExtension : public platform::Component {
public:
    void Awake() override;
    void OnDestroy() override;

    // The text to show for the text given.
    virtual std::string Process(const std::string& text) = 0;
    // The label was laid out anew; `textAsSet` is its text before any extension.
    virtual void OnTextRebuilt(ExtendableText& label, const std::string& textAsSet) = 0;
};

// Underlines the part of a text between "<u>" and "</u>" (the privacy link): the marks are taken
// out of the shown text, and an image child "TextExtension_Underline" is drawn under that part.
class UnderlineSupport : public TextExtension {
public:
    static constexpr const char* UnderlineName = "TextExtension_Underline";

    std::string Process(const std::string& text) override;
    void OnTextRebuilt(ExtendableText& label, const std::string& textAsSet) override;
};

} // namespace mirelon::services::tracking
