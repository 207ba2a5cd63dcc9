#pragma once
// Positional sound player: one sound at a point of the world, with no source to keep.
// `playClipAt` makes a short-lived object "One shot audio" at the point with an
// AudioSource set up from the settings, plays the clip on it and removes the object
// when the clip has played (its length over the pitch, in scaled time). Doors,
// furniture and dying NPCs use it.

#include "platform/core/asset.h"
#include "platform/core/math.h"

namespace duskfall {

class AudioClip;
class AudioSource;
class Engine;

struct PositionalSoundSettings {
    float volume = 1;
    float spatialBlend = 1;   ///< 0 = 2D, 1 = fully 3D
    float pitch = 1;          ///< [Limit: > 0]
    float minDistance = 1;    ///< metres
    float maxDistance = 500;  ///< metres
};

/// Plays `clip` at `position`; returns the source (valid until the object goes), or
/// nullptr without a clip.
AudioSource* playClipAt(Engine& engine, const AssetRef<AudioClip>& clip, const Vec3& position,
                        const PositionalSoundSettings& settings = {});

}  // namespace duskfall
