/*
 * Checks the easing curves by value, then steps a frame loop by chosen times and compares the
 * objects' state with hand-worked numbers. The fixture's tween manager is driven by that loop, so
 * a test creates a tween, steps, and reads the object back. Covered are completion and killing,
 * sequences, loops, delays, time scale, paths, shakes and punches. Most step lengths are picked so
 * that a step ends on a key or at a simple fraction of the duration.
 */
#include "platform/loop/FrameLoop.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneGraph.h"
#include "platform/tween/TweenManager.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace platform = mirelon::platform;
using platform::Ease;
using platform::FrameLoop;
using platform::SceneGraph;
using platform::SceneObject;
using platform::TweenManager;
using platform::Vector3;

namespace {

// Both the graph and the tween manager are built on loop, so it is declared first and outlives
// them.
struct TweenFixture : ::testing::Test {
    FrameLoop loop;
    SceneGraph graph{loop};
    TweenManager tweens{loop};

    void Run(float seconds, float step = 0.05f) {
        // Takes whole steps until the time is reached. The small margin absorbs the rounding of
        // the summed t: without it, 1 s in steps of 0.05 could take a 21st step. A time that is no
        // multiple of the step is overshot.
        for (float t = 0.0f; t < seconds - 1e-4f; t += step) {
            loop.Step(step);
        }
    }
};

// The z angle of a rotation that turns only about z.
float ZAngle(const SceneObject& object) {
    const Vector3 x = object.LocalRotation() * Vector3{1, 0, 0};
    // The result lies between -180 and 180 degrees, so expected angles must stay within that
    // range.
    return std::atan2(x.y, x.x) * 180.0f / 3.14159265f;
}

} // namespace

TEST(EaseTest, CurvesHitTheirEndsAndKnownMidpoints) {
    struct Case {
        Ease ease;
        float at;
        float expected;
    };
    // Worked by hand: in-out cubic at 0.25 is 4 * 0.25^3 = 0.0625, and 0.75 mirrors it as 1 -
    // 0.0625. In-out bounce at 0.25 is half of what out-bounce lacks at 0.5: (1 - 0.765625) / 2 =
    // 0.1171875.
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::InOutCubic, 0.25f, 0.0625f},
        {Ease::InOutCubic, 0.5f, 0.5f},
        {Ease::InOutCubic, 0.75f, 0.9375f},
        {Ease::OutSine, 0.5f, 0.70710677f},
        {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::InOutBounce, 0.25f, 0.1171875f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutFlash, 0.25f, 0.03125f},
        {Ease::InOutFlash, 0.5f, 0.5f},
        {Ease::InOutFlash, 0.75f, 0.96875f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(platform::Evaluate(c.ease, c.at), c.expected, 1e-5f) << static_cast<int>(c.ease);
    }
    // Walks the enumerators by number, so it counts on them being contiguous from 0 with
    // InOutFlash last; a curve added after that one would go unchecked.
    for (int e = 0; e <= static_cast<int>(Ease::InOutFlash); ++e) {
        EXPECT_NEAR(platform::Evaluate(static_cast<Ease>(e), 0.0f), 0.0f, 1e-6f) << e;
        EXPECT_NEAR(platform::Evaluate(static_cast<Ease>(e), 1.0f), 1.0f, 1e-6f) << e;
        EXPECT_NEAR(platform::Evaluate(static_cast<Ease>(e), 7.0f), 1.0f, 1e-6f) << e; // clamped
    }
}

