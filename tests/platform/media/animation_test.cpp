// Legacy animation: clips by name, play and cross-fade per layer, stop, wrap modes,
// speed against the time scale, and the component's enabled flag.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/media/animation.h"
#include "platform/media/animation_clip.h"
#include "tests/support/test_world.h"

namespace duskfall {
namespace {

using test::TestWorld;
using ::testing::ElementsAre;

std::vector<std::string> stateNames(Animation& anim) {
    std::vector<std::string> out;
    for (AnimationState* s : anim.states()) out.push_back(s->name());
    return out;
}

class MediaAnimation : public ::testing::Test {
protected:
    void SetUp() override {
        anim = w.add<Animation>(w.make("Zombie"));
        // Only the first pair spells out its type; the others take theirs from it. The lengths, in
        // seconds, enter the sums in the tests below, so changing one shifts which clip has run
        // out when.
        for (const auto& [name, length] : {std::pair{"idle", 2.0f}, {"walk", 1.0f}, {"run", 0.5f}, {"shoot", 0.8f}})
            anim->addClip(&clip(name, length));
    }
    // The clip is stored in the world's assets and lives there; the component gets its address
    // through addClip or setClip.
    const AnimationClip& clip(std::string name, float length, WrapMode mode = WrapMode::Default) {
        AnimationClip& c = w->assets().emplace<AnimationClip>(std::move(name));
        c.length = length;
        c.wrapMode = mode;
        return c;
    }
    // The name must exist: state() returns null for an unknown one, which this dereferences. The
    // check of an unknown name calls anim->state() directly.
    AnimationState& state(const char* name) { return *anim->state(name); }
    /// Advances by exact real seconds (scaled by the time scale for the animation).
    void seconds(double s) { w->step(s); }

