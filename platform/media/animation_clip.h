#pragma once
// AnimationClip: an animation asset for the legacy Animation component, listed in
// content/assets.json under "AnimationClip": {"walk": {"length": 1.2, "wrapMode": "Loop"}}.
// Headless only its length and wrap mode are known.
//
// Wrap modes say what a playing state does past the clip's end:
//   Default       take the Animation component's wrap mode (Once if that is Default too)
//   Once (Clamp)  stop at the end: the state is disabled and rewound to 0
//   Loop          start over from 0, forever
//   PingPong      run back to 0 and forward again, forever
//   ClampForever  hold the last frame and keep playing

#include <string_view>
#include <utility>

#include "platform/core/asset.h"
#include "platform/core/named_enum.h"
#include "platform/core/reflection.h"

namespace duskfall {

enum class WrapMode { Default, Once, Loop, PingPong, ClampForever };

template <>
struct EnumNames<WrapMode> {
    static constexpr std::pair<std::string_view, WrapMode> entries[] = {
        {"Default", WrapMode::Default}, {"Once", WrapMode::Once},         {"Clamp", WrapMode::Once},
        {"Loop", WrapMode::Loop},       {"PingPong", WrapMode::PingPong}, {"ClampForever", WrapMode::ClampForever},
    };
};

class AnimationClip : public Asset {
public:
    /// Seconds at speed 1. [Limit: >= 0]
    float length = 0;
    WrapMode wrapMode = WrapMode::Default;

    static void describe(RecordBuilder<AnimationClip>& r) {
        r.field("length", &AnimationClip::length);
        r.field("wrapMode", &AnimationClip::wrapMode);
    }
};

}  // namespace duskfall
