/*
 * Ties each media class to the string key the registry knows it by, with components going through
 * `add` and asset kinds through `addAsset`. Each key is spelled out apart from its class, so
 * renaming a class leaves the key unchanged. The only state touched is the registry passed in.
 */
#include "platform/media/media_registry.h"

#include "platform/core/reflection.h"
#include "platform/media/animation.h"
#include "platform/media/animation_clip.h"
#include "platform/media/animator.h"
#include "platform/media/audio_clip.h"
#include "platform/media/audio_listener.h"
#include "platform/media/audio_source.h"
#include "platform/media/mesh.h"
#include "platform/media/mesh_filter.h"
#include "platform/media/mesh_renderer.h"
#include "platform/media/skinned_mesh_renderer.h"

namespace duskfall {

void registerMediaComponents(ComponentRegistry& registry) {
    registry.add<AudioSource>("AudioSource");
    registry.add<Animation>("Animation");
    registry.add<Animator>("Animator");
    registry.add<AudioListener>("AudioListener");
    registry.addAsset<AudioClip>("AudioClip");
    registry.addAsset<AnimationClip>("AnimationClip");
    registry.add<MeshFilter>("MeshFilter");
    registry.add<MeshRenderer>("MeshRenderer");
    registry.add<SkinnedMeshRenderer>("SkinnedMeshRenderer");
    registry.addAsset<Mesh>("Mesh");
}

}  // namespace duskfall