    TestWorld w;
    Animation* anim = nullptr;
};

TEST_F(MediaAnimation, PlayStopsTheOthersOnItsLayerOnlyAndDoesNotRewindAPlayingState) {
    // Moves three states to layer -1 and leaves "shoot" where it was, so a play of "walk" or "run"
    // does not stop it.
    for (const char* name : {"idle", "walk", "run"}) state(name).setLayer(-1);
    EXPECT_TRUE(anim->play("walk"));
    EXPECT_TRUE(anim->play("shoot"));  // another layer: walk goes on
    EXPECT_TRUE(anim->isPlaying("walk"));
    EXPECT_TRUE(anim->isPlaying("shoot"));

    seconds(0.25);
    EXPECT_TRUE(anim->play("run"));
    EXPECT_FALSE(anim->isPlaying("walk"));
    EXPECT_DOUBLE_EQ(state("walk").time(), 0);  // stopped means rewound
    EXPECT_TRUE(anim->isPlaying("shoot"));

    seconds(0.25);
    EXPECT_TRUE(anim->play("run"));
    EXPECT_NEAR(state("run").time(), 0.25, 1e-9);
    EXPECT_FLOAT_EQ(state("run").weight(), 1);

    EXPECT_FALSE(anim->play("fly"));
    EXPECT_FALSE(anim->crossFade("fly"));
    EXPECT_TRUE(anim->isPlaying("run"));
    EXPECT_EQ(anim->state("fly"), nullptr);
}

TEST_F(MediaAnimation, DefaultClipPlaysAlsoWhenAssignedInCode) {
    EXPECT_FALSE(anim->play());  // no default clip
    anim->setClip(&clip("hint", 1, WrapMode::Loop));
    EXPECT_TRUE(anim->play());
    EXPECT_TRUE(anim->isPlaying("hint"));
    // Four clips from SetUp plus the default clip, which became a state without an addClip.
    EXPECT_EQ(anim->clipCount(), 5u);
    EXPECT_TRUE(anim->play());  // no second state of that name
    EXPECT_EQ(anim->clipCount(), 5u);
}

TEST_F(MediaAnimation, WrapModesDecideWhatHappensPastTheEnd) {
    // After 1.25 s the 1 s clip is 0.25 s into its second pass under Loop. PingPong runs that pass
    // backwards, 1 - 0.25 = 0.75, and ClampForever holds the end at 1. Once has stopped and
    // rewound, hence 0.
    const struct {
        WrapMode mode;
        bool playing;
        double sample;  // position in the 1 s clip after 1.25 s
    } cases[] = {
        {WrapMode::Default, false, 0},  // Default everywhere: Once
        {WrapMode::Once, false, 0},       {WrapMode::Loop, true, 0.25},
        {WrapMode::PingPong, true, 0.75}, {WrapMode::ClampForever, true, 1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(enumName(c.mode)));
        // Needed between cases: play() does not rewind a state that still plays, so after Loop the
        // next case would start in the middle.
        anim->stop();
        state("walk").setWrapMode(c.mode);
        anim->play("walk");
        seconds(0.5);
        EXPECT_TRUE(anim->isPlaying("walk"));
        EXPECT_NEAR(state("walk").sampleTime(), 0.5, 1e-9);
        seconds(0.75);
        EXPECT_EQ(anim->isPlaying("walk"), c.playing);
        EXPECT_EQ(anim->isPlaying(), c.playing);
        EXPECT_NEAR(state("walk").sampleTime(), c.sample, 1e-9);
        // normalizedTime is not wrapped and goes on past 1; a finished state has been rewound and
        // has no such value to check.
        if (c.playing) {
            EXPECT_NEAR(state("walk").normalizedTime(), 1.25, 1e-9);
        }
    }
}

TEST_F(MediaAnimation, ComponentWrapModeReachesEveryStateAndAStateMayOverrideIt) {
    // A clip with its own wrap mode, as assets.json may give it.
    anim->addClip(&clip("die", 1.5f, WrapMode::Once));
    EXPECT_EQ(state("die").effectiveWrapMode(), WrapMode::Once);

    // "Make every clip loop, except the shot."
    anim->setWrapMode(WrapMode::Loop);
    // Comes after the component's setting, which reached the existing states; "die" shows that it
    // replaces even a mode taken from the clip itself.
    state("shoot").setWrapMode(WrapMode::Once);
    for (const char* name : {"idle", "walk", "run", "die"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(state(name).effectiveWrapMode(), WrapMode::Loop);
    }
    EXPECT_EQ(state("shoot").effectiveWrapMode(), WrapMode::Once);

    // A state added later follows the component unless its clip says otherwise.
    anim->addClip(&clip("crawling", 1));
    EXPECT_EQ(state("crawling").effectiveWrapMode(), WrapMode::Loop);
    anim->addClip(&clip("standup", 1, WrapMode::ClampForever));
    EXPECT_EQ(state("standup").effectiveWrapMode(), WrapMode::ClampForever);

    // The shot runs out once; the loops go on.
    anim->play("shoot");
    // On a shared layer the play of "walk" would stop "shoot", and the shot's end would prove
    // nothing about its wrap mode.
    anim->state("walk")->setLayer(1);
    anim->play("walk");
    seconds(3);
    EXPECT_FALSE(anim->isPlaying("shoot"));
    EXPECT_TRUE(anim->isPlaying("walk"));
}

TEST_F(MediaAnimation, StateSpeedAndTimeScaleSetHowLongAClipLasts) {
    // A clip lasts length / (speed x time scale): 2 x 0.35 = 0.7 gives 1 / 0.7, about 1.43 real
    // seconds. If either factor is 0, the clip makes no progress and does not end.
    const struct {
        float speed;
        double timeScale;
        double lastsFor;  // real seconds of the 1 s walk clip, played once; 0 = never ends
    } cases[] = {
        {1, 1, 1.0}, {2, 1, 0.5}, {0.5f, 1, 2.0}, {1, 0.5, 2.0}, {2, 0.35, 1.0 / 0.7}, {1, 0, 0}, {0, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed << ", time scale " << c.timeScale);
        w->time().setTimeScale(c.timeScale);
        state("walk").setSpeed(c.speed);
        state("walk").setWrapMode(WrapMode::Once);
        anim->play("walk");
        // The end is bracketed from 0.01 s before to 0.01 s after; a clip that never ends is
        // probed around 5 s instead.
        const double probe = c.lastsFor > 0 ? c.lastsFor : 5.0;
        seconds(probe - 0.01);
        EXPECT_TRUE(anim->isPlaying("walk"));
        seconds(0.02);
        EXPECT_EQ(anim->isPlaying("walk"), c.lastsFor == 0);
        anim->stop();
    }

    // A speed change mid-play takes effect from then on.
    w->time().setTimeScale(1);
    state("walk").setSpeed(1);
    anim->play("walk");
    seconds(0.5);
    state("walk").setSpeed(0.25f);
    seconds(1.0);
    // 0.5 s at speed 1 plus 1 s at speed 0.25 make 0.75; time already played is not rescaled.
    EXPECT_NEAR(state("walk").time(), 0.75, 1e-9);
    EXPECT_FLOAT_EQ(state("walk").speed(), 0.25f);
}

TEST_F(MediaAnimation, CrossFadeBlendsOverTheFadeAndStopsWhatFadedOut) {
    state("shoot").setLayer(1);
    anim->play("shoot");
    anim->play("walk");
    seconds(0.25);

    EXPECT_TRUE(anim->crossFade("idle", 0.5f));
    seconds(0.25);
    // 0.25 s into a 0.5 s fade, half the weight has moved from "walk" to "idle".
    EXPECT_NEAR(state("walk").weight(), 0.5, 1e-6);
    EXPECT_NEAR(state("idle").weight(), 0.5, 1e-6);
    EXPECT_TRUE(anim->isPlaying("walk"));
    EXPECT_NEAR(state("idle").time(), 0.25, 1e-9);
    // The fade is now 0.55 s old and over. The shot, 0.8 s long, has also played 0.25 + 0.25 + 0.3
    // = 0.8 s, so a longer step here would let it run out before the check below.
    seconds(0.3);
    EXPECT_FALSE(anim->isPlaying("walk"));
    EXPECT_DOUBLE_EQ(state("walk").time(), 0);
    EXPECT_TRUE(anim->isPlaying("idle"));
    EXPECT_FLOAT_EQ(state("idle").weight(), 1);
    EXPECT_TRUE(anim->isPlaying("shoot"));  // another layer: untouched
    EXPECT_FLOAT_EQ(state("shoot").weight(), 1);

    // The default fade is 0.3 s; fading to a state that plays keeps its time.
    anim->crossFade("run");
    seconds(0.15);
    EXPECT_NEAR(state("run").weight(), 0.5, 1e-6);
    anim->crossFade("idle");
    EXPECT_GT(state("idle").time(), 0.5);
    // Just over the 0.3 s default fade. "run" has played 0.15 + 0.31 = 0.46 s of its 0.5 s, so it
    // stops because it faded out and not because it ended.
    seconds(0.31);
    EXPECT_FALSE(anim->isPlaying("run"));
    EXPECT_FLOAT_EQ(state("idle").weight(), 1);

    // No fade length is a play.
    anim->crossFade("walk", 0);
    EXPECT_FALSE(anim->isPlaying("idle"));
    EXPECT_FLOAT_EQ(state("walk").weight(), 1);
}

TEST_F(MediaAnimation, StopRewindsOneStateOrAllAndEveryCallIsRecorded) {
    anim->state("shoot")->setLayer(1);
    anim->play("walk");
    anim->play("shoot");
    seconds(0.5);
    anim->stop("walk");
    EXPECT_FALSE(anim->isPlaying("walk"));
    EXPECT_TRUE(anim->isPlaying("shoot"));
    anim->crossFade("idle", 0.2f);
    anim->stop();
    EXPECT_FALSE(anim->isPlaying());
    for (AnimationState* s : anim->states()) EXPECT_DOUBLE_EQ(s->time(), 0) << s->name();

    std::vector<std::string> calls;
    for (const AnimationPlay& p : anim->plays()) {
        const char* kind = p.kind == AnimationPlay::Kind::Play        ? "play "
                           : p.kind == AnimationPlay::Kind::CrossFade ? "fade "
                                                                      : "stop ";
        calls.push_back(kind + p.state);
    }
    // stop() for all states leaves one entry with an empty name, not one per state.
    EXPECT_THAT(calls, ElementsAre("play walk", "play shoot", "stop walk", "fade idle", "stop "));
    EXPECT_FLOAT_EQ(anim->plays()[3].fadeLength, 0.2f);
    // The entry holds the time of the call: 0.5 s had been stepped before the fade began.
    EXPECT_DOUBLE_EQ(anim->plays()[3].time, 0.5);
}

TEST_F(MediaAnimation, StateEnabledFlagStartsOrFreezesOneStateWithoutTouchingTheOthers) {
    anim->play("idle");
    state("walk").setEnabled(true);  // the same layer, but not a play: idle goes on
    EXPECT_TRUE(anim->isPlaying("idle"));
    EXPECT_TRUE(state("walk").enabled());
    seconds(0.25);
    state("walk").setEnabled(false);  // frozen where it is, not rewound
    seconds(0.5);
    EXPECT_FALSE(anim->isPlaying("walk"));
    EXPECT_NEAR(state("walk").time(), 0.25, 1e-9);
    state("walk").setEnabled(true);
    seconds(0.25);
    EXPECT_NEAR(state("walk").time(), 0.5, 1e-9);
    // 0.9 + 0.2 = 1.1 s is past the end of the 1 s clip, which plays once by default.
    state("walk").setTime(0.9);
    seconds(0.2);
    EXPECT_FALSE(anim->isPlaying("walk"));  // ran out at its end
    EXPECT_TRUE(anim->isPlaying("idle"));
    // 0.25 + 0.5 + 0.25 + 0.2 s without a break: nothing done to "walk" touched this state.
    EXPECT_NEAR(state("idle").time(), 1.2, 1e-9);
}

TEST_F(MediaAnimation, DisablingTheComponentOrItsObjectFreezesEveryStateUntilEnabledAgain) {
    const struct {
        const char* name;
        void (*off)(Animation&);
        void (*on)(Animation&);
    } cases[] = {
        {"component", [](Animation& a) { a.setEnabled(false); }, [](Animation& a) { a.setEnabled(true); }},
        {"object", [](Animation& a) { a.gameObject().setActive(false); },
         [](Animation& a) { a.gameObject().setActive(true); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        anim->stop();
        anim->play("walk");
        // A fade of 1 s makes the weight of "idle" equal to the seconds faded: 0.25 before the
        // freeze and 0.5 after the last step.
        anim->crossFade("idle", 1);
        seconds(0.25);
        c.off(*anim);
        // Ten seconds would outlast the fade and both clips if either went on while switched off.
        seconds(10);
        EXPECT_NEAR(state("idle").time(), 0.25, 1e-9);
        EXPECT_NEAR(state("idle").weight(), 0.25, 1e-6);
        c.on(*anim);
        seconds(0.25);
        EXPECT_NEAR(state("idle").time(), 0.5, 1e-9);
        EXPECT_NEAR(state("walk").weight(), 0.5, 1e-6);
        EXPECT_TRUE(anim->isPlaying("walk"));  // 0.5 s into its 1 s clip, frozen 10 s
    }
}

TEST(MediaAnimationScene, ClipsComeByNameFromTheSceneAndTheDefaultClipPlaysOnEnable) {
    TestWorld w;
    test::ContentDir content;
    content.buildList({"Level"});
    content.write("assets.json", R"({"AnimationClip": {
        "idle": {"length": 2, "wrapMode": "Loop"}, "walk": {"length": 1.2}, "Zombie_shoot": {"length": 0.8},
        "boxopen": {"length": 1, "wrapMode": "Clamp"}}})");
    content.scene("Level", R"({"objects": [
        {"name": "Zombie", "components": [{"type": "Animation", "fields": {
            "clip": "idle", "clips": ["walk", "Zombie_shoot", "idle"], "wrapMode": "Loop"}}]},
        {"name": "Box", "components": [{"type": "Animation", "fields": {
            "clip": "boxopen", "clips": ["boxopen"], "playAutomatically": false}}]}]})");
    w.useContent(content.path());
    w.loadScene("Level");

