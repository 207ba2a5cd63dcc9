/*
 * Builds keyframe curves from code or scene data and evaluates them. Keys pass through the
 * AnimationCurve constructor, which sorts them by time, and evaluate's binary search relies on
 * that order. When reading scene data, omitted tangents stay empty until the whole list is read
 * and sorted, because a default slope needs the neighbours in time.
 */
#include "platform/core/animation_curve.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace duskfall {

namespace {

// Stable, so keys with equal times keep their given order and can form a step: with [0,0], [1,0],
// [1,5], [2,5] the value at time 1 is 5, from the later of the two.
void sortByTime(std::vector<Keyframe>& keys) {
    std::stable_sort(keys.begin(), keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

float slope(const Keyframe& a, const Keyframe& b) {
    const float span = b.time - a.time;
    // Keys at the same time get slope 0 instead of a division by zero.
    return span > 0 ? (b.value - a.value) / span : 0.0f;
}

float finiteNumber(const Value& v, const char* what) {
    if (!v.isNumber())
        throw FieldError(std::string("expected a number for the key's ") + what + ", got " + v.typeName());
    const double d = v.asNumber();
    // Checked as a double, before narrowing: the limit lies just under the largest float, so the
    // cast below cannot give infinity.
    if (!std::isfinite(d) || std::fabs(d) > 3.0e38)
        throw FieldError(std::string("the key's ") + what + " is out of range");
    return static_cast<float>(d);
}

struct ReadKey {
    Keyframe key;
    // Optional, so that a tangent given as 0 stays distinct from one left out.
    std::optional<float> in, out;
};

ReadKey readKey(const Value& v) {
    ReadKey k;
    if (v.isArray()) {
        if (v.size() != 2) throw FieldError("expected a key as [time, value]");
        k.key.time = finiteNumber(v.asArray()[0], "time");
        k.key.value = finiteNumber(v.asArray()[1], "value");
        return k;
    }
    if (!v.isObject())
        throw FieldError(std::string("expected a key ([time, value] or an object), got ") + v.typeName());
    // Keyframe's defaults are 0, so only these flags can tell a missing member from a real zero.
    bool hasTime = false, hasValue = false;
    for (const auto& [name, item] : v.members()) {
        try {
            if (name == "time") {
                k.key.time = finiteNumber(item, "time");
                hasTime = true;
            } else if (name == "value") {
                k.key.value = finiteNumber(item, "value");
                hasValue = true;
            } else if (name == "inTangent") k.in = finiteNumber(item, "inTangent");
            else if (name == "outTangent") k.out = finiteNumber(item, "outTangent");
            else throw FieldError("unknown key member '" + name + "'");
        } catch (const FieldError& e) {
            throw e.within("." + name);
        }
    }
    if (!hasTime || !hasValue) throw FieldError("a key needs a time and a value");
    return k;
}

}  // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) { sortByTime(keys_); }

AnimationCurve AnimationCurve::linear(const std::vector<std::pair<float, float>>& points) {
    std::vector<Keyframe> keys;
    keys.reserve(points.size());
    for (const auto& [t, v] : points) keys.push_back({t, v, 0, 0});
    sortByTime(keys);
    // The first key's inTangent and the last key's outTangent stay 0; evaluate holds the end
    // values and never reads them.
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (i > 0) keys[i].inTangent = slope(keys[i - 1], keys[i]);
        if (i + 1 < keys.size()) keys[i].outTangent = slope(keys[i], keys[i + 1]);
    }
    return AnimationCurve(std::move(keys));
}

float AnimationCurve::evaluate(float time) const {
    if (keys_.empty()) return 0;
    if (!(time > keys_.front().time)) return keys_.front().value;  // NaN holds the first value too
    if (time >= keys_.back().time) return keys_.back().value;
    // The two returns above leave `time` strictly between the first and last keys, so `next` is
    // neither begin nor end and both keys below exist.
    const auto next =
        std::upper_bound(keys_.begin(), keys_.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& a = *(next - 1);
    const Keyframe& b = *next;
    const float span = b.time - a.time;
    if (!(span > 0)) return b.value;
    // `s` runs from 0 to 1, so tangents, given per unit of time, are multiplied by `span`. Keys
    // (0,0) and (2,4) with tangents 2, at time 0.5: s = 0.25, and the terms 0 + 0.5625 + 0.625 -
    // 0.1875 give 1, on the straight line.
    const float s = (time - a.time) / span;
    const float s2 = s * s, s3 = s2 * s;
    return (2 * s3 - 3 * s2 + 1) * a.value + (s3 - 2 * s2 + s) * span * a.outTangent + (-2 * s3 + 3 * s2) * b.value +
           (s3 - s2) * span * b.inTangent;
}

void FieldCodec<AnimationCurve>::read(const Value& v, AnimationCurve& out, ReadContext&) {
    if (!v.isArray()) throw FieldError(std::string("expected a list of keys, got ") + v.typeName());
    std::vector<ReadKey> read;
    for (std::size_t i = 0; i < v.size(); ++i) {
        try {
            read.push_back(readKey(v.asArray()[i]));
        } catch (const FieldError& e) {
            throw e.within("[" + std::to_string(i) + "]");
        }
    }
    std::stable_sort(read.begin(), read.end(),
                     [](const ReadKey& a, const ReadKey& b) { return a.key.time < b.key.time; });
    std::vector<Keyframe> keys;
    for (std::size_t i = 0; i < read.size(); ++i) {
        Keyframe k = read[i].key;
        k.inTangent = read[i].in ? *read[i].in : (i > 0 ? slope(read[i - 1].key, k) : 0.0f);
        k.outTangent = read[i].out ? *read[i].out : (i + 1 < read.size() ? slope(k, read[i + 1].key) : 0.0f);
        keys.push_back(k);
    }
    // Assigned last, so a read that throws leaves `out` unchanged.
    out = AnimationCurve(std::move(keys));
}

}  // namespace duskfall
