/*
 * Binds the transport services to a locator and reads the current park's template id through them.
 */
#include "features/buildings/transport/TransportServices.h"

#include "kernel/seams/ILoadingScreen.h"
#include "kernel/seams/ILoca.h"
#include "kernel/services/IMessageBus.h"
#include "park/instances/IInstanceManager.h"
#include "park/managers/ParkService.h"
#include "park/records/AllParksManager.h"
#include "park/records/VOPark.h"
#include "platform/loop/RoutineHost.h"
#include "server/account/IUserManager.h"
#include "server/seams/IUnlockManager.h"

namespace mirelon::features {

TransportServices TransportServices::From(kernel::IServiceLocator& locator) {
    // The values are matched to the members by position, so their order must follow the struct's
    // declaration.
    return TransportServices{
        kernel::Later<kernel::IMessageBus>(locator),    kernel::Later<park::IInstanceManager>(locator),
        kernel::Later<park::IAllParksManager>(locator), kernel::Later<server::IUnlockManager>(locator),
        kernel::Later<park::ParkService>(locator),      kernel::Later<server::IUserManager>(locator),
        kernel::Later<kernel::ILoca>(locator),          kernel::Later<kernel::ILoadingScreen>(locator),
        kernel::Later<platform::RoutineHost>(locator)};
}

std::string TransportServices::CurrentParkTemplateId() const {
    const park::ParkService* parks = Parks.Get();
    // The conditional yields a temporary, which the const reference keeps alive until the function
    // returns. A missing park service and a missing current park both end in the empty string.
    const auto& current = parks != nullptr ? parks->VoParkHolder().GetCurrentVoPark() : nullptr;
    return current != nullptr ? current->TemplateId().ToString() : std::string();
}

} // namespace mirelon::features
