#pragma once

#include "kernel/messages/MessageSender.h"
#include "platform/scene/Vector3.h"
#include "server/seams/IEffectAnchors.h"
#include "social/friends/FriendRecords.h"
#include "social/friends/visit/FriendHelpCommands.h"
#include "ui/binding/ViewModelBehavior.h"
#include "world/entities/IGameEntityModule.h"
#include "world/grid/Cell.h"
#include "world/grid/CellSet.h"
#include "world/seams/IParkObjectDataProvider.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace mirelon::kernel {
class IInputManager;
class IServiceLocator;
class IUpdater;
} // namespace mirelon::kernel
namespace mirelon::movement {
class IAgentBehaviour;
class PathNetwork;
} // namespace mirelon::movement
namespace mirelon::park {
class IInstanceManager;
class Instance;
} // namespace mirelon::park
namespace mirelon::platform {
class Button;
class Image;
class RoutineHost;
class SceneObject;
class TextLabel;
class TweenManager;
} // namespace mirelon::platform
namespace mirelon::server {
class IEffectAnchors;
class ISoundManager;
} // namespace mirelon::server
namespace mirelon::ui {
class ProgressBar;
}
namespace mirelon::world {
class GameEntity;
class GameObjectDefinition;
class IEntityManager;
} // namespace mirelon::world

namespace mirelon::social {

class HUDWidgetFriend;

// What a mini game reaches; any may be missing (then that part is skipped).
struct MiniGameServices {
    kernel::IMessageBus* Bus = nullptr;
    park::IInstanceManager* Instances = nullptr;
    server::IPaymentManager* Payment = nullptr;
    kernel::IInputManager* Input = nullptr;
    server::ISoundManager* Sound = nullptr;
    // Hosts the end-of-frame removals, so they outlive a panel that is hidden meanwhile.
    platform::RoutineHost* Routines = nullptr;
    kernel::IUpdater* Updater = nullptr;
    platform::TweenManager* Tweens = nullptr;
    // Where a park cell shows on the screen, for the collect effects.
    server::IEffectAnchors* Anchors = nullptr;
    FriendHelpServices Help;

    static MiniGameServices FromLocator(kernel::IServiceLocator* locator);
};

// A mini game played in a visited friend's park: its objects are steps; the last step sends
// "friendJobDone" and thanks the player with the friend-helped popup. The paid completion
// finishes every step at once and sends "completeFriendJobs" instead.
class BaseFriendVisitMiniGame : public ui::ViewModelBehavior {
public:
    static constexpr const char* StepSound = "scoring_point";
    static constexpr const char* FinishEffect = "PinClickedParticleEffectBig";
    static constexpr const char* AdvisorSprite = "char_advisor_big";

    ui::ProgressBar* _progressBar = nullptr;
    platform::Button* _buttonJumpTo = nullptr;
    platform::Button* _buttonAccelerate = nullptr;
    platform::TextLabel* _advisorText = nullptr;
    platform::Image* _advisorImage = nullptr;

    template <class V> void Visit(V& v) {
        v("_progressBar", _progressBar);
        v("_buttonJumpTo", _buttonJumpTo);
        v("_buttonAccelerate", _buttonAccelerate);
        v("_advisorText", _advisorText);
        v("_advisorImage", _advisorImage);
    }

    BaseFriendVisitMiniGame();
    ~BaseFriendVisitMiniGame() override;

    // The HUD that started the game; its friend is the one helped.
    HUDWidgetFriend* FriendWidget = nullptr;
    // The friend helped; set by the HUD with FriendWidget, or directly.
    std::optional<VOFriend> Friend;

    virtual std::string GameName() const { return _gameName; }
    virtual void ToggleVisible(bool visible);
    virtual void MiniGameInit() {}
    virtual void CleanUp() {}
    virtual std::int32_t GetXp() const { return 1; }
    virtual void FinishStep(world::GameEntity& entity) { UpdateStep(entity); }
    // Where the collect effects of a done object start: the object's cell on the screen.
    virtual platform::Vector2 GetCollectOriginVector(world::GameEntity& entity);
    virtual void FinishAllStepsInstant();
    virtual void JumpToOnClick() {}
    virtual void AccelerateOnClick();

    // A game that placed nothing counts as help done at once: "friendJobDone" and the popup.
    void FinishWithoutSteps();

    std::int32_t StepsMax() const { return _gameStepsMax; }
    std::int32_t StepsCurrent() const { return _gameStepsCurrent; }
    bool Finished() const { return _finished; }
    bool Visible() const { return _visible; }

    // Tests hand their doubles in; otherwise they come from the locator on first use.
    void SetServices(MiniGameServices services) { _services = services; }
    const MiniGameServices& Services();
    // The tweens of the game panel the object belongs to (its icon or cursor), if any.
    static platform::TweenManager* TweensOf(const platform::SceneObject& insidePanel);

protected:
    void RegisterServices() override;
    void OnAwake() override;

    void SetGameSteps(std::int32_t n);
    void UpdateStep(world::GameEntity& entity);
    void WaitAndFinish();
    void OnFinishMiniGame();
    void SetAdvisor(const std::string& textKey);
    // The jump-to button's world point: where the finish and the XP effects start.
    platform::Vector3 JumpToPosition() const;
    void PlaySfx(const std::string& name);
    void Focus(platform::Vector3 target, bool resetRotation);
    park::Instance* CurrentPark();

    kernel::MessageSender _sender{this};

private:
    void SendJobDone();

