/*
 * Builds a running level for damage tests, fills it with NPCs and attackers, and deals hits to
 * them. The constructor's order matters: store keys, then the level, then the kill popups, then
 * one frame, so that everything is in place when the components start. NPCs and attackers are put
 * together while inactive and enabled last, so their components wake up with their fields set. The
 * hit helpers all end in `ApplyDamage` and differ in whose transform they pass and in the two
 * flags. What an NPC's animation did in response can be read back as strings.
 */
#include "tests/game/support/damage_world.h"

#include "game/level/fps_player.h"
#include "platform/core/engine.h"
#include "platform/media/animation.h"
#include "platform/media/animation_clip.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/layers.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/text.h"

namespace duskfall::test {

namespace {

constexpr const char* kClips[] = {"gshot", "die", "standup", "crawling"};

// The first request creates the clip with a length of 1 s and later ones return that same asset,
// so all NPCs in a world share it.
const AnimationClip* clipAsset(Engine& engine, const char* name) {
    if (const AnimationClip* c = engine.assets().find<AnimationClip>(name)) return c;
    engine.assets().emplace<AnimationClip>(name).length = 1;
    return engine.assets().find<AnimationClip>(name);
}

/// A popup object whose text sits on the first child of its first child.
GameObject* makePopup(TestWorld& w, const std::string& name, Text*& text) {
    // Returns the popup and hands its text widget back through `text`; the root is hidden once the
    // tree below it is complete.
    GameObject* popup = w.make(name);
    GameObject* frame = w.make(name + "Frame", popup);
    text = w.add<Text>(w.make(name + "Text", frame));
    popup->setActive(false);
    return popup;
}

}  // namespace

namespace {

// Wraps the seed in an options value, because `w` is built in the constructor's initialiser list
// and needs it there.
TestWorldOptions seeded(std::uint64_t seed) {
    TestWorldOptions options;
    options.seed = seed;
    return options;
}

}  // namespace

DamageWorld::DamageWorld(const std::map<std::string_view, int>& keys, std::uint64_t seed) : w(seeded(seed)) {
    for (const auto& [key, value] : keys) w.setInt(std::string(key), value);
    level = buildLevel(w);
    // The base part is constructed before `w` and `level` exist, so it begins as null pointers and
    // is filled by assignment here.
    KillPopups::operator=(addKillPopups(w, level));
    // Level start: the tracker writes "GoldLevel" = 0 and the target, the player state
    // sets itself up.
    w.frames(1);
}

KillPopups addKillPopups(TestWorld& w, const LevelRig& level) {
    KillPopups p;
    p.scorePopup = makePopup(w, "ScorePopup", p.scoreText);
    p.scoreMorvaPopup = makePopup(w, "ScoreMorvaPopup", p.scoreMorvaText);
    level.fpsPlayer->Score = p.scorePopup;
    level.fpsPlayer->ScoreMorva = p.scoreMorvaPopup;
    return p;
}

Npc DamageWorld::addNpc(const NpcOptions& options) {
    Npc npc;
    npc.object = w.make(options.name);
    npc.object->setActive(false);
    npc.object->setLayer(layers::kNpc);
    npc.object->transform().setPosition(options.position);
    // Without this branch `npc.animation` stays null in the result, so a test that turns it off
    // must not read it.
    if (options.withAnimation) {
        npc.animation = w.add<Animation>(npc.object);
        for (const char* clip : kClips) npc.animation->addClip(clipAsset(w.engine(), clip));
    }
    for (int i = 0; i < options.bodies; ++i) {
        std::string boneName = "Bone";
        boneName += std::to_string(i);
        GameObject* bone = w.make(boneName, npc.object);
        bone->setLayer(layers::kNpc);
        // Bones stand 1.5 m apart on x and 1 m up: Bone0 at 0, Bone1 at 1.5, Bone2 at 3.
        bone->transform().setLocalPosition({1.5f * static_cast<float>(i), 1, 0});
        w.add<BoxCollider>(bone);
        w.add<Rigidbody>(bone);
    }
    npc.health = w.add<CharacterDamage>(npc.object);
    npc.health->initialHitPoints = options.hitPoints;
    npc.health->m_animationObj = npc.object;
    npc.brain = w.add<AI>(npc.object);
    npc.brain->spawned = true;
    // The hooks run after the defaults above, so they can override any of them, including
    // `spawned` and the hit points.
    if (options.brain) options.brain(*npc.brain);
    if (options.health) options.health(*npc.health);
    npc.object->setActive(true);
    return npc;
}

// Has no health component, so it can be named as the source of a hit but cannot be passed as the
// target of one.
AI* DamageWorld::addAttacker(int faction, const Vec3& position) {
    GameObject* o = w.make("Attacker");
    o->setActive(false);
    o->transform().setPosition(position);
    AI* brain = w.add<AI>(o);
    brain->spawned = true;
    brain->factionNum = faction;
    o->setActive(true);
    return brain;
}

void DamageWorld::playerHit(CharacterDamage& health, float damage, bool isExplosion) {
    const Vec3 from = level.player->transform().position();
    // Points from the shooter to the target, so a target 5 m ahead on z gives (0, 0, 1); when both
    // stand on the same spot the direction is zero instead of a division by zero.
    const Vec3 dir = normalizedOrZero(health.transform().position() - from);
    health.ApplyDamage(damage, dir, from, &level.player->transform(), true, isExplosion);
}

void DamageWorld::npcHit(CharacterDamage& health, AI& attacker, float damage) {
    const Vec3 from = attacker.transform().position();
    const Vec3 dir = normalizedOrZero(health.transform().position() - from);
    health.ApplyDamage(damage, dir, from, &attacker.transform(), false, false);
}

void DamageWorld::hitBy(Killer killer, CharacterDamage& health, float damage) {
    // Each such hit adds a new faction-3 attacker at the default position, and it stays in the
    // level afterwards.
    if (killer == Killer::Npc) npcHit(health, *addAttacker(3), damage);
    else playerHit(health, damage, killer == Killer::Explosion);
}

std::vector<std::string> animationCalls(const Animation& animation) {
    std::vector<std::string> out;
    for (const AnimationPlay& p : animation.plays()) {
        // Any kind other than Play and CrossFade is written as "Stop:".
        std::string s = p.kind == AnimationPlay::Kind::Play        ? "Play:"
                        : p.kind == AnimationPlay::Kind::CrossFade ? "CrossFade:"
                                                                   : "Stop:";
        s += p.state;
        out.push_back(s);
    }
    return out;
}

}  // namespace duskfall::test
