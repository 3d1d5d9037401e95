/*
 * Draws a reward cell from an action and shows the tooltip that goes with it. Setting an action
 * refreshes the cell at once: a look is derived from the action, and the cell's images, labels and
 * marks are switched to it as a frozen animal, a drop effect or a plain card. Cells are reused, so
 * each refresh also has to undo what the last action left behind. A card whose sprite is not there
 * yet gets a spinner. The tooltip holds the same action and sends it to the product card or to the
 * shared bubble, which draws it with a cell of its own.
 */
#include "ui/popups/ActionViewModel.h"

#include "content/resources/SpriteCache.h"
#include "kernel/services/IServiceLocator.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/scene/KeptComponent.h"
#include "platform/scene/ParticleSystem.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Graphics.h"
#include "ui/binding/RootRoutines.h"
#include "ui/sprites/SpriteLoadIndicator.h"

namespace mirelon::ui {

namespace {

// A plain pointer that owns nothing; while it is null, tooltips for products fall back to the
// bubble.
IProductDetailCard* activeProductCard = nullptr;

void Show(platform::Image* image, bool on) {
    if (image != nullptr) {
        image->Owner().SetActive(on);
    }
}

void SetSprite(platform::Image* image, const std::string& sprite) {
    if (image != nullptr) {
        image->SetSprite(sprite);
    }
}

void ScaleTo(platform::Component* part, float scale) {
    if (part != nullptr) {
        part->Owner().SetLocalScale({scale, scale, scale});
    }
}

void SetText(platform::TextLabel* label, const std::string& text) {
    if (label != nullptr) {
        label->SetText(text);
    }
}

} // namespace

IProductDetailCard* IProductDetailCard::Instance() {
    return activeProductCard;
}

void IProductDetailCard::SetInstance(IProductDetailCard* card) {
    activeProductCard = card;
}

// Clears the pointer only for the card that holds it, so an old card going away late does not
// unregister its successor.
void IProductDetailCard::ClearInstance(const IProductDetailCard* card) {
    if (activeProductCard == card) {
        activeProductCard = nullptr;
    }
}

// An action that describes its own look wins. Otherwise a product uses its id as the icon and its
// amount as text, so an amount of 3 gives "x3", and any other action repeats its sub icon as the
// icon and keeps the default amount text.
RewardCellLook LookOf(const server::IVisualizableAction& action) {
    if (const auto* described = dynamic_cast<const IRewardCellAction*>(&action)) {
        return described->CellLook();
    }
    RewardCellLook look;
    look.SubIcon = action.GetSubIcon();
    if (const auto* product = dynamic_cast<const server::IAddProductAction*>(&action)) {
        look.kind = RewardCellLook::Kind::Product;
        look.ProductId = product->ProductId();
        look.Icon = product->ProductId();
        look.AmountText = "x" + std::to_string(product->Amount());
    } else {
        look.Icon = look.SubIcon;
    }
    return look;
}

void ActionViewModel::OnAwake() {
    Refresh();
}

void ActionViewModel::Action(std::shared_ptr<server::IVisualizableAction> action) {
    _action = std::move(action);
    Refresh();
}

void ActionViewModel::Refresh() {
    platform::SceneObject& cell = Owner();
    // Without an action the cell switches itself off; the next one given switches it on again
    // below.
    if (_action == nullptr) {
        _look = {};
        cell.SetActive(false);
        return;
    }
    cell.SetActive(true);
    _look = LookOf(*_action);
    // The tooltip is added on the first refresh with an action and reused after that, so a cell
    // never gathers a second one here.
    auto* tip = cell.GetComponent<ActionToolTip>();
    if (tip == nullptr) {
        tip = &cell.AddComponent<ActionToolTip>();
    }
    tip->SetData(_action);

    if (_actionCardImage != nullptr && !_actionCardImage->Sprite().empty() && _amountBackground != nullptr) {
        Show(_amountBackground, ShowAmount);
    }
    // Undoes the frozen layout a previous action may have left, before the new look is chosen.
    if (_frozenCardImage != nullptr) {
        if (platform::SceneObject* parent = _frozenCardImage->Owner().Parent()) {
            parent->SetActive(false);
        }
        Show(_ice, false);
    }
    if (_look.kind == RewardCellLook::Kind::FrozenAnimal) {
        ShowAsFrozen();
        return;
    }
    // ShowAsFrozen switches off all direct children, so a reused cell needs its first child back
    // on before anything under it can show.
    if (platform::SceneObject* first = cell.Child(0)) {
        first->SetActive(true);
    }
    Show(_actionIcon, true);
    Show(_actionCardImage, true);
    // The drop effect setting decides here, not the kind of reward: with it on and an icon
    // present, products take the resource path too.
    if (DropEffectOn && _actionIcon != nullptr) {
        ShowAsResource();
    } else if (_actionCardImage != nullptr) {
        ShowAsProduct();
    }
    SetText(_actionAmount, _look.AmountText);
    Show(_actionBanner, !_look.SubIcon.empty());
    SetSprite(_actionBanner, _look.SubIcon);
    if (_dnaIcon != nullptr) {
        const bool milled =
            _look.kind == RewardCellLook::Kind::Product || _look.kind == RewardCellLook::Kind::RandomProduct;
        Show(_dnaIcon, milled && _look.Convertible);
    }
    // Both paths above shrink the amount to zero, so this has to come after them to keep the text
    // readable.
    if (ForceText) {
        ScaleTo(_actionAmount, 1.0f);
    }
    if (_amountBackground != nullptr) {
        StartRootRoutine(cell.Graph(),
                         ResizeAmountBackground(platform::RefTo(*_amountBackground), cell.Ref()));
    }
}

// Reached for a frozen animal and for a product whose state says frozen. All direct children go
// off first and the frozen image's parent comes on afterwards; the other way round, a parent that
// is itself a direct child would end up hidden.
void ActionViewModel::ShowAsFrozen() {
    for (platform::SceneObject* child : Owner().Children()) {
        child->SetActive(false);
    }
    if (_frozenCardImage != nullptr) {
        if (platform::SceneObject* parent = _frozenCardImage->Owner().Parent()) {
            parent->SetActive(true);
        }
    }
    Show(_ice, true);
    Show(_actionIcon, false);
    Show(_actionCardImage, false);
    SetSprite(_frozenCardImage, _look.Icon);
}

// Experience and currency put their picture on the card and hide the icon; other rewards put the
// sub icon over a neutral card. The icon and amount are left at scale zero until PlayAnimation
// brings them back to full size.
void ActionViewModel::ShowAsResource() {
    if (_look.kind == RewardCellLook::Kind::Xp || _look.kind == RewardCellLook::Kind::Currency) {
        Show(_actionIcon, false);
        SetSprite(_actionCardImage, _look.Icon);
    } else {
        SetSprite(_actionIcon, _look.SubIcon);
        Show(_actionIcon, true);
        SetSprite(_actionCardImage, NeutralCard);
    }
    _particleMaterial = _look.ParticleMaterial;
    if (_particles != nullptr) {
        _particles->SetMaterial(_particleMaterial);
    }
    ScaleTo(_actionIcon, 0.0f);
    ScaleTo(_actionAmount, 0.0f);
    Show(_babyImage, false);
    Show(_levelImage, false);
    Show(_shinyLevelImage, false);
}

void ActionViewModel::ShowAsProduct() {
    Show(_actionIcon, false);
    // The name must be set before the check below, which reads it back from the image.
    SetSprite(_actionCardImage, _look.Icon);
    if (_actionCardImage != nullptr && !CardSpriteLoaded()) {
        AddLoadingIndicator();
    } else {
        RemoveLoadingIndicator();
    }
    ScaleTo(_actionAmount, 0.0f);
    // The marks are handled only when the cell has both images; the shiny one may be missing,
    // since Show accepts null.
    if (_babyImage == nullptr || _levelImage == nullptr) {
        return;
    }
    // Levels below 1 read as 1, so 0 gives "1" and 7 gives "7". The baby branch prints its level
    // unchanged.
    const auto level = [](std::int32_t value) { return std::to_string(value < 1 ? 1 : value); };
    if (_look.kind == RewardCellLook::Kind::Baby) {
        Show(_babyImage, true);
        Show(_levelImage, true);
        Show(_shinyLevelImage, false);
        SetText(_levelText, std::to_string(_look.Level));
        return;
    }
    if (_look.kind == RewardCellLook::Kind::Product && _look.Info) {
        const RewardCellLook::ProductState& info = *_look.Info;
        // A frozen product drops the card just set up and takes the frozen layout instead.
        if (info.Frozen) {
            ShowAsFrozen();
            return;
        }
        Show(_babyImage, info.Baby);
        // An animal shows either the plain or the shiny level mark, never both, and a product that
        // is not an animal shows neither.
        Show(_levelImage, info.Animal && !info.Shiny);
        Show(_shinyLevelImage, info.Animal && info.Shiny);
        SetText(_levelText, level(info.Level));
        SetText(_shinyLevelText, level(info.Level));
        return;
    }
    // Clears marks that an earlier animal may have left on this cell.
    HideAnimalMarks();
}

namespace {

// The icon a placeholder fills in once the sprites are ready: the card image the action's look
// names then (a product's picture may be known by that time).
class CellIcon : public IVisualizableAction {
public:
    explicit CellIcon(std::shared_ptr<const server::IVisualizableAction> action)
        : _action(std::move(action)) {}
    std::string GetIcon() const override {
        return _action != nullptr ? LookOf(*_action).Icon : std::string();
    }

private:
    // Shared ownership keeps the action alive while the spinner waits, even if the cell has moved
    // on to another.
    std::shared_ptr<const server::IVisualizableAction> _action;
};

} // namespace

// A card's sprite is there once it has a name and the sprite atlases have loaded; before the
// atlases are ready any name still waits for its picture.
bool ActionViewModel::CardSpriteLoaded() const {
    // The card image must not be null here; ShowAsProduct tests it before calling.
    if (_actionCardImage->Sprite().empty()) {
        return false;
    }
    const auto* sprites =
        _serviceLocator != nullptr ? _serviceLocator->GetService<content::SpriteUtils>() : nullptr;
    // With no locator or no sprite service there is nothing to wait for, so a named sprite counts
    // as loaded.
    return sprites == nullptr || sprites->Ready();
}

SpriteLoadIndicator* ActionViewModel::LoadingIndicator() const {
    return Owner().GetComponentInChildren<SpriteLoadIndicator>(true);
}

// The card's sprite is not there yet: a spinner waits over the card and fills it from the action's
// icon once the sprite cache is ready. A cell keeps one spinner, set up again for each action.
void ActionViewModel::AddLoadingIndicator() {
    SpriteLoadIndicator* indicator = LoadingIndicator();
    if (indicator == nullptr) {
        platform::SceneGraph& graph = Owner().Graph();
        const char* name = SpriteLoadIndicator::TemplateName;
        platform::SceneObject* object = graph.HasTemplate(name) || graph.HasTemplateFile(name)
                                            ? graph.Instantiate(name, &_actionCardImage->Owner())
                                            : nullptr;
        indicator = object != nullptr ? object->GetComponent<SpriteLoadIndicator>() : nullptr;
        // An instance without the indicator component is destroyed again so that it does not stay
        // on the card; the cell then goes on without a spinner.
        if (indicator == nullptr) {
            if (object != nullptr) {
                graph.Destroy(*object);
            }
            platform::EngineLog::Warning("[Rewards] no sprite loading indicator for a reward cell");
            return;
        }
    }
    indicator->Setup({}, _actionCardImage, nullptr, std::make_shared<CellIcon>(_action));
}

void ActionViewModel::RemoveLoadingIndicator() {
    if (SpriteLoadIndicator* indicator = LoadingIndicator()) {
        Owner().Graph().Destroy(indicator->Owner());
    }
}

void ActionViewModel::HideAnimalMarks() {
    Show(_babyImage, false);
    Show(_levelImage, false);
    Show(_shinyLevelImage, false);
}

// Sizes the amount's background to a quarter of the cell's height at the end of the frame: a cell
// 200 high gives 200 / 100 * 25 = 50. The width is kept and the vertical offset becomes zero.
platform::Routine ActionViewModel::ResizeAmountBackground(platform::SceneRef<platform::Image> background,
                                                          platform::SceneRef<platform::SceneObject> cell) {
    co_await platform::EndOfFrame();
    platform::Image* image = background.Get();
    platform::SceneObject* owner = cell.Get();
    // Either object may have been destroyed during the wait, which is why the routine takes
    // references and looks them up only now.
    if (image == nullptr || owner == nullptr) {
        co_return;
    }
    auto* rect = image->Owner().GetComponent<platform::RectTransform>();
    const auto* cellRect = owner->GetComponent<platform::RectTransform>();
    if (rect == nullptr || cellRect == nullptr) {
        co_return;
    }
    const float height = cellRect->GetRect().height / 100.0f * 25.0f;
    rect->SetSizeDelta({rect->SizeDelta().x, height});
    rect->SetAnchoredPosition({image->Owner().LocalPosition().x, 0.0f});
}

void ActionViewModel::PlayAnimation() {
    if (_animator != nullptr) {
        _animator->SetTrigger(DropTrigger);
    }
    // Undoes the zero scale set by ShowAsResource; without the drop effect only the animator
    // trigger fires.
    if (DropEffectOn) {
        ScaleTo(_actionIcon, 1.0f);
        ScaleTo(_actionAmount, 1.0f);
        PlayParticles();
    }
}

void ActionViewModel::PlayParticles() {
    // With no material named by the look, nothing plays.
    if (_particles != nullptr && !_particleMaterial.empty()) {
        _particles->Play();
    }
}

// The header is worked out once here, and a null action leaves it empty.
void ActionToolTip::SetData(std::shared_ptr<server::IVisualizableAction> action) {
    _action = std::move(action);
    _header = _action != nullptr ? LookOf(*_action).AmountWithName : std::string();
    _body.clear();
}

// The look is derived again on each call instead of being stored, so the answer follows the
// action's current state.
bool ActionToolTip::IsProductReward() const {
    return _action != nullptr && LookOf(*_action).kind == RewardCellLook::Kind::Product;
}

// A product goes to the registered product card; everything else, and a product while no card is
// registered, goes to the bubble. With neither available, Showing keeps its value.
void ActionToolTip::ShowTip() {
    IProductDetailCard* card = IProductDetailCard::Instance();
    if (card != nullptr && IsProductReward()) {
        UpdateOffset(ProductCardOffsetX, 0.0f);
        card->ShowCustomTooltip(LookOf(*_action).ProductId, _offset, &Owner());
        platform::EngineLog::Info("[Rewards] the product card of " + LookOf(*_action).ProductId + " shows");
    } else if (ActionToolTipBubble* bubble = ActionToolTipBubble::Instance(Owner().Graph())) {
        bubble->ShowActionInfos(_header, _action, _offset, &Owner());
        platform::EngineLog::Info("[Rewards] the action bubble shows \"" + _header + "\"");
    } else {
        return;
    }
    Showing = true;
}

// Picks the card or the bubble by the same test as ShowTip, made again at this moment.
void ActionToolTip::EndTip() {
    IProductDetailCard* card = IProductDetailCard::Instance();
    if (card != nullptr && IsProductReward()) {
        card->HideTooltip();
        Showing = false;
    } else if (ActionToolTipBubble* bubble = ActionToolTipBubble::Instance(Owner().Graph())) {
        bubble->HideTooltip(0.0f);
        Showing = false;
    }
}

ActionToolTipBubble* ActionToolTipBubble::Instance(const platform::SceneGraph& graph) {
    return platform::FindKeptComponent<ActionToolTipBubble>(graph);
}

void ActionToolTipBubble::ShowActionInfos(const std::string& toolTipText,
                                          std::shared_ptr<server::IVisualizableAction> action,
                                          platform::Vector2 offset, platform::SceneObject* /*sender*/) {
    if (ActionVM != nullptr) {
        // Must be set before the action, because setting the action refreshes the cell at once and
        // would leave the amount at scale zero.
        ActionVM->ForceText = true;
        ActionVM->Action(std::move(action));
    }
    ShowText(toolTipText, "", offset.x, offset.y, nullptr);
}

} // namespace mirelon::ui
