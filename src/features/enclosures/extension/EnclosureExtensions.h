#pragma once

#include "input/placement/EnclosureExtensionInputMode.h"
#include "input/placement/EnclosureExtensionSeams.h"
#include "kernel/messages/MessageSender.h"

#include <memory>
#include <optional>

namespace mirelon::kernel {
class IGameConstants;
class ILoca;
class IMessageBus;
} // namespace mirelon::kernel
namespace mirelon::park {
class IInstanceManager;
}
namespace mirelon::platform {
class SceneGraph;
}
namespace mirelon::server {
class IPaymentManager;
}
namespace mirelon::input {
class PlacementModeRunner;
}

namespace mirelon::features {

class EnclosureDataProvider;
class ExtendEnclosureRequest;
class RemoveEnclosureExtensionCommand;

// Starts the extension mode of an enclosure (the context menu's Extend).
class IEnclosureExtensionStarter {
public:
    virtual ~IEnclosureExtensionStarter() = default;
    virtual void StartExtension(world::GameEntity& enclosure) = 0;
};

// The removal gate: whether one piece may be removed (it has one, the animals still fit the space
// without it and the decorations the decoration space). A blocked answer shows its popup on the
// bus (when there is one) and returns false.
bool MayRemoveEnclosureExtension(EnclosureDataProvider& enclosure, const kernel::IGameConstants* constants,
                                 kernel::IMessageBus* bus, const kernel::ILoca* loca,
                                 const kernel::SenderRef& sender);

// The enclosures area's answers to the extension mode, and the running client's starter of that
// mode. Its services come from the installed locator when first needed, once the park and its
// input are in place; it owns the modes of its runs, so the client releases it before the scene.
class EnclosureExtensions final : public input::IEnclosureExtensions, public IEnclosureExtensionStarter {
public:
    explicit EnclosureExtensions(platform::SceneGraph& graph);
    ~EnclosureExtensions() override;

    server::VOPrice ExtensionPrice(const world::GameEntity& enclosure) const override;
    std::int32_t ExtensionSellPrice(const world::GameEntity& enclosure) const override;
    bool MayRemoveEnclosureExtension(world::GameEntity& enclosure) override;
    std::optional<input::EnclosureCapacity> Capacity(const world::GameEntity& enclosure) const override;
    void ExtendEnclosure(world::GameEntity& enclosure, const server::VOPrice& price,
                         world::Cell extensionCell) override;
    void RemoveEnclosureExtension(world::GameEntity& enclosure, world::Cell extensionCell,
                                  const world::CellSet& removedCells) override;
    // The commands the two above send, built without sending them; null without an enclosure
    // provider.
    std::shared_ptr<ExtendEnclosureRequest> ExtensionRequest(world::GameEntity& enclosure,
                                                             const server::VOPrice& price,
                                                             world::Cell extensionCell) const;
    std::shared_ptr<RemoveEnclosureExtensionCommand> RemovalCommand(world::GameEntity& enclosure,
                                                                    world::Cell extensionCell,
                                                                    const world::CellSet& removedCells) const;

    void StartExtension(world::GameEntity& enclosure) override;
    // What the extension mode of this enclosure works with, answered by this; none without the
    // input, the enclosure's provider or its placement rule.
    std::optional<input::EnclosureExtensionServices> ModeServices(world::GameEntity& enclosure);

private:
    platform::SceneGraph& _graph;
    std::unique_ptr<input::PlacementModeRunner> _runner;
    kernel::MessageSender _sender{this};
};

} // namespace mirelon::features
