#pragma once

#include "kernel/messages/MessageSender.h"
#include "platform/scene/Component.h"
#include "platform/ui/EventSystem.h"

namespace mirelon::input {

class DragDropManager;
class IDragObjectDataProvider;
class IFoodBucket;

// A draggable UI object: its data provider (on the same object) says what is dragged, the manager
// runs the drag.
class DragObject : public platform::Component,
                   public platform::IBeginDragHandler,
                   public platform::IDragHandler,
                   public platform::IEndDragHandler {
public:
    // Throws when the object has no data provider.
    void OnStart() override;

    void OnBeginDrag(platform::PointerEventData& eventData) override;
    void OnDrag(platform::PointerEventData& eventData) override;
    void OnEndDrag(platform::PointerEventData& eventData) override;

    template <class V> void Visit(V&) {}

protected:
    // The drag proper: the manager's drag, the hook, then the first drag step.
    void BeginDrag(platform::PointerEventData& eventData);
    virtual void InternalBeginDrag(platform::PointerEventData&) {}
    virtual void InternalDrag(platform::PointerEventData&) {}
    virtual void InternalEndDrag(platform::PointerEventData&) {}
    void Resolve();
    // A premium food bucket asks first; yes starts the drag with the event of this first try.
    void AskForPremiumBucket(const IFoodBucket& bucket, const platform::PointerEventData& eventData);

    DragDropManager* _manager = nullptr;
    IDragObjectDataProvider* _data = nullptr;
    kernel::MessageSender _sender{this};
};

} // namespace mirelon::input
