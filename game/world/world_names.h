#pragma once
// Names the world objects share: messages, object names, tags and the layers with a
// fixed meaning to the blast of an explosive. Layer numbers and tags come from the
// physics layer table; this is the one place the world objects take them from.

#include "platform/physics/physics_types.h"

namespace duskfall::world_names {

/// Sent by a breaking prop to itself and its children; the mesh exploder answers.
inline constexpr char explodeMessage[] = "Explode";
/// Sent upward from what the player's use action reached.
inline constexpr char pickUpMessage[] = "PickUpItem";
/// The player state's object.
inline constexpr char fpsPlayer[] = "FPS Player";

inline constexpr char untaggedTag[] = "Untagged";
inline constexpr char usableTag[] = "Usable";
inline constexpr char playerTag[] = "Player";

/// Props, explosives and mines.
inline constexpr int propLayer = layers::kProps;
inline constexpr int ignoreRaycastLayer = layers::kIgnoreRaycast;
inline constexpr int playerLayer = layers::kPlayer;
/// NPCs and airplanes.
inline constexpr int npcLayer = layers::kNpc;

}  // namespace duskfall::world_names
