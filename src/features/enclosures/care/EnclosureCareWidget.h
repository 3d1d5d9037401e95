#pragma once

#include "features/enclosures/EnclosureNeedWidget.h"
#include "input/dragdrop/DragDropControl.h"
#include "input/dragdrop/DragDropInputModes.h"
#include "input/dragdrop/DragDropTypes.h"
#include "input/ground/IGroundInputMode.h"
#include "platform/loop/Routine.h"

#include <memory>
#include <string>

namespace mirelon::kernel {
class ToggleCareInterfaceMessage;
}
namespace mirelon::input {
class DragDropManager;
}

namespace mirelon::features {

class EnclosureCareModule;
class FootPrintRemovedMessage;

// The drag of the cleaning cursor over one enclosure.
class EnclosureCareControl : public input::DragDropControl {
public:
    EnclosureCareControl(std::any draggedObject, EnclosureDataProvider* enclosure);
    // Null once the enclosure's park is disposed.
    EnclosureDataProvider* Enclosure() const { return _enclosure.lock().get(); }
    const std::weak_ptr<EnclosureDataProvider>& HeldEnclosure() const { return _enclosure; }
    std::unique_ptr<input::DragDropInputMode> CreateInputMode(input::DragDropManager& manager,
                                                              kernel::IMessageBus* messageBus,
                                                              const std::any& draggedObject,
                                                              platform::Image& icon) override;

private:
    // Held weakly: the drag source (a pin, the panel) may outlive the park.
    std::weak_ptr<EnclosureDataProvider> _enclosure;
};

// Wiping: the cursor follows the finger and each footprint it passes over goes. Lifting the finger
// keeps the mode (the cursor can be taken up again); a commit or a cancel once every footprint is
// gone closes the panel and sends "cleanEnclosure". No pin shows meanwhile.
class EnclosureCareInputMode : public input::PinDragInputMode, public input::IEnclosureInterfaceInputMode {
public:
    EnclosureCareInputMode(input::DragDropManager& manager, kernel::IMessageBus* bus,
                           const std::any& draggedObject, platform::Image& cursor,
                           EnclosureCareControl& control);

    void Start() override;
    bool IsHotZone(input::Cell) override { return false; }
    void SetDown(bool down, input::Cell cell, bool scrolling, bool colliderHit) override;
    void OnDrag(platform::PointerEventData& eventData) override;
    void OnEndDrag(platform::PointerEventData&) override {}
    void CommitInternal() override;
    void CancelInternal() override;

    // Whether the cleaning was complete and its command went out.
    bool CheckProgress();

private:
    void SetPinsShown(bool shown);

    // Held weakly: a reload disposes the park while the mode may still be stopped.
    std::weak_ptr<EnclosureDataProvider> _enclosure;
    bool _hadEnclosure = false;
};

// The cleaning panel: the bar counts footprints; of t = max(5, n) footprints the first t - n only
// move the bar and each later one makes the next unhappy animal happy with its XP.
class EnclosureCareWidget : public EnclosureNeedWidget {
public:
    static constexpr const char* CursorSprite = "clean_enclosure_2";
    static constexpr float PointerWaitSeconds = 1.0f;
    static constexpr std::int32_t PointerWaits = 5;

    park::AnimalNeedType NeedType() const override;

    void OnToggleUI(const kernel::ToggleCareInterfaceMessage& message);
    void ToggleVisible(bool visible) override;
    // The animals already made happy in this cleaning cycle: max(0, removed + n - spawned).
    std::int32_t GetProgress() const override;
    void OnFootPrintRemoved(const FootPrintRemovedMessage& message);
    void UpdateNeedProgress(platform::Vector3 position) override;
    void OnCancel();
    // The paid cleaning at once, after a confirmation; not once the bar is full or the need is met.
    void Accelerate();

    EnclosureCareModule* CareModule() const;

protected:
    void OnAwake() override;
    void Init() override;

private:
    // The panel is the cursor's drag source when it starts the wipe itself.
    class CursorSource : public input::IDragObjectDataProvider {
    public:
        explicit CursorSource(EnclosureCareWidget& panel) : _panel(panel) {}
        std::string Sprite() const override { return CursorSprite; }
        std::any DragSource() const override { return &_panel; }
        platform::SceneObject* DragObjectPosition() const override { return &_panel.Owner(); }
        input::DragDropControl* DragControl() override;
        input::DragCursorType CursorType() const override {
            return input::DragCursorType::EnclosureCareCursor;
        }
        bool MayDrag() const override { return true; }

    private:
        EnclosureCareWidget& _panel;
        std::unique_ptr<EnclosureCareControl> _control;
    };

    void ZoomAndHint();
    void StopDrag();
    // After five seconds shown without a wipe, the pointer from the cursor to a footprint.
    platform::Routine TutorialPointer();
    void EndPointer();
    platform::SceneObject* FirstActiveFootPrint() const;

    std::weak_ptr<world::GameEntity> _careEntity;
    input::DragDropManager* _dragDropManager = nullptr;
    CursorSource _cursorSource{*this};
    bool _showTutorialPointer = false;
    platform::RoutineHandle _pointer;
};

} // namespace mirelon::features
