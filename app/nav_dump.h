#pragma once
// The navigation dump of `duskfall sim --dump-nav FILE`: a top view of the level as an
// SVG, for a person checking a level's layout at a glance.
//
// Drawn bottom to top: the floors; the baked navigation mesh (blue); walls (boxes at
// least wall-high, dark grey), furniture (lower boxes, tan) and what hangs overhead
// (dashed outlines); props (boxes of breakables and rigid bodies, orange; of
// explosives, red); the patrol routes of the NPCs and spawners (dashed purple,
// numbered points); the spawners (purple diamonds, with their alternate point); the
// player's start points (green squares S0..S3); the NPCs' agents with the paths they
// are walking (red); the player (green circle); and a legend. x runs to the right and
// z up the page, one SVG unit per metre.

#include <iosfwd>
#include <string>

namespace duskfall {

class Engine;

/// Writes the dump of the engine's loaded scenes.
void writeNavDump(const Engine& engine, std::ostream& out);
/// The same into a file; false when it cannot be written.
bool writeNavDump(const Engine& engine, const std::string& path);

}  // namespace duskfall
