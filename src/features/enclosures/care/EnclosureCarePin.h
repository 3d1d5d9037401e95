#pragma once

#include "input/dragdrop/DragDropTypes.h"
#include "platform/scene/Vector3.h"
#include "ui/pins/PinComponent.h"

#include <any>
#include <memory>
#include <string>

namespace mirelon::platform {
class SceneGraph;
}
namespace mirelon::ui {
class PinUIRenderManager;
}

namespace mirelon::features {

class EnclosureCareControl;
class EnclosureDataProvider;

// The care need pin's view (base type EnclosureCarePin). A tap opens the cleaning panel; dragged,
// the pin is the cleaning cursor at once, and the finger passing over the pin opens the panel.
// Before the tutorial is done the pin starts wobbling 2 s after it appeared: a punch of its scale
// every 2 s, without end.
class EnclosureCarePinComponent : public ui::PinComponent, public input::IDragObjectDataProvider {
public:
    static constexpr const char* DragSprite = "clean_enclosure_2";
    static constexpr const char* ClickSound = "magic_source_water_14";
    static constexpr float WobbleDelay = 2.0f;
    static constexpr float WobblePause = 2.0f;
    static constexpr float PunchSeconds = 0.35f;
    static constexpr float PunchStrength = 0.2f;
    static constexpr int PunchVibrato = 10;

    // The click reaches the pin manager once per showing; the sound plays on every call.
    void OnClick() override;
    void PlayEffect() override {}

    std::string Sprite() const override { return DragSprite; }
    std::any DragSource() const override;
    platform::SceneObject* DragObjectPosition() const override { return &Owner(); }
    // A new control each drag, over the enclosure the pin stands over.
    input::DragDropControl* DragControl() override;
    input::DragCursorType CursorType() const override { return input::DragCursorType::EnclosureCareCursor; }
    bool MayDrag() const override { return true; }

    // The enclosure the pin stands over; null when it is not over one.
    EnclosureDataProvider* Enclosure() const;
    float WobbleTimer() const { return _tutorialWobbleTimer; }
    bool Wobbling() const { return _wobbling; }

    void OnUpdate(float dt) override;

protected:
    void OnAwake() override;

private:
    float _tutorialWobbleTimer = 0.0f;
    bool _wobbling = false;
    float _wobbleClock = 0.0f;
    platform::Vector3 _baseScale{1.0f, 1.0f, 1.0f};
    std::unique_ptr<EnclosureCareControl> _control;
};

// The scale offset of a punch at progress t in [0, 1]: swings about 0 that die away to 0 at the end.
float CarePinPunch(float t, float strength, int vibrato);

// One care pin view under the parent; answers its root.
platform::SceneObject& MakeCarePinView(platform::SceneGraph& graph, platform::SceneObject& parent);
// Gives the pin layer's care pins the care pin view.
void UseCarePinView(ui::PinUIRenderManager& pins);

} // namespace mirelon::features
