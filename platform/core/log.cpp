/*
 * Routes each line by the enabled flag: while on, it is stored in a bounded list and then handed
 * to the sinks; while off, it goes to the muted sinks alone.
 */
#include "platform/core/log.h"

#include <algorithm>

namespace duskfall {

void Log::write(LogLevel level, std::string text) {
    if (!enabled_) {
        if (mutedSinks_.empty()) return;
        const LogLine line{level, std::move(text)};
        for (auto& sink : mutedSinks_) sink(line);
        return;
    }
    // A long run keeps its recent lines only; the sinks have heard every one.
    if (lines_.size() >= kKeptLines) lines_.erase(lines_.begin(), lines_.begin() + kKeptLines / 2);
    lines_.push_back({level, std::move(text)});
    for (auto& sink : sinks_) sink(lines_.back());
}

void Log::setEnabled(bool on) {
    if (on == enabled_) return;
    enabled_ = on;
    // The flag is already changed, so an observer that asks enabled() sees the new state.
    for (auto& observer : switchObservers_) observer(on);
}

// Matches a kept line's whole text, not a part of it.
bool Log::contains(const std::string& text) const {
    return std::any_of(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.text == text; });
}

std::size_t Log::count(LogLevel level) const {
    return static_cast<std::size_t>(
        std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.level == level; }));
}

const char* logLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}

}  // namespace duskfall
