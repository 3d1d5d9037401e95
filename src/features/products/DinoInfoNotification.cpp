/*
 * Fills the name line of an information popup on top of what the base notification shows, and
 * registers the view class with the component registry.
 */
#include "features/products/DinoInfoNotification.h"

#include "kernel/seams/ILoca.h"
#include "kernel/services/IServiceLocator.h"
#include "platform/anim/Animator.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TemplateFields.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "platform/ui/UiEnumNames.h"
#include "server/account/LocaText.h"

namespace mirelon::features {

void DinoInfoNotification::ProcessData(const ui::PopupFields& fields) {
    BaseNotification::ProcessData(fields);
    // The name label is optional: a template without one still gets everything the base fills in.
    if (_nameText == nullptr) {
        return;
    }
    const bool named = !fields.AdditionalTexts.empty() && !fields.AdditionalTexts.front().empty();
    // The label's object is switched on or off for each set of data, so a name from earlier data
    // does not stay visible. A first text of "rex" gives the key "rex_name"; an empty one hides
    // the label.
    _nameText->Owner().SetActive(named);
    if (named) {
        kernel::ILoca* loca =
            _serviceLocator != nullptr ? _serviceLocator->GetService<kernel::ILoca>() : nullptr;
        _nameText->SetText(server::LocaText(loca, fields.AdditionalTexts.front() + "_name"));
    }
}

void RegisterProductSourceViews(platform::ComponentRegistry& registry) {
    platform::RegisterComponent<DinoInfoNotification>(registry, "DinoInfoNotification");
}

} // namespace mirelon::features
