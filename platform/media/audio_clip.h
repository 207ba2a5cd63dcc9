#pragma once
// AudioClip: a sound asset, listed in content/assets.json under "AudioClip":
// {"shot": {"length": 0.4}}. Headless only its length is known, which is what decides
// how long a source plays it.

#include "platform/core/asset.h"
#include "platform/core/reflection.h"

namespace duskfall {

class AudioClip : public Asset {
public:
    /// Seconds at pitch 1. [Limit: >= 0]
    float length = 0;

    static void describe(RecordBuilder<AudioClip>& r) { r.field("length", &AudioClip::length); }
};

}  // namespace duskfall
