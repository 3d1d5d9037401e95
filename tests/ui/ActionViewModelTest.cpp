/*
 * Checks how a reward cell turns a look into visible parts: sprites, amount text, level and baby
 * marks, the frozen card, the loading spinner and the tool tip. A test wraps a RewardCellLook in
 * an action, hands it to a cell that CellRig has wired by hand, and then reads the scene objects
 * back. Drop and forced-text flags are set on the cell before the action is given, because the
 * checks look at the layout that the Action call leaves behind. The loops over cases build a new
 * rig for each row, so nothing carries over from one look to the next.
 */
#include "ui/popups/ActionViewModel.h"

#include "content/resources/SpriteCache.h"
#include "platform/anim/Animator.h"
#include "platform/assets/BuiltInResources.h"
#include "platform/assets/FolderAssetCatalogue.h"
#include "platform/scene/ParticleSystem.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Layout.h"
#include "platform/ui/UiSystem.h"
#include "ui/sprites/SpriteLoadIndicator.h"
#include "ui/testing/FakeTexts.h"
#include "ui/testing/UiRig.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace mirelon::ui {
namespace {

using Kind = RewardCellLook::Kind;

// An action that shows whatever look it is given.
class Described : public server::IVisualizableAction, public IRewardCellAction {
public:
    explicit Described(RewardCellLook look) : _look(std::move(look)) {}
    server::ActionType Type() const override { return server::ActionType::Other; }
    void Execute(server::GlobalActionParams&) override {}
    nlohmann::json GetParams() const override { return nlohmann::json::object(); }
    bool PlayEffect() const override { return false; }
    void PlayEffect(bool) override {}
    void ScreenPosition(float, float) override {}
    std::int32_t SortValue() const override { return 0; }
    // Mirrors the look's SubIcon, so a caller gets the same sprite name from this getter as from
    // CellLook.
    std::string GetSubIcon() const override { return _look.SubIcon; }
    RewardCellLook CellLook() const override { return _look; }

private:
    RewardCellLook _look;
};

// Gives every look the same amount texts, so checks can expect "3x" on the cell and "3x Palm" in a
// tool tip header whatever the kind. Level, Info, Convertible, ProductId and ParticleMaterial keep
// their defaults until a test sets them.
RewardCellLook Look(Kind kind, std::string icon, std::string subIcon = {}) {
    RewardCellLook look;
    look.kind = kind;
    look.Icon = std::move(icon);
    look.SubIcon = std::move(subIcon);
    look.AmountText = "3x";
    look.AmountWithName = "3x Palm";
    return look;
}

// Returns the new object rather than a component, so the caller can chain the graphic it needs
// onto it or use it as the parent of further parts.
platform::SceneObject& Part(platform::SceneGraph& graph, const char* name, platform::SceneObject& parent) {
    platform::SceneObject& object = graph.CreateObject(name, &parent);
    object.AddComponent<platform::RectTransform>().SetSizeDelta({50, 50});
    return object;
}

// A cell of 110 x 140 with every part, under a canvas that also holds the action bubble (with its
// own cell) when asked.
struct CellRig : testing::UiRig {
    testing::FakeTexts texts;
    // The base UiRig is constructed before this member, so graph already exists when the
    // initialiser runs.
    platform::SceneObject& canvas = graph.CreateObject("Canvas");
    ActionViewModel* cell = nullptr;
    // Stays null unless the constructor is asked for a bubble, so only tests that pass true may
    // dereference it.
    ActionToolTipBubble* bubble = nullptr;

