#pragma once

#include "features/enclosures/EnclosureNeedCommands.h"
#include "features/enclosures/EnclosureNeedWidget.h"
#include "input/dragdrop/DragDropControl.h"
#include "input/dragdrop/DragDropInputModes.h"
#include "input/dragdrop/DragDropTypes.h"
#include "input/ground/IGroundInputMode.h"
#include "kernel/services/MessageSubscriptionToken.h"
#include "platform/loop/Routine.h"
#include "platform/scene/Component.h"
#include "server/wallet/VOPrice.h"
#include "ui/hud/HudSeams.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::kernel {
class IGameConstants;
class ToggleFeedInterfaceMessage;
} // namespace mirelon::kernel
namespace mirelon::ui {
class PriceDisplay;
}

namespace mirelon::features {

class AnimalFedMessage;
class EnclosureFeedControl;
class EnclosureObjectFoodChargedMessage;

// One bucket's price and food.
struct BucketPrice {
    server::VOPrice Price;
    FoodType Food = FoodType::Free;
};

// Free, normal and premium buckets of direct feeding: 0, b × n and n × ceil(b / 250) (the ceiling
// taken in single precision), b the food need's base price and n the animals.
std::array<BucketPrice, 3> DirectBucketPrices(const park::AnimalNeedInfo& food, std::uint32_t animals);
// The same for a trough: the charge gain constants "feeding_trough_charge_gain_" + food, truncated,
// take the place of the number of animals.
std::array<BucketPrice, 3> TroughBucketPrices(const park::AnimalNeedInfo& food,
                                              const kernel::IGameConstants* constants);

// A food bucket of the feeding panel: dragged out of it, it feeds the animals (or fills the trough)
// at its price.
class FoodBucket : public platform::Component,
                   public input::IDragObjectDataProvider,
                   public input::IFoodBucket {
public:
    ui::PriceDisplay* PriceDisplay = nullptr;
    std::string BucketSprite_;
    input::DragCursorType _dragCursorType = input::DragCursorType::EnclosureFeedCursor;

    template <class V> void Visit(V& v) {
        v("PriceDisplay", PriceDisplay);
        v("BucketSprite", BucketSprite_);
        v("_dragCursorType", _dragCursorType);
    }

    FoodBucket();
    ~FoodBucket() override;
    FoodBucket(const FoodBucket&) = delete;
    FoodBucket& operator=(const FoodBucket&) = delete;

    // The bucket behind an item the drag-and-drop side reports as dragged (its data provider), or
    // null when that item is no live bucket.
    static FoodBucket* FromDragged(const void* draggedObject);

    void SetData(server::VOPrice price, FoodType foodType, EnclosureDataProvider* enclosure,
                 bool isEnclosureObject);
    const server::VOPrice& BucketPrice() const { return _price; }
    FoodType Food() const { return _foodType; }
    EnclosureDataProvider* Enclosure() const { return _enclosure; }
    bool IsEnclosureObject() const { return _isEnclosureObject; }

    // input::IDragObjectDataProvider
    std::string Sprite() const override { return BucketSprite_; }
    std::any DragSource() const override;
    platform::SceneObject* DragObjectPosition() const override { return &Owner(); }
    input::DragDropControl* DragControl() override;
    input::DragCursorType CursorType() const override { return _dragCursorType; }
    // Not while a popup is open, nor when the price cannot be paid (the alert is shown instead).
    bool MayDrag() const override;
    // input::IFoodBucket
    std::optional<server::VOPrice> Price() const override { return _price; }
    std::string BucketSprite() const override { return BucketSprite_; }

private:
    server::VOPrice _price;
    FoodType _foodType = FoodType::Free;
    EnclosureDataProvider* _enclosure = nullptr;
    bool _isEnclosureObject = false;
    std::unique_ptr<EnclosureFeedControl> _control;
};

// The drag of a food bucket.
class EnclosureFeedControl : public input::DragDropControl {
public:
    EnclosureFeedControl(std::any draggedObject, EnclosureDataProvider* enclosure, FoodBucket& bucket);
    EnclosureDataProvider* Enclosure() const { return _enclosure; }
    FoodBucket& Bucket() const { return _bucket; }
    std::unique_ptr<input::DragDropInputMode> CreateInputMode(input::DragDropManager& manager,
                                                              kernel::IMessageBus* messageBus,
                                                              const std::any& draggedObject,
                                                              platform::Image& icon) override;

private:
    EnclosureDataProvider* _enclosure;
    FoodBucket& _bucket;
};

// The park while a bucket is dragged: animals (or the trough) under the pointer react; the commit
// hides the panel and, for direct feeding that reached an animal, sends "feedEnclosure" at the
// bucket's price. No pin shows meanwhile.
class EnclosureFeedInputMode : public input::DragDropDragMode, public input::IEnclosureInterfaceInputMode {
public:
    EnclosureFeedInputMode(input::DragDropManager& manager, kernel::IMessageBus* bus,
                           const std::any& draggedObject, platform::Image& cursor,
                           EnclosureFeedControl& control);
    ~EnclosureFeedInputMode() override;

