#pragma once

#include "ui/popups/BaseNotification.h"

namespace mirelon::platform {
class ComponentRegistry;
}

namespace mirelon::store {

// The level-reached popup: for now the standard view of its title, text and image; the list of
// the level's bonuses comes with the premium-account popups.
class PremiumAccountLevelUpNotification : public ui::StandardNotification {};

// The premium account's views, by their template class names.
void RegisterPremiumAccountViews(platform::ComponentRegistry& registry);

} // namespace mirelon::store
