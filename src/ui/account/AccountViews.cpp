/*
 * Registers three window classes and the three view model classes that go with them, each keyed by
 * its own class name.
 */
#include "ui/account/AccountViews.h"

#include "platform/scene/TemplateFields.h"
#include "platform/ui/UiEnumNames.h"
#include "ui/account/HelpWindow.h"
#include "ui/account/StatisticsWindow.h"
#include "ui/account/SystemLogWindow.h"
#include "ui/lists/ListConfig.h"
#include "ui/swipe/SwipeListConfig.h"

namespace mirelon::ui {

void RegisterAccountViews(platform::ComponentRegistry& registry) {
    platform::RegisterComponent<StatisticsWindow>(registry, "StatisticsWindow");
    platform::RegisterComponent<SystemLogWindow>(registry, "SystemLogWindow");
    platform::RegisterComponent<SystemLogEntryViewModel>(registry, "SystemLogEntryViewModel");
    platform::RegisterComponent<HelpWindow>(registry, "HelpWindow");
    // One tile class serves both category lists of HelpWindow, the opening one and the one beside
    // the tips.
    platform::RegisterComponent<HelpCategoryViewModel>(registry, "HelpCategoryViewModel");
    platform::RegisterComponent<HelpSelectionViewModel>(registry, "HelpSelectionViewModel");
}

} // namespace mirelon::ui
