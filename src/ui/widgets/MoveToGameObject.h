#pragma once

#include "kernel/messages/MessageSender.h"
#include "platform/scene/Component.h"
#include "platform/scene/SceneRef.h"
#include "platform/scene/Vector3.h"
#include "platform/ui/UiTypes.h"

#include <cstdint>
#include <vector>

namespace mirelon::platform {
class Camera;
class RectTransform;
} // namespace mirelon::platform

namespace mirelon::ui {

// A UI element standing over a point of the park. Its owner calls UpdatePosition (usually every
// frame); the element projects its point through the main camera onto the root canvas, hides
// itself (or only its text) while the point is off screen, and optionally scales itself.
// Subclasses choose the point (GetWorldPosition), an offset (GetScreenSpaceOffset) and a scale.
class MoveToGameObject : public platform::Component {
public:
    // 1 for no other; otherwise the other's squared distance to the main camera compared with
    // this one's, so sorting with it puts the farthest element first.
    virtual int CompareTo(const MoveToGameObject* other) const;
    virtual bool FixedPosition() const { return false; }

    platform::RectTransform* RootCanvasRectTransform() const { return _rootCanvasRectTransform; }
    // Caches the rectangle's size (0 x 0 without one: every screen-space element is off screen).
    void RootCanvasRectTransform(platform::RectTransform* rect);
    platform::Vector3 WorldPosition() const { return worldPosition; }
    void WorldPosition(platform::Vector3 position) { worldPosition = position; }
    bool Visible() const { return mVisible; }

    virtual platform::Vector3 GetWorldPosition() const { return worldPosition; }
    virtual platform::Vector2 GetScreenSpaceOffset() const;
    // Moves a screen-space element back inside the root canvas when its bounds, widened by the
    // border margins, pass an edge.
    virtual void KeepInBounds();
    // What must stay inside the root canvas, in the element's own space: its rectangle.
    virtual platform::UiRect Bounds() const;
    virtual float Scale() const { return 1.0f; }

    // Writes the anchored position and the scale only when they change (or with force), and
    // switches visibility only when it changes.
    void UpdatePosition(bool force = false);
    // Asks the park camera to look at the element's point.
    void Focus();

    // Sorted so that the element farthest from the camera comes first (drawn beneath the others).
    static void SortByDistance(std::vector<MoveToGameObject*>& elements);

    void Awake() override { OnAwake(); }

    std::int32_t PixelOffsetX = 0;
    std::int32_t PixelOffsetY = 0;
    bool DoKeepInBounds = false;
    float BoundsXBorder = 0.0f;
    float BoundsYBorder = 0.0f;

    template <class V> void Visit(V& v) {
        v("PixelOffsetX", PixelOffsetX);
        v("PixelOffsetY", PixelOffsetY);
        v("BoundsXBorder", BoundsXBorder);
        v("BoundsYBorder", BoundsYBorder);
        v("_disableIfInvisble", _disableIfInvisble);
        v("_worldSpace", _worldSpace);
        v("_doScale", _doScale);
    }

protected:
    virtual void OnAwake();
    // The main camera, found again when the one found before is gone.
    platform::Camera* MainCamera();
    float SquaredCameraDistance() const;

    bool _disableIfInvisble = false;
    bool _worldSpace = false;
    bool _doScale = false;
    bool _moveWithEntity = true;
    platform::Vector3 worldPosition;
    platform::Vector2 _mPos;
    platform::RectTransform* _mTrans = nullptr;

private:
    void ShowVisibility(bool visible);

    platform::RectTransform* _rootCanvasRectTransform = nullptr;
    float _rootCanvasWidth = 0.0f;
    float _rootCanvasHeight = 0.0f;
    platform::SceneRef<platform::Camera> _mainCamera;
    float _lastScale = 0.0f;
    bool mVisible = true;
    kernel::MessageSender _sender{this};
};

} // namespace mirelon::ui
