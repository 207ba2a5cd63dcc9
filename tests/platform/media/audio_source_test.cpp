// Audio sources: how long a clip plays for its length and pitch, one-shots, stop and
// pause, the enabling rules, and the settings scene files give.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/media/audio_clip.h"
#include "platform/media/audio_source.h"
#include "platform/media/play_history.h"
#include "tests/support/test_world.h"

namespace duskfall {
namespace {

using test::TestWorld;
using ::testing::ElementsAre;

// Checks how an audio source starts, times and ends its sounds, by stepping real time to just
// before and just after the moment a sound should be over. The fixture puts one source with a
// one-second clip in a fresh world; tests drive it through its setters and play calls, then read
// back its state, position and record of plays. The own clip and the one-shots run side by side,
// yet pitch, pause and stop act on both. Expected times are length divided by pitch, so the two
// clip lengths set here underlie the numbers below. The scene tests at the end build worlds of
// their own.
class MediaAudio : public ::testing::Test {
protected:
    void SetUp() override {
        oneSecond = &clip("one", 1.0f);
        shot = &clip("shot", 0.4f);
        source = w.add<AudioSource>(w.make("Speaker"));
        // The clip is assigned once the component is already in the world, so nothing has started
        // by itself and a test begins with an empty record of plays. The enabling test relies on
        // that.
        source->setClip(oneSecond);
    }
    // The reference points into the world's asset library, so the clip can be handed to the source
    // by address for as long as `w` lives. Only the length matters to the timing; the name is what
    // the record of plays shows.
    const AudioClip& clip(std::string name, float length) {
        AudioClip& c = w->assets().emplace<AudioClip>(std::move(name));
        c.length = length;
        return c;
    }
    /// Advances real time by exact steps (the engine's frame steps would add rounding).
    void realSeconds(double s) { w->step(s); }

    TestWorld w;
    const AudioClip* oneSecond = nullptr;
    const AudioClip* shot = nullptr;
    AudioSource* source = nullptr;
};

TEST_F(MediaAudio, ClipPlaysForItsLengthOverPitchInRealTime) {
    // `playsFor` is the clip's 1 s over the size of the pitch, with that size held to 3. For pitch
    // 0.5 it is 1 / 0.5 = 2 real seconds; were the time scale of 0.5 to count as well, it would be
    // 4.
    const struct {
        const char* name;
        float pitch;
        double timeScale;
        double playsFor;  // real seconds
    } cases[] = {
        {"pitch 1", 1, 1, 1.0},
        {"pitch 2", 2, 1, 0.5},
        {"pitch 0.5 (a sound following bullet time)", 0.5f, 0.5, 2.0},
        {"negative pitch plays at its size", -2, 1, 0.5},
        {"pitch above the limit plays at 3", 5, 1, 1.0 / 3},
        {"time scale 0 (pause menu) does not hold a sound", 1, 0, 1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one world and one source, so every row sets both the time scale and the
        // pitch rather than relying on what the row before left.
        w->time().setTimeScale(c.timeScale);
        source->setPitch(c.pitch);
        source->play();
        EXPECT_TRUE(source->isPlaying());

        // The two steps bracket the end: pitch 2 is looked at after 0.49 s, when it must still
        // play, and after 0.51 s, when it must be over.
        realSeconds(c.playsFor - 0.01);
        EXPECT_TRUE(source->isPlaying());
        realSeconds(0.02);
        EXPECT_FALSE(source->isPlaying());
        EXPECT_DOUBLE_EQ(source->time(), 0);  // a finished clip is rewound
    }
}

TEST_F(MediaAudio, PitchChangedMidPlayChangesTheRateFromThatMoment) {
    source->play();
    realSeconds(0.5);
    EXPECT_NEAR(source->time(), 0.5, 1e-9);

    source->setPitch(0.25f);  // the remaining 0.5 s of clip now take 2 real seconds
    realSeconds(1.0);
    EXPECT_NEAR(source->time(), 0.75, 1e-9);
    // The position is 0.75 + 0.99 × 0.25 = 0.9975, just short of the end; the next 0.02 s add
    // 0.005 and carry it past 1.
    realSeconds(0.99);
    EXPECT_TRUE(source->isPlaying());
    realSeconds(0.02);
    EXPECT_FALSE(source->isPlaying());

    // Pitch 0 holds the position.
    source->setPitch(1);
    source->play();
    realSeconds(0.25);
    source->setPitch(0);
    // Ten seconds would finish the clip many times over at any ordinary pitch. At rate 0 the
    // position stays at 0.25, and the source still counts as playing, unlike a paused one.
    realSeconds(10);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.25, 1e-9);
}

TEST_F(MediaAudio, LoopingClipNeverEndsAndItsPositionWraps) {
    source->setLoop(true);
    source->play();
    // 2.25 s through a 1 s clip is two full passes and a quarter, so the position reads 0.25 and
    // not 2.25.
    realSeconds(2.25);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.25, 1e-9);