TEST_F(TweenFixture, InOutCubicMoveReachesItsEndAndCompletesOnceWhileAKilledOneFiresNothing) {
    SceneObject& rig = graph.CreateObject("Rig");
    SceneObject& other = graph.CreateObject("Other");
    int completed = 0;
    int killedCompleted = 0;
    tweens.Move(rig, {10, 0, 0}, 0.4f)->SetEase(Ease::InOutCubic).OnComplete([&] { ++completed; });
    // Keeps its default ease, so the test does not predict where it stops but records the position
    // at the kill.
    auto killed = tweens.Move(other, {10, 0, 0}, 0.4f);
    killed->OnComplete([&] { ++killedCompleted; });

    loop.Step(0.1f);
    EXPECT_NEAR(rig.Position().x, 0.625f, 1e-4f); // in-out cubic at a quarter
    killed->Kill();
    const float killedAt = other.Position().x;
    loop.Step(0.1f);
    // Half of the time gives half of the way, as the curve is symmetric: 0.5 * 10 = 5.
    EXPECT_NEAR(rig.Position().x, 5.0f, 1e-4f);
    loop.Step(0.1f);
    loop.Step(0.1f);
    EXPECT_FLOAT_EQ(rig.Position().x, 10.0f);
    // Runs well past the end, to show that completion does not fire again and that the killed
    // tween no longer moves its object.
    Run(1.0f);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(killedCompleted, 0);
    EXPECT_EQ(other.Position().x, killedAt);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenFixture, KillWithCompletionKillAllOfATargetAndADestroyedTarget) {
    SceneObject& a = graph.CreateObject("A");
    SceneObject& b = graph.CreateObject("B");
    int completions = 0;
    tweens.Scale(a, 2.0f, 1.0f)->OnComplete([&] { ++completions; });
    tweens.LocalMoveY(a, 5.0f, 1.0f)->OnComplete([&] { ++completions; });
    auto onB = tweens.LocalMove(b, {3, 0, 0}, 1.0f);
    onB->OnComplete([&] { ++completions; });
    loop.Step(0.1f);

    // Returns how many tweens it ended. With true they jump to their end values and fire their
    // completions before the call returns; the tween on b is untouched, which is why the count is
    // 2 and not 3.
    EXPECT_EQ(tweens.KillAll(a, true), 2);
    EXPECT_EQ(a.LocalScale(), (Vector3{2, 2, 2}));
    EXPECT_FLOAT_EQ(a.LocalPosition().y, 5.0f);
    EXPECT_EQ(completions, 2);
    // The first call completes the tween and raises the count to 3; the second finds it finished
    // and does nothing.
    onB->Kill(true);
    onB->Kill(true); // once only
    EXPECT_EQ(completions, 3);

    SceneObject& doomed = graph.CreateObject("Doomed");
    int doomedCompleted = 0;
    tweens.LocalMove(doomed, {1, 1, 1}, 0.5f)->OnComplete([&] { ++doomedCompleted; });
    graph.Destroy(doomed);
    // Twice the tween's length, so a completion would have had time to fire.
    Run(1.0f); // no access to the freed object, no completion
    EXPECT_EQ(doomedCompleted, 0);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenFixture, SequenceRunsInsertedKeysAtTheirTimes) {
    SceneObject& icon = graph.CreateObject("Icon");
    auto sequence = tweens.MakeSequence();
    int completed = 0;
    sequence->OnComplete([&] { ++completed; });
    // The longest slot, and so the one that sets the sequence's length: the last scale key already
    // ends at 0.5 + 0.125 = 0.625 s.
    auto rotate = tweens.LocalRotate(icon, {0, 0, 90}, 1.0f);
    rotate->SetEase(Ease::Linear);
    sequence->Insert(0.0f, rotate);
    // Pairs of start time and target y scale. Each key lasts 0.125 s, so the second follows
    // directly on the first, while nothing drives the scale from 0.25 to 0.375 s.
    const float keys[][2] = {{0.0f, 1.5f}, {0.125f, 1.0f}, {0.375f, 1.5f}, {0.5f, 1.0f}};
    for (const auto& key : keys) {
        auto scale = tweens.ScaleY(icon, key[1], 0.125f);
        scale->SetEase(Ease::Linear);
        sequence->Insert(key[0], scale);
    }
    EXPECT_EQ(tweens.ActiveCount(), 1u); // the keys run inside the sequence
    EXPECT_FLOAT_EQ(sequence->Duration(), 1.0f);

    struct Check {
        float step;
        float scaleY;
        float angle;
    };
    // The steps add up to 0.1, 0.25, 0.3, 0.4 and 1 s, and the angle is 90 times that. At 0.4 s
    // the third key is 0.025 / 0.125 = 20 % on its way from 1 to 1.5, hence 1.1. The last step
    // jumps over the rest of that key and the whole fourth one, which must still leave its end
    // value.
    const Check checks[] = {
        {0.1f, 1.4f, 9.0f},   // first key, 80 % of the way from 1 to 1.5
        {0.15f, 1.0f, 22.5f}, // second key done: back to 1
        {0.05f, 1.0f, 27.0f}, // between keys nothing moves the scale
        {0.1f, 1.1f, 36.0f},  // third key captured 1 as its start
        {0.6f, 1.0f, 90.0f},
    };
    for (const Check& c : checks) {
        loop.Step(c.step);
        EXPECT_NEAR(icon.LocalScale().y, c.scaleY, 1e-3f) << loop.GameTime();
        EXPECT_NEAR(ZAngle(icon), c.angle, 1e-2f) << loop.GameTime();
    }
    Run(0.5f);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenFixture, ChangeEndValueRewindsFromTheCurrentValue) {
    SceneObject& rig = graph.CreateObject("Rig");
    auto move = tweens.Move(rig, {10, 0, 0}, 1.0f);
    move->SetEase(Ease::Linear);
    loop.Step(0.5f);
    EXPECT_NEAR(rig.Position().x, 5.0f, 1e-4f);
    // With true the tween starts again from where the object is now and takes its full second:
    // from (5, 0) to (5, 10), so x stays at 5 and y is 5 halfway. Had the start stayed at the
    // origin, x would be 2.5 there.
    move->ChangeEndValue({5, 10, 0}, true);
    loop.Step(0.5f);
    EXPECT_NEAR(rig.Position().x, 5.0f, 1e-4f);
    EXPECT_NEAR(rig.Position().y, 5.0f, 1e-4f);
    loop.Step(0.5f);
    EXPECT_NEAR(rig.Position().y, 10.0f, 1e-4f);
}

