#pragma once
// Registration of the media component classes (AudioSource, Animation, Animator) under
// the names scene files use, and of the "AudioClip" and "AnimationClip" asset kinds of
// content/assets.json.

namespace duskfall {

class ComponentRegistry;

void registerMediaComponents(ComponentRegistry& registry);

}  // namespace duskfall