    // Builds one complete cell in two branches, Content and Frozen, and fills the view's part
    // pointers itself instead of loading a prefab. A part added to ActionViewModel has to be
    // created and assigned here too, or the view will meet a null pointer in these tests.
    ActionViewModel& MakeCell(platform::SceneObject& parent, const char* name) {
        platform::SceneObject& object = graph.CreateObject(name, &parent);
        object.AddComponent<platform::RectTransform>().SetSizeDelta({110, 140});
        auto& view = object.AddComponent<ActionViewModel>();
        // Has to remain the first child created: the frozen-card test finds the content as
        // Child(0) of the cell.
        platform::SceneObject& content = Part(graph, "Content", object);
        view._actionCardImage = &Part(graph, "Card", content).AddComponent<platform::Image>();
        view._actionIcon = &Part(graph, "Icon", content).AddComponent<platform::Image>();
        view._actionBanner = &Part(graph, "Banner", content).AddComponent<platform::Image>();
        view._amountBackground = &Part(graph, "AmountBackground", content).AddComponent<platform::Image>();
        view._actionAmount = &Part(graph, "Amount", content).AddComponent<platform::TextLabel>();
        view._dnaIcon = &Part(graph, "Dna", content).AddComponent<platform::Image>();
        view._babyImage = &Part(graph, "Baby", content).AddComponent<platform::Image>();
        // The level text is a child of the level image's object, so hiding that object takes the
        // number away with it. The shiny mark below is nested the same way.
        platform::SceneObject& level = Part(graph, "Level", content);
        view._levelImage = &level.AddComponent<platform::Image>();
        view._levelText = &Part(graph, "Text", level).AddComponent<platform::TextLabel>();
        platform::SceneObject& shiny = Part(graph, "ShinyLevel", content);
        view._shinyLevelImage = &shiny.AddComponent<platform::Image>();
        view._shinyLevelText = &Part(graph, "Text", shiny).AddComponent<platform::TextLabel>();
        // A sibling of Content, not a child, so the cell can hide all normal parts at once and
        // still show the frozen card and the ice.
        platform::SceneObject& frozen = Part(graph, "Frozen", object);
        view._frozenCardImage = &Part(graph, "Card", frozen).AddComponent<platform::Image>();
        view._ice = &Part(graph, "Ice", frozen).AddComponent<platform::Image>();
        view._particles = &Part(graph, "Particles", object).AddComponent<platform::ParticleSystem>();
        view._animator = &object.AddComponent<platform::Animator>();
        return view;
    }