TEST_F(TweenFixture, EndlessIncrementalRotationKeepsTurning) {
    SceneObject& wheel = graph.CreateObject("Wheel");
    auto spin = tweens.LocalRotate(wheel, {0, 0, 45}, 0.25f, platform::RotateMode::FastBeyond360);
    // Endless, and each loop goes on from the end of the one before, adding 45 degrees; a
    // restarting loop would fall back to 0 every 0.25 s.
    spin->SetEase(Ease::Linear).SetLoops(-1, platform::LoopType::Incremental);
    loop.Step(0.125f);
    EXPECT_NEAR(ZAngle(wheel), 22.5f, 1e-2f);
    loop.Step(0.25f);
    EXPECT_NEAR(ZAngle(wheel), 67.5f, 1e-2f);
    // One step that spans two whole loops, both of which must count: 3.5 * 45 = 157.5.
    loop.Step(0.5f); // 0.875 s: three and a half loops
    EXPECT_NEAR(ZAngle(wheel), 157.5f, 1e-2f);
    EXPECT_TRUE(spin->IsActive());
    tweens.KillAll(wheel);
    EXPECT_FALSE(spin->IsActive());
}

TEST_F(TweenFixture, TweensRunOnGameTimeAndStopWhileItIsFrozen) {
    float scaled = 0.0f;
    tweens.Float(0.0f, 1.0f, 1.0f, [&](float v) { scaled = v; })->SetEase(Ease::Linear);
    loop.SetTimeScale(0.0f);
    // Half a second of real time that adds no game time, so the value stays at its start.
    loop.Step(0.5f);
    EXPECT_FLOAT_EQ(scaled, 0.0f);
    loop.SetTimeScale(2.0f);
    // At double speed 0.25 s counts as 0.5 s, half of the tween; nothing is caught up from the
    // frozen step.
    loop.Step(0.25f);
    EXPECT_FLOAT_EQ(scaled, 0.5f);
}

TEST_F(TweenFixture, AnchorPositionTweenWithDelay) {
    SceneObject& panel = graph.CreateObject("Panel");
    auto& rect = panel.AddComponent<platform::RectTransform>();
    tweens.AnchorPos(rect, {100, 0}, 0.25f)->SetEase(Ease::Linear).SetDelay(0.25f);
    loop.Step(0.2f);
    EXPECT_FLOAT_EQ(rect.AnchoredPosition().x, 0.0f);
    // This step crosses the end of the delay: 0.2 + 0.175 - 0.25 = 0.125 s of 0.25 s, so x is
    // halfway. If the delay swallowed the rest of the step, x would still be 0.
    loop.Step(0.175f); // 0.125 s into the tween
    EXPECT_NEAR(rect.AnchoredPosition().x, 50.0f, 1e-3f);
}

