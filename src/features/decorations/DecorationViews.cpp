#include "features/decorations/DecorationViews.h"

#include "features/decorations/BulldozerInputMode.h"
#include "features/decorations/FuelPackages.h"
#include "kernel/services/ServiceLocator.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TemplateFields.h"
#include "platform/ui/Selectables.h"

namespace mirelon::features {

void BulldozerButton::Awake() {
    RegisterMethod("StartBulldozer", [this](const platform::MethodArgument&) { StartBulldozer(); });
    if (auto* button = Owner().GetComponent<platform::Button>()) {
        _listener = button->OnClick().AddListener([this] { StartBulldozer(); });
    }
}

void BulldozerButton::OnDestroy() {
    if (auto* button = Owner().GetComponent<platform::Button>(); button != nullptr && _listener != 0) {
        button->OnClick().RemoveListener(_listener);
    }
}

void BulldozerButton::StartBulldozer() {
    kernel::IServiceLocator* locator = kernel::ServiceLocator::Instance();
    auto* starter = locator != nullptr ? locator->GetService<BulldozerStarter>() : nullptr;
    if (starter == nullptr || !starter->StartBulldozer()) {
        platform::EngineLog::Warning("[Bulldozer] cannot start: no park or no input manager");
        return;
    }
    platform::EngineLog::Info("[Bulldozer] started");
}

void RegisterDecorationViews(platform::ComponentRegistry& registry) {
    platform::RegisterComponent<BulldozerButton>(registry, "BulldozerButton");
    RegisterFuelViews(registry);
}

} // namespace mirelon::features
