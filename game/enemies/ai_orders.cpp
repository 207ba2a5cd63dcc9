// AI orders: what a friendly NPC does when the player uses it (follow or stay, with a
// voice line, and a joke after many rapid uses), move-to orders and faction changes.

#include "game/enemies/ai.h"

#include "platform/core/random.h"
#include "platform/media/audio_source.h"

namespace duskfall {

namespace {

/// Seconds between two uses that count as one order, and as "rapid" for jokes.
constexpr float kUseInterval = 0.5f;

}  // namespace

void AI::CommandNPC() {
    if (factionNum != 1 || !followOnUse) return;
    if (now() - commandedTime > kUseInterval) {
        orderedMove = false;
        cancelRotate = false;
        commandedTime = now();
        if (attackFinished && !turning && playerTransform) {
            stopRoutine("RotateTowards");
            startRoutine("RotateTowards", RotateTowards(playerTransform->position(), 10, 2, false));
        }
        toggleFollowing();
    }
    countJokeUse();
}

void AI::toggleFollowing() {
    if (followPlayer) {
        if ((stayFx1 || stayFx2) && !jokeIsPlaying()) playVoice(random().value() > 0.5f ? stayFx1 : stayFx2);
        startPosition = transform().position();
        followPlayer = false;
    } else {
        if ((followFx1 || followFx2) && !jokeIsPlaying()) playVoice(random().value() > 0.5f ? followFx1 : followFx2);
        followPlayer = true;
    }
}

void AI::countJokeUse() {
    if (!jokeFx) return;
    if (jokeCount == 0) talkedTime = now();
    if (now() - talkedTime >= kUseInterval) {
        jokeCount = 0;
        return;
    }
    talkedTime = now();
    ++jokeCount;
    if (jokeCount <= jokeActivate) return;
    playVoice(jokeFx2 && random().value() < 0.5f ? jokeFx2 : jokeFx);
    jokePlaying = now();
    jokeCount = 0;
}

bool AI::jokeIsPlaying() const { return jokeFx && jokePlaying + jokeFx->length > now(); }

void AI::playVoice(const AssetRef<AudioClip>& clip) {
    if (!clip || !vocalFx) return;
    vocalFx->setClip(clip);
    vocalFx->setPitch(random().range(0.94f, 1.0f));
    vocalFx->setSpatialBlend(1);
    vocalFx->play();
}

bool AI::npcSpeakMoveTo() {
    if (!moveToFx1 && !moveToFx2) return false;
    playVoice(random().value() > 0.5f ? moveToFx1 : moveToFx2);
    return true;
}

void AI::GoToPosition(Vec3 position, bool runToPos) {
    startPosition = position;
    orderedMove = runToPos;
    cancelRotate = true;
}

void AI::ChangeFaction(int faction) {
    target = nullptr;
    factionNum = faction;
}

}  // namespace duskfall
