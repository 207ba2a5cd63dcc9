// Animation curves: evaluation between and beyond keys, and reading them from scene
// data.

#include <cmath>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/animation_curve.h"
#include "platform/core/json.h"

namespace duskfall {
namespace {

using ::testing::HasSubstr;

// Satisfies the reader's need for a context. A curve is made of plain numbers, so no object or
// asset ever has to be resolved and null answers are enough.
class NoReferences final : public ReadContext {
public:
    GameObject* resolveObject(const Value&) override { return nullptr; }
    const Asset* resolveAsset(const Value&, std::type_index) override { return nullptr; }
};

// Runs the same codec that scene fields use and lets its FieldError pass through to the caller,
// which the refusal test depends on.
AnimationCurve read(const std::string& json) {
    NoReferences ctx;
    AnimationCurve c;
    FieldCodec<AnimationCurve>::read(parseJson(json), c, ctx);
    return c;
}

TEST(AnimationCurve, EvaluatesBetweenAndBeyondItsKeys) {
    const struct {
        const char* curve;
        float at;
        float value;
    } cases[] = {
        {"[]", 0.5f, 0},
        {"[[0, 3]]", -1, 3},
        {"[[0, 3]]", 9, 3},
        {"[[0, 0], [1, 10]]", 0.25f, 2.5f},
        {"[[0, 0], [1, 10]]", -2, 0},
        {"[[0, 0], [1, 10]]", 3, 10},
        {"[[1, 10], [0, 0], [2, 0]]", 1.5f, 5},  // keys sorted when read
        {"[[0, 0], [0.5, 1], [1, 0]]", 0.75f, 0.5f},
        // Flat tangents at both ends: an ease in and out, 0.5 in the middle, slower near the ends.
        {R"([{"time": 0, "value": 0, "outTangent": 0}, {"time": 1, "value": 1, "inTangent": 0}])", 0.5f, 0.5f},
        {R"([{"time": 0, "value": 0, "outTangent": 0}, {"time": 1, "value": 1, "inTangent": 0}])", 0.25f, 0.15625f},
        // A steep start overshoots before settling.
        {R"([{"time": 0, "value": 0, "outTangent": 4}, {"time": 1, "value": 1, "inTangent": 0}])", 0.5f, 1.0f},
    };
    // Keys without tangents join in straight lines, and the end values hold outside the range.
    // With tangents the segment is a cubic Hermite curve: flat ends at 0.25 give 3 * 0.0625 - 2 *
    // 0.015625 = 0.15625, and a start slope of 4 adds 4 * 0.125 to the 0.5 at the middle, giving
    // 1.0.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.curve) + " at " + std::to_string(c.at));
        EXPECT_NEAR(read(c.curve).evaluate(c.at), c.value, 1e-5);
    }
    // Comparisons with NaN are false, so a key search could run astray; the expected result is the
    // first key's value.
    EXPECT_EQ(read("[[0, 2], [1, 4]]").evaluate(std::nanf("")), 2);
    EXPECT_NEAR(AnimationCurve::linear({{0, 1}, {2, 5}}).evaluate(1), 3, 1e-6);
}

TEST(AnimationCurve, DamagedKeysAreRefusedSayingWhere) {
    const struct {
        const char* curve;
        const char* says;
        const char* path;
    } cases[] = {
        {"{}", "list of keys", ""},
        {"[[0]]", "[time, value]", "[0]"},
        {"[[0, 1], \"x\"]", "a key", "[1]"},
        {"[[0, 1], [\"a\", 2]]", "time", "[1]"},
        {R"([{"time": 0}])", "a time and a value", "[0]"},
        {R"([{"time": 0, "value": 1, "speed": 2}])", "unknown key member 'speed'", "[0].speed"},
        {"[[0, 1e39]]", "out of range", "[0]"},
    };
    // The path names the offending key by index, down to the member for an unknown one. The value
    // 1e39 fits a double but exceeds the largest float, about 3.4e38, hence out of range.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.curve);
        try {
            read(c.curve);
            // Reached only when read() returns normally, which means the damaged text was taken as
            // a curve.
            ADD_FAILURE() << "accepted";
        } catch (const FieldError& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.says));
            EXPECT_EQ(e.path(), c.path);
        }
    }
}

}  // namespace
}  // namespace duskfall
