#pragma once
// JSON text to and from `Value`. Parse errors carry the line and column (or, for a
// key written twice in one object, the key and the JSON path of that object).

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/core/value.h"

namespace duskfall {

class JsonError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// How deeply arrays and objects may nest in text given to parseJson. Far beyond any
/// content file, and shallow enough that code walking a parsed value by recursion
/// stays well inside the stack.
inline constexpr std::size_t kMaxJsonDepth = 256;

/// Throws JsonError ("line 3, column 7: ...") on malformed text, numbers beyond a
/// double's range, duplicate keys and nesting deeper than kMaxJsonDepth. Linear in
/// the length of the text.
Value parseJson(std::string_view text);
/// Compact (one line) or indented text. Object members keep their order.
std::string toJson(const Value& value, bool pretty = false);

}  // namespace duskfall
