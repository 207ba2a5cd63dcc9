#pragma once
// The level's "{0:00}:{1:00}" clock texts: the countdown line and the result panel's
// time line.

#include <string>

namespace duskfall {

/// Whole minutes and seconds, two digits each at least: 125 s reads "02:05", 6001 s
/// "100:01".
std::string minutesAndSeconds(float seconds);

}  // namespace duskfall
