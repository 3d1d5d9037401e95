/*
 * Holds the park templates and the player's lists of available and unlocked park ids, and answers
 * questions about parks by looking ids up among the templates. InitializeTemplatesAndParks fills
 * both from what is already there and subscribes to messages for the rest; until then some lookups
 * give null or false and others throw. UnlockPark and RelockPark work as a pair through
 * _openedFeatures, so a relock closes a feature only if unlocking that park opened it. The
 * statistics keep no state and walk the own park's entities on each call.
 */
#include "park/records/AllParksManager.h"

#include "kernel/services/IMessageBus.h"
#include "park/instances/IInstanceManager.h"
#include "park/instances/IParkManager.h"
#include "park/instances/Instance.h"
#include "park/objects/ParkObjectDataProvider.h"
#include "park/records/AllGamePrototypesReceivedMessage.h"
#include "park/records/ParkType.h"
#include "park/records/VOParkObject.h"
#include "park/records/VOParkObjectTemplate.h"
#include "park/records/VOParkTemplate.h"
#include "platform/core/Log.h"
#include "server/account/IUser.h"
#include "server/account/IUserManager.h"
#include "server/account/User.h"
#include "server/account/UserMessages.h"
#include "server/seams/IAction.h"
#include "server/seams/IEmployeeManager.h"
#include "server/seams/IProductManager.h"
#include "server/seams/IUnlockManager.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameEntityType.h"
#include "world/entities/IEntityManager.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <stdexcept>

namespace mirelon::park {

namespace {

// The member of E a text names, in any letter case; nullopt for no member.
template <class E> std::optional<E> MemberNamed(const std::string& name) {
    for (const auto& member : platform::json::EnumNames<E>::Members) {
        // With both end iterators given, std::equal also compares the lengths: "MAIN" finds a
        // member named "main", while "mai" does not. The casts matter because std::tolower is
        // undefined for the negative values a signed char can hold.
        if (std::equal(name.begin(), name.end(), member.name.begin(), member.name.end(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) ==
                       std::tolower(static_cast<unsigned char>(b));
            })) {
            return member.value;
        }
    }
    return std::nullopt;
}

// Calls visit(provider) for the data provider of every own-park entity of the kind.
template <class Visit>
void ForEachOwnObject(const kernel::Later<IInstanceManager>& instances, const world::GameEntityType& kind,
                      Visit&& visit) {
    const IInstanceManager* manager = instances.Get();
    if (manager == nullptr) {
        return;
    }
    for (const auto& entity : manager->Own().EntityManager().GetEntitiesOfType(kind)) {
        // An entity without a data provider has neither template nor record to count under, so it
        // is passed over.
        if (const auto* provider = entity->GetModule<ParkObjectDataProvider>()) {
            visit(*provider);
        }
    }
}

} // namespace

AllParksManager::AllParksManager(kernel::IMessageBus& bus, server::IUserManager* userManager,
                                 kernel::Later<IInstanceManager> instances,
                                 kernel::Later<server::IUnlockManager> unlockManager,
                                 kernel::Later<server::IEmployeeManager> employees,
                                 kernel::Later<server::IProductManager> products)
    : InitializableService(bus), _userManager(userManager), _instances(instances),
      _unlockManager(unlockManager), _employees(employees), _products(products) {}

AllParksManager::~AllParksManager() = default;

// Can be called again: present data is taken anew each time, while the two flags keep each
// subscription from being made twice, which would run its handler twice per message.
void AllParksManager::InitializeTemplatesAndParks() {
    if (const IInstanceManager* instances = _instances.Get()) {
        const std::vector<VOParkTemplate>& templates = instances->Own().ParkManager().ParkTemplates();
        // SetParkTemplates throws for a list without a main park, so an empty list, meaning
        // nothing has arrived yet, must not reach it.
        if (!templates.empty()) {
            SetParkTemplates(templates);
        }
    }
    // Subscribes even when templates were found above, so a later prototypes message replaces
    // them.
    if (!_waitingForTemplates) {
        _waitingForTemplates = true;
        AddSubscribtionForCleanup(_bus->Subscribe<AllGamePrototypesReceivedMessage>(
            [this](const AllGamePrototypesReceivedMessage& message) {
                if (message.Prototypes() != nullptr) {
                    SetParkTemplates(message.Prototypes()->Parks);
                }
            }));
    }
    const server::IUser* user = _userManager != nullptr ? _userManager->User() : nullptr;
    if (user != nullptr) {
        // With the player already known no subscription is made here, unlike for the templates.
        SetParksOfUser(*user);
    } else if (!_waitingForUser) {
        _waitingForUser = true;
        AddSubscribtionForCleanup(_bus->Subscribe<server::UserDataReceivedMessage>(
            [this](const server::UserDataReceivedMessage& message) {
                if (message.UserData() != nullptr) {
                    SetParksOfUser(*message.UserData());
                }
            }));
    }
}

