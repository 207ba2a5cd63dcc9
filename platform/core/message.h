#pragma once
// The argument of a message or a method called by name: nothing, or one value.

#include <string>
#include <variant>

#include "platform/core/math.h"

namespace duskfall {

class GameObject;
class Component;

using MessageArg = std::variant<std::monostate, bool, int, float, std::string, Vec3, GameObject*, Component*>;

inline bool hasArg(const MessageArg& a) { return !std::holds_alternative<std::monostate>(a); }

}  // namespace duskfall