    void Start() override;
    bool IsHotZone(input::Cell) override { return false; }
    void OnDrag(platform::PointerEventData& eventData) override;
    // In direct feeding the finger leaving the screen commits the feeding, as the drag mode's
    // pointer-up does; the bucket's own end of drag, when the cursor takes the drag over, leaves it
    // running.
    void OnEndDrag(platform::PointerEventData& eventData) override;
    void CommitInternal() override;
    void CancelInternal() override;

    std::int32_t FedAnimals() const { return _fedAnimals; }

private:
    void SetPinsShown(bool shown);
    void ShowArrows();
    void OnAnimalFed();
    void OnCharged();

    EnclosureFeedControl& _control;
    bool _isEnclosureObject;
    EnclosureDataProvider* _enclosureDataProvider;
    std::vector<kernel::MessageSubscriptionToken> _tokens;
    std::int32_t _fedAnimals = 0;
    bool _handingOver = false;
};

// The feeding panel: three buckets over the hungry animals of one enclosure, or over its trough.
class EnclosureFeedWidget : public EnclosureNeedWidget, public ui::IFeedWidget {
public:
    static constexpr float PointerWaitSeconds = 1.0f;
    static constexpr std::int32_t PointerWaits = 5;

    FoodBucket* _freeBucket = nullptr;
    FoodBucket* _defaultBucket = nullptr;
    FoodBucket* _premiumBucket = nullptr;
    platform::Button* _finishBtn = nullptr;
    platform::SceneObject* _bucketContainer = nullptr;
    platform::SceneObject* _progressContainer = nullptr;

    template <class V> void Visit(V& v) {
        EnclosureNeedWidget::Visit(v);
        v("_freeBucket", _freeBucket);
        v("_defaultBucket", _defaultBucket);
        v("_premiumBucket", _premiumBucket);
        v("_finishBtn", _finishBtn);
        v("_bucketContainer", _bucketContainer);
        v("_progressContainer", _progressContainer);
    }

    park::AnimalNeedType NeedType() const override;
    bool IsVisible() const override { return EnclosureNeedWidget::IsVisible(); }
    bool IsTrough() const { return _isEnclosureObject; }

    void OnToggleInterface(const kernel::ToggleFeedInterfaceMessage& message);
    void ToggleVisible(bool visible) override;
    void OnAnimalFed(const AnimalFedMessage& message);
    // The trough was filled: the bar's one step, then the finish without XP.
    void OnCharged(const EnclosureObjectFoodChargedMessage& message);
    void FeedModeStarted(FoodBucket& bucket);
    void OnCancel();
    // The finish button: a running bucket drag commits (it pays and sends for the animals it
    // reached), else the panel just closes.
    void OnFinish();
    // The paid acceleration of the enclosure's feeding, after a confirmation; none for a trough.
    void Accelerate();

protected:
    void OnAwake() override;
    void Init() override;
    bool FocusesOnShow() const override { return false; }

private:
    void InitPrices(const std::array<BucketPrice, 3>& prices, bool isEnclosureObject);
    void FocusCamera();
    void ShowAdvisorHint(const char* hint, bool evenWhenHidden);
    // While the panel shows, the animals turn to the viewer and pose; hidden, the ones with a need
    // still due look sad again.
    void PoseAnimals(bool visible);
    // After five seconds shown without a drag, the pointer on the free bucket.
    platform::Routine TutorialPointer();
    void EndPointer();

    bool _isEnclosureObject = false;
    FoodBucket* _activeBucket = nullptr;
    platform::RoutineHandle _pointer;
};

} // namespace mirelon::features