void AllParksManager::SetParkTemplates(std::vector<VOParkTemplate> templates) {
    // The search runs before any member is written, so the throw below leaves templates and
    // default index matching each other.
    const auto main = std::find_if(templates.begin(), templates.end(),
                                   [](const VOParkTemplate& t) { return t.Type() == ParkType::main; });
    if (main == templates.end()) {
        throw std::invalid_argument("park templates hold no template of type main");
    }
    // Worked out before the move, while the iterator still belongs to the parameter. An index also
    // stays right for the stored list: with the types other, main, main it is 1.
    _defaultTemplate = static_cast<std::size_t>(main - templates.begin());
    // Releases the previous list, so pointers that DefaultParkTemplate gave out earlier must not
    // be used after this.
    _parkTemplates = std::move(templates);
}

// Replaces both lists as a whole: an id added by MakeParkAvailable or UnlockPark is gone if the
// player's record lacks it. _openedFeatures is left as it is.
void AllParksManager::SetParksOfUser(const server::IUser& user) {
    _availableParkTemplates = user.AvailableParks();
    _unlockedParkTemplates = user.UnlockedParks();
}

// The result points into _parkTemplates and lasts only until SetParkTemplates runs again. Null
// stands both for an unknown id and for templates that have not arrived, so callers cannot tell
// the two apart.
const VOParkTemplate* AllParksManager::FindTemplate(const std::string& templateId) const {
    if (!_parkTemplates) {
        return nullptr;
    }
    for (const VOParkTemplate& t : *_parkTemplates) {
        if (t.Id() == templateId) {
            return &t;
        }
    }
    return nullptr;
}

bool AllParksManager::UserHasParkType(ParkType type) const {
    if (!_unlockedParkTemplates) {
        return false;
    }
    return std::any_of(_unlockedParkTemplates->begin(), _unlockedParkTemplates->end(),
                       [&](const std::string& id) {
                           // An unlocked id that no template carries is ignored, so before the
                           // templates arrive the answer is false whatever the player has
                           // unlocked.
                           const VOParkTemplate* t = FindTemplate(id);
                           return t != nullptr && t->Type() == type;
                       });
}

const VOParkTemplate* AllParksManager::DefaultParkTemplate() const {
    // The index needs no range check, because SetParkTemplates sets it together with the list and
    // refuses a list without a main park.
    return _parkTemplates ? &(*_parkTemplates)[_defaultTemplate] : nullptr;
}

// Creates the list if the player's record has not arrived, after which AvailableParks no longer
// returns null. An id already listed is not added twice.
void AllParksManager::MakeParkAvailable(const std::string& templateId) {
    if (!_availableParkTemplates) {
        _availableParkTemplates.emplace();
    }
    if (std::find(_availableParkTemplates->begin(), _availableParkTemplates->end(), templateId) ==
        _availableParkTemplates->end()) {
        _availableParkTemplates->push_back(templateId);
    }
}

void AllParksManager::UnlockPark(const std::string& templateId) {
    if (!_unlockedParkTemplates) {
        _unlockedParkTemplates.emplace();
    }
    if (std::find(_unlockedParkTemplates->begin(), _unlockedParkTemplates->end(), templateId) ==
        _unlockedParkTemplates->end()) {
        _unlockedParkTemplates->push_back(templateId);
    }
    // The park is already in the unlocked list here, so the returns below only leave its feature
    // unopened; they do not undo the unlock.
    const VOParkTemplate* templ = FindTemplate(templateId);
    if (templ == nullptr || !templ->Unlock() || templ->Unlock()->empty()) {
        return;
    }
    const std::optional<server::UnlockFeature> feature = MemberNamed<server::UnlockFeature>(*templ->Unlock());
    if (!feature) {
        platform::EngineLog::Warning("Park " + templateId +
                                     " names an unknown feature to unlock: " + *templ->Unlock());
        return;
    }
    server::IUnlockManager* unlocks = _unlockManager.Get();
    if (unlocks == nullptr) {
        platform::EngineLog::Warning("No unlock manager: park " + templateId + " leaves its feature " +
                                     *templ->Unlock() + " locked");
        return;
    }
    // Only a true result is remembered. After a false one RelockPark finds no entry and leaves the
    // feature alone.
    if (unlocks->UnlockFeature(*feature)) {
        _openedFeatures.emplace_back(templateId, *feature);
    }
}

// Takes the id out of the unlocked list only; the park stays available to the player. Relocking a
// park that was never unlocked changes nothing.
void AllParksManager::RelockPark(const std::string& templateId) {
    if (_unlockedParkTemplates) {
        std::erase(*_unlockedParkTemplates, templateId);
    }
    const auto opened = std::find_if(_openedFeatures.begin(), _openedFeatures.end(),
                                     [&](const auto& entry) { return entry.first == templateId; });
    if (opened == _openedFeatures.end()) {
        return;
    }
    // Copied out first, because the erase invalidates the iterator.
    const server::UnlockFeature feature = opened->second;
    _openedFeatures.erase(opened);
    if (server::IUnlockManager* unlocks = _unlockManager.Get()) {
        unlocks->LockFeature(feature);
    }
}

