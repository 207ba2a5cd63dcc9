// Orders a friendly NPC takes: follow or stay on use (with voice lines and the joke
// after many quick uses), move-to orders through the registry, faction changes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/enemies/ai.h"
#include "platform/fpskit/npc_registry.h"
#include "platform/media/audio_clip.h"
#include "platform/media/audio_source.h"
#include "platform/nav/nav_mesh_agent.h"
#include "tests/game/enemies/npc_world.h"

namespace duskfall::test {
namespace {

// Looks the name up before creating it, so several NPCs in one world share a single asset. The
// length only counts on the first call for a name; a later call with another length returns the
// clip unchanged.
const AudioClip* clip(NpcWorld& w, const std::string& name, float length = 0.5f) {
    if (const AudioClip* c = w.engine().assets().find<AudioClip>(name)) return c;
    AudioClip& c = w.engine().assets().emplace<AudioClip>(name);
    c.length = length;
    return &c;
}

// Clip names as the vocal source recorded them, repeats included, so a test can compare the whole
// sequence and not just the last line.
std::vector<std::string> voiceLines(const AI& npc) {
    std::vector<std::string> out;
    for (const AudioPlay& p : npc.vocalFx->plays()) out.push_back(p.clip);
    return out;
}

/// A friendly NPC that follows or stays on use, with one clip per voice line.
AI* ally(NpcWorld& w, Vec3 position = {0, 0, 0}, const std::function<void(AI&)>& more = {}) {
    const AudioClip* stay = clip(w, "stay");
    const AudioClip* follow = clip(w, "follow");
    const AudioClip* moveTo = clip(w, "moveTo");
    return w.addNpc({.position = position, .name = "Ally", .configure = [=](AI& ai) {
                         ai.followOnUse = true;
                         // Both variants of a line share one clip, so the recorded name is the
                         // same whichever of the two fields the brain plays.
                         ai.stayFx1 = ai.stayFx2 = stay;
                         ai.followFx1 = ai.followFx2 = follow;
                         ai.moveToFx1 = ai.moveToFx2 = moveTo;
                         // Runs after the defaults above, so a test can override them, as the
                         // bystander case does with followOnUse.
                         if (more) more(ai);
                     }});
}

// ---------------------------------------------------------------------------------
// Follow and stay

TEST(AiOrders, UseTogglesFollowingWithAVoiceLineOnlyForFriendsThatFollowOnUse) {
    struct Case {
        const char* name;
        int faction;
        bool followOnUse;
        bool obeys;
    };
    // The enemy and the bystander each differ from the ally in one condition, so a refusal can be
    // pinned on the faction or on the flag.
    const Case cases[] = {{"ally", 1, true, true}, {"enemy", 2, true, false}, {"bystander", 1, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NpcWorld w({.playerPosition = {0, 0, 2}});
        AI* npc = ally(w, {0, 0, 0}, [&](AI& ai) {
            ai.factionNum = c.faction;
            ai.followOnUse = c.followOnUse;
        });
        w.seconds(1);
        npc->CommandNPC();
        EXPECT_EQ(npc->followPlayer, c.obeys);
        // One second is well past the half-second window in which a repeated use is ignored, so
        // the next use counts as a new order.
        w.seconds(1);
        npc->CommandNPC();
        // Holds for the three cases alike: the ally was toggled off again, the other two never
        // started.
        EXPECT_FALSE(npc->followPlayer);
        const std::vector<std::string> expected =
            c.obeys ? std::vector<std::string>{"follow", "stay"} : std::vector<std::string>{};
        EXPECT_EQ(voiceLines(*npc), expected);
    }
}

TEST(AiOrders, AUseWithinHalfASecondOfTheLastOrderIsNoNewOrder) {
    NpcWorld w({.playerPosition = {0, 0, 2}});
    AI* npc = ally(w);
    w.seconds(1);
    npc->CommandNPC();
    // Only 0.3 s after the first order. Had the second use counted, followPlayer would be false
    // again and a "stay" line would follow.
    w.seconds(0.3);
    npc->CommandNPC();
    EXPECT_TRUE(npc->followPlayer);
    EXPECT_EQ(voiceLines(*npc).size(), 1u);
}

TEST(AiOrders, StayingKeepsTheNpcWhereItWasTold) {
    NpcWorld w({.playerPosition = {0, 0, 12}});
    // At a run speed of 4, the four seconds below allow up to 16 m, ample for passing z = 5 on the
    // way to the player at z = 12.
    AI* npc = ally(w, {0, 0, 0}, [](AI& ai) { ai.runSpeed = 4; });
    w.seconds(1);
    npc->CommandNPC();  // follow
    w.seconds(4);
    const Vec3 here = npc->transform().position();
    EXPECT_GT(here.z, 5) << "it followed the player";
    npc->CommandNPC();  // stay
    // An exact comparison works because no frame runs between reading the position and giving the
    // order.
    EXPECT_EQ(npc->startPosition, here);
    // Far off on the opposite side, so an NPC that was still following would clearly leave its
    // spot.
    w.placePlayer({0, 0, -30});
    w.seconds(4);
    EXPECT_LE(distance(npc->transform().position(), here), npc->pickNextDestDist + 0.1f);
}

TEST(AiOrders, AUsedNpcTurnsToThePlayer) {
    // The NPC faces +z and the player stands on +x, so the yaw error starts at about 90 degrees.
    // Checking it after a second shows that the NPC does not turn before it is used.
    NpcWorld w({.playerPosition = {2, 0, 0}});
    AI* npc = ally(w);
    w.seconds(1);
    EXPECT_GT(yawErrorTowards(*npc, w.playerPosition()), 80);
    npc->CommandNPC();
    w.seconds(2.5);
    EXPECT_LT(yawErrorTowards(*npc, w.playerPosition()), 10);
    EXPECT_FALSE(npc->turning);
}

// ---------------------------------------------------------------------------------
// Jokes

TEST(AiOrders, TheThirtyFourthQuickUsePlaysAJoke) {
    NpcWorld w({.playerPosition = {0, 0, 2}});
    const AudioClip* joke = clip(w, "joke", 3);
    AI* npc = ally(w, {0, 0, 0}, [&](AI& ai) { ai.jokeFx = joke; });
    w.seconds(1);
    auto jokes = [&] {
        const auto lines = voiceLines(*npc);
        return std::count(lines.begin(), lines.end(), "joke");
    };
    // jokeActivate keeps its default here. The uses come 0.1 s apart, so each one after the first
    // counts as quick; 33 of them stay below the joke and the next one sets it off.
    for (int use = 1; use <= 33; ++use) {
        npc->CommandNPC();
        w.seconds(0.1);
    }
    EXPECT_EQ(jokes(), 0);
    npc->CommandNPC();
    EXPECT_EQ(jokes(), 1);
    EXPECT_EQ(npc->jokeCount, 0);
    // jokePlaying holds the time the joke began. No frame has run since the use, so it equals the
    // current time, cast down from double.
    EXPECT_FLOAT_EQ(npc->jokePlaying, static_cast<float>(w.now()));

    // A slow use starts the count over.
    for (int use = 1; use <= 20; ++use) {
        npc->CommandNPC();
        w.seconds(0.1);
    }
    // The count was zero after the joke. Without a restart at this pause, the 20 uses before it
    // and the 20 after it would add up to 40, more than the 34 that play a joke, and the total
    // below would be two.
    w.seconds(1);
    for (int use = 1; use <= 20; ++use) {
        npc->CommandNPC();
        w.seconds(0.1);
    }
    EXPECT_EQ(jokes(), 1);
}

TEST(AiOrders, NoStayOrFollowLineWhileAJokePlays) {
    NpcWorld w({.playerPosition = {0, 0, 2}});
    // Thirty seconds outlast the rest of the test, so the joke is still playing at the last use.
    const AudioClip* joke = clip(w, "joke", 30);
    AI* npc = ally(w, {0, 0, 0}, [&](AI& ai) {
        ai.jokeFx = joke;
        ai.jokeActivate = 1;  // the second quick use jokes
    });
    w.seconds(1);
    npc->CommandNPC();
    w.seconds(0.1);
    npc->CommandNPC();
    w.seconds(1);
    npc->CommandNPC();  // a new order while the joke goes on
    // The last use came a full second after the one before, so the half-second window cannot
    // explain the missing line; the running joke does.
    EXPECT_EQ(voiceLines(*npc), (std::vector<std::string>{"follow", "joke"}));
}

// ---------------------------------------------------------------------------------
// Move-to orders and factions

TEST(AiOrders, MoveToOrdersReachFollowingAlliesOnlyAndTheyRunThere) {
    NpcWorld w({.playerPosition = {0, 0, 3}});
    AI* follower = ally(w, {0, 0, 0}, [](AI& ai) { ai.followPlayer = true; });
    AI* leader = ally(w, {3, 0, 0}, [](AI& ai) {
        ai.followPlayer = true;
        ai.leadPlayer = true;
    });
    AI* idle = ally(w, {-3, 0, 0});
    w.seconds(0.5);
    const Vec3 spot{0, 0, -15};
    // The result counts the NPCs that took the order. The leader follows too but is passed over
    // for leadPlayer, and the idle ally is not following, which leaves one.
    EXPECT_EQ(w.registry->moveFollowingNpcs(spot), 1);

    EXPECT_EQ(follower->startPosition, spot);
    EXPECT_TRUE(follower->orderedMove);
    EXPECT_FALSE(follower->followPlayer);
    EXPECT_TRUE(follower->cancelRotate);
    EXPECT_EQ(voiceLines(*follower), std::vector<std::string>{"moveTo"});
    EXPECT_TRUE(leader->followPlayer);
    EXPECT_FALSE(idle->orderedMove);

    bool ran = false;
    // Steps single frames because the run speed shows only on the way; once the follower arrives,
    // speedAmt is back at 0 and a check at the end would miss it.
    for (int frame = 0; frame < 10 * 60; ++frame) {
        w.frames(1);
        ran = ran || follower->speedAmt == follower->runSpeed;
    }
    EXPECT_TRUE(ran);
    EXPECT_LE(distance(follower->transform().position(), spot), follower->pickNextDestDist + 0.1f);
    EXPECT_FLOAT_EQ(follower->speedAmt, 0);
}

TEST(AiOrders, ChangeFactionDropsTheTarget) {
    NpcWorld w;
    // With spawned set the brain's routines do not run, so nothing but ChangeFaction can clear the
    // target assigned below.
    AI* npc = w.addNpc({.configure = [](AI& ai) { ai.spawned = true; }});
    npc->target = &w.player->transform();
    npc->ChangeFaction(3);
    EXPECT_FALSE(npc->target);
    EXPECT_EQ(npc->factionNum, 3);
}

}  // namespace
}  // namespace duskfall::test