TEST_F(TweenFixture, LoopedSequencesReplayTheirSlots) {
    struct Case {
        platform::LoopType type;
        float afterOneAndAHalf; // x after 1.5 loops of a 0 -> 10 move and a later key to 12
        float atEnd;
    };
    // The check falls 0.75 s into the second loop, while the move slot runs. Restarted, it goes
    // from 0 to 10 again and stands at 7.5; incremental, it goes from 10 to 20 and stands at 17.5.
    const Case cases[] = {
        {platform::LoopType::Restart, 7.5f, 12.0f},
        // Each slot goes on from its own end by its own change: the move 10 -> 20, the key 12 -> 14.
        {platform::LoopType::Incremental, 17.5f, 14.0f},
    };
    for (const Case& c : cases) {
        SceneObject& badge = graph.CreateObject("Badge");
        auto sequence = tweens.MakeSequence();
        int sequenceDone = 0;
        // Counts completions of the move in the first slot, which by then is in its second loop.
        int keyDone = 0;
        sequence->OnComplete([&] { ++sequenceDone; });
        auto move = tweens.LocalMove(badge, {10, 0, 0}, 1.0f);
        move->SetEase(Ease::Linear).OnComplete([&] { ++keyDone; });
        auto key = tweens.LocalMove(badge, {12, 0, 0}, 0.5f);
        key->SetEase(Ease::Linear);
        sequence->Insert(0.0f, move).Insert(1.0f, key);
        sequence->SetLoops(2, c.type);

        Run(1.5f + 0.75f); // 1.5 loops of 1.5 s
        EXPECT_NEAR(badge.LocalPosition().x, c.afterOneAndAHalf, 1e-3f);
        EXPECT_EQ(keyDone, 1); // a slot's own completion runs once
        EXPECT_EQ(sequenceDone, 0);
        // The extra 0.1 s makes sure that rounding in the summed steps cannot leave the sequence
        // just short of its 3 s.
        Run(0.75f + 0.1f);
        EXPECT_NEAR(badge.LocalPosition().x, c.atEnd, 1e-3f);
        EXPECT_EQ(sequenceDone, 1);
        EXPECT_FALSE(sequence->IsActive());
    }
}

TEST_F(TweenFixture, EndlessSequenceKeepsLoopingUntilKilledAndAKilledSlotStaysDead) {
    SceneObject& pin = graph.CreateObject("Pin");
    auto sequence = tweens.MakeSequence();
    auto up = tweens.LocalMoveY(pin, 1.0f, 0.5f);
    up->SetEase(Ease::Linear);
    auto grow = tweens.ScaleY(pin, 2.0f, 0.5f);
    grow->SetEase(Ease::Linear);
    sequence->Insert(0.0f, up).Insert(0.0f, grow);
    // Both slots start at 0 and last 0.5 s, so that is the length of one loop, and 5.25 s are ten
    // and a half of them.
    sequence->SetLoops(-1);
    Run(5.25f);
    EXPECT_NEAR(pin.LocalPosition().y, 0.5f, 1e-3f); // halfway through its eleventh loop
    grow->Kill();
    // Exactly one more loop, so the move is back at its halfway point, while the killed slot must
    // not be replayed and the scale stays put.
    Run(0.5f);
    EXPECT_NEAR(pin.LocalPosition().y, 0.5f, 1e-3f);
    EXPECT_NEAR(pin.LocalScale().y, 1.5f, 1e-3f); // left where it was killed
    EXPECT_TRUE(sequence->IsActive());
    sequence->Kill();
    // A sequence still running would have reached the edge of a loop by now, with y at 0 or 1, so
    // 0.5 shows that it stopped.
    Run(0.25f);
    EXPECT_NEAR(pin.LocalPosition().y, 0.5f, 1e-3f);
}

