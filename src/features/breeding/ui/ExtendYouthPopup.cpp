/*
 * Shows a popup for one baby animal with two ways out: pay to put off growing up, or grow up at
 * once. ProcessData takes the animal pointer from the popup data, and the price, the picture and
 * both button handlers then work from that stored pointer. Both handlers finish with Close(),
 * whether or not they had what they needed to run a command.
 */
#include "features/breeding/ui/ExtendYouthPopup.h"

#include "features/breeding/AnimalCommands.h"
#include "features/breeding/BreedingCommands.h"
#include "features/enclosures/AnimalDataProvider.h"
#include "kernel/messages/NotificationConfig.h"
#include "park/records/VOParkObject.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Graphics.h"
#include "server/wallet/IPaymentManager.h"
#include "ui/widgets/Displays.h"

#include <memory>

namespace mirelon::features {

ExtendYouthNotificationData::ExtendYouthNotificationData(std::string title, AnimalDataProvider& animal)
    : NotificationData(kernel::NotificationConfig(PopupType, {})), Animal(&animal) {
    TitleText = std::move(title);
}

std::optional<std::string>
ExtendYouthNotification::MissingRequirement(const kernel::INotificationData& data) const {
    // A pointer cast yields null for data of another type, so a wrong type and a missing animal
    // end in the same message instead of an exception.
    const auto* typed = dynamic_cast<const ExtendYouthNotificationData*>(&data);
    if (typed == nullptr || typed->Animal == nullptr) {
        return "ExtendYouthNotification needs the baby";
    }
    return BaseNotification::MissingRequirement(data);
}

void ExtendYouthNotification::OnAwake() {
    BaseNotification::OnAwake();
    PublishOperation("OnGrowAnimal", [this](const ui::BinderParameters&) { OnGrowAnimal(); });
    PublishOperation("OnExtendChildTime", [this](const ui::BinderParameters&) { OnExtendChildTime(); });
}

void ExtendYouthNotification::RegisterServices() {
    BaseNotification::RegisterServices();
    _services.FetchOnce(_serviceLocator);
}

std::optional<server::VOPrice> ExtendYouthNotification::GetExtendTimePrice() const {
    if (_animal == nullptr || _services.Constants == nullptr) {
        return std::nullopt;
    }
    return ExtendBabyTimeCommand::CalcPrice(*_animal, *_services.Constants);
}

void ExtendYouthNotification::ProcessData(const ui::PopupFields& fields) {
    BaseNotification::ProcessData(fields);
    // Requested here as well as in RegisterServices, because the price, skin and text lookups
    // below need the services in place.
    _services.FetchOnce(_serviceLocator);
    const auto* data = dynamic_cast<const ExtendYouthNotificationData*>(_data.get());
    // Data of another type resets the pointer, so a popup that is filled again cannot act on the
    // previous baby.
    _animal = data != nullptr ? data->Animal : nullptr;
    if (_animal == nullptr) {
        return;
    }
    if (const auto price = GetExtendTimePrice(); price && _priceDisplay != nullptr) {
        _priceDisplay->VoPrice(*price);
    }
    if (_animalImage != nullptr) {
        _animalImage->SetSprite(_services.SkinOf(_animal->AnimalTemplateId(), std::nullopt));
        _animalImage->Owner().SetActive(true);
    }
    if (_description != nullptr) {
        _description->SetText(_services.Text("extend_baby_time_notification_text"));
        _description->Owner().SetActive(true);
    }
}

void ExtendYouthNotification::OnExtendChildTime() {
    // The price is worked out again at the click, so the command carries the current value and not
    // the one drawn by ProcessData.
    const auto price = GetExtendTimePrice();
    if (_animal != nullptr && price && _services.Payments != nullptr) {
        auto command = std::make_shared<ExtendBabyTimeCommand>(*_animal, *price, 1);
        _services.Payments->ExecuteRequest(*command);
        platform::EngineLog::Info("[Breeding] youth of " + _animal->GetAnimalData().InstanceId.ToString() +
                                  " extended for " + std::to_string(price->Price()) + " premium");
    }
    Close();
}

void ExtendYouthNotification::OnGrowAnimal() {
    if (_animal != nullptr) {
        // Runs directly, without going through Payments and without a price, unlike the extension
        // above.
        std::make_shared<GrowAnimalCommand>(_animal->GetAnimalData().InstanceId, *_animal)->Execute();
    }
    Close();
}

} // namespace mirelon::features