    Animation* zombie = w.find("Zombie")->getComponent<Animation>();
    // "idle" is both the default clip and in the list, yet it yields a single state, at its place
    // in the list.
    EXPECT_THAT(stateNames(*zombie), ElementsAre("walk", "Zombie_shoot", "idle"));
    EXPECT_EQ(zombie->clipCount(), 3u);
    // Compared with 1.2f because the length is held as a float, which is not quite 1.2.
    EXPECT_DOUBLE_EQ(zombie->state("walk")->length(), 1.2f);
    EXPECT_EQ(zombie->state("walk")->effectiveWrapMode(), WrapMode::Loop);  // the component's
    EXPECT_TRUE(zombie->isPlaying("idle"));
    EXPECT_FALSE(zombie->isPlaying("walk"));

    Animation* box = w.find("Box")->getComponent<Animation>();
    EXPECT_FALSE(box->isPlaying());
    // The asset's "Clamp" reads as Once, and this component sets no mode of its own to replace it.
    EXPECT_EQ(box->state("boxopen")->effectiveWrapMode(), WrapMode::Once);
    EXPECT_TRUE(box->play());
    w->step(1.01);
    EXPECT_FALSE(box->isPlaying());

    // A copy has its own states.
    Animation* copy = w->instantiate(*w.find("Zombie"))->getComponent<Animation>();
    EXPECT_THAT(stateNames(*copy), ElementsAre("walk", "Zombie_shoot", "idle"));
    // If the copy shared its states, this would stop "idle" and start "walk" on the original as
    // well.
    copy->play("walk");
    EXPECT_TRUE(zombie->isPlaying("idle"));
    EXPECT_FALSE(zombie->isPlaying("walk"));
}

}  // namespace
}  // namespace duskfall
