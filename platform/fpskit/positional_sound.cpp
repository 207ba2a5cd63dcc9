/*
 * Builds a throwaway object to carry the source and books its removal as soon as playback starts.
 */
#include "platform/fpskit/positional_sound.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/media/audio_clip.h"
#include "platform/media/audio_source.h"

namespace duskfall {

AudioSource* playClipAt(Engine& engine, const AssetRef<AudioClip>& clip, const Vec3& position,
                        const PositionalSoundSettings& settings) {
    if (!clip) return nullptr;
    GameObject* holder = engine.createObject("One shot audio");
    holder->transform().setPosition(position);
    auto* source = holder->addComponent<AudioSource>();
    source->setClip(clip);
    source->setVolume(settings.volume);
    source->setSpatialBlend(settings.spatialBlend);
    source->setPitch(settings.pitch);
    source->setMinDistance(settings.minDistance);
    source->setMaxDistance(settings.maxDistance);
    source->play();
    // Clip length over pitch is the playing time: 3 seconds at pitch 1.5 last 2. The floor of 0.01
    // avoids dividing by zero, and the absolute value avoids a negative delay.
    const float pitch = std::abs(settings.pitch) > 0.01f ? std::abs(settings.pitch) : 0.01f;
    engine.destroy(holder, clip->length / pitch);
    return source;
}

}  // namespace duskfall
