// The brain's decision reports: what a listener set on the engine's NpcTrace hears
// (behaviours, targets, sight, hearing, paths, deaths), and that listening changes
// nothing in what the NPC does.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/enemies/ai.h"
#include "game/enemies/character_damage.h"
#include "platform/core/engine.h"
#include "platform/fpskit/npc_attack.h"
#include "platform/fpskit/npc_trace.h"
#include "tests/game/enemies/npc_world.h"

namespace duskfall::test {
namespace {

/// Writes every report as one word pair ("behaviour hunt", "path accepted").
class RecordingSink final : public NpcTraceSink {
public:
    std::vector<std::string> said;
    // Filled only by pathRequest, for accepted and refused requests alike, so it has one entry for
    // each "path ..." line in the list above.
    std::vector<Vec3> destinations;

    void behaviour(const GameObject&, NpcBehaviour b) override {
        said.push_back(std::string("behaviour ") + npcBehaviourName(b));
    }
    void target(const GameObject&, const Transform* t) override {
        // A null transform means that the target was dropped and is written as "target none".
        said.push_back("target " + (t ? t->gameObject().name() : "none"));
    }
    void sight(const GameObject&, NpcSight s, const Transform*, float) override {
        said.push_back(std::string("sight ") + npcSightName(s));
    }
    void heard(const GameObject&, NpcHearing h, const Transform*) override {
        said.push_back(std::string("heard ") + npcHearingName(h));
    }
    void pathRequest(const GameObject&, const Vec3& to, bool accepted) override {
        said.push_back(accepted ? "path accepted" : "path refused");
        destinations.push_back(to);
    }
    void death(const GameObject&, bool byPlayer, bool) override {
        said.push_back(byPlayer ? "death by player" : "death");
    }

    // Looks for the wanted reports as a subsequence: others may lie between them, but the order
    // must hold. With a, x, b recorded, {a, b} is found and {b, a} is not. An empty list is found
    // in any recording.
    bool saidInOrder(const std::vector<std::string>& wanted) const {
        auto it = said.begin();
        for (const std::string& w : wanted) {
            it = std::find(it, said.end(), w);
            if (it == said.end()) return false;
            // Steps past the match, so a report wanted twice has to have been made twice; without
            // this one "behaviour hunt" would satisfy both entries.
            ++it;
        }
        return true;
    }
    bool saidAny(const std::string& what) const { return std::find(said.begin(), said.end(), what) != said.end(); }
};

TEST(AiTrace, ASentryThatSeesThePlayerStandsWatchThenHuntsAndAttacks) {
    NpcWorld w({.playerPosition = {0, 0, 10}});
    RecordingSink sink;
    // The listener is set before the NPC is created, so that reports made during its set-up and
    // spawn are recorded too.
    NpcTrace::of(w.engine()).setSink(&sink);
    w.addNpc({.name = "Sentry", .configure = [](AI& ai) { ai.factionNum = 2; }});
    w.seconds(6);
    // The second "behaviour hunt" requires the NPC to go back to hunting after its attack, which
    // is why the run lasts six seconds.
    EXPECT_TRUE(sink.saidInOrder({"behaviour stand watch", "target FPS Player", "sight visible", "behaviour hunt",
                                  "behaviour attack", "behaviour hunt"}))
        << ::testing::PrintToString(sink.said);
    EXPECT_TRUE(sink.saidAny("path accepted"));
}

TEST(AiTrace, AHunterReportsItsPathsTowardThePlayer) {
    NpcWorld w({.playerPosition = {0, 0, 30}});
    RecordingSink sink;
    NpcTrace::of(w.engine()).setSink(&sink);
    w.addNpc({.configure = [](AI& ai) { ai.huntPlayer = true; }});
    w.seconds(3);
    ASSERT_FALSE(sink.destinations.empty());
    // The player isn't moved in this test, so every requested destination can be held against one
    // position. Refused requests are checked as well.
    for (const Vec3& to : sink.destinations) EXPECT_LT(distance(to, w.playerPosition()), 1.5f);
    EXPECT_TRUE(sink.saidAny("behaviour hunt"));
    EXPECT_FALSE(sink.saidAny("behaviour stand watch"));
}

TEST(AiTrace, GunFireIsReportedAsHeardOnce) {
    NpcWorld w({.playerPosition = {0, 0, -10}});  // behind the NPC, which faces +z
    RecordingSink sink;
    NpcTrace::of(w.engine()).setSink(&sink);
    w.addNpc({.configure = [](AI& ai) { ai.factionNum = 2; }});
    // Gives the NPC time to settle into its behaviour before the shot, so that the report can be
    // put down to hearing it.
    w.seconds(2);
    w.fireGun();
    w.seconds(3);
    // Counting instead of searching catches a report repeated on later frames during the three
    // seconds after the shot.
    EXPECT_EQ(std::count(sink.said.begin(), sink.said.end(), "heard gunfire"), 1)
        << ::testing::PrintToString(sink.said);
}

TEST(AiTrace, ADeathIsReportedWithWhoCausedIt) {
    NpcWorld w({.playerPosition = {0, 0, 40}});
    RecordingSink sink;
    NpcTrace::of(w.engine()).setSink(&sink);
    AI* npc = w.addNpc({.withDamage = true, .initialHitPoints = 10, .configure = [](AI& ai) { ai.factionNum = 2; }});
    w.seconds(1.5);
    // 50 damage against 10 hit points kills with one hit, and the player's transform is passed
    // along as the one who caused it.
    npc->CharacterDamageComponent->ApplyDamage(50, {0, 0, 1}, w.playerPosition(), &w.player->transform(), true, false,
                                               nullptr, 0);
    // No frame runs after the hit, so the death is reported from within ApplyDamage, and as the
    // last thing said.
    EXPECT_EQ(sink.said.back(), "death by player");
}

TEST(AiTrace, ListeningChangesNothingTheNpcDoes) {
    // The same fight with and without a listener: the same moves, the same shots.
    auto fight = [](bool listen) {
        NpcWorld w({.playerPosition = {0, 0, 12}});
        RecordingSink sink;
        if (listen) NpcTrace::of(w.engine()).setSink(&sink);
        AI* npc = w.addNpc({.configure = [](AI& ai) { ai.factionNum = 2; }});
        // A second NPC that starts out hunting brings another starting behaviour into the
        // comparison.
        AI* hunter =
            w.addNpc({.position = {8, 0, -8}, .name = "Hunter", .configure = [](AI& ai) { ai.huntPlayer = true; }});
        w.seconds(8);
        NpcTrace::of(w.engine()).setSink(nullptr);
        // The digest of the random generator is the strictest part: a single extra draw made for a
        // listener would change it even if positions and shots still agreed.
        return std::make_tuple(npc->transform().position(), hunter->transform().position(), attackOf(*npc)->shotsFired,
                               w.engine().random().stateDigest());
    };
    // The tuples hold floats and are compared exactly, so both runs must build the same world and
    // step it alike.
    EXPECT_EQ(fight(true), fight(false));
}

}  // namespace
}  // namespace duskfall::test
