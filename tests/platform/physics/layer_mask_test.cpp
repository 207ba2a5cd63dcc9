// Layer masks as scene fields, and the fixed masks against the integers level scenes
// and the NPC set-up have always written.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/core/json.h"
#include "platform/core/reflection.h"
#include "platform/physics/layers.h"

namespace duskfall {
namespace {

// Stands in for the scene's lookup, which a mask does not need: both overrides throw, so a codec
// that tried to resolve a reference would fail the valid cases.
class NoReferences : public ReadContext {
public:
    GameObject* resolveObject(const Value&) override { throw FieldError("no references here"); }
    const Asset* resolveAsset(const Value&, std::type_index) override { throw FieldError("no assets here"); }
};

LayerMask readMask(const std::string& json) {
    NoReferences ctx;
    LayerMask mask = LayerMask::none();
    FieldCodec<LayerMask>::read(parseJson(json), mask, ctx);
    return mask;
}

struct MaskCase {
    const char* json;
    std::uint32_t bits;
};

class LayerMaskField : public ::testing::TestWithParam<MaskCase> {};

// Example: -2053 is the complement of 2052, which is 2048 + 4, so every bit is set except 11 and
// 2, giving 0xFFFFF7FB.
TEST_P(LayerMaskField, ReadsTheIntegerOfItsBitsSignedOrNot) {
    EXPECT_EQ(readMask(GetParam().json).bits, GetParam().bits) << GetParam().json;
}

INSTANTIATE_TEST_SUITE_P(Masks, LayerMaskField,
                         ::testing::Values(MaskCase{"0", 0u}, MaskCase{"8192", 1u << 13}, MaskCase{"-1", 0xFFFFFFFFu},
                                           MaskCase{"4294967295", 0xFFFFFFFFu},
                                           MaskCase{"-2053", 0xFFFFF7FBu},  // all but 2 and 11
                                           MaskCase{"-2147483648", 0x80000000u}, MaskCase{"2147483648", 0x80000000u},
                                           MaskCase{"1059841.0", 1059841u}));

class BadLayerMaskField : public ::testing::TestWithParam<const char*> {};

// The mask starts out non-empty, so a read that cleared or partly wrote it before throwing would
// show.
TEST_P(BadLayerMaskField, IsRefusedAndLeavesTheMaskAsItWas) {
    NoReferences ctx;
    LayerMask mask = LayerMask::of({layers::kNpc});
    EXPECT_THROW(FieldCodec<LayerMask>::read(parseJson(GetParam()), mask, ctx), FieldError) << GetParam();
    EXPECT_EQ(mask, LayerMask::of({layers::kNpc}));
}

// The first two values lie one past each end of the accepted range, -2147483648 to 4294967295. The
// fraction is refused although 1059841.0 is accepted, and text is not converted to a number.
INSTANTIATE_TEST_SUITE_P(Masks, BadLayerMaskField,
                         ::testing::Values("4294967296", "-2147483649", "1.5", "\"8192\"", "true", "[13]", "null"));

TEST(LayerMaskField, InspectorsShowTheSignedIntegerFilesWrite) {
    // A mask with its top bit set must come back negative: all bits show as -1, not 4294967295. In
    // 8192 that bit is clear, so both readings agree.
    for (const MaskCase c : {MaskCase{"-1", 0xFFFFFFFFu}, MaskCase{"-2053", 0xFFFFF7FBu}, MaskCase{"8192", 1u << 13}})
        EXPECT_EQ(inspectField(LayerMask(c.bits)).asInt(), parseJson(c.json).asInt()) << c.json;
}

TEST(FixedMasks, AreTheIntegersScenesAndTheNpcSetUpUse) {
    // Written as plain numbers on purpose: existing data holds these values, so renumbering a
    // layer must fail here. This one is 1048576 + 8192 + 2048 + 1024 + 1, bits 20, 13, 11, 10 and
    // 0.
    EXPECT_EQ(masks::kNpcSearch.bits, 1059841u);
    EXPECT_EQ(masks::kNpcSight.bits, 13u);
    EXPECT_EQ(masks::kNpcs.bits, 8192u);
    EXPECT_EQ(masks::kPlayerRays.bits, static_cast<std::uint32_t>(-2053));
    for (int layer : {layers::kProps, layers::kWalkable, layers::kPlayer, layers::kNpc})
        EXPECT_TRUE(masks::kNpcSearch.contains(layer)) << layer;
    EXPECT_FALSE(masks::kPlayerRays.contains(layers::kPlayer));
    EXPECT_FALSE(masks::kPlayerRays.contains(layers::kIgnoreRaycast));
}

}  // namespace
}  // namespace duskfall
