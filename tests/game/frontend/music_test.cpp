// The persistent music object: which copy is adopted and kept, which remove
// themselves, and the track selector's steps.

#include "game/frontend/music.h"

#include "game/common/store_keys.h"
#include "game/frontend/select_mus.h"
#include "platform/touch/virtual_buttons.h"
#include "tests/game/frontend/frontend_fixture.h"

namespace duskfall::test {
namespace {

// Builds music objects by hand and counts them by name, which shows the copies that remove
// themselves.
class MusicTest : public FrontendTest {
protected:
    /// A music object of the active scene, as the menu scenes place it.
    GameObject* musicObject() {
        GameObject* o = w.make("music");
        // Activated last, so that the audio source is already there when Music starts.
        o->setActive(false);
        o->addComponent<AudioSource>();
        o->addComponent<Music>();
        o->setActive(true);
        return o;
    }
    // The comparison adds 1 for each object with the name and 0 for the others.
    int musicObjects() {
        int n = 0;
        w->forEachObject([&](GameObject& o) { n += o.name() == "music"; }, true);
        return n;
    }
};

// On an empty store musicenable is 0, so the first copy adopts itself and sets it to 1 straight
// away. The second copy finds 1 and goes; its removal is complete after a frame, hence the step
// before counting.
TEST_F(MusicTest, TheFirstCopyAfterTheStartUpIsAdoptedAndKept) {
    GameObject* first = musicObject();
    EXPECT_EQ(w.getInt(keys::musicenable), 1);
    EXPECT_EQ(Music::adopted(w.engine()), first);
    EXPECT_TRUE(first->scene()->kept);
    GameObject* second = musicObject();
    w.frames(1);
    EXPECT_EQ(musicObjects(), 1) << "a later copy removes itself";
    EXPECT_EQ(Music::adopted(w.engine()), first);
    EXPECT_NE(first, second);
}

// The flag is in the store and can outlast the object it stands for. A copy that finds it at 1
// goes even though nothing has been adopted, so without a reset to 0 at start-up there would be no
// music object at all.
TEST_F(MusicTest, ACopyMadeWhileTheFlagIsStillOnFromAnEarlierLaunchRemovesItself) {
    w.setInt(keys::musicenable, 1);
    musicObject();
    w.frames(1);
    EXPECT_EQ(musicObjects(), 0);
    EXPECT_EQ(Music::adopted(w.engine()), nullptr);
    // Until the start-up clears the flag, every copy goes; the first one after is kept.
    musicObject();
    w.frames(1);
    EXPECT_EQ(musicObjects(), 0);
    w.setInt(keys::musicenable, 0);
    GameObject* kept = musicObject();
    w.frames(1);
    EXPECT_EQ(musicObjects(), 1);
    EXPECT_EQ(Music::adopted(w.engine()), kept);
}

// Each scene brings its own music object, as the lambda shows. The one from the first scene must
// remain, the same object with the same source, including on a second visit to Menu and on the
// return to Menuselect, where it was made.
TEST_F(MusicTest, OneObjectPlaysOnAcrossEveryMenuScene) {
    for (const char* name : {"Menuselect", "Menu", "Levels", "Menu4"})
        w.defineScene(name, [](SceneBuild& s) {
            GameObject* o = s.make("music");
            o->addComponent<AudioSource>();
            o->addComponent<Music>();
        });
    w.loadScene("Menuselect");
    w.frames(1);
    GameObject* kept = w.find("music");
    ASSERT_NE(kept, nullptr);
    auto* source = kept->getComponent<AudioSource>();
    for (const char* name : {"Menu", "Levels", "Menu", "Menu4", "Menuselect"}) {
        SCOPED_TRACE(name);
        w.loadScene(name);
        // Gives the new scene's copy the frame it needs to remove itself; before that there could
        // be two.
        w.frames(1);
        EXPECT_EQ(musicObjects(), 1);
        EXPECT_EQ(w.find("music"), kept);
        EXPECT_EQ(kept->getComponent<AudioSource>(), source);
    }
}

// The objects "init" and "Ads" are made first, so they exist when the music player starts and
// looks for them. The references are checked after one frame, by which time the start has run.
TEST_F(MusicTest, StartingTakesItsSourceAndTheStartUpObjects) {
    GameObject* init = w.make("init");
    GameObject* ads = w.make("Ads");
    GameObject* o = musicObject();
    w.frames(1);
    const Music* m = o->getComponent<Music>();
    EXPECT_EQ(m->audioObj.get(), o->getComponent<AudioSource>());
    EXPECT_EQ(m->adscontroller.get(), init);
    EXPECT_EQ(m->adsobj.get(), ads);
}

class TrackSelector : public FrontendTest {
protected:
    GameObject* tracks[3] = {};
    GameObject* off = nullptr;
    GameObject* selectButton = nullptr;

    // Creates the three tracks and the "off" object while the selector is being configured. The
    // member pointers are therefore null until this has been called, and shown() must not be used
    // earlier.
    SelectMus* selector() {
        return made<SelectMus>("Selector", [&](SelectMus& s) {
            for (int i = 0; i < 3; ++i) s.Tracks.push_back(tracks[i] = w.make("Track" + std::to_string(i)));
            s.noaudio = off = w.make("NoAudio");
        });
    }
    /// Which of the three tracks and the "off" object show: "0", "1", "2", "off" or a mix.
    std::string shown() const {
        std::string out;
        for (int i = 0; i < 3; ++i)
            if (tracks[i]->activeSelf()) out += std::to_string(i);
        if (off->activeSelf()) out += "off";
        return out;
    }
    // The tap is picked up by the selector's update, so a frame has to follow it.
    void press() {
        VirtualButtons::of(w.engine()).tap("Select Music");
        w.frames(1);
    }
};

// The stored number runs through 0, 1, 2, 3 and back to 0. The first three pick a track and 3
// means off; exactly one object shows at any step.
TEST_F(TrackSelector, EachPressStepsThroughTheTracksAndOff) {
    // Has to exist before the selector, which hides it when it starts.
    selectButton = w.make("SelectTrack");
    selector();
    w.frames(1);
    EXPECT_FALSE(selectButton->activeSelf()) << "the select button hides when the selector starts";
    EXPECT_EQ(shown(), "0");
    const struct {
        int stored;
        const char* shown;
    } steps[] = {{1, "1"}, {2, "2"}, {3, "off"}, {0, "0"}, {1, "1"}};
    for (const auto& s : steps) {
        press();
        EXPECT_EQ(w.getInt(keys::MusicTrack), s.stored);
        EXPECT_EQ(shown(), s.shown);
    }
}

// A stored 7 matches neither a track nor off, so all four objects stay visible as they were made.
// The next press lands on 0, from where the normal steps go on.
TEST_F(TrackSelector, AStoredValueOutOfRangeChangesNothingUntilThePress) {
    w.setInt(keys::MusicTrack, 7);
    selector();
    w.frames(1);
    EXPECT_EQ(shown(), "012off") << "left as the scene has them";
    press();
    EXPECT_EQ(w.getInt(keys::MusicTrack), 0);
    EXPECT_EQ(shown(), "0");
}

}  // namespace
}  // namespace duskfall::test