    std::string _gameName;
    std::int32_t _gameStepsMax = 0;
    std::int32_t _gameStepsCurrent = 0;
    bool _finished = false;
    bool _visible = false;
    std::optional<MiniGameServices> _services;
};

// A particle effect at a point of the park: its centre, offset and scale, for the modules of the
// games.
void PublishMiniGameParticle(kernel::IMessageBus* bus, const kernel::SenderRef& sender,
                             const world::GameEntity& entity, const std::string& effect,
                             platform::Vector3 offset, float scale);

// A definition of one "object" component whose skin is the visual template: the client-made
// figures and objects of the friend features.
std::shared_ptr<world::GameObjectDefinition> SkinObjectDefinition(const std::string& skin);

// Free cells of one path group drawn one after the other among candidate cells: where the
// client-made figures and objects of the friend features stand.
class FreeCellDraw {
public:
    FreeCellDraw(movement::PathNetwork& network, std::uint32_t group, std::vector<world::CellSet> candidates);
    // The next drawn cell; none when no candidate cell is free.
    std::optional<world::Cell> Next();

private:
    movement::PathNetwork& _network;
    std::uint32_t _group;
    std::vector<world::CellSet> _cells;
    std::vector<const world::CellSet*> _candidates;
};

// A client-made entity of one cell standing on the cell, the i-th turned i × 90°.
std::shared_ptr<world::GameEntity> StandingEntity(world::Cell cell, std::int32_t index);
// Draws the entity with the visual template on the layer.
void DrawWith(world::GameEntity& entity, kernel::IMessageBus& bus, const std::string& layer,
              const std::string& visualTemplate);
// The entity strolls with the behaviour, stepped by the updater.
void AddStrollingAgent(world::GameEntity& entity, std::unique_ptr<movement::IAgentBehaviour> behaviour,
                       kernel::IUpdater* updater);

// The client-only record of a mini-game object: it gives the object an id ("minigame_fossils_2")
// so that the object can be found in the park like any other.
class MiniGameObjectData : public world::GameEntityModule, public world::IParkObjectDataProvider {
public:
    MiniGameObjectData(std::string id, std::string templateName)
        : _id(std::move(id)), _template(std::move(templateName)) {}
    std::string Id() const override { return _id; }
    std::string TemplateId() const override { return _template; }
    std::string TemplateName() const override { return _template; }
    world::GameEntityType GameEntityType() const override { return {}; }

private:
    std::string _id;
    std::string _template;
};

// The spawning of the path and enclosure games: objects on drawn free cells of candidate
// entities, each one step, removed at the end of the frame in which it is done.
class SpawningFriendVisitMiniGame : public BaseFriendVisitMiniGame {
public:
    virtual std::int32_t MaxMiniGameObjects() const { return 0; }
    virtual std::string PrefabName() { return _prefabName; }
    virtual void SetPrefabName(std::string name) { _prefabName = std::move(name); }
    virtual std::string RenderLayer() const { return "GameObject"; }
    virtual void AddModules(world::GameEntity&) {}
    // One "object" definition of the current prefab.
    virtual std::shared_ptr<world::GameObjectDefinition> GetMiniGameObjectDefinition();

    void MiniGameInit() override;
    void CleanUp() override;
    // A step counts only for an object still held, so no object counts twice.
    void FinishStep(world::GameEntity& entity) override;
    void FinishAllStepsInstant() override;

    // The objects not yet done, in the order they were placed.
    std::vector<std::shared_ptr<world::GameEntity>> SpawnedEntities() const;
    bool Holds(const world::GameEntity& entity) const;

protected:
    // The cells the objects may stand on, and the path group they must be free for.
    virtual std::vector<world::CellSet> CandidateCells(park::Instance& park) const = 0;
    virtual std::uint32_t PathGroup() const = 0;
    // The visual template given to the renderer.
    virtual std::string VisualTemplate(const world::GameObjectDefinition& definition) = 0;
    // A definition of one "object" component whose skin is the template.
    static std::shared_ptr<world::GameObjectDefinition> ObjectDefinition(const std::string& skin);
    // The object strolls along the friend's park network with the behaviour made for it.
    using StrollMaker = std::function<std::unique_ptr<movement::IAgentBehaviour>(movement::PathNetwork&)>;
    void AddStroll(world::GameEntity& entity, const StrollMaker& make);
    // Shows the first object still waiting that the filter takes (every one without a filter).
    void FocusFirstRemaining(bool preferFigure,
                             const std::function<bool(const world::GameEntity&)>& waiting = nullptr);

private:
    std::shared_ptr<world::GameEntity> DropObject(park::Instance& park, world::Cell cell, std::int32_t index);
    void RemoveAtEndOfFrame(std::shared_ptr<world::GameEntity> entity);

    std::string _prefabName;
    std::vector<std::pair<world::Cell, std::shared_ptr<world::GameEntity>>> _spawnedEntities;
};

// Objects on the friend's park paths.
class OnPathesSpawnedMiniGame : public SpawningFriendVisitMiniGame {
protected:
    std::vector<world::CellSet> CandidateCells(park::Instance& park) const override;
    std::uint32_t PathGroup() const override;
    std::string VisualTemplate(const world::GameObjectDefinition& definition) override;
};

// Objects inside the friend's land enclosures (never water ones).
class InEnclosuresSpawnedMiniGame : public SpawningFriendVisitMiniGame {
protected:
    std::vector<world::CellSet> CandidateCells(park::Instance& park) const override;
    std::uint32_t PathGroup() const override;
    std::string VisualTemplate(const world::GameObjectDefinition& definition) override;
};

} // namespace mirelon::social
