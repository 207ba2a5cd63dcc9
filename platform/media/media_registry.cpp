#include "platform/media/media_registry.h"

#include "platform/core/reflection.h"
#include "platform/media/animation.h"
#include "platform/media/animation_clip.h"
#include "platform/media/animator.h"
#include "platform/media/audio_clip.h"
#include "platform/media/audio_source.h"

namespace duskfall {

void registerMediaComponents(ComponentRegistry& registry) {
    registry.add<AudioSource>("AudioSource");
    registry.add<Animation>("Animation");
    registry.add<Animator>("Animator");
    registry.addAsset<AudioClip>("AudioClip");
    registry.addAsset<AnimationClip>("AnimationClip");
}

}  // namespace duskfall