// Also throws for a valid id while the templates have not arrived.
ParkType AllParksManager::GetParkTypeById(const std::string& templateId) const {
    const VOParkTemplate* t = FindTemplate(templateId);
    if (t == nullptr) {
        throw std::out_of_range("no park template with id " + templateId);
    }
    return t->Type();
}

std::string AllParksManager::GetTemplateIdByParkType(ParkType type) const {
    if (_parkTemplates) {
        for (const VOParkTemplate& t : *_parkTemplates) {
            if (t.Type() == type) {
                // The first template of the type wins, which for the main type is the same one
                // DefaultParkTemplate gives. A template without an id value yields an empty text
                // instead of the exception.
                return std::string(t.Id().Value().value_or(""));
            }
        }
    }
    throw std::out_of_range("no park template of type " + std::to_string(static_cast<int>(type)));
}

std::map<std::string, std::map<std::int32_t, std::int32_t>> AllParksManager::GetAnimals() const {
    std::map<std::string, std::map<std::int32_t, std::int32_t>> animals;
    ForEachOwnObject(_instances, world::GameEntityTypes::ANIMALS(),
                     [&](const ParkObjectDataProvider& provider) {
                         if (const auto* record = dynamic_cast<const VOAnimal*>(&provider.Data())) {
                             // A missing key starts at 0, so two animals of template "a" at level
                             // 1 and one at level 3 give a -> {1: 2, 3: 1}. The level comes from
                             // the animal's own record, not its template.
                             ++animals[provider.TemplateId()][record->Level];
                         }
                     });
    return animals;
}

std::map<DecorationSubType, std::map<std::string, std::int32_t>> AllParksManager::GetDecoProgress() const {
    std::map<DecorationSubType, std::map<std::string, std::int32_t>> progress;
    ForEachOwnObject(
        _instances, world::GameEntityTypes::DECORATIONS(), [&](const ParkObjectDataProvider& provider) {
            if (const auto* templ = dynamic_cast<const VODecorationTemplate*>(&provider.Template())) {
                ++progress[templ->subtype][provider.TemplateId()];
            }
        });
    return progress;
}

std::map<EnclosureType, std::map<std::string, std::int32_t>>
AllParksManager::GetEnclosureDecoProgress() const {
    std::map<EnclosureType, std::map<std::string, std::int32_t>> progress;
    ForEachOwnObject(_instances, world::GameEntityTypes::ENCLOSURE_DECORATIONS(),
                     [&](const ParkObjectDataProvider& provider) {
                         const auto* templ =
                             dynamic_cast<const VOEnclosureDecorationTemplate*>(&provider.Template());
                         if (templ == nullptr) {
                             return;
                         }
                         // The template holds the enclosure type as text, which is matched in any
                         // letter case.
                         if (const auto type = MemberNamed<EnclosureType>(templ->allowed_enclosure_type)) {
                             ++progress[*type][provider.TemplateId()];
                         }
                     });
    return progress;
}

std::map<EnclosureObjectTypes, std::map<std::string, std::int32_t>>
AllParksManager::GetEnclosureObjectProgress() const {
    std::map<EnclosureObjectTypes, std::map<std::string, std::int32_t>> progress;
    ForEachOwnObject(
        _instances, world::GameEntityTypes::ENCLOSURE_OBJECTS(), [&](const ParkObjectDataProvider& provider) {
            if (const auto* templ = dynamic_cast<const VOEnclosureObjectTemplate*>(&provider.Template())) {
                ++progress[templ->Type][provider.TemplateId()];
            }
        });
    return progress;
}

std::map<std::string, std::int32_t> AllParksManager::GetBuildings() const {
    std::map<std::string, std::int32_t> buildings;
    ForEachOwnObject(_instances, world::GameEntityTypes::BUILDINGS(),
                     [&](const ParkObjectDataProvider& provider) {
                         const auto* construction = dynamic_cast<const IConstructionData*>(&provider.Data());
                         // A set completion time marks a building still under construction. Data
                         // without construction details counts as finished.
                         if (construction == nullptr || !construction->CompletionTime().has_value()) {
                             ++buildings[provider.TemplateId()];
                         }
                     });
    return buildings;
}

std::int32_t AllParksManager::GetEmployeeCount() const {
    const server::IEmployeeManager* employees = _employees.Get();
    return employees != nullptr ? employees->GetEmployeeCount() : 0;
}

// Stops at the first product that is not allowed. Actions other than product grants have no say,
// so an empty list or one without grants gives true.
bool AllParksManager::DoesActionListOnlyContainParkType(
    const std::vector<std::shared_ptr<server::IAction>>& actions, ParkType type) const {
    const server::IProductManager* products = _products.Get();
    if (products == nullptr) {
        return true;
    }
    for (const auto& action : actions) {
        const auto* grant = dynamic_cast<const server::IAddProductAction*>(action.get());
        if (grant == nullptr) {
            continue;
        }
        const server::IProduct* product = products->GetProduct(kernel::MongoId(grant->ProductId()));
        if (product != nullptr && !product->IsAllowedInPark(static_cast<std::int32_t>(type))) {
            return false;
        }
    }
    return true;
}

} // namespace mirelon::park
