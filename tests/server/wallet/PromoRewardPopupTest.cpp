/*
 * Tests the referrer reward popup with fakes for its list, input, sound and notification base,
 * while the frame loop and routine host are real. Processing data turns the reward's JSON records
 * into actions through the fake factory, and the popup's own callbacks then fill one fake view per
 * action. Dropping the rewards runs as a routine that starts the views one after another, so these
 * tests step the loop by small amounts and compare game times. The data must be processed before a
 * drop, because that creates the views.
 */
#include "platform/loop/FrameLoop.h"
#include "platform/loop/RoutineHost.h"
#include "server/seams/IGrantXpAction.h"
#include "server/seams/IPlacementInputMode.h"
#include "server/wallet/PromoReferrerRewardNotification.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace mirelon::server {
namespace {

// Carries a name only so that tests can recognise it in a view. The sort value is fixed at
// construction, and that value decides its place in the list.
class FakeAction : public IVisualizableAction {
public:
    FakeAction(ActionType type, std::string n, std::int32_t sort)
        : name(std::move(n)), _type(type), _sort(sort) {}
    ActionType Type() const override { return _type; }
    void Execute(GlobalActionParams&) override {}
    nlohmann::json GetParams() const override { return nlohmann::json::object(); }
    bool PlayEffect() const override { return true; }
    void PlayEffect(bool) override {}
    void ScreenPosition(float, float) override {}
    std::int32_t SortValue() const override { return _sort; }
    std::string GetSubIcon() const override { return {}; }

