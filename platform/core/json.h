#pragma once
// JSON text to and from `Value`. Parse errors carry the line and column.

#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/core/value.h"

namespace duskfall {

class JsonError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Throws JsonError ("line 3, column 7: ...") on malformed text.
Value parseJson(std::string_view text);
/// Compact (one line) or indented text. Object members keep their order.
std::string toJson(const Value& value, bool pretty = false);

}  // namespace duskfall