TEST_F(TweenFixture, WorldRotationEndsTurnedInTheWorldUnderATurnedParent) {
    SceneObject& rig = graph.CreateObject("Rig");
    rig.SetLocalRotation(platform::Quaternion::Euler(0, 0, 30));
    SceneObject& wheel = graph.CreateObject("Wheel", &rig);
    // The target is a world angle. The wheel starts at its parent's 30 degrees in the world and
    // turns 60 to reach 90, so halfway it stands at 60.
    tweens.Rotate(wheel, {0, 0, 90}, 1.0f)->SetEase(Ease::Linear);
    auto local = tweens.LocalRotate(graph.CreateObject("Other", &rig), {0, 0, 90}, 1.0f);
    loop.Step(0.5f);
    const Vector3 halfway = wheel.Rotation() * Vector3{1, 0, 0};
    EXPECT_NEAR(std::atan2(halfway.y, halfway.x) * 180.0f / 3.14159265f, 60.0f, 1e-2f);
    // Goes to 1.1 s, past the end of both tweens, so each must stop exactly at its target and
    // become inactive.
    loop.Step(0.6f);
    const Vector3 x = wheel.Rotation() * Vector3{1, 0, 0};
    EXPECT_NEAR(std::atan2(x.y, x.x) * 180.0f / 3.14159265f, 90.0f, 1e-2f);
    EXPECT_NEAR(ZAngle(wheel), 60.0f, 1e-2f); // locally only what the parent does not turn
    EXPECT_FALSE(local->IsActive());
}

TEST_F(TweenFixture, BezierPathStartsWhereTheObjectIsPassesNearTheCurveAndEndsOnTheTarget) {
    SceneObject& icon = graph.CreateObject("Icon");
    icon.SetPosition({0, 0, 0});
    // A symmetric arch: the curve's middle is at (5, 7.5, 0), three quarters of the control height.
    auto path = tweens.BezierPath(icon, {0, 10, 0}, {10, 10, 0}, {10, 0, 0}, 1.0f, 10);
    path->SetEase(Ease::Linear);
    bool done = false;
    path->OnComplete([&] { done = true; });
    icon.SetPosition({0, 0, 0}); // captured when the tween starts, not when it is made

    loop.Step(0.5f);
    EXPECT_NEAR(icon.Position().x, 5.0f, 1e-3f);
    // A wider tolerance than for x, since the path has to pass near the curve's top, not exactly
    // through it.
    EXPECT_NEAR(icon.Position().y, 7.5f, 0.05f);
    loop.Step(0.5f);
    EXPECT_TRUE(done);
    EXPECT_NEAR(icon.Position().x, 10.0f, 1e-4f);
    EXPECT_NEAR(icon.Position().y, 0.0f, 1e-4f);
}

TEST_F(TweenFixture, AxisMovesChangeOneLocalCoordinateOnly) {
    SceneObject& object = graph.CreateObject("Object");
    object.SetLocalPosition({1, 2, 3});
    tweens.LocalMoveX(object, 5, 0.5f)->SetEase(Ease::Linear);
    // Runs at the same time as the x move on the same object. Each must write its own coordinate
    // alone; if one wrote back a whole captured position, it would undo the other. Halfway x is (1
    // + 5) / 2 = 3 and z is (3 - 3) / 2 = 0.
    tweens.LocalMoveZ(object, -3, 0.5f)->SetEase(Ease::Linear);
    loop.Step(0.25f);
    EXPECT_NEAR(object.LocalPosition().x, 3.0f, 1e-4f);
    EXPECT_NEAR(object.LocalPosition().y, 2.0f, 1e-6f);
    EXPECT_NEAR(object.LocalPosition().z, 0.0f, 1e-4f);
}

