#pragma once
// Names the world objects share: messages and object names. Layers and tags are in
// platform/physics/layers.h.

namespace duskfall::world_names {

/// Sent by a breaking prop to itself and its children; the mesh exploder answers.
inline constexpr char explodeMessage[] = "Explode";
/// Sent upward from what the player's use action reached.
inline constexpr char pickUpMessage[] = "PickUpItem";

}  // namespace duskfall::world_names
