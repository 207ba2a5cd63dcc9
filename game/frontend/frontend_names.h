#pragma once
// Object names the front end looks up in its scenes, and the virtual button it reads.
// Scene files name these objects exactly so (content/README.md shows where each sits).

namespace duskfall::frontend_names {

/// The persistent music object (Music); menus, the loading scene and the result
/// panels find it by this name.
inline constexpr char music[] = "music";
/// The title screen's object carrying the ad start-up (adsinit).
inline constexpr char init[] = "init";
/// The publisher's ads object, looked up and kept by some menu components.
inline constexpr char ads[] = "Ads";
/// Holder of the title screen's wait screen (its first child).
inline constexpr char waitScreenHolder[] = "waitobjmodes";
/// The music-track selector's button, hidden when the selector starts.
inline constexpr char selectTrack[] = "SelectTrack";
/// The level screens' background picture (a UI image).
inline constexpr char background[] = "Background";
/// The object carrying the mode options (Purchaser) of a menu scene.
inline constexpr char purchaser[] = "Purchaser";
/// The blood mode's option button.
inline constexpr char bloodButton[] = "BLOOD";
/// The virtual button that steps the music track.
inline constexpr char selectMusicButton[] = "Select Music";

}  // namespace duskfall::frontend_names
