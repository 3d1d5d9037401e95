#pragma once

#include "world/factories/placement/BuyLimit.h"
#include "world/factories/placement/EnclosurePlaceableModules.h"
#include "world/grid/Vector3.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mirelon::world {

// The warehouse stack of an offered enclosure.
struct EnclosureOfferStack {
    std::int32_t Count = 0;
    std::int32_t BuyCount = 0;
    std::int32_t ExtendedBuyCount = 0;
};

// The enclosure an animal without a home is offered: the first enclosure template of its type, that
// template's product (its minimum level and shop buy limits) and the warehouse stack holding it.
struct EnclosureOffer : world::BuyLimits {
    std::string EnclosureTemplateId;
    // The first stack of the product with items left, else the first stack of it; none when the
    // warehouse holds none.
    std::optional<EnclosureOfferStack> Stack;
};

// The shop's buy limit (world::BuyLimit) less what was bought, plus what the player extended.
std::int64_t RemainingBuyCount(const EnclosureOffer& offer, std::int32_t playerLevel);

// What an animal's placement asks of the shop, the warehouse, the player and the camera.
class IAnimalPlacementServices {
public:
    virtual ~IAnimalPlacementServices() = default;
    // None when the templates hold no enclosure of the type or the catalogue no product for it.
    virtual std::optional<EnclosureOffer> FindEnclosureOffer(std::string_view enclosureType) const = 0;
    virtual std::int32_t PlayerLevel() const = 0;
    // Starts placing the offered enclosure, at the cell in view, rotated 180: from its stack when
    // that has items, else bought (with the premium confirmation).
    virtual void StartEnclosurePlacement(const EnclosureOffer& offer) = 0;
    // The park camera's target zoom while it tweens, else its zoom.
    virtual float CameraZoom() const = 0;
    virtual Vector3 CameraFocusPoint() const = 0;
    // Where the entity's scene object stands; none without one.
    virtual std::optional<Vector3> ScenePosition(const GameEntity& entity) const = 0;
};

// Animals: only inside an enclosure of their species' type that can host them. Before a placement
// starts it checks that such an enclosure exists; when none does it explains why and offers one.
class AnimalPlaceableModule : public EnclosureContentPlaceableModule {
public:
    AnimalPlaceableModule(GameEntity& entity, PlacementContext context, IAnimalPlacementServices& services);

    // Computed afresh on each call.
    std::vector<Cell> GetInvalidCells(std::vector<NotPlaceableReason>& reasons) override;
    bool AnyInvalidCellsAt(Cell cell, bool animalBlocks) override;
    void PlacementCommit() override;
    void UserConfirmPlacement(std::function<void(bool)> confirmed) override;
    bool MayStartPlacement() override;

    // The enclosure the placement modes show first; null when none suits or none of the suiting
    // ones is connected to the entrance.
    GameEntityPtr GetEnclosureForFocus() const;
    // Moves the camera to the first suiting enclosure under construction; false when there is none.
    bool CheckEnclosureUnderConstruction() const;
    // The candidate nearest to the camera's focus point; earlier wins a tie.
    GameEntityPtr GetClosestEnclosure(const EntitySequence& candidates) const;

private:
    struct Candidates {
        EntitySequence enclosures;
        bool hasEnclosureForAnimal = false;
    };
    Candidates SuitingEnclosures() const;
    bool Suits(const GameEntity& enclosure) const;
    std::string AnimalTemplateId() const;
    void ShowPopup(std::string_view title, std::string_view text, std::int32_t priority,
                   std::string_view button, const EnclosureOffer* offer, bool reopenOnClose);

    IAnimalPlacementServices& _services;
};

} // namespace mirelon::world
