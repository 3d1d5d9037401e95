#pragma once

#include "kernel/services/InitializableService.h"
#include "kernel/services/ServiceManager.h"
#include "server/seams/IUnlockManager.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace mirelon::kernel {
class IMessageBus;
}
namespace mirelon::server {
class IAction;
class IEmployeeManager;
class IProductManager;
class IUnlockManager;
class IUser;
class IUserManager;
} // namespace mirelon::server

namespace mirelon::park {

enum class DecorationSubType : std::int32_t;
enum class EnclosureObjectTypes : std::int32_t;
enum class EnclosureType : std::int32_t;
enum class ParkType : std::int32_t;
struct GetGamePrototypesResponse;
class IInstanceManager;
class VOParkTemplate;

// The park templates and which parks the player has been offered and has unlocked.
class IAllParksManager {
public:
    virtual ~IAllParksManager() = default;
    virtual void InitializeTemplatesAndParks() = 0;
    // Null until the templates have arrived.
    virtual const std::vector<VOParkTemplate>* ParkTemplates() const = 0;
    // Template ids; null until the player record has arrived.
    virtual const std::vector<std::string>* AvailableParks() const = 0;
    virtual const std::vector<std::string>* UnlockedParks() const = 0;
    virtual bool UserHasParkType(ParkType type) const = 0;
    virtual const VOParkTemplate* DefaultParkTemplate() const = 0;
    virtual void MakeParkAvailable(const std::string& templateId) = 0;
    virtual void UnlockPark(const std::string& templateId) = 0;
    // Takes back a local unlock the server refused; other parks stay as they are.
    virtual void RelockPark(const std::string& templateId) = 0;
    // std::out_of_range for an id or type no template has.
    virtual ParkType GetParkTypeById(const std::string& templateId) const = 0;
    virtual std::string GetTemplateIdByParkType(ParkType type) const = 0;
};

class AllParksManager : public kernel::InitializableService, public IAllParksManager {
public:
    using Inject =
        kernel::Inject<kernel::IMessageBus, kernel::Optional<server::IUserManager>,
                       kernel::Later<IInstanceManager>, kernel::Later<server::IUnlockManager>,
                       kernel::Later<server::IEmployeeManager>, kernel::Later<server::IProductManager>>;
    AllParksManager(kernel::IMessageBus& bus, server::IUserManager* userManager,
                    kernel::Later<IInstanceManager> instances = {},
                    kernel::Later<server::IUnlockManager> unlockManager = {},
                    kernel::Later<server::IEmployeeManager> employees = {},
                    kernel::Later<server::IProductManager> products = {});
    ~AllParksManager() override;

    // Takes the own park manager's templates and the player's lists now; what is not there yet
    // comes with the next prototypes message and player record.
    void InitializeTemplatesAndParks() override;
    // Stores the templates; the first of type main becomes the default (std::invalid_argument
    // without one, leaving the earlier templates in place).
    void SetParkTemplates(std::vector<VOParkTemplate> templates);
    void SetParksOfUser(const server::IUser& user);

    const std::vector<VOParkTemplate>* ParkTemplates() const override {
        return _parkTemplates ? &*_parkTemplates : nullptr;
    }
    const std::vector<std::string>* AvailableParks() const override {
        return _availableParkTemplates ? &*_availableParkTemplates : nullptr;
    }
    const std::vector<std::string>* UnlockedParks() const override {
        return _unlockedParkTemplates ? &*_unlockedParkTemplates : nullptr;
    }
    bool UserHasParkType(ParkType type) const override;
    const VOParkTemplate* DefaultParkTemplate() const override;
    void MakeParkAvailable(const std::string& templateId) override;
    // Also unlocks the feature the park's template names in "Unlock".
    void UnlockPark(const std::string& templateId) override;
    // Also locks again the feature that UnlockPark opened for it.
    void RelockPark(const std::string& templateId) override;
    ParkType GetParkTypeById(const std::string& templateId) const override;
    std::string GetTemplateIdByParkType(ParkType type) const override;

    // Statistics of the own park, counted over the own instance's entities of one kind (empty
    // without an instance manager). Template id -> (level -> animals).
    std::map<std::string, std::map<std::int32_t, std::int32_t>> GetAnimals() const;
    // Sub-type of the decoration template -> (template id -> decorations).
    std::map<DecorationSubType, std::map<std::string, std::int32_t>> GetDecoProgress() const;
    // Enclosure type the template allows -> (template id -> count); a type that does not parse is
    // left out.
    std::map<EnclosureType, std::map<std::string, std::int32_t>> GetEnclosureDecoProgress() const;
    std::map<EnclosureObjectTypes, std::map<std::string, std::int32_t>> GetEnclosureObjectProgress() const;
    // Template id -> buildings that are not under construction.
    std::map<std::string, std::int32_t> GetBuildings() const;
    // 0 without an employee manager.
    std::int32_t GetEmployeeCount() const;
    // False when a product grant among the actions names a product not allowed in parks of the
    // type; an unknown product or no catalogue counts as allowed.
    bool DoesActionListOnlyContainParkType(const std::vector<std::shared_ptr<server::IAction>>& actions,
                                           ParkType type) const;

protected:
    void InitializeSelf() override { IsInitializedSelf(true); }
    void DeInitializeSelf() override {}

private:
    const VOParkTemplate* FindTemplate(const std::string& templateId) const;

    server::IUserManager* _userManager;
    kernel::Later<IInstanceManager> _instances;
    kernel::Later<server::IUnlockManager> _unlockManager;
    kernel::Later<server::IEmployeeManager> _employees;
    kernel::Later<server::IProductManager> _products;
    std::optional<std::vector<VOParkTemplate>> _parkTemplates;
    std::size_t _defaultTemplate = 0;
    std::optional<std::vector<std::string>> _availableParkTemplates;
    std::optional<std::vector<std::string>> _unlockedParkTemplates;
    // The features UnlockPark opened (they were locked before), by park template, so a relock
    // closes only those.
    std::vector<std::pair<std::string, server::UnlockFeature>> _openedFeatures;
    bool _waitingForTemplates = false;
    bool _waitingForUser = false;
};

} // namespace mirelon::park
