/*
 * Owns the entity factories and finds the right one for a product, a record or a definition type.
 * CreateFactories builds them and fills lookup lists of borrowed pointers, then replays the kept
 * definitions and any waiting prototypes. Entity creation needs both inputs: prototypes supply the
 * templates, definitions the visuals. DeInitialize empties the lists and retires the factories,
 * which stay alive until CreateFactories next builds a set.
 */
#include "park/factories/FactoryManager.h"

#include "park/instances/IInstanceManager.h"
#include "park/objects/ProductSeams.h"
#include "park/records/AllGamePrototypesReceivedMessage.h"
#include "park/records/ConstructionInfo.h"
#include "park/records/VOParkTemplate.h"
#include "world/entities/EntityManager.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameEntityType.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <typeinfo>

namespace mirelon::park {

namespace {

using world::GameEntityTypes;

// Matches the whole id, case included: "ground_path_moss" gives Moss, while "ground_path_moss_2"
// gives nullopt.
std::optional<PathGroundType> GroundTypeOf(const std::string& id) {
    static const std::pair<const char*, PathGroundType> kTypes[] = {
        {"ground_path_sand", PathGroundType::Sand},
        {"ground_path_gravel", PathGroundType::Gravel},
        {"ground_path_sandstone", PathGroundType::SandStone},
        {"ground_path_sandstone_grey", PathGroundType::SandStoneGrey},
        {"ground_path_wooden", PathGroundType::Wooden},
        {"ground_path_stone_fire", PathGroundType::StoneFire},
        {"ground_path_moss", PathGroundType::Moss},
        {"ground_path_vday_aisle_runner", PathGroundType::VdayAisleRunner},
        {"ground_path_jurassic", PathGroundType::Jurassic},
    };
    for (const auto& [name, type] : kTypes) {
        if (id == name) {
            return type;
        }
    }
    return std::nullopt;
}

} // namespace

FactoryManager::FactoryManager(const FactoryServices& services, bool lowGraphics)
    : _services(services), _lowGraphics(lowGraphics) {
    // DeInitialize leaves this subscription in place, so prototypes that arrive while there are no
    // factories still reach HandlePrototypes.
    _prototypesToken = _services.MessageBus.Subscribe<AllGamePrototypesReceivedMessage>(
        [this](const AllGamePrototypesReceivedMessage& message) {
            if (message.Prototypes()) {
                HandlePrototypes(*message.Prototypes());
            }
        });
    CreateFactories();
}

FactoryManager::~FactoryManager() = default;

// Does nothing when the factories exist, so callers may call it freely before they need one.
bool FactoryManager::CreateFactories() {
    if (_isInitialized) {
        return true;
    }
    // Destroys the previous set together with its templates, so entities that refer to those
    // templates must be gone by now.
    _retiredFactories.clear();
    const CharacterServices characters{
        _services.MessageBus,   _services.InstanceManager, _services.PinManager,
        _services.Agents,       _services.EmployeeTeams,   _services.Clock,
        _services.SoundManager, _services.Navigator,       _services.WindowRequests,
        _services.DraggedPins,  _services.BuildingModules, _services.VisitorModules};
    _visitorFactory = std::make_unique<VisitorFactory>(characters);
    _advisorFactory = std::make_unique<AdvisorFactory>(characters);
    _employeeFactory = std::make_unique<EmployeeFactory>(characters);
    _animalFactory = std::make_unique<AnimalFactory>(_services, _lowGraphics);
    _enclosureFactory = std::make_unique<EnclosureFactory>(_services);
    // This factory receives the manager while the lookup lists are still empty; lookups through it
    // find a factory only once the lists below are filled.
    _enclosureObjectFactory = std::make_unique<EnclosureObjectFactory>(_services, this);
    _buildingFactory = std::make_unique<BuildingFactory>(_services);
    _enclosureDecorationFactory = std::make_unique<EnclosureDecorationFactory>(_services);
    _decorationFactory = std::make_unique<DecorationFactory>(_services);
    _groundPathFactory = std::make_unique<GroundPathFactory>(_services);

    // The lists from here on hold raw pointers into the unique_ptr members, so they must be
    // refilled or cleared whenever those members change.
    _factories = {_animalFactory.get(),    _enclosureFactory.get(),           _enclosureObjectFactory.get(),
                  _buildingFactory.get(),  _enclosureDecorationFactory.get(), _decorationFactory.get(),
                  _groundPathFactory.get()};
    _factoriesByGameEntityType = {
        {GameEntityTypes::ANIMALS(), _animalFactory.get()},
        {GameEntityTypes::ENCLOSURES(), _enclosureFactory.get()},
        {GameEntityTypes::ENCLOSURE_OBJECTS(), _enclosureObjectFactory.get()},
        {GameEntityTypes::BUILDINGS(), _buildingFactory.get()},
        {GameEntityTypes::ENCLOSURE_DECORATIONS(), _enclosureDecorationFactory.get()},
        {GameEntityTypes::DECORATIONS(), _decorationFactory.get()},
        {GameEntityTypes::PATHS(), _groundPathFactory.get()},
    };
    // Keys are compared with a definition's Type and also with the FactoryKey of a product's
    // construction type, so the spelling must suit both.
    _factoriesByGameObjectDefinitionType = {
        {"visitor", _visitorFactory.get()},
        {"advisor", _advisorFactory.get()},
        {"employee", _employeeFactory.get()},
        {"animal", _animalFactory.get()},
        {"enclosure", _enclosureFactory.get()},
        {"enclosure_object", _enclosureObjectFactory.get()},
        {"enclosure_deco", _enclosureDecorationFactory.get()},
        {"decoration", _decorationFactory.get()},
        {"building", _buildingFactory.get()},
        {"ground", _groundPathFactory.get()},
    };
    // Keyed by the exact record class; the characters have no entry here.
    _factoriesByDataType = {
        {typeid(VOAnimal), _animalFactory.get()},
        {typeid(VOEnclosure), _enclosureFactory.get()},
        {typeid(VOEnclosureObject), _enclosureObjectFactory.get()},
        {typeid(VOEnclosureDecoration), _enclosureDecorationFactory.get()},
        {typeid(VOBuilding), _buildingFactory.get()},
        {typeid(VODecoration), _decorationFactory.get()},
        {typeid(VOGround), _groundPathFactory.get()},
    };
    _characterFactories = {_visitorFactory.get(), _advisorFactory.get(), _employeeFactory.get()};
    // Must be set before HandlePrototypes runs below. With the flag still false, that call would
    // build the factories over again or put the response back to waiting.
    _isInitialized = true;
    // The result of Route can be ignored: a definition is kept only after it was routed once, and
    // the type keys are the same for each set of factories.
    for (const auto& definition : _definitions) {
        Route(definition);
    }
    if (_waitingResponse) {
        // Moved into a local because HandlePrototypes resets _waitingResponse, which would destroy
        // its own argument if that were passed directly.
        const GetGamePrototypesResponse waiting = std::move(*_waitingResponse);
        HandlePrototypes(waiting);
    }
    return true;
}

// Has three outcomes: with factories the templates are set at once; without factories but with
// kept definitions the factories are made first; with neither, a copy of the response waits for
// CreateFactories, and a later response replaces an earlier one.
void FactoryManager::HandlePrototypes(const GetGamePrototypesResponse& response) {
    if (!_isInitialized && !_definitions.empty()) {
        CreateFactories();
    }
    if (!_isInitialized) {
        _waitingResponse = response;
        return;
    }
    // Drops any older waiting response, so that it cannot overwrite these newer templates later.
    _waitingResponse.reset();
    _animalFactory->Templates().SetTemplates(response.Animals);
    _enclosureFactory->Templates().SetTemplates(response.Enclosures);
    _buildingFactory->Templates().SetTemplates(response.Buildings);
    _decorationFactory->Templates().SetTemplates(response.Decorations);
    _enclosureDecorationFactory->Templates().SetTemplates(response.EnclosureDecorations);
    _enclosureObjectFactory->Templates().SetTemplates(response.EnclosureObjects);
    _employeeFactory->Templates().SetTemplates(response.Employees);
    // Copied because the response is const and the ground types are filled in before the templates
    // are handed over.
    std::vector<VOGroundTemplate> grounds = response.Grounds;
    for (VOGroundTemplate& ground : grounds) {
        // A listed id overrides the type that came with the template; an unlisted one leaves it as
        // it was.
        if (const auto type = GroundTypeOf(ground.Id)) {
            ground.PathGroundType = type;
        }
    }
    _groundPathFactory->Templates().SetTemplates(grounds);
}

// Expects a non-null definition. Routing comes before keeping, so a type without a repository
// throws and leaves _definitions unchanged, and the replay in CreateFactories never meets it.
void FactoryManager::ConditionallyAddGameObjectDefinition(std::shared_ptr<world::GameObjectDefinition> def) {
    CreateFactories();
    if (!Route(def)) {
        throw std::out_of_range("Could not add game object definition for type '" + def->Type + "'");
    }
    // Both type and id must match: "animal" with id "a1" and "decoration" with id "a1" are kept
    // side by side, while a second "animal" with "a1" replaces the first and moves to the end.
    std::erase_if(_definitions,
                  [&](const auto& kept) { return kept->Type == def->Type && kept->Id == def->Id; });
    _definitions.push_back(std::move(def));
}

bool FactoryManager::Route(const std::shared_ptr<world::GameObjectDefinition>& def) {
    for (auto& [type, repository] : _factoriesByGameObjectDefinitionType) {
        if (type == def->Type) {
            repository->ConditionallyAddGameObjectDefinition(def);
            return true;
        }
    }
    return false;
}

// Leaves the definitions alone. Without factories it returns early, so a waiting response and the
// templates of retired factories stay as they are.
void FactoryManager::ClearProtoypes() {
    if (!_isInitialized) {
        return;
    }
    _animalFactory->Templates().ClearTemplates();
    _enclosureFactory->Templates().ClearTemplates();
    _buildingFactory->Templates().ClearTemplates();
    _decorationFactory->Templates().ClearTemplates();
    _enclosureDecorationFactory->Templates().ClearTemplates();
    _enclosureObjectFactory->Templates().ClearTemplates();
    _employeeFactory->Templates().ClearTemplates();
}

// Keeps _definitions and any waiting response for the next set of factories. A second call in a
// row finds null members, retires nothing more and leaves the retired ones alive.
void FactoryManager::DeInitialize() {
    // The templates stay with the retired factories below (their entities are disposed later).
    _isInitialized = false;
    _factories.clear();
    _factoriesByGameEntityType.clear();
    _factoriesByGameObjectDefinitionType.clear();
    _factoriesByDataType.clear();
    _characterFactories.clear();
    const auto retire = [this](auto& factory) {
        if (factory) {
            // The shared_ptr<void> takes over the deleter of the unique_ptr, so each factory is
            // still destroyed as its own type although the list is untyped.
            _retiredFactories.push_back(std::shared_ptr<void>(std::move(factory)));
        }
    };
    retire(_visitorFactory);
    retire(_advisorFactory);
    retire(_employeeFactory);
    retire(_animalFactory);
    retire(_enclosureFactory);
    retire(_enclosureObjectFactory);
    retire(_buildingFactory);
    retire(_enclosureDecorationFactory);
    retire(_decorationFactory);
    retire(_groundPathFactory);
}

// Returns null rather than throwing for a null product, one that cannot be constructed, one
// without construction data, and one whose key is empty or unknown. After DeInitialize the list is
// empty, so the result is null for any product.
IGameEntityFactory* FactoryManager::GetFactoryByProduct(const server::IProduct* product) const {
    const auto* buildable = dynamic_cast<const IConstructionProduct*>(product);
    if (buildable == nullptr) {
        return nullptr;
    }
    const auto construction = buildable->Construction();
    if (!construction) {
        return nullptr;
    }
    const std::string key = FactoryKey(construction->ConstructionType);
    if (key.empty()) {
        return nullptr;
    }
    for (const auto& [type, repository] : _factoriesByGameObjectDefinitionType) {
        if (type == key) {
            // A cast across to a sibling base: the list stores definition repositories, and one
            // that is not also an IGameEntityFactory gives null.
            return dynamic_cast<IGameEntityFactory*>(repository);
        }
    }
    return nullptr;
}

const VOParkObjectTemplate* FactoryManager::GetTemplateByProduct(const server::IProduct* product) const {
    IGameEntityFactory* factory = GetFactoryByProduct(product);
    if (factory == nullptr) {
        return nullptr;
    }
    // The reference cast cannot fail, because a factory is found only for an IConstructionProduct.
    // Construction() is asked a second time and dereferenced unchecked, so it must still hold a
    // value.
    return factory->GetTemplate(dynamic_cast<const IConstructionProduct&>(*product).Construction()->ObjectId);
}

std::shared_ptr<world::GameEntity> FactoryManager::CreateNewEntityFromProduct(const server::IProduct* product,
                                                                              bool placing,
                                                                              const DataParams& dataParams) {
    IGameEntityFactory* factory = GetFactoryByProduct(product);
    if (factory == nullptr) {
        return nullptr;
    }
    const std::string objectId = dynamic_cast<const IConstructionProduct&>(*product).Construction()->ObjectId;
    // A GenericFactory reports its two missing inputs differently: no template throws
    // std::out_of_range, no definition logs an error and returns null.
    auto entity = factory->CreateNewEntityByTemplateId(objectId, dataParams);
    if (!entity) {
        return nullptr;
    }
    // The factory leaves the entity in state Default, so Placing is set before AddEntity and the
    // entity manager receives it in its final state.
    if (placing) {
        entity->SetCurrentState(world::GameEntityState::Placing);
    }
    // A product goes into the current instance, whereas CreateEntityAndAdd puts a record into the
    // player's own.
    _services.InstanceManager.Current().EntityManager().AddEntity(entity, true);
    return entity;
}

// Compares the dynamic type exactly, so a class derived from VOAnimal would not find the animal
// factory. GenericFactory adds no OwnedRecord on this path, so the caller must keep the record
// alive as long as the entity uses it.
std::shared_ptr<world::GameEntity> FactoryManager::CreateEntity(VOParkObject& data) {
    const std::type_index type(typeid(data));
    for (const auto& [recordType, factory] : _factoriesByDataType) {
        if (recordType == type) {
            return factory->CreateEntity(data, {});
        }
    }
    throw std::out_of_range(std::string("No factory for records of type ") + typeid(data).name());
}

std::shared_ptr<world::GameEntity> FactoryManager::CreateEntityAndAdd(VOParkObject& data) {
    auto entity = CreateEntity(data);
    // Null means that the record's template has no definition; nothing is added then, and the
    // caller gets the null.
    if (entity) {
        _services.InstanceManager.Own().EntityManager().AddEntity(entity, true);
    }
    return entity;
}

// An unknown type throws here, and a GenericFactory throws the same std::out_of_range for an
// unknown id, so the message alone tells them apart.
std::shared_ptr<world::GameObjectDefinition>
FactoryManager::GetGameObjectDefinition(const std::string& type, const std::string& id) const {
    for (const auto& [key, repository] : _factoriesByGameObjectDefinitionType) {
        if (key == type) {
            return repository->GetGameObjectDefinition(id);
        }
    }
    throw std::out_of_range("No game object definitions of type '" + type + "'");
}

// Follows the order of _factoriesByDataType, from animals to grounds, without the visitor and
// advisor factories. The pointers are borrowed and must not be kept across a DeInitialize and the
// next CreateFactories.
std::vector<IGameEntityFactory*> FactoryManager::TemplateFactories() const {
    std::vector<IGameEntityFactory*> result;
    for (const auto& [type, factory] : _factoriesByDataType) {
        result.push_back(factory);
    }
    return result;
}

// Returns a copy of the list in the order visitor, advisor, employee; it is empty between
// DeInitialize and the next CreateFactories.
std::vector<world::IGameObjectDefinitionRepository*> FactoryManager::CharacterFactories() const {
    return _characterFactories;
}

} // namespace mirelon::park
