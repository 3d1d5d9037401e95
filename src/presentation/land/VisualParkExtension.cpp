/*
 * Builds the visuals of an extension for sale and plays its unlock confetti. An assignment stores
 * a copy of the extension and, with Generate set, runs UpdateBorders, which places board, border
 * and scatter and notes them in _pieces, so that the next build can clear them first. A tap starts
 * the purchase; its callback reaches UnlockEffects, which the spawner calls too, and
 * _unlockEffectsPlayed keeps the two from playing the confetti twice. The services have to be set
 * before the extension is assigned, because the build already draws random numbers through them.
 */
#include "presentation/land/VisualParkExtension.h"

#include "kernel/services/IMessageBus.h"
#include "park/land/ExtensionPurchase.h"
#include "platform/core/Log.h"
#include "platform/loop/Routine.h"
#include "platform/scene/Quaternion.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "presentation/effects/Effects.h"
#include "world/factories/placement/PlacementMessages.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace mirelon::presentation {
namespace {

// The first extension of a new park: the camera is brought to it before the confetti.
constexpr const char* FocusedExtension = "extension002";

// Runs on after the call that starts it has returned, so it takes its arguments by value. The bus
// is a plain pointer and has to stay valid through the wait.
platform::Routine FocusThenConfetti(kernel::IMessageBus* bus, kernel::SenderRef sender,
                                    std::shared_ptr<IEffect> effect, platform::Vector3 position,
                                    float yOffset) {
    bus->Publish(world::FocusTransformMessage(sender, position, yOffset, false, true, false));
    co_await platform::WaitSeconds(1.2f);
    bus->Publish(EffectMessage(sender, std::move(effect)));
}

} // namespace

void VisualParkExtension::ParkExtension(const park::IParkExtension& extension) {
    _extension = park::CopyExtension(extension);
    // A sign given another extension may celebrate again.
    _unlockEffectsPlayed = false;
    if (Generate) {
        UpdateBorders();
    }
}

// The upper bound is excluded, so a list's size can be passed as it is. Callers test the list for
// emptiness first, as [0, 0) holds no index to draw.
std::int32_t VisualParkExtension::Random(std::int32_t minInclusive, std::int32_t maxExclusive) {
    return _services.Random ? _services.Random(minInclusive, maxExclusive)
                            : _ownRandom.Next(minInclusive, maxExclusive);
}

platform::SceneObject* VisualParkExtension::Place(const std::string& name, platform::Vector3 position,
                                                  std::optional<float> yaw) {
    if (name.empty()) {
        return nullptr;
    }
    platform::SceneObject* piece = Owner().Graph().Instantiate(name, &Owner());
    if (piece == nullptr) {
        return nullptr;
    }
    piece->SetPosition(position);
    if (yaw) {
        piece->SetRotation(platform::Quaternion::Euler(0.0f, *yaw, 0.0f));
    }
    // Noted here so that ClearBorders can destroy it and BorderPieces can report it.
    _pieces.push_back(piece->Ref());
    return piece;
}

void VisualParkExtension::ClearBorders() {
    for (const auto& piece : _pieces) {
        // A piece may already have been destroyed by other means; its reference then yields null
        // and is skipped.
        if (platform::SceneObject* object = piece.Get()) {
            Owner().Graph().Destroy(*object);
        }
    }
    _pieces.clear();
}

std::vector<platform::SceneObject*> VisualParkExtension::BorderPieces() const {
    std::vector<platform::SceneObject*> pieces;
    for (const auto& piece : _pieces) {
        // A piece whose destruction has been requested can still be reached through its reference,
        // so both tests are needed.
        if (platform::SceneObject* object = piece.Get(); object != nullptr && !object->DestroyRequested()) {
            pieces.push_back(object);
        }
    }
    return pieces;
}