    // Switching the loop off lets it end at the end of the current pass.
    source->setLoop(false);
    // The pass under way stands at 0.25, so 0.7 s bring it to 0.95 and the following 0.1 s over
    // the end. The passes already played do not make the clip end at once.
    realSeconds(0.7);
    EXPECT_TRUE(source->isPlaying());
    realSeconds(0.1);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(MediaAudio, StopRewindsPauseHoldsAndPlayRestarts) {
    source->play();
    realSeconds(0.3);
    source->pause();
    EXPECT_FALSE(source->isPlaying());
    // Five seconds is longer than the clip, so a pause that let time run on would show as a
    // finished, rewound clip instead of 0.3.
    realSeconds(5);
    EXPECT_NEAR(source->time(), 0.3, 1e-9);
    source->unPause();
    EXPECT_TRUE(source->isPlaying());
    realSeconds(0.6);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.9, 1e-9);

    source->play();  // from the beginning again
    EXPECT_NEAR(source->time(), 0, 1e-9);
    // Had play gone on from 0.9, the clip would be over after another 0.1 s. Still playing at 0.95
    // shows that it really began again.
    realSeconds(0.95);
    EXPECT_TRUE(source->isPlaying());

    source->stop();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_DOUBLE_EQ(source->time(), 0);

    // A position set while stopped is where the next play starts.
    source->setTime(0.8);
    source->play();
    // From 0.8 the clip has 0.2 s left: 0.99 is still inside it, 1.01 is not. A play that ignored
    // the position set would last a whole second.
    realSeconds(0.19);
    EXPECT_TRUE(source->isPlaying());
    realSeconds(0.02);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(MediaAudio, OneShotPlaysOverTheOwnClipForItsLengthAndLeavesTheClipAlone) {
    source->setPitch(2);
    source->playOneShot(shot);  // 0.4 s at pitch 2: 0.2 real seconds
    EXPECT_TRUE(source->isPlaying());
    // `isPlaying` counts one-shots as well as the own clip, while `isPlayingClip` looks at the own
    // clip alone. Here the own clip was never started.
    EXPECT_FALSE(source->isPlayingClip());
    EXPECT_EQ(source->clip().get(), oneSecond);
    realSeconds(0.19);
    EXPECT_TRUE(source->isPlaying());
    realSeconds(0.02);
    EXPECT_FALSE(source->isPlaying());

    // Over the own clip: the clip's position is its own; the source plays while either does.
    source->setPitch(1);
    source->play();
    realSeconds(0.8);
    source->playOneShot(shot);
    source->playOneShot(shot);
    EXPECT_EQ(source->oneShotsPlaying(), 2);
    // The own clip reaches 1.1 s and is over and rewound, while the one-shots are 0.3 s into their
    // 0.4 s. The next 0.11 s take them to 0.41 and leave the source silent.
    realSeconds(0.3);
    EXPECT_FALSE(source->isPlayingClip());
    EXPECT_TRUE(source->isPlaying());
    EXPECT_DOUBLE_EQ(source->time(), 0);
    realSeconds(0.11);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->oneShotsPlaying(), 0);

    // A pitch change mid-sound and a pause act on the one-shots too.
    source->playOneShot(shot);
    realSeconds(0.2);
    source->setPitch(0.5f);  // the remaining 0.2 s now take 0.4
    source->pause();
    EXPECT_FALSE(source->isPlaying());
    realSeconds(5);
    source->unPause();
    // The 5 paused seconds do not count. After the pause the one-shot needs 0.2 / 0.5 = 0.4 s, so
    // it still sounds at 0.39 and is over at 0.41.
    realSeconds(0.39);
    EXPECT_TRUE(source->isPlaying());
    realSeconds(0.02);
    EXPECT_FALSE(source->isPlaying());

