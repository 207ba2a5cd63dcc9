#pragma once
// Layers, tags and layer masks: the numbers and names objects carry that the kit and
// the game give a fixed meaning. Scene files set an object's "layer" (0..31) and "tag"
// as they are; code names them only through the constants here.
//
//   layer  constant         what is on it
//   0      kProps           props, explosives and level ground (the default layer)
//   2      kIgnoreRaycast   left out of the casts that use the default mask; spawner areas
//   10     kWalkable        ground-like surfaces besides layer 0 (move commands aim at both)
//   11     kPlayer          the player's body
//   13     kNpc             NPCs and their hit zones; airplanes
//   14     kHealthBar       the health bars over survival Morva figures and swat troopers
//
// Layers 3, 8, 12 and 20 have no meaning of their own: they appear only in the fixed
// masks below (3, 20) and in the layer pairs the player state ignores (8, 12).
//
//   tag           what carries it
//   "Untagged"    every object until a scene or the code says otherwise
//   "Player"      the player's collider
//   "Usable"      what the player's use action reaches (pickups, doors, dropped arrows)
//   "Flesh"       bodies: the impact handler shows blood
//   "Metal"       metal surfaces: the impact handler shows sparks
//   "Brian"       the brian figure's hit zone (impacts go to its brain)
//   "kid", "Slender"  figures whose hits fill the level's progress bar
//
// LayerMask is a set of layers, one bit each; scene files write masks as the integer
// of their bits (-1 or 4294967295 for every layer, 8192 for layer 13 alone).

#include <cstdint>
#include <initializer_list>
#include <string>

namespace duskfall {

namespace layers {
inline constexpr int kProps = 0;
inline constexpr int kIgnoreRaycast = 2;
inline constexpr int kWalkable = 10;
inline constexpr int kPlayer = 11;
inline constexpr int kNpc = 13;
inline constexpr int kHealthBar = 14;
inline constexpr int kCount = 32;
}  // namespace layers

namespace tags {
inline constexpr char kUntagged[] = "Untagged";
inline constexpr char kPlayer[] = "Player";
inline constexpr char kUsable[] = "Usable";
inline constexpr char kFlesh[] = "Flesh";
inline constexpr char kMetal[] = "Metal";
inline constexpr char kBrian[] = "Brian";
inline constexpr char kKid[] = "kid";
inline constexpr char kSlender[] = "Slender";
}  // namespace tags

/// A set of layers 0..31, one bit each.
struct LayerMask {
    std::uint32_t bits = 0xFFFFFFFFu;

    constexpr LayerMask() = default;
    /// From raw bits, so that `1u << layers::kNpc` reads as a mask.
    constexpr LayerMask(std::uint32_t raw) : bits(raw) {}

    static constexpr LayerMask all() { return LayerMask(0xFFFFFFFFu); }
    static constexpr LayerMask none() { return LayerMask(0u); }
    static constexpr LayerMask of(std::initializer_list<int> list) {
        std::uint32_t b = 0;
        for (int l : list) b |= bit(l);
        return LayerMask(b);
    }
    /// Every layer but "ignore raycast", what engines of this kind cast against by default.
    static constexpr LayerMask defaultRaycastLayers() { return all().without(layers::kIgnoreRaycast); }
    constexpr LayerMask with(int layer) const { return LayerMask(bits | bit(layer)); }
    constexpr LayerMask without(int layer) const { return LayerMask(bits & ~bit(layer)); }
    constexpr bool contains(int layer) const { return (bits & bit(layer)) != 0; }
    friend constexpr bool operator==(LayerMask a, LayerMask b) { return a.bits == b.bits; }

private:
    static constexpr std::uint32_t bit(int layer) {
        return layer >= 0 && layer < 32 ? (1u << static_cast<unsigned>(layer)) : 0u;
    }
};

/// Masks with a fixed meaning.
namespace masks {
/// What NPC shots hit (an NPC brain's search mask): layers 0, 10, 11, 13 and 20 (1059841).
inline constexpr LayerMask kNpcSearch =
    LayerMask::of({layers::kProps, layers::kWalkable, layers::kPlayer, layers::kNpc, 20});
/// What blocks an NPC's line of sight: layers 0, 2 and 3 (13).
inline constexpr LayerMask kNpcSight = LayerMask::of({layers::kProps, layers::kIgnoreRaycast, 3});
/// The NPC layer alone (8192).
inline constexpr LayerMask kNpcs = LayerMask::of({layers::kNpc});
/// What rays cast from the player hit: the default layers but the player's own.
inline constexpr LayerMask kPlayerRays = LayerMask::defaultRaycastLayers().without(layers::kPlayer);
}  // namespace masks

// A mask as a scene field: the integer of its bits, signed or not ("rayMask": -2053).
class Value;
class ReadContext;
class CopyContext;
template <class T, class Enable>
struct FieldCodec;
template <>
struct FieldCodec<LayerMask, void> {
    static std::string kind() { return "layer mask (32-bit integer)"; }
    static void read(const Value& v, LayerMask& out, ReadContext&);
    static void copy(const LayerMask& src, LayerMask& dst, const CopyContext&) { dst = src; }
    /// As inspectors show it: the signed integer scene files write.
    static Value inspect(const LayerMask& mask);
};

}  // namespace duskfall