void VisualParkExtension::UpdateBorders() {
    if (!_extension) {
        return;
    }
    const std::int32_t x0 = _extension->CellX();
    const std::int32_t y0 = _extension->CellY();
    const std::int32_t w = _extension->Width();
    const std::int32_t h = _extension->Height();
    Owner().SetName("ParkExtension-" + std::to_string(x0) + "/" + std::to_string(y0));
    CellX = x0;
    CellY = y0;
    // Each assignment builds anew; keeping the old pieces piled a border up on every return to
    // the own park.
    ClearBorders();

    // Read once for both the board and the gap in the scatter. The owner therefore has to stand in
    // its final place before the extension is assigned.
    const platform::Vector3 sign = Owner().Position();
    Place(ExtensionSignPrefab, sign, std::nullopt);
    const auto at = [](std::int32_t x, std::int32_t z) {
        return platform::Vector3{static_cast<float>(x), 0.0f, static_cast<float>(z)};
    };
    // One corner template serves all four corners by its yaw. With origin (10, 20), width 8 and
    // height 6 they stand at (10, 20), (10, 26), (18, 26) and (18, 20).
    Place(BorderCornerPrefab, at(x0, y0), 180.0f);
    Place(BorderCornerPrefab, at(x0, y0 + h), 270.0f);
    Place(BorderCornerPrefab, at(x0 + w, y0 + h), std::nullopt);
    Place(BorderCornerPrefab, at(x0 + w, y0), 90.0f);

    if (BorderStraightPrefab.empty()) {
        platform::EngineLog::Warning("[Extension] the sign " + Owner().Name() +
                                     " has no straight border pieces");
    } else {
        const auto straight = [this] {
            return BorderStraightPrefab[static_cast<std::size_t>(
                Random(0, static_cast<std::int32_t>(BorderStraightPrefab.size())))];
        };
        // Straight pieces stand every 2 cells strictly between the corners: from x0 = 10 with
        // width 8 that gives 12, 14 and 16, while 18 belongs to the corner. A side of 2 cells or
        // fewer gets none. The template is drawn anew for each piece.
        for (std::int32_t x = x0 + 2; x < x0 + w; x += 2) {
            Place(straight(), at(x, y0), 90.0f);
            Place(straight(), at(x, y0 + h), 270.0f);
        }
        for (std::int32_t y = y0 + 2; y < y0 + h; y += 2) {
            Place(straight(), at(x0, y), 180.0f);
            Place(straight(), at(x0 + w, y), std::nullopt);
        }
    }

    if (ExtensionScatter.empty()) {
        platform::EngineLog::Warning("[Extension] the sign " + Owner().Name() + " has no scatter");
        return;
    }
    const float signX = sign.x;
    const float signZ = sign.z;
    // Rows lie 5 cells apart and stop short of the far edge: y0 = 20 with height 16 gives 21, 26
    // and 31, the limit being 33. A height of 4 or less gives no row.
    for (std::int32_t z = y0 + 1; z < y0 + h - 3; z += 5) {
        std::int32_t x = x0 + Random(0, 6);
        while (x < x0 + w - 4) {
            // Leaves a gap around the board. For a board at x = 18.5 the columns 15 to 19 are kept
            // free, and the rows likewise; a spot is skipped when both its row and its column fall
            // inside.
            const bool nearSign = signZ - 4 <= z && z < signZ + 1 && signX - 4 <= x && x < signX + 1;
            if (!nearSign) {
                const std::string& name = ExtensionScatter[static_cast<std::size_t>(
                    Random(0, static_cast<std::int32_t>(ExtensionScatter.size())))];
                if (platform::SceneObject* prop = Owner().Graph().Instantiate(name, &Owner())) {
                    // Adds the prop's own offset to the cell position. Place would overwrite that
                    // offset, which is why props are instantiated and noted in _pieces here.
                    prop->SetPosition(prop->LocalPosition() + at(x, z));
                    prop->SetRotation(
                        platform::Quaternion::Euler(0.0f, static_cast<float>(Random(0, 360)), 0.0f));
                    _pieces.push_back(prop->Ref());
                }
            }
            // Advances by 7 to 10 cells, also after a skipped spot or a missing template, so the
            // loop ends in every case.
            x += 4 + Random(3, 7);
        }
    }
}

void VisualParkExtension::OnExtensionSignClicked() {
    if (!_extension) {
        return;
    }
    const park::ExtensionSignPurchase purchase(
        _purchaseServices ? *_purchaseServices : park::ExtensionPurchaseServices::FromLocator());
    // The offer popup may outlive the sign: the purchase then goes out without it.
    purchase.OnExtensionSignClicked(*_extension, [sign = Owner().Ref()] {
        // Everything is reached through the reference, not through this, because the component may
        // be gone by the time the purchase is confirmed.
        if (platform::SceneObject* object = sign.Get()) {
            object->SetActive(false);
            if (auto* view = object->GetComponent<VisualParkExtension>()) {
                view->UnlockEffects();
            }
        }
    });
}

void VisualParkExtension::UnlockEffects() {
    // Without a bus the flag stays unset, so a later call can still play the effects once the
    // services are there.
    if (_unlockEffectsPlayed || _services.Bus == nullptr) {
        return;
    }
    _unlockEffectsPlayed = true;
    const platform::Vector3 position = Owner().Position();
    auto confetti = std::make_shared<ParticleEffect>(position, platform::Vector3{}, "ConfettiParticles",
                                                     platform::Vector3{0.0f, 3.0f, 0.0f}, platform::Vector3{},
                                                     nullptr, platform::Vector3{0.35f, 0.35f, 0.35f});
    if (_extension && _extension->id().ToString() == FocusedExtension) {
        const float zoom = _services.CameraZoom ? _services.CameraZoom() : 1.0f;
        // The further the zoom lies below 1, the larger the offset: zoom 0.4 gives 0.6 * 2 = 1.2.
        // At zoom 1 or more the lower bound leaves 0.02, so the offset is never zero or negative.
        const float yOffset = std::max(1.0f - zoom, 0.01f) * 2.0f;
        platform::Component& host = _services.RoutineHost != nullptr ? *_services.RoutineHost : *this;
        host.StartRoutine(FocusThenConfetti(_services.Bus, _sender, std::move(confetti), position, yOffset));
        return;
    }
    _services.Bus->Publish(EffectMessage(_sender, std::move(confetti)));
}

} // namespace mirelon::presentation
