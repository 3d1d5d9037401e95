#pragma once

#include "platform/core/Subscription.h"
#include "ui/popups/BaseNotification.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace mirelon::platform {
class ComponentRegistry;
class Image;
class Texture;
class TextLabel;
} // namespace mirelon::platform
namespace mirelon::content {
class MirelonTextureCache;
}

namespace mirelon::store {

// The stamp card: ten slots with the stamps held, the new ones pressed on one after the other, the
// reward animal's picture from the asset host, and the ways to the rewards and the extension.
class StampNotification : public ui::StandardNotification {
public:
    static constexpr std::int32_t Slots = 10;
    static constexpr float StampSeconds = 0.5f;
    static constexpr float StampDelaySeconds = 0.325f;
    static constexpr float RestampAfterSeconds = 3.0f;
    static constexpr const char* CacheName = "PremiumAccount";

    std::vector<platform::SceneObject*> _stamps;
    platform::Image* _animalImage = nullptr;
    platform::TextLabel* _buttonText = nullptr;
    platform::Image* _charImage = nullptr;

    StampNotification();
    ~StampNotification() override;

    void OnChooseAnimalButtonClicked();
    void OnExtendClick();
    void PremiumAccountImageCallback(const std::string& url,
                                     const std::shared_ptr<platform::Texture>& texture);
    // The picture's address on the asset host; empty without a host.
    std::string PictureAddress() const;
    // The delay of each slot's running stamp effect, by slot; negative for none.
    const std::vector<float>& StampDelays() const { return _delays; }

    template <class V> void Visit(V& v) {
        StandardNotification::Visit(v);
        v("_stamps", _stamps);
        v("_animalImage", _animalImage);
        v("_buttonText", _buttonText);
        v("_charImage", _charImage);
    }

protected:
    void OnAwake() override;
    void Init() override;
    void ProcessData(const ui::PopupFields& fields) override;

private:
    void StampEffect(std::int32_t slot, std::int32_t row);
    platform::Routine ClearAndRestamp(float seconds, std::int32_t overflow);

    std::int32_t _newStamps = 0;
    std::int32_t _stampCount = 0;
    std::vector<float> _delays;
    content::MirelonTextureCache* _cache = nullptr;
    platform::Subscription _downloaded;
};

void RegisterStampViews(platform::ComponentRegistry& registry);

} // namespace mirelon::store
