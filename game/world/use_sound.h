#pragma once
// The one-shot sound furniture and doors play where they stand when used: 3D, pitch
// 1, audible from 1 m to 500 m.

#include "platform/core/asset.h"
#include "platform/core/math.h"
#include "platform/fpskit/positional_sound.h"

namespace duskfall {

class AudioClip;
class Engine;

/// Plays `clip` (if set) at `position` at `volume`.
inline void playUseSound(Engine& engine, const AssetRef<AudioClip>& clip, const Vec3& position, float volume = 0.75f) {
    if (!clip) return;
    playClipAt(engine, clip, position,
               {.volume = volume, .spatialBlend = 1, .pitch = 1, .minDistance = 1, .maxDistance = 500});
}

}  // namespace duskfall
