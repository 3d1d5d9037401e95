#pragma once

#include "kernel/messages/MessageSender.h"
#include "kernel/services/ServiceManager.h"
#include "server/seams/IUnlockManager.h"
#include "ui/menus/ContextMenuConfigs.h"
#include "world/entities/GameEntityListeners.h"
#include "world/entities/IGameEntityModule.h"

#include <string>
#include <vector>

namespace mirelon::content {
class ILocalization;
}
namespace mirelon::kernel {
class IMessageBus;
}
namespace mirelon::server {
class IUserManager;
}

namespace mirelon::features {

// What the advisor's menu reads and where its buttons lead; each resolved when first used.
struct AdvisorServices {
    kernel::Later<kernel::IMessageBus> Bus;
    kernel::Later<server::IUnlockManager> Unlocks;
    kernel::Later<server::IUserManager> Users;
    kernel::Later<content::ILocalization> Loca;

    static AdvisorServices From(kernel::IServiceLocator& locator);
};

// The advisor strolling through the own park: a tap opens "AdvisorContextMenu", whose buttons,
// gated by the unlocked features and built afresh at every opening, lead to the event log, the
// help, the tasks, the reward calendar, photo mode, the news and the bonus codes.
class AdvisorModule : public world::GameEntityModule,
                      public ui::IContextMenuProvider,
                      public world::IEntityClickedModule,
                      public ui::IContextMenuNameProvider,
                      public ui::IContextMenuAdvisor {
public:
    explicit AdvisorModule(AdvisorServices services);

    std::string ContextMenu() const override { return "AdvisorContextMenu"; }
    std::vector<ui::ContextMenuInfoElementConfig> GetContextMenuInfoElementConfigs() override { return {}; }
    std::vector<ui::ContextMenuButtonConfig> GetContextMenuButtonConfigs() override;
    std::vector<ui::ContextMenuBaseButtonConfig> GetContextMenuBaseButtonConfigs() override { return {}; }

    // Handled only in the own park; the handled tap opens the advisor's own menu.
    bool EntityClicked(bool ownPark) override { return ownPark; }
    bool AvoidContextMenuWhenHandled() const override { return false; }
    std::vector<std::string> GetName() const override;

private:
    bool Unlocked(server::UnlockFeature feature) const;
    bool CalendarShown() const;
    void ShowWindow(const char* windowType, bool fadeInAndAdvisor, bool advisor);
    void OpenCalendar();
    void StartPhotoMode();

    AdvisorServices _services;
    kernel::MessageSender _sender{this};
};

} // namespace mirelon::features