// Four shakes a second, strength 0.4 on y only: keys every quarter second at +, -, + of the
// strength (faded by 1 - key / 4 when fading), and the start scale again at the end.
// A rotation shake of 20 degrees about z, four keys a second, fading; with randomness the keys
// keep their sign and repeat from run to run. A punch of 0.4 on y out and back, elastic or not.
TEST_F(TweenFixture, ARotationShakeAndAScalePunchSwingAboutTheStartAndEndOnIt) {
    SceneObject& dial = graph.CreateObject("Dial");
    tweens.ShakeRotation(dial, 1.0f, {0, 0, 20}, 4);
    std::vector<float> angles;
    for (int i = 0; i < 4; ++i) {
        // Two steps of 0.125 s, which floats hold exactly, so each reading falls right on a key.
        Run(0.25f, 0.125f);
        angles.push_back(ZAngle(dial));
    }
    // The strength of 20 fades by a quarter per key and the sign alternates: 20 * 0.75, -20 * 0.5,
    // 20 * 0.25, then the start.
    EXPECT_NEAR(angles[0], 15.0f, 1e-2f);
    EXPECT_NEAR(angles[1], -10.0f, 1e-2f);
    EXPECT_NEAR(angles[2], 5.0f, 1e-2f);
    EXPECT_NEAR(angles[3], 0.0f, 1e-2f);

    std::vector<float> first;
    std::vector<float> second;
    // Two fresh objects get the same randomized shake, and their readings must be equal to the
    // last bit, so the random part may not differ between runs. It may weaken a key but not flip
    // it or exceed the 15 degrees of the plain shake.
    for (std::vector<float>* run : {&first, &second}) {
        SceneObject& wobbly = graph.CreateObject("Wobbly");
        tweens.ShakeRotation(wobbly, 1.0f, {0, 0, 20}, 4, 90.0f);
        for (int i = 0; i < 3; ++i) {
            Run(0.25f, 0.125f);
            run->push_back(ZAngle(wobbly));
        }
    }
    EXPECT_EQ(first, second);
    EXPECT_GE(first[0], 0.0f);
    EXPECT_LE(first[0], 15.0f + 1e-3f);
    EXPECT_LE(first[1], 0.0f);

    struct Case {
        float elasticity;
        float y[4]; // at 0.25, 0.5, 0.75 and 1 s
    };
    // Outward swings are 0.4 and 0.2 in both cases. Elasticity scales the swing back past the
    // start: 0 stops at the start scale of 1, while 1 takes the full faded 0.3 to the other side,
    // 1 - 0.3 = 0.7.
    for (const Case& c : {Case{0.0f, {1.4f, 1.0f, 1.2f, 1.0f}}, Case{1.0f, {1.4f, 0.7f, 1.2f, 1.0f}}}) {
        SCOPED_TRACE(c.elasticity);
        SceneObject& chest = graph.CreateObject("Chest");
        const auto punch = tweens.PunchScale(chest, 1.0f, {0, 0.4f, 0}, 4, c.elasticity);
        for (const float y : c.y) {
            Run(0.25f, 0.125f);
            EXPECT_NEAR(chest.LocalScale().y, y, 1e-4f);
            EXPECT_FLOAT_EQ(chest.LocalScale().x, 1.0f);
        }
        EXPECT_FALSE(punch->IsActive());
    }
}

TEST_F(TweenFixture, AScaleShakeAlternatesAboutTheStartScaleFadesAndEndsOnIt) {
    struct Case {
        bool fadeOut;
        float y[4]; // at 0.25, 0.5, 0.75 and 1 s
    };
    // The strength is added to the start scale of 2, not multiplied by it: the first fading key is
    // 2 + 0.4 * 0.75 = 2.3, where a factor of 1.3 would give 2.6. Without fading the keys swing
    // the full 0.4, and the last one still returns to 2.
    const Case cases[] = {
        {true, {2.3f, 1.8f, 2.1f, 2.0f}},
        {false, {2.4f, 1.6f, 2.4f, 2.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fadeOut ? "fading" : "steady");
        SceneObject& object = graph.CreateObject("Plant");
        object.SetLocalScale({2, 2, 2});
        const auto shake = tweens.ShakeScale(object, 1.0f, {0, 0.4f, 0}, 4, c.fadeOut);
        bool completed = false;
        shake->OnComplete([&] { completed = true; });
        for (const float y : c.y) {
            Run(0.25f, 0.125f);
            EXPECT_NEAR(object.LocalScale().y, y, 1e-4f);
            EXPECT_FLOAT_EQ(object.LocalScale().x, 2.0f);
            EXPECT_FLOAT_EQ(object.LocalScale().z, 2.0f);
        }
        EXPECT_TRUE(completed);
        EXPECT_FALSE(shake->IsActive());
    }
}
