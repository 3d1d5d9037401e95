#pragma once

#include "kernel/messages/MessageSender.h"
#include "kernel/values/RandomGenerator.h"
#include "park/land/ExtensionSignPurchase.h"
#include "park/land/IParkExtensionSign.h"
#include "park/land/VOParkExtension.h"
#include "platform/scene/Component.h"
#include "platform/scene/SceneRef.h"
#include "platform/scene/Vector3.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::kernel {
class IMessageBus;
}

namespace mirelon::platform {
class SceneObject;
}

namespace mirelon::presentation {

// What a sign works with; its spawner hands these over.
struct ExtensionSignServices {
    kernel::IMessageBus* Bus = nullptr;
    // The park camera's zoom (0.01 .. 1); 1 without one.
    std::function<float()> CameraZoom;
    // [min, max): the straight pieces, the scatter and its spacing. Without it a generator of the
    // sign's own draws.
    kernel::RandomRange Random;
    // Hosts the unlock effects, which must outlive the sign's deactivation; the sign itself when null.
    platform::Component* RoutineHost = nullptr;
};

// The sign of an extension the player does not own: a board in the middle of its rectangle, a
// border along its edges and props scattered inside, built when an extension is assigned while
// Generate is set. Tapping it starts buying the extension.
class VisualParkExtension : public platform::Component, public park::IParkExtensionSign {
public:
    // The origin cell of the extension; placed signs carry it from the scene, a built border sets it.
    std::int32_t CellX = 0;
    std::int32_t CellY = 0;
    bool Generate = false;
    // Scene templates by name.
    std::string BorderCornerPrefab;
    std::vector<std::string> BorderStraightPrefab;
    std::string ExtensionSignPrefab;
    std::vector<std::string> ExtensionScatter;

    void SetServices(ExtensionSignServices services) { _services = std::move(services); }

    // Null until an extension is assigned. The sign keeps its own copy: the manager's list is
    // replaced with every park.
    const park::IParkExtension* ParkExtension() const { return _extension ? &*_extension : nullptr; }
    void ParkExtension(const park::IParkExtension& extension);

    // Replaces the border and scatter of the assigned extension.
    void UpdateBorders();
    // The confetti over the sign, once per assigned extension however often it is asked for: the
    // spawner and the purchase both ask when an extension is bought.
    void UnlockEffects();

    // A confirmed purchase hides the sign and plays its unlock effects.
    void OnExtensionSignClicked() override;

    // The board, corners, straight pieces and scatter now standing.
    std::vector<platform::SceneObject*> BorderPieces() const;

private:
    std::int32_t Random(std::int32_t minInclusive, std::int32_t maxExclusive);
    // An instance of the template under the sign at a world point; turned to yaw degrees when
    // given, else keeping the template's rotation. Null when there is no such template.
    platform::SceneObject* Place(const std::string& name, platform::Vector3 position,
                                 std::optional<float> yaw);
    void ClearBorders();

    ExtensionSignServices _services;
    std::optional<park::ExtensionPurchaseServices> _purchaseServices;
    kernel::RandomGenerator _ownRandom;
    std::optional<park::VOParkExtension> _extension;
    std::vector<platform::SceneRef<platform::SceneObject>> _pieces;
    bool _unlockEffectsPlayed = false;
    kernel::MessageSender _sender{this};
};

} // namespace mirelon::presentation