    // Stop silences them; a new clip does not.
    source->playOneShot(shot);
    source->stop();
    EXPECT_FALSE(source->isPlaying());
    source->playOneShot(shot);
    // Assigning a different clip stops the own clip, but a one-shot belongs to no assigned clip
    // and sounds on.
    source->setClip(&clip("other", 3));
    EXPECT_TRUE(source->isPlaying());
}

TEST_F(MediaAudio, OneShotsAreRecordedWithTheSourceSettings) {
    source->setVolume(0.5f);
    source->setPitch(0.9f);
    source->setSpatialBlend(1);
    source->playOneShot(shot, 0.8f);
    source->play();
    realSeconds(0.5);
    source->playOneShot(shot);
    source->playOneShot(nullptr);             // no clip: nothing
    EXPECT_NEAR(source->time(), 0.45, 1e-6);  // the own clip runs on at pitch 0.9

    // Own plays and one-shots go into one record in the order they began: shot, one, shot. The
    // null one-shot leaves no entry. The size is asserted because the lines below index into the
    // record.
    ASSERT_EQ(source->plays().size(), 3u);
    const AudioPlay& first = source->plays()[0];
    EXPECT_EQ(first.clip, "shot");
    EXPECT_TRUE(first.oneShot);
    EXPECT_FLOAT_EQ(first.volume, 0.4f);  // volume × scale
    EXPECT_FLOAT_EQ(first.pitch, 0.9f);
    EXPECT_FLOAT_EQ(first.spatialBlend, 1);
    EXPECT_EQ(source->plays()[1].clip, "one");
    EXPECT_FALSE(source->plays()[1].oneShot);
    EXPECT_EQ(source->plays()[2].clip, "shot");
    EXPECT_FLOAT_EQ(source->plays()[2].volume, 0.5f);
    // The entry carries the 0.5 s stepped before it, untouched by the pitch of 0.9, which had
    // moved the clip's own position only to 0.45.
    EXPECT_DOUBLE_EQ(source->plays()[2].time, 0.5);
}

TEST_F(MediaAudio, RecordOfALongRunKeepsTheMostRecentPlays) {
    const int shots = 5000;
    for (int i = 0; i < shots; ++i) {
        // The volume serves as a serial number for the play: shot 4999 has volume 0.99, so the
        // entries left in the record can be traced back to their shots.
        source->setVolume(static_cast<float>(i % 100) / 100);
        source->playOneShot(shot);
    }
    // No time passes between the shots, so none ends by itself and without a cap 5000 would be
    // sounding.
    EXPECT_EQ(source->oneShotsPlaying(), 32);  // the mixer's voices; the oldest were cut
    const auto& plays = source->plays();
    EXPECT_GE(plays.size(), kPlayHistoryKept);
    EXPECT_LE(plays.size(), 2 * kPlayHistoryKept);
    EXPECT_FLOAT_EQ(plays.back().volume, 0.99f);
    // In order, none skipped: the volumes step by 0.01 up to the last play.
    for (std::size_t i = 1; i < plays.size(); ++i) {
        // Entry i is shot number `shots - size + i`. With 1000 entries kept, entry 1 would be shot
        // 4001 and carry volume 0.01. Working from the size spares the test from knowing exactly
        // how many are kept.
        const int expected = static_cast<int>(shots - plays.size() + i) % 100;
        ASSERT_FLOAT_EQ(plays[i].volume, static_cast<float>(expected) / 100) << i;
    }
}

TEST_F(MediaAudio, OnlyAnActiveEnabledSourcePlaysAndSwitchingItOffStopsIt) {
    // Must be off before the source is enabled again below, or enabling would itself start the
    // clip.
    source->setPlayOnAwake(false);
    source->setEnabled(false);
    source->play();
    source->playOneShot(shot);
    EXPECT_FALSE(source->isPlaying());
    // A play refused because the source is disabled is not recorded either.
    EXPECT_TRUE(source->plays().empty());

    source->setEnabled(true);  // without playOnAwake enabling plays nothing
    EXPECT_FALSE(source->isPlaying());
    source->play();
    realSeconds(0.5);
    source->gameObject().setActive(false);
    EXPECT_FALSE(source->isPlaying());
    source->gameObject().setActive(true);
    EXPECT_FALSE(source->isPlaying());

    // With playOnAwake, off then on restarts the clip from the beginning.
    source->setPlayOnAwake(true);
    source->setEnabled(false);
    source->setEnabled(true);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_DOUBLE_EQ(source->time(), 0);
}

TEST_F(MediaAudio, AssigningAnotherClipStopsTheOldOneAndTheSameClipKeepsPlaying) {
    const AudioClip& horror = clip("horror", 30);
    source->play();
    realSeconds(0.5);

    source->setClip(oneSecond);  // the track that plays: not restarted
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.5, 1e-9);

    source->setClip(&horror);
    EXPECT_FALSE(source->isPlaying());
    source->play();
    // Longer than the one-second clip used before, so still playing here shows that the new clip's
    // length of 30 s counts.
    realSeconds(10);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(source->plays().back().clip, "horror");
}

