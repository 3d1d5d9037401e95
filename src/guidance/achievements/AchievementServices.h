#pragma once

namespace mirelon::kernel {
class ServiceCatalog;
}
namespace mirelon::platform {
class ComponentRegistry;
}

namespace mirelon::guidance {

// The achievements: the remote service "AchievementService", the manager "IAchievementManager"
// (also the HUD badge's, the statistics' and the conditions' view of it) and the phone's game
// services, a sandbox on this machine.
void AddAchievementServices(kernel::ServiceCatalog& catalog);
// The achievement popup.
void RegisterAchievementViews(platform::ComponentRegistry& registry);

} // namespace mirelon::guidance
