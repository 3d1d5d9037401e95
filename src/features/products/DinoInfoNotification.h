#pragma once

#include "ui/popups/BaseNotification.h"

namespace mirelon::platform {
class ComponentRegistry;
class TextLabel;
} // namespace mirelon::platform

namespace mirelon::features {

// The information popup about an animal or product: title, text, picture and buttons of its data,
// and as the name the localised text of its first additional text followed by "_name".
class DinoInfoNotification : public ui::BaseNotification {
public:
    platform::TextLabel* _nameText = nullptr;

    template <class V> void Visit(V& v) {
        BaseNotification::Visit(v);
        v("_nameText", _nameText);
    }

protected:
    void ProcessData(const ui::PopupFields& fields) override;
};

// The product popups' view classes, for their templates.
void RegisterProductSourceViews(platform::ComponentRegistry& registry);

} // namespace mirelon::features