TEST_F(MediaAudio, SettingsAreClampedToTheirRanges) {
    // One input goes to all three settings. Volume and blend are held to 0..1, pitch to -3..3 with
    // its sign kept, so 4 gives 1, 1 and 3, and -4 gives 0, 0 and -3.
    const struct {
        float set, volume, blend, pitch;
    } cases[] = {{-1, 0, 0, -1}, {0.3f, 0.3f, 0.3f, 0.3f}, {4, 1, 1, 3}, {-4, 0, 0, -3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        source->setVolume(c.set);
        source->setSpatialBlend(c.set);
        source->setPitch(c.set);
        EXPECT_FLOAT_EQ(source->volume(), c.volume);
        EXPECT_FLOAT_EQ(source->spatialBlend(), c.blend);
        EXPECT_FLOAT_EQ(source->pitch(), c.pitch);
    }
}

TEST(MediaAudioScene, SceneSourceWithPlayOnAwakeStartsAsTheSceneLoads) {
    TestWorld w;
    test::ContentDir content;
    content.buildList({"Menu"});
    content.write("assets.json", R"({"AudioClip": {"menu": {"length": 90}, "cash": {"length": 0.5}}})");
    content.scene("Menu", R"({"objects": [
        {"name": "music", "components": [{"type": "AudioSource", "fields": {
            "clip": "menu", "loop": true, "volume": 0.6, "spatialBlend": 0}}]},
        {"name": "Shop", "components": [{"type": "AudioSource", "fields": {
            "playOnAwake": false, "spatialBlend": 1, "maxDistance": 50, "rolloffMode": "Linear", "dopplerLevel": 0}}]},
        {"name": "Later", "active": false, "components": [{"type": "AudioSource", "fields": {"clip": "cash"}}]}]})");
    w.useContent(content.path());
    w.loadScene("Menu");

    const AudioSource* music = w.find("music")->getComponent<AudioSource>();
    // No step is taken after the load, and the scene does not mention `playOnAwake`: the source
    // starts during the load, by default.
    EXPECT_TRUE(music->isPlaying());
    EXPECT_TRUE(music->loop());
    EXPECT_FLOAT_EQ(music->volume(), 0.6f);
    ASSERT_EQ(music->plays().size(), 1u);
    EXPECT_EQ(music->plays()[0].clip, "menu");
    EXPECT_TRUE(music->plays()[0].loop);

    AudioSource* shop = w.find("Shop")->getComponent<AudioSource>();
    EXPECT_FALSE(shop->isPlaying());
    EXPECT_FLOAT_EQ(shop->spatialBlend(), 1);
    EXPECT_FLOAT_EQ(shop->maxDistance(), 50);
    EXPECT_EQ(shop->rolloffMode(), AudioRolloffMode::Linear);
    EXPECT_FLOAT_EQ(shop->dopplerLevel(), 0);
    // This source has no clip of its own; a one-shot needs none.
    shop->playOneShot(w->assets().find<AudioClip>("cash"));
    EXPECT_THAT(shop->plays(), ::testing::SizeIs(1));

    // An inactive object's source starts when the object is first activated.
    GameObject* later = w->findIncludingInactive("Later");
    EXPECT_FALSE(later->getComponent<AudioSource>()->isPlaying());
    later->setActive(true);
    EXPECT_TRUE(later->getComponent<AudioSource>()->isPlaying());
    // The "cash" clip lasts 0.5 s, so the sound that began on activation is just over.
    w->step(0.51);
    EXPECT_FALSE(later->getComponent<AudioSource>()->isPlaying());
    EXPECT_TRUE(music->isPlaying());
}

TEST(MediaAudioScene, BadRolloffModeIsRefusedWithTheAllowedNames) {
    TestWorld w;
    w.defineSceneJson("S", R"({"objects": [{"name": "A", "components": [{"type": "AudioSource", "fields": {
        "rolloffMode": "Cubic"}}]}]})");
    try {
        w.loadScene("S");
        // Without this a scene that loads despite the bad name would pass the test, as the checks
        // are in the handler. They want the field, an allowed name and the refused value in the
        // text.
        ADD_FAILURE() << "scene loaded";
    } catch (const std::exception& e) {
        EXPECT_THAT(e.what(), ::testing::HasSubstr("rolloffMode"));
        EXPECT_THAT(e.what(), ::testing::HasSubstr("\"Linear\""));
        EXPECT_THAT(e.what(), ::testing::HasSubstr("\"Cubic\""));
    }
}

}  // namespace
}  // namespace duskfall
