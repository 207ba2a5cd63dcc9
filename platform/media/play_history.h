#pragma once
// The record of plays that audio sources and animations keep for tests and the trace.
// A long headless run plays footsteps and cross-fades many times a second, so the
// record is bounded: it always holds the most recent `kPlayHistoryKept` entries (up to
// twice as many, so that dropping the oldest costs O(1) per entry on average).

#include <cstddef>
#include <utility>
#include <vector>

namespace duskfall {

inline constexpr std::size_t kPlayHistoryKept = 1024;

template <class T>
void appendToPlayHistory(std::vector<T>& history, T entry) {
    if (history.size() >= 2 * kPlayHistoryKept) {
        const auto dropped = static_cast<std::ptrdiff_t>(history.size() - kPlayHistoryKept + 1);
        history.erase(history.begin(), history.begin() + dropped);
    }
    history.push_back(std::move(entry));
}

}  // namespace duskfall
