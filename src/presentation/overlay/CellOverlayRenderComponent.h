#pragma once

#include "kernel/services/MessageSubscriptionToken.h"
#include "platform/assets/Asset.h"
#include "platform/scene/Component.h"
#include "platform/scene/Mesh.h"
#include "platform/scene/SceneRef.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::kernel {
class IMessageBus;
}

namespace mirelon::world {
class Cell;
}

namespace mirelon::platform {
class SceneObject;
}

namespace mirelon::presentation {

class ShowCellsMessage;
class ShowMoveArrowsMessage;

// Draws the cells a placement mode publishes as flat squares just above the ground, and four
// arrows round the moved object that bounce outward and publish a move request when tapped. It
// only draws: which cells are valid is the senders' decision.
class CellOverlayRenderComponent : public platform::Component {
public:
    static constexpr float MaxArrowScale = 2.75f;
    static constexpr double ArrowPeriod = 0.25;
    static constexpr float ArrowMagnitude = 0.1f;
    static constexpr float LineThickness = 0.2f;
    static constexpr float Height = 0.01f;

    // Set when the scene is made.
    std::shared_ptr<platform::Material> ValidCellMaterial;
    std::shared_ptr<platform::Material> InvalidCellMaterial;
    std::shared_ptr<platform::Material> InnerCellMaterial;
    std::shared_ptr<platform::Material> SpotCellMaterial;
    // A template holding a button and an image.
    std::string ArrowPrefab;
    std::string GreenArrow = "GreenArrow";
    std::string RedArrow = "RedArrow";
    std::string OrangeArrow = "OrangeArrow";

    // Used instead of the locator when set before the component starts.
    void SetBus(kernel::IMessageBus* bus) { _bus = bus; }

    void OnStart() override;
    void OnUpdate(float dt) override;

    void OnShowCells(const ShowCellsMessage& message);
    void OnShowMoveArrows(const ShowMoveArrowsMessage& message);
    void CreateCombinedCellMesh(const std::vector<world::Cell>& cells,
                                const std::shared_ptr<platform::Material>& cellMaterial,
                                platform::SceneObject& childToAttachTo, bool waterOffset);
    // The outline of every active cell mesh but childToAttachTo's.
    void CreateCombinedLineMesh(const std::shared_ptr<platform::Material>& lineMaterial,
                                platform::SceneObject& childToAttachTo);
    static std::shared_ptr<platform::Mesh> CreateTrapezoidalMesh(float length);
    void ShowMoveArrows(const std::vector<world::Cell>& cells, bool showInvalid,
                        const std::optional<std::vector<platform::Vector3>>& actionSpotDirections,
                        bool waterOffset);
    void HideMoveArrows();

    // "InvalidCellsMesh", "ValidCellsMesh", "InnerCellsMesh", "LineMesh", "SpotMesh".
    platform::SceneObject* Child(std::size_t index) const { return _children[index].Get(); }
    // "ArrowE", "ArrowN", "ArrowW", "ArrowS".
    platform::SceneObject* Arrow(std::size_t index) const { return _arrows[index].Get(); }
    float ArrowScale() const { return _arrowScale; }
    bool ShowingArrows() const { return _showArrows; }
    const std::shared_ptr<platform::Mesh>& OneSquareMesh() const { return _oneSquareMesh; }

private:
    void CreateAndAttachMoveArrow(std::size_t index, const char* name, platform::Vector2 direction);

    kernel::IMessageBus* _bus = nullptr;
    std::array<platform::SceneRef<platform::SceneObject>, 5> _children;
    std::array<platform::SceneRef<platform::SceneObject>, 4> _arrows;
    std::array<platform::Vector3, 4> _restingPositions{};
    std::shared_ptr<platform::Mesh> _oneSquareMesh;
    float _arrowScale = 1.0f;
    bool _showArrows = false;
    std::vector<kernel::MessageSubscriptionToken> _subscriptions;
};

} // namespace mirelon::presentation
