#pragma once

#include "platform/json/EnumNames.h"
#include "world/entities/EntityModule.h"
#include "world/grid/Cell.h"

#include <any>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace mirelon::platform {
class PointerEventData;
class SceneObject;
} // namespace mirelon::platform

namespace mirelon::server {
class VOPrice;
}

namespace mirelon::input {

class DragDropControl;

// The cursor that follows the finger; its template is DragCursorTemplate(type).
enum class DragCursorType : std::int32_t {
    DefaultCursor = 0,
    EnclosureCareCursor = 1,
    EnclosurePlayCursor = 2,
    EnclosureFeedCursor = 3,
    WaterPlantCursor = 4,
    CollectXpCursor = 5,
    CatchDinoCursor = 6,
    BalloonsCursor = 7,
    CollectEventDecorationCursor = 8,
};

// "Prefabs/UI/DragDropCursors/" followed by the member's name.
std::string DragCursorTemplate(DragCursorType type);

// What a draggable UI object offers. The dragged thing travels as an untyped value (a feature's
// entity, product or pin); the features that drop it know its type.
class IDragObjectDataProvider {
public:
    virtual ~IDragObjectDataProvider() = default;
    // The cursor icon's sprite name.
    virtual std::string Sprite() const = 0;
    // Empty: nothing to drag.
    virtual std::any DragSource() const = 0;
    virtual platform::SceneObject* DragObjectPosition() const = 0;
    // None: a plain control is used.
    virtual DragDropControl* DragControl() = 0;
    virtual DragCursorType CursorType() const = 0;
    virtual bool MayDrag() const = 0;
};

// A food bucket of the enclosures' feeding widget: a bucket that costs premium currency asks
// before its drag starts.
class IFoodBucket {
public:
    virtual ~IFoodBucket() = default;
    // The price its display shows; none when it shows none.
    virtual std::optional<server::VOPrice> Price() const = 0;
    virtual std::string BucketSprite() const = 0;
};

// A scene object of the park that reacts while something is dragged over it.
class IWorldObjectDropHandler {
public:
    virtual ~IWorldObjectDropHandler() = default;
    virtual bool MayDrop(platform::PointerEventData& eventData) = 0;
    virtual void OnDragOver(platform::PointerEventData& eventData) = 0;
};

// An entity module that may accept what is dragged.
class IDragTargetEntityModule : public virtual world::EntityModule {
public:
    virtual bool MayDrop(const std::any& draggedObject) = 0;
};

// A product-bar card: dropped on the park it starts the placement of its product.
class IProductBarCard {
public:
    virtual ~IProductBarCard() = default;
    virtual void SelectProduct() = 0;
};

} // namespace mirelon::input

namespace mirelon::platform::json {
template <> struct EnumNames<input::DragCursorType> {
    static constexpr EnumMember<input::DragCursorType> Members[] = {
        {input::DragCursorType::DefaultCursor, "DefaultCursor"},
        {input::DragCursorType::EnclosureCareCursor, "EnclosureCareCursor"},
        {input::DragCursorType::EnclosurePlayCursor, "EnclosurePlayCursor"},
        {input::DragCursorType::EnclosureFeedCursor, "EnclosureFeedCursor"},
        {input::DragCursorType::WaterPlantCursor, "WaterPlantCursor"},
        {input::DragCursorType::CollectXpCursor, "CollectXpCursor"},
        {input::DragCursorType::CatchDinoCursor, "CatchDinoCursor"},
        {input::DragCursorType::BalloonsCursor, "BalloonsCursor"},
        {input::DragCursorType::CollectEventDecorationCursor, "CollectEventDecorationCursor"}};
};
} // namespace mirelon::platform::json
