#pragma once

#include "features/enclosures/EnclosureNeedWidget.h"
#include "input/ground/IGroundInputMode.h"
#include "input/modes/IInputMode.h"
#include "kernel/messages/MessageSender.h"
#include "platform/loop/Routine.h"
#include "platform/scene/SceneRef.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace mirelon::kernel {
class IMessageBus;
class TogglePlayInterfaceMessage;
} // namespace mirelon::kernel
namespace mirelon::server {
class ISoundManager;
}

namespace mirelon::features {

class AnimalPlayedMessage;
class EnclosurePlayModule;
class SheepToyComponent;

// Playing: a press near the toy and its release kick it along the swipe, a tap elsewhere kicks it
// to a cell of its own choice; each kick counts one play. A commit while the play is due sends
// "playWithAnimals". No pin shows meanwhile, and the camera stays where it is at the borders.
class EnclosurePlayInputMode : public input::InputMode, public input::IEnclosureInterfaceInputMode {
public:
    static constexpr double HotZoneSqr = 12.0;
    static constexpr const char* KickSound = "ratchet_wrench_05";
    static constexpr const char* KickEffect = "PinClickedParticleEffectUp";

    EnclosurePlayInputMode(kernel::IMessageBus* messageBus, SheepToyComponent& toy,
                           server::ISoundManager* soundManager);

    void Start() override { _running = true; }
    bool Running() const { return _running; }
    void CommitInternal() override;
    void CancelInternal() override;
    void SetDown(bool down, input::Cell cell, bool scrolling, bool colliderHit) override;
    void OnClicked(input::Cell cell) override;
    bool IsHotZone(input::Cell cell) override;
    bool ShouldScrollAtBorder() const override { return false; }

    // direction zero: a cell of the toy's choosing.
    void ClickSheepToy(platform::Vector3 direction);

private:
    static void SetPinsShown(bool shown);
    EnclosurePlayModule* PlayModule() const;

    kernel::IMessageBus* _messageBus;
    platform::SceneRef<SheepToyComponent> _sheepToy;
    std::weak_ptr<world::GameEntity> _enclosure;
    server::ISoundManager* _soundManager;
    std::optional<input::Cell> _referenceCell;
    bool _running = false;
    kernel::MessageSender _sender{this};
};

// The playing panel: three kicks of the toy fill the bar, each with a third of the XP.
class EnclosurePlayWidget : public EnclosureNeedWidget {
public:
    static constexpr std::int32_t Plays = 3;
    static constexpr float PointerWaitSeconds = 1.0f;
    static constexpr std::int32_t PointerWaits = 5;
    static constexpr const char* Hint = "advisor_hint_playing_input";

    std::string _sheepToyPrefab = "SheepToy";
    std::string _duckToyPrefab = "DuckToy";

    template <class V> void Visit(V& v) {
        EnclosureNeedWidget::Visit(v);
        v("_sheepToyPrefab", _sheepToyPrefab);
        v("_duckToyPrefab", _duckToyPrefab);
    }

    ~EnclosurePlayWidget() override;

    park::AnimalNeedType NeedType() const override;

    void OnToggleInterface(const kernel::TogglePlayInterfaceMessage& message);
    void ToggleVisible(bool visible) override;
    std::int32_t GetProgress() const override { return _clicksDone; }
    // This kick's share: a third of the animals' XP twice, then the rest.
    std::int32_t GetXp() const override;
    std::int32_t GetMaxXp() const override;
    void OnPlayed(const AnimalPlayedMessage& message);
    void UpdateNeedProgress(platform::Vector3 position) override;
    void OnCancel();
    void Accelerate();

    std::int32_t ClicksDone() const { return _clicksDone; }
    SheepToyComponent* CurrentSheepToy() const { return _currentSheepToy.Get(); }
    EnclosurePlayInputMode* PlayMode() const { return _mode.get(); }
    EnclosurePlayModule* PlayModule() const;

protected:
    void OnAwake() override;
    void Init() override;

private:
    SheepToyComponent* SpawnSheepToy();
    void WalkToToy(AnimalDataProvider& animal);
    void ZoomAndHint();
    void EndPointer();
    platform::Routine TutorialPointer();

    std::int32_t _clicksDone = 0;
    platform::SceneRef<SheepToyComponent> _currentSheepToy;
    std::unique_ptr<EnclosurePlayInputMode> _mode;
    platform::RoutineHandle _pointer;
};

} // namespace mirelon::features
