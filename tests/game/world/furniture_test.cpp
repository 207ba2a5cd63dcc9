// Doors and furniture: used through the player's use action, toggled by object name,
// one toggle per use, locked doors, one-way pieces.

#include <gtest/gtest.h>

#include "game/level/fps_player.h"
#include "game/world/opencommode.h"
#include "game/world/opendoor.h"
#include "platform/core/engine.h"
#include "platform/fpskit/input_mapper.h"
#include "platform/media/animation.h"
#include "platform/media/animation_clip.h"
#include "platform/media/audio_clip.h"
#include "platform/media/audio_source.h"
#include "platform/physics/box_collider.h"
#include "tests/game/world/world_fixture.h"

namespace duskfall::test {
namespace {

/// In front of the player's eye, within reach.
constexpr Vec3 kReach{0, 0.8f, 1.5f};

// Looks the name up before adding it, so a name used twice in a test gives the same clip. The
// half-second length is over well before the one-second waits in the tests below end.
const AnimationClip* clip(Engine& engine, const std::string& name) {
    if (const auto* c = engine.assets().find<AnimationClip>(name)) return c;
    engine.assets().emplace<AnimationClip>(name).length = 0.5f;
    return engine.assets().find<AnimationClip>(name);
}

// Same find-or-add as clip(). At 0.3 s a sound still plays when tapUse() returns but has ended
// after a one-second wait, which lets a test tell the sounds of the latest use from those of the
// one before.
const AudioClip* sound(Engine& engine, const std::string& name) {
    if (const auto* c = engine.assets().find<AudioClip>(name)) return c;
    engine.assets().emplace<AudioClip>(name).length = 0.3f;
    return engine.assets().find<AudioClip>(name);
}

// Keeps the order in which the states were started. Finished plays stay in the list, so tests
// compare it with the whole history of a piece, not with what is running now.
std::vector<std::string> plays(const Animation& a) {
    std::vector<std::string> out;
    for (const AnimationPlay& p : a.plays()) out.push_back(p.state);
    return out;
}

/// The clips of the one-shot sounds playing now (the positional sound player's objects).
std::vector<std::string> soundsPlaying(Engine& engine) {
    std::vector<std::string> out;
    // The result follows the order of findAll, so a test expecting more than one name sorts it
    // first. The clip is tested for null before its name is read.
    for (AudioSource* s : engine.findAll<AudioSource>())
        if (s->gameObject().name() == "One shot audio" && s->isPlaying() && s->clip()) out.push_back(s->clip()->name);
    return out;
}

// Each test gets a fresh instance, and so its own world in `l`. Pieces, their animations and
// sounds are put together first and l.settle() is called before the first use.
class Furniture : public ::testing::Test {
protected:
    void tapUse() {
        // The tap takes effect only as frames run. Three frames are about 0.05 s at 60 a second,
        // short enough that two calls in a row both fall inside the one-second pause after a use.
        l.level.input->tap(InputButton::Use);
        l.w.frames(3);
    }
    /// A usable piece with a box collider in reach; its animation on `animated`.
    GameObject* piece(const std::string& name, GameObject* parent = nullptr) {
        GameObject* o = l.w.make(name, parent);
        o->setTag("Usable");
        o->transform().setPosition(kReach);
        l.w.add<BoxCollider>(o)->setSize({0.6f, 0.6f, 0.2f});
        return o;
    }
    // The component goes on `o` itself: a door carries its own animation, while the commode-like
    // pieces get theirs on the parent object, so callers pass the parent there.
    Animation* animationWith(GameObject* o, std::initializer_list<const char*> clips) {
        auto* a = l.w.add<Animation>(o);
        for (const char* c : clips) a->addClip(clip(l.w.engine(), c));
        return a;
    }
    WorldLevel l;
};

TEST_F(Furniture, ADoorOpensAndClosesByTheUseActionOncePerUse) {
    GameObject* o = piece("Door");
    Animation* animation = animationWith(o, {"FPH_Door_Open", "FPH_Door_Close"});
    auto* door = l.w.add<opendoor>(o);
    door->openSound = sound(l.w.engine(), "doorOpen");
    door->closeSound = sound(l.w.engine(), "doorClose");
    l.settle();
    tapUse();
    EXPECT_TRUE(door->open);
    EXPECT_EQ(plays(*animation), (std::vector<std::string>{"FPH_Door_Open"}));
    EXPECT_EQ(soundsPlaying(l.w.engine()), (std::vector<std::string>{"doorOpen"}));
    EXPECT_FALSE(o->getComponent<BoxCollider>()->enabled()) << "off for a second after a use";
    tapUse();
    EXPECT_TRUE(door->open) << "a second use within the second does nothing";
    // Together with the six frames already run, this passes the one-second pause counted from the
    // first use, so the collider is on again and the next tap reaches the door.
    l.w.seconds(1);
    tapUse();
    EXPECT_FALSE(door->open);
    EXPECT_EQ(plays(*animation), (std::vector<std::string>{"FPH_Door_Open", "FPH_Door_Close"}));
    // "doorOpen" started over a second ago and lasts 0.3 s, so only the closing sound is left.
    EXPECT_EQ(soundsPlaying(l.w.engine()), (std::vector<std::string>{"doorClose"}));
}

// One row of lock flags and the number of rattle sounds a single use must start. Each flag that is
// set adds its own rattle, so key and code together give 2.
struct LockCase {
    bool key, code;
    int rattles;
};

class LockedDoor : public Furniture, public ::testing::WithParamInterface<LockCase> {};

TEST_P(LockedDoor, ALockedDoorOnlyRattles) {
    const LockCase c = GetParam();
    GameObject* o = piece("Door");
    Animation* animation = animationWith(o, {"FPH_Door_Open", "FPH_Door_Close"});
    auto* door = l.w.add<opendoor>(o);
    door->key = c.key;
    door->code = c.code;
    door->closedSound = sound(l.w.engine(), "rattle");
    l.settle();
    // Called directly and checked with no frame in between, so the rattles are counted before any
    // of them can end.
    door->PickUpItem();
    EXPECT_FALSE(door->open);
    EXPECT_TRUE(animation->plays().empty());
    EXPECT_EQ(soundsPlaying(l.w.engine()).size(), static_cast<std::size_t>(c.rattles));
}

INSTANTIATE_TEST_SUITE_P(Table, LockedDoor,
                         ::testing::Values(LockCase{true, false, 1}, LockCase{false, true, 1},
                                           LockCase{true, true, 2}));

// The object name selects the pair of clips; the first use must play openClip and the second
// closeClip.
struct PieceCase {
    const char* object;
    const char* openClip;
    const char* closeClip;
};

class TogglingFurniture : public Furniture, public ::testing::WithParamInterface<PieceCase> {};

TEST_P(TogglingFurniture, EachPiecePlaysItsClipsOnItsParentsAnimation) {
    const PieceCase c = GetParam();
    GameObject* body = l.w.make("Body");
    Animation* animation = animationWith(body, {c.openClip, c.closeClip});
    GameObject* o = piece(c.object, body);
    // The script sits on the child while the animation is on Body, so a toggle passes only if the
    // piece looks for the animation on its parent.
    auto* furniture = l.w.add<opencommode>(o);
    furniture->pickupSound = sound(l.w.engine(), "open");
    furniture->closeSound = sound(l.w.engine(), "close");
    furniture->fullSound = sound(l.w.engine(), "creak");
    l.settle();
    tapUse();
    EXPECT_TRUE(furniture->open) << c.object;
    // Long enough for the pause after a use to end and for the sounds of the opening to run out.
    l.w.seconds(1.1);
    tapUse();
    EXPECT_FALSE(furniture->open) << c.object;
    EXPECT_EQ(plays(*animation), (std::vector<std::string>{c.openClip, c.closeClip}));
    auto now = soundsPlaying(l.w.engine());
    std::sort(now.begin(), now.end());
    // Both sounds come from the second use, so the creak accompanies closing too, not just
    // opening. "open" must be gone by now.
    EXPECT_EQ(now, (std::vector<std::string>{"close", "creak"}));
}

// The clip names can't be built from the object names, hence the full table:
// FPH_BedSideTableTwo_001 plays the "2up" clips and _002 the "2down" clips, with no number in
// common.
INSTANTIATE_TEST_SUITE_P(
    Table, TogglingFurniture,
    ::testing::Values(PieceCase{"FPH_Commode_001", "FPH_Commode_Open01", "FPH_Commode_Close01"},
                      PieceCase{"FPH_Commode_002", "FPH_Commode_Open02", "FPH_Commode_Close02"},
                      PieceCase{"FPH_Commode_003", "FPH_Commode_Open03", "FPH_Commode_Close03"},
                      PieceCase{"FPH_BedSideTable_001", "FPH_BedsideTable_Open", "FPH_BedsideTable_Close"},
                      PieceCase{"FPH_BedSideTableTwo_001", "FPH_BedsideTable2up_Open", "FPH_BedsideTable2up_Close"},
                      PieceCase{"FPH_BedSideTableTwo_002", "FPH_BedsideTable2down_Open", "FPH_BedsideTable2down_Close"},
                      PieceCase{"DoorCabinet01", "Cabinetrightopen", "Cabinetrightclose"},
                      PieceCase{"DoorCabinet02", "Cabinetleftopen", "Cabinetleftclose"},
                      PieceCase{"FPH_Closet_002", "closet2open", "closet2close"}));

// The piece is tagged, in reach and has a clip and a sound, so its name is all that keeps it shut.
// "Commode" is part of several known names, which shows that a partial match is not enough.
TEST_F(Furniture, ThePieceOfAnyOtherNameIgnoresUse) {
    GameObject* body = l.w.make("Body");
    Animation* animation = animationWith(body, {"FPH_Commode_Open01"});
    auto* furniture = l.w.add<opencommode>(piece("Commode", body));
    furniture->pickupSound = sound(l.w.engine(), "open");
    l.settle();
    tapUse();
    EXPECT_FALSE(furniture->open);
    EXPECT_TRUE(animation->plays().empty());
    EXPECT_TRUE(soundsPlaying(l.w.engine()).empty());
}

TEST_F(Furniture, TheClosetOpensForGoodAndThenOnlyCreaks) {
    GameObject* body = l.w.make("Body");
    Animation* animation = animationWith(body, {"closet"});
    GameObject* o = piece("FPH_Closet_001", body);
    auto* closet = l.w.add<opencommode>(o);
    closet->pickupSound = sound(l.w.engine(), "open");
    closet->fullSound = sound(l.w.engine(), "creak");
    l.settle();
    // PickUpItem is called directly because the first call removes the "Usable" tag; the second
    // call then tests the script itself, whatever the use action makes of an untagged object.
    closet->PickUpItem();
    EXPECT_TRUE(closet->open);
    EXPECT_EQ(o->tag(), "Untagged");
    l.w.seconds(1.1);
    closet->PickUpItem();
    // Still one entry after two calls: the second neither replays the clip nor plays a closing
    // one.
    EXPECT_EQ(plays(*animation), (std::vector<std::string>{"closet"}));
    auto now = soundsPlaying(l.w.engine());
    EXPECT_EQ(now, (std::vector<std::string>{"creak"}));
}

TEST_F(Furniture, TheRemoteControlSwapsItsTwoChildren) {
    GameObject* o = piece("LogHouse_RemoteControl");
    GameObject* on = l.w.make("On", o);
    GameObject* off = l.w.make("Off", o);
    // Starts with Off showing, so the first call has to flip both children and the second has to
    // restore them. No animation or sounds are set up, as this piece works by active flags alone.
    on->setActive(false);
    auto* remote = l.w.add<opencommode>(o);
    l.settle();
    remote->PickUpItem();
    EXPECT_TRUE(on->activeSelf());
    EXPECT_FALSE(off->activeSelf());
    l.w.seconds(1.1);
    remote->PickUpItem();
    EXPECT_FALSE(on->activeSelf());
    EXPECT_TRUE(off->activeSelf());
}

}  // namespace
}  // namespace duskfall::test