    std::string name;

private:
    ActionType _type;
    std::int32_t _sort;
};

// Its type is Other, so nothing but the IGrantXpAction interface marks it as experience. A drop
// decision based on the type alone would miss it.
class FakeXpAction : public FakeAction, public IGrantXpAction {
public:
    FakeXpAction() : FakeAction(ActionType::Other, "xp", 0) {}
};

// Builds actions from {"type", "name", "sort"}; the sort value is carried by the record.
class FakeFactory : public IActionFactory {
public:
    // Any type other than GrantBalanceAction becomes a product. The at() calls throw on a missing
    // key, so an incomplete test record fails loudly.
    std::shared_ptr<IVisualizableAction> CreateAction(const nlohmann::json& r) override {
        const auto type = r.at("type").get<std::string>() == "GrantBalanceAction" ? ActionType::GrantBalance
                                                                                  : ActionType::AddProduct;
        return std::make_shared<FakeAction>(type, r.at("name").get<std::string>(),
                                            r.at("sort").get<std::int32_t>());
    }
    // This and the next two return null because the rewards here are built from JSON records; a
    // popup that took one of these paths would get no action.
    std::shared_ptr<IVisualizableAction> CreateGrantBalance(Currency, std::int64_t) override {
        return nullptr;
    }
    std::shared_ptr<IVisualizableAction> CreateAddProduct(const std::string&, std::uint32_t) override {
        return nullptr;
    }
    std::shared_ptr<IVisualizableAction> CreateAddBooster(const std::string&, std::int32_t) override {
        return nullptr;
    }
};

struct FakeView : IActionViewModel {
    void Action(std::shared_ptr<IVisualizableAction> a) override { action = std::move(a); }
    void DropEffect(bool on) override { drop = on; }
    // Stores the game time of each start, or 0 while no loop is attached. The number of entries
    // tells how often the view was started.
    void PlayAnimation() override { animatedAt.push_back(loop ? loop->GameTime() : 0.0); }
    std::shared_ptr<IVisualizableAction> action;
    bool drop = false;
    std::vector<double> animatedAt;
    platform::IFrameLoop* loop = nullptr;
};

// Fills one view per item through the popup's update callback, as the swipe list does.
class FakeProvider : public IActionListProvider {
public:
    FakeProvider(IActionSwipeListConfig::UpdateCallback u, IActionSwipeListConfig::ResetCallback r)
        : update(std::move(u)), reset(std::move(r)) {}
    // All views are created before the first callback runs, so the references handed out stay
    // valid during the loop. A later call with more items may move them, which makes pointers
    // taken from GetComponents stale.
    void UpdateData(std::vector<std::shared_ptr<IVisualizableAction>> items) override {
        views.resize(items.size());
        for (std::size_t i = 0; i < items.size(); ++i) {
            update(views[i], items[i], 0, static_cast<int>(i));
        }
    }
    std::vector<IActionViewModel*> GetComponents() override {
        std::vector<IActionViewModel*> out;
        for (auto& v : views) {
            out.push_back(&v);
        }
        return out;
    }
    IActionSwipeListConfig::UpdateCallback update;
    IActionSwipeListConfig::ResetCallback reset;
    std::vector<FakeView> views;
};

// Keeps a plain pointer to the provider while ownership goes to the caller, so the pointer is
// usable only as long as the caller keeps the provider. The counter shows whether a second one was
// built.
class FakeConfig : public IActionSwipeListConfig {
public:
    std::unique_ptr<IActionListProvider> CreateProvider(UpdateCallback u, ResetCallback r) override {
        ++created;
        auto p = std::make_unique<FakeProvider>(std::move(u), std::move(r));
        provider = p.get();
        return p;
    }
    void UpdateDataProvider(IActionListProvider& p) override { attached = &p; }
    FakeProvider* provider = nullptr;
    IActionListProvider* attached = nullptr;
    int created = 0;
};

struct FakeBase : INotificationBase {
    void ProcessData(const kernel::INotificationData&) override { ++processed; }
    void Close() override { ++closed; }
    int processed = 0;
    int closed = 0;
};

struct FakeSound : ISoundManager {
    void PlaySound(const std::string& name, SoundType type) override { played.emplace_back(name, type); }
    std::vector<std::pair<std::string, SoundType>> played;
};

// These two differ only in the interface they implement, which is all the popup has to tell a
// placement from another input mode.
struct PlacementMode : IPlacementInputMode {};
struct OtherMode : virtual kernel::IInputMode {};

struct FakeInput : kernel::IInputManager {
    kernel::IInputMode* GetCurrentInputMode() override { return mode; }
    void StopInputMode(kernel::InputModeStop s) override { stops.push_back(s); }
    kernel::IInputMode* mode = nullptr;
    std::vector<kernel::InputModeStop> stops;
};

struct FakeDust : platform::IParticleSystem {
    void Play() override { ++plays; }
    int plays = 0;
};

// The sort values 3 and 1 sit in the balance list and 2 in the product list. The right order
// therefore needs both lists merged before sorting; sorting each by itself would give gems, coins,
// egg.
VOPromoRewardTemplate Reward() {
    VOPromoRewardTemplate reward;
    const auto record =
        nlohmann::json{{"_id", "promo1"},
                       {"granted_balance",
                        {{{"type", "GrantBalanceAction"}, {"name", "coins"}, {"sort", 3}},
                         {{"type", "GrantBalanceAction"}, {"name", "gems"}, {"sort", 1}}}},
                       {"granted_products", {{{"type", "AddProductAction"}, {"name", "egg"}, {"sort", 2}}}}};
    // A local class cannot have member templates, so there is one overload for each field type
    // that Visit passes. A field of a new type in the reward needs another overload here.
    struct Reader {
        const nlohmann::json& j;
        void operator()(const char* key, std::string& v) { v = j.at(key).get<std::string>(); }
        void operator()(const char* key, std::vector<nlohmann::json>& v) {
            v = j.at(key).get<std::vector<nlohmann::json>>();
        }
    } reader{record};
    reward.Visit(reader);
    return reward;
}

class PromoRewardPopupTest : public ::testing::Test {
protected:
    PromoReferrerRewardNotificationData Data() {
        return {kernel::NotificationConfig("PromoReferrerRewardNotification", {}), Reward(), "", ""};
    }