    // Registers the texts before any cell is created, and gives the canvas the same 1000 x 2000
    // size as the screen.
    explicit CellRig(bool withBubble = false) {
        locator.Provide<content::ILocalization>(&texts);
        graph.Extension<platform::UiSystem>().SetScreenSize({1000, 2000});
        canvas.AddComponent<platform::RectTransform>().SetSizeDelta({1000, 2000});
        canvas.AddComponent<platform::Canvas>();
        cell = &MakeCell(canvas, "Cell");
        if (withBubble) {
            platform::SceneObject& object = Part(graph, "ActionBubble", canvas);
            bubble = &object.AddComponent<ActionToolTipBubble>();
            bubble->_toolTipHeader = &Part(graph, "Header", object).AddComponent<platform::TextLabel>();
            bubble->_backgroundTransform =
                Part(graph, "Background", object).GetComponent<platform::RectTransform>();
            // The bubble gets a full cell of its own, separate from the one under test, so a test
            // can tell which of the two received an action.
            bubble->ActionVM = &MakeCell(object, "BubbleCell");
        }
        Advance(0.05f);
    }
    // Reads the object's own flag and ignores its parents: a part under a hidden Content still
    // counts as shown if its own flag is set.
    static bool Shown(const platform::Component* part) { return part->Owner().ActiveSelf(); }
    // Looks at x alone, which is enough while parts are scaled evenly.
    static float Scale(const platform::Component* part) { return part->Owner().LocalScale().x; }
};

// The amount is hidden by scale, not by deactivating it: its text is "3x" in every row, while its
// scale is 1 only where ForceText is set. A drop shows the banner, and for a product it also swaps
// the card to the neutral one and moves the cut-out from SubIcon into the icon.
TEST(ActionViewModelTest, TheLayoutFollowsTheActionsFamilyAndTheDropFlag) {
    struct Case {
        const char* name;
        RewardCellLook look;
        bool drop;
        bool force;
        bool icon;
        std::string iconSprite;
        std::string card;
        float amountScale;
        bool banner;
    };
    // This look has a SubIcon as well, yet its rows expect no icon: a dropping currency keeps its
    // own card, unlike a dropping product.
    RewardCellLook coins = Look(Kind::Currency, "cardimage_coins", "coins_big");
    coins.ParticleMaterial = "Materials/RewardParticlesCoin";
    const Case cases[] = {
        {"coins dropping: the currency card, no icon", coins, true, false, false, "", "cardimage_coins", 0.0f,
         true},
        {"a product dropping: its cut-out on the neutral card",
         Look(Kind::Product, "card_palm", "cutout_palm"), true, false, true, "cutout_palm",
         "content_bg_noshadow", 0.0f, true},
        {"a product card", Look(Kind::Product, "card_palm"), false, false, false, "", "card_palm", 0.0f,
         false},
        {"forced text keeps the amount", Look(Kind::Product, "card_palm"), false, true, false, "",
         "card_palm", 1.0f, false},
        {"forced text over a drop", coins, true, true, false, "", "cardimage_coins", 1.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CellRig rig;
        ActionViewModel& cell = *rig.cell;
        cell.DropEffect(c.drop);
        cell.ForceText = c.force;
        cell.Action(std::make_shared<Described>(c.look));
        EXPECT_TRUE(cell.Owner().ActiveSelf());
        EXPECT_EQ(CellRig::Shown(cell._actionIcon), c.icon);
        // The sprite and scale matter only where the icon shows, so rows without an icon leave
        // iconSprite empty.
        if (c.icon) {
            EXPECT_EQ(cell._actionIcon->Sprite(), c.iconSprite);
            EXPECT_EQ(CellRig::Scale(cell._actionIcon), 0.0f) << "the drop brings the icon in";
        }
        EXPECT_EQ(cell._actionCardImage->Sprite(), c.card);
        EXPECT_EQ(cell._actionAmount->Text(), "3x");
        EXPECT_EQ(CellRig::Scale(cell._actionAmount), c.amountScale);
        EXPECT_EQ(CellRig::Shown(cell._actionBanner), c.banner);
        // The parent of the frozen card is the Frozen branch, which has to stay off for every look
        // in this table.
        EXPECT_FALSE(cell._frozenCardImage->Owner().Parent()->ActiveSelf());
        // In a drop the cell passes on the look's own material: the coin rows expect the coin
        // material, and the dropping product, whose look names none, expects an empty string.
        EXPECT_EQ(cell.ParticleMaterial(), c.drop ? c.look.ParticleMaterial : "");
    }
}

// Separates the two stages of a drop: giving the action only prepares the material, and
// PlayAnimation sets the trigger, shows the amount and starts the particles.
TEST(ActionViewModelTest, TheDropTriggersTheAnimatorAndBringsAResourceIn) {
    CellRig rig;
    ActionViewModel& cell = *rig.cell;
    RewardCellLook coins = Look(Kind::Currency, "cardimage_coins");
    coins.ParticleMaterial = "Materials/RewardParticlesCoin";
    cell.DropEffect(true);
    cell.Action(std::make_shared<Described>(coins));
    EXPECT_EQ(rig.cell->_particles->Material(), "Materials/RewardParticlesCoin");
    EXPECT_FALSE(cell._particles->IsPlaying());
    cell.PlayAnimation();
    EXPECT_TRUE(cell._animator->IsTriggerSet("drop"));
    // Read straight after PlayAnimation with no Advance in between, so the amount has to reach
    // full size within that call.
    EXPECT_EQ(CellRig::Scale(cell._actionAmount), 1.0f);
    EXPECT_TRUE(cell._particles->IsPlaying());

    // A baby grant supplies no particles: its drop plays none.
    CellRig baby;
    baby.cell->DropEffect(true);
    baby.cell->Action(std::make_shared<Described>(Look(Kind::Baby, "card_trex", "cutout_trex")));
    baby.cell->PlayAnimation();
    EXPECT_FALSE(baby.cell->_particles->IsPlaying());
}

// Judging by the rows, the ProductState values stand for frozen, young, animal, shiny and level,
// in that order. A baby grant carries its level in the look's Level field instead of Info.
TEST(ActionViewModelTest, AnimalMarksFrozenCardsAndTheDnaMark) {
    struct Case {
        const char* name;
        RewardCellLook look;
        bool baby;
        bool level;
        bool shiny;
        std::string levelText;
        bool dna;
    };
    RewardCellLook shiny = Look(Kind::Product, "card_trex");
    // Level 0 is expected to read "1", whereas the adult's level 4 below reads "4", so the number
    // is not simply counted up by one.
    shiny.Info = RewardCellLook::ProductState{false, false, true, true, 0};
    RewardCellLook adult = Look(Kind::Product, "card_trex");
    adult.Info = RewardCellLook::ProductState{false, false, true, false, 4};
    RewardCellLook youngDeco = Look(Kind::Product, "card_palm");
    youngDeco.Info = RewardCellLook::ProductState{false, true, false, false, 1};
    RewardCellLook baby = Look(Kind::Baby, "card_trex");
    baby.Level = 3;
    RewardCellLook dnaProduct = Look(Kind::Product, "card_trex");
    dnaProduct.Convertible = true;
    RewardCellLook dnaCategory = Look(Kind::RandomProduct, "icon_category");
    dnaCategory.Convertible = true;
    // Shows that Convertible alone is not enough: the same flag brings up the DNA mark for Product
    // and RandomProduct but not for Other.
    RewardCellLook otherConvertible = Look(Kind::Other, "icon_booster");
    otherConvertible.Convertible = true;
    const Case cases[] = {
        {"a shiny animal of level 0 shows the shine and level 1", shiny, false, false, true, "1", false},
        {"an animal of level 4", adult, false, true, false, "4", false},
        {"a young product's baby mark", youngDeco, true, false, false, "1", false},
        {"baby animals of level 3", baby, true, true, false, "3", false},
        {"a convertible product", dnaProduct, false, false, false, "", true},
        {"a convertible category", dnaCategory, false, false, false, "", true},
        {"another family never shows the DNA mark", otherConvertible, false, false, false, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CellRig rig;
        ActionViewModel& cell = *rig.cell;
        // Clears the label first, so any text found afterwards was written by this action.
        cell._levelText->SetText("");
        cell.Action(std::make_shared<Described>(c.look));
        EXPECT_EQ(CellRig::Shown(cell._babyImage), c.baby);
        EXPECT_EQ(CellRig::Shown(cell._levelImage), c.level);
        EXPECT_EQ(CellRig::Shown(cell._shinyLevelImage), c.shiny);
        // The label is checked apart from its image. The young product expects "1" in the level
        // text although its level image is hidden. Rows with an empty levelText skip the check.
        if (!c.levelText.empty()) {
            EXPECT_EQ((c.shiny ? cell._shinyLevelText : cell._levelText)->Text(), c.levelText);
        }
        EXPECT_EQ(CellRig::Shown(cell._dnaIcon), c.dna);
    }

    // A frozen animal, as its own family or as a product whose data is frozen: only the frozen
    // card and the ice.
    RewardCellLook frozenInfo = Look(Kind::Product, "card_trex");
    // The kind is still Product here; only the frozen flag in Info sends it to the frozen layout.
    // It has no SubIcon, yet the ice is expected all the same.
    frozenInfo.Info = RewardCellLook::ProductState{true, false, true, false, 2};
    for (const RewardCellLook& look : {Look(Kind::FrozenAnimal, "card_trex", "ice_block"), frozenInfo}) {
        CellRig rig;
        ActionViewModel& cell = *rig.cell;
        cell.Action(std::make_shared<Described>(look));
        EXPECT_FALSE(cell.Owner().Child(0)->ActiveSelf()) << "the content is hidden";
        EXPECT_TRUE(cell._frozenCardImage->Owner().Parent()->ActiveSelf());
        EXPECT_TRUE(CellRig::Shown(cell._ice));
        // Hiding the content would not satisfy these two checks, since Shown ignores parents: the
        // icon and the card have to be switched off themselves.
        EXPECT_FALSE(CellRig::Shown(cell._actionIcon));
        EXPECT_FALSE(CellRig::Shown(cell._actionCardImage));
        EXPECT_EQ(cell._frozenCardImage->Sprite(), "card_trex");
    }
}

// The Action setter has to work on an inactive object, because the second call is the one that
// brings the hidden cell back.
TEST(ActionViewModelTest, ACellWithoutAnActionHidesItselfAndAnActionShowsItAgain) {
    CellRig rig;
    ActionViewModel& cell = *rig.cell;
    cell.Action(nullptr);
    EXPECT_FALSE(cell.Owner().ActiveSelf());
    cell.Action(std::make_shared<Described>(Look(Kind::Product, "card_palm")));
    EXPECT_TRUE(cell.Owner().ActiveSelf());
    // MakeCell adds no ActionToolTip, so finding one shows that the view supplies it. The
    // assertion guards the dereference on the next line.
    ASSERT_NE(cell.Owner().GetComponent<ActionToolTip>(), nullptr);
    EXPECT_EQ(cell.Owner().GetComponent<ActionToolTip>()->Header(), "3x Palm");
}

// A product card whose sprite is not there yet (no name, or the atlases still loading) waits
// under one spinner, which fills the card from the action once the atlases are ready and goes; a
// card with its sprite drops a spinner left from before, and resources never wait.
TEST(ActionViewModelTest, AProductCardWithoutItsSpriteWaitsUnderOneLoadingIndicator) {
    CellRig rig;
    const std::string assets = std::string(MIRELON_DATA_DIR) + "/assets";
    // The order of these locals matters, since they are destroyed in reverse: the catalogue uses
    // the rig's loop, and the sprites use the catalogue and the built-in resources.
    platform::FolderAssetCatalogue catalogue{rig.loop, assets};
    platform::BuiltInResources builtIn{assets + "/builtin"};
    content::SpriteUtils sprites{catalogue, [&rig] { return &rig.bus; }, &builtIn};
    catalogue.Initialize();
    rig.loop.Step(0.02f);
    // Registers the spinner the cell can create by name. The "_indicator" field refers to the
    // child called "Spinner", so the two names have to match.
    rig.graph.AddTemplate(SpriteLoadIndicator::TemplateName, R"({"components": [
        {"class": "RectTransform"},
        {"class": "SpriteLoadIndicator", "fields": {"_indicator": "Spinner"}}],
        "children": [{"name": "Spinner", "components": [{"class": "RectTransform"}, {"class": "Image"}]}]})");
    ActionViewModel& cell = *rig.cell;

    cell.Action(std::make_shared<Described>(Look(Kind::Product, "")));
    SpriteLoadIndicator* indicator = cell.LoadingIndicator();
    ASSERT_NE(indicator, nullptr) << "a card without a sprite name waits";
    EXPECT_EQ(indicator->Owner().Parent(), &cell._actionCardImage->Owner());
    // Keeps a tracked reference besides the raw pointer, because the indicator is destroyed
    // further down and only the reference can still be asked about it.
    const auto first = platform::RefTo(*indicator);
    cell.Action(std::make_shared<Described>(Look(Kind::Baby, "")));
    EXPECT_EQ(cell.LoadingIndicator(), indicator) << "the cell keeps its one indicator";
    // One child under the card means the second waiting look reused the spinner instead of
    // stacking another on top.
    EXPECT_EQ(cell._actionCardImage->Owner().ChildCount(), 1u);
    cell.Action(std::make_shared<Described>(Look(Kind::Product, "card_palm")));
    rig.Advance(0.05f);
    EXPECT_TRUE(first.Destroyed()) << "no atlas service: a named sprite counts as there";
    // The currency look has no sprite name either, so what is tested is that a missing name alone
    // does not bring a spinner. The flag is reset afterwards so that it does not affect the
    // product card below.
    cell.DropEffectOn = true;
    cell.Action(std::make_shared<Described>(Look(Kind::Currency, "")));
    EXPECT_EQ(cell.LoadingIndicator(), nullptr) << "a falling resource shows no spinner";
    cell.DropEffectOn = false;

    // The atlases arrive a frame after the cache starts: until then a named card waits too.
    rig.locator.Provide<content::SpriteUtils>(&sprites);
    sprites.InitSpriteCache();
    // A precondition for the next step: if the atlases were ready already, the named card would
    // have no reason to wait.
    ASSERT_FALSE(sprites.Ready());
    cell.Action(std::make_shared<Described>(Look(Kind::Product, "product_burger")));
    ASSERT_NE(cell.LoadingIndicator(), nullptr);
    rig.loop.Step(0.02f);
    rig.loop.Step(0.02f);
    ASSERT_TRUE(sprites.Ready());
    // The test gives no second action after the atlases arrive, so the sprite was filled in from
    // the action the cell already held.
    EXPECT_EQ(cell._actionCardImage->Sprite(), "product_burger");
    EXPECT_EQ(cell.LoadingIndicator(), nullptr);
}

// The window's product card for product rewards, else the bubble; nothing without either.
class FakeCard : public IProductDetailCard {
public:
    void ShowCustomTooltip(const std::string& productId, platform::Vector2 offset,
                           platform::SceneObject* sender) override {
        // Records only the product id and the x offset cut to a whole number, for example
        // "deco_palm at -900"; the y offset is not kept.
        shown.push_back(productId + " at " + std::to_string(static_cast<int>(offset.x)));
        this->sender = sender;
    }
    void HideTooltip() override { ++hidden; }
    std::vector<std::string> shown;
    platform::SceneObject* sender = nullptr;
    int hidden = 0;
};

TEST(ActionViewModelTest, TheToolTipOpensTheProductCardForProductsAndTheBubbleOtherwise) {
    CellRig rig(true);
    FakeCard card;
    // The instance is static while the card is a local, so ClearInstance has to run before the
    // test ends. The checks in between are EXPECTs, which carry on after a failure and so do not
    // skip it.
    IProductDetailCard::SetInstance(&card);
    RewardCellLook palm = Look(Kind::Product, "card_palm");
    palm.ProductId = "deco_palm";
    rig.cell->Action(std::make_shared<Described>(palm));
    // The same component serves all three actions given to this cell, so the reference is taken
    // once and kept.
    ActionToolTip& tip = *rig.cell->Owner().GetComponent<ActionToolTip>();
    tip.ShowTip();
    EXPECT_EQ(card.shown, std::vector<std::string>{"deco_palm at -900"});
    EXPECT_EQ(card.sender, &rig.cell->Owner());
    EXPECT_TRUE(tip.Showing);
    tip.EndTip();
    EXPECT_EQ(card.hidden, 1);
    EXPECT_FALSE(tip.Showing);

    // Coins go to the bubble, whose own cell shows them with the amount at full size.
    auto coins = std::make_shared<Described>(Look(Kind::Currency, "cardimage_coins"));
    rig.cell->Action(coins);
    tip.ShowTip();
    // Still one entry, left over from the palm, so the coins did not reach the product card.
    EXPECT_EQ(card.shown.size(), 1u);
    EXPECT_TRUE(tip.Showing);
    EXPECT_EQ(rig.bubble->ActionVM->Action(), coins);
    EXPECT_TRUE(rig.bubble->ActionVM->ForceText);
    EXPECT_EQ(rig.bubble->_toolTipHeader->Text(), "3x Palm");
    EXPECT_TRUE(rig.bubble->TooltipActive());
    tip.EndTip();
    EXPECT_FALSE(tip.Showing);

    // Without the product card a product goes to the bubble too.
    IProductDetailCard::ClearInstance(&card);
    rig.cell->Action(std::make_shared<Described>(palm));
    tip.ShowTip();
    EXPECT_TRUE(tip.Showing);
    EXPECT_EQ(card.shown.size(), 1u);
    tip.EndTip();

    // The shared tool tips never take the action bubble for theirs.
    EXPECT_EQ(ToolTipBubble::Instance(rig.graph), nullptr);
}

// Showing has to stay false when nothing could be opened.
TEST(ActionViewModelTest, AToolTipWithNeitherCardNorBubbleShowsNothing) {
    CellRig rig;
    rig.cell->Action(std::make_shared<Described>(Look(Kind::Currency, "cardimage_coins")));
    ActionToolTip& tip = *rig.cell->Owner().GetComponent<ActionToolTip>();
    tip.ShowTip();
    EXPECT_FALSE(tip.Showing);
}

} // namespace
} // namespace mirelon::ui
