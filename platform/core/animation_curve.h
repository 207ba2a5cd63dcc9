#pragma once
// AnimationCurve: a value over time given by keyframes, as scene data shapes speed
// profiles and fades. Between two keys the curve is a cubic Hermite segment through
// their values with their tangents; before the first key it holds the first value,
// after the last key the last value. A curve without keys is 0 everywhere.
//
// In scene files a curve is a list of keys, each [time, value] or
// {"time": t, "value": v, "inTangent": a, "outTangent": b}; a tangent left out is the
// slope to the neighbouring key, so keys given as pairs make straight segments:
//
//   "curve": [[0, 0], [0.2, 1], {"time": 1, "value": 0.05, "inTangent": 0}]
//
// Keys are sorted by time when read; values must be finite.

#include <vector>

#include "platform/core/reflection.h"

namespace duskfall {

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;   ///< slope arriving at the key, value per unit of time
    float outTangent = 0;  ///< slope leaving the key
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    /// Keys in any order; tangents as given.
    explicit AnimationCurve(std::vector<Keyframe> keys);
    /// Straight segments through (time, value) points.
    static AnimationCurve linear(const std::vector<std::pair<float, float>>& points);

    float evaluate(float time) const;
    const std::vector<Keyframe>& keys() const { return keys_; }
    bool empty() const { return keys_.empty(); }

private:
    std::vector<Keyframe> keys_;
};

template <>
struct FieldCodec<AnimationCurve> {
    static std::string kind() { return "animation curve (list of keys)"; }
    static void read(const Value& v, AnimationCurve& out, ReadContext& ctx);
    static void copy(const AnimationCurve& s, AnimationCurve& d, const CopyContext&) { d = s; }
};

}  // namespace duskfall