    // The popup takes references and pointers to everything above it, so it is declared last: it
    // is constructed after them and destroyed before them.
    platform::FrameLoop loop;
    platform::RoutineHost host{loop};
    FakeBase base;
    FakeFactory factory;
    FakeSound sound;
    FakeInput input;
    FakeConfig config;
    FakeDust dust;
    PromoReferrerRewardNotification popup{{nullptr, &dust, nullptr, &config},
                                          {base, factory, sound, input, host}};
};

// Sorted by 1, 2, 3 the list reads gems, egg, coins. The two balance grants get the drop effect
// and the product does not.
TEST_F(PromoRewardPopupTest, ListsGrantsInSortOrderWithDropOnBalancesOnly) {
    popup.ProcessData(Data());

    EXPECT_EQ(base.processed, 1);
    EXPECT_EQ(popup.Reward().Id(), "promo1");
    ASSERT_NE(config.provider, nullptr);
    EXPECT_EQ(config.attached, config.provider);
    ASSERT_EQ(config.provider->views.size(), 3u);
    const std::vector<std::pair<std::string, bool>> expected{{"gems", true}, {"egg", false}, {"coins", true}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const auto& view = config.provider->views[i];
        ASSERT_NE(view.action, nullptr);
        EXPECT_EQ(static_cast<FakeAction&>(*view.action).name, expected[i].first) << i;
        EXPECT_EQ(view.drop, expected[i].second) << i;
    }
    ASSERT_EQ(sound.played.size(), 1u);
    EXPECT_EQ(sound.played[0].first, "victory_fanfare_01");
    EXPECT_EQ(sound.played[0].second, SoundType::SFX);

    // Experience grants drop too; a reset view shows nothing.
    FakeView view;
    // Calls the popup's callbacks directly on a separate view, since the test reward contains no
    // experience grant.
    config.provider->update(view, std::make_shared<FakeXpAction>(), 0, 0);
    EXPECT_TRUE(view.drop);
    config.provider->reset(view, 0);
    EXPECT_EQ(view.action, nullptr);

    // New data reuses the provider instead of building a second one.
    popup.ProcessData(Data());
    EXPECT_EQ(config.created, 1);
    EXPECT_EQ(config.provider->views.size(), 3u);
}

TEST_F(PromoRewardPopupTest, LateInitCancelsOnlyAPlacement) {
    OtherMode other;
    input.mode = &other;
    // A mode that is not a placement must be left running, so no stop is recorded.
    popup.LateInit();
    EXPECT_TRUE(input.stops.empty());

    PlacementMode placement;
    input.mode = &placement;
    popup.LateInit();
    EXPECT_EQ(input.stops, std::vector<kernel::InputModeStop>{kernel::InputModeStop::Cancel});
}

TEST_F(PromoRewardPopupTest, DropStartsViewsInListOrderAHundredthOfGameTimeApart) {
    popup.ProcessData(Data());
    auto& views = config.provider->views;
    for (auto& v : views) {
        v.loop = &loop;
    }

    // The first view starts inside this call, before the loop is stepped. The routine handle is
    // kept so the test can ask later whether the drop has ended.
    auto drop = popup.DropRewards();
    EXPECT_EQ(views[0].animatedAt.size(), 1u);
    EXPECT_TRUE(views[1].animatedAt.empty());

    // Two steps of 0.006 bracket the wait of 0.01: after the first the clock is at 0.006 and the
    // second view still waits, after the next it is at 0.012 and the view has started.
    loop.Step(0.006f);
    EXPECT_TRUE(views[1].animatedAt.empty());
    loop.Step(0.006f);
    ASSERT_EQ(views[1].animatedAt.size(), 1u);
    EXPECT_TRUE(views[2].animatedAt.empty());

    // Paused game time holds the next start back.
    loop.SetTimeScale(0.0f);
    loop.Step(1.0f);
    EXPECT_TRUE(views[2].animatedAt.empty());
    loop.SetTimeScale(1.0f);
    // The second view started at 0.012 and this step brings game time to 0.023, so the gap is
    // 0.011. The paused second adds nothing to it; a wait on real time would have started the
    // third view during the pause.
    loop.Step(0.011f);
    ASSERT_EQ(views[2].animatedAt.size(), 1u);
    EXPECT_NEAR(views[2].animatedAt[0] - views[1].animatedAt[0], 0.011, 1e-6);

    // One more step past the last start lets the routine finish. Each view must still have exactly
    // one start, so none was played twice.
    loop.Step(0.011f);
    EXPECT_FALSE(drop.Running());
    for (const auto& v : views) {
        EXPECT_EQ(v.animatedAt.size(), 1u);
    }

    popup.PlayDust();
    EXPECT_EQ(dust.plays, 1);
    popup.Close();
    EXPECT_EQ(base.closed, 1);
}

// The drop routine works on the popup's views, so it must end with the popup. This popup lives on
// the heap so that the test can destroy it halfway through a drop.
TEST_F(PromoRewardPopupTest, DestroyedPopupStopsItsDrop) {
    auto owned = std::make_unique<PromoReferrerRewardNotification>(
        PromoReferrerRewardNotification::Scene{nullptr, nullptr, nullptr, &config},
        PromoReferrerRewardNotification::Services{base, factory, sound, input, host});
    owned->ProcessData(Data());
    auto drop = owned->DropRewards();
    EXPECT_TRUE(drop.Running());
    owned.reset();
    EXPECT_FALSE(drop.Running());
    // Steps past the 0.01 wait, to the point where the next view would have been started. A
    // routine that was still scheduled would now resume on a destroyed popup.
    loop.Step(0.02f);
}

} // namespace
} // namespace mirelon::server
