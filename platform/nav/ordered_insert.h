#pragma once
// Private to platform/nav: keeping the first few of a stream in order, as Detour's
// crowd keeps its nearest neighbours and its queues of agents waiting longest.

#include <algorithm>
#include <span>

namespace duskfall::nav_detail {

/// Inserts `value` among the `n` kept in `items` (room for `items.size()`), in the
/// order `before` gives: one that does not go before the last kept goes after it while
/// there is room, one that does goes before the first kept that it does not follow.
/// Returns the new count.
template <typename T, typename Before>
int insertInOrder(std::span<T> items, int n, const T& value, Before before) {
    const int capacity = static_cast<int>(items.size());
    int at = n;
    if (n > 0 && before(value, items[static_cast<std::size_t>(n - 1)])) {
        at = 0;
        while (before(items[static_cast<std::size_t>(at)], value)) ++at;
        const int moved = std::min(n - at, capacity - at - 1);
        if (moved > 0)
            std::copy_backward(items.begin() + at, items.begin() + at + moved, items.begin() + at + moved + 1);
    } else if (n >= capacity) {
        return n;
    }
    items[static_cast<std::size_t>(at)] = value;
    return std::min(n + 1, capacity);
}

}  // namespace duskfall::nav_detail
