#pragma once
// Names of the level objects the game's components find by themselves when a scene
// leaves their reference empty.

namespace duskfall::object_names {

/// The player object: carries the player state (FPSPlayer).
inline constexpr char fpsPlayer[] = "FPS Player";

}  // namespace duskfall::object_names
