#pragma once
// The engine log: collects lines in order (tests and the trace read them) and can be
// switched off for the whole engine, as a release build's log is.
//
// Switched off, the log records nothing and passes nothing to its sinks: `lines()`
// stops growing and an echo to stderr falls silent. Inspectors still hear about it:
// switch observers are told each time the output goes off or on, and muted sinks get
// the lines written while it is off, so a headless run's trace shows what a silenced
// build would have said (and that it was silenced) without the game hearing it.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace duskfall {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level = LogLevel::Info;
    std::string text;
};

class Log {
public:
    void info(std::string text) { write(LogLevel::Info, std::move(text)); }
    void warning(std::string text) { write(LogLevel::Warning, std::move(text)); }
    void error(std::string text) { write(LogLevel::Error, std::move(text)); }
    void write(LogLevel level, std::string text);

    /// Switching off stops recording and forwarding; switch observers are told of
    /// every change (setting the state it already has tells nobody).
    void setEnabled(bool on);
    bool enabled() const { return enabled_; }

    /// The lines recorded: at most kKeptLines, the older half dropped when full, so a
    /// long run's log does not grow without end.
    static constexpr std::size_t kKeptLines = 4096;
    const std::vector<LogLine>& lines() const { return lines_; }
    bool contains(const std::string& text) const;
    std::size_t count(LogLevel level) const;
    void clear() { lines_.clear(); }

    /// Called for every recorded line (the trace writer, stderr echo).
    void addSink(std::function<void(const LogLine&)> sink) { sinks_.push_back(std::move(sink)); }
    /// Called for every line written while the output is off (the trace).
    void addMutedSink(std::function<void(const LogLine&)> sink) { mutedSinks_.push_back(std::move(sink)); }
    /// Called with the new state each time the output is switched off or on.
    void addSwitchObserver(std::function<void(bool on)> observer) { switchObservers_.push_back(std::move(observer)); }

private:
    bool enabled_ = true;
    std::vector<LogLine> lines_;
    std::vector<std::function<void(const LogLine&)>> sinks_;
    std::vector<std::function<void(const LogLine&)>> mutedSinks_;
    std::vector<std::function<void(bool)>> switchObservers_;
};

const char* logLevelName(LogLevel level);

}  // namespace duskfall
