/*
 * Ties the login screen and its history row to the names under which templates ask for them, so a
 * name changed here must change in the templates too.
 */
#include "ui/developer/DeveloperViews.h"

#include "platform/scene/SceneObject.h"
#include "platform/scene/TemplateFields.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "ui/developer/DeveloperLogin.h"
#include "ui/lists/ListConfig.h"

namespace mirelon::ui {

void RegisterDeveloperViews(platform::ComponentRegistry& registry) {
    platform::RegisterComponent<DeveloperLogin>(registry, "DeveloperLogin");
    platform::RegisterComponent<LoginHistoryViewModel>(registry, "LoginHistoryViewModel");
}

} // namespace mirelon::ui
