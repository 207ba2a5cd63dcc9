#pragma once
// The engine log: collects lines in order (tests and the trace read them) and can be
// switched off for the whole engine, after which nothing is recorded or passed on.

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

    /// Switching off stops recording and forwarding, as a release build's log does.
    void setEnabled(bool on) { enabled_ = on; }
    bool enabled() const { return enabled_; }

    const std::vector<LogLine>& lines() const { return lines_; }
    bool contains(const std::string& text) const;
    std::size_t count(LogLevel level) const;
    void clear() { lines_.clear(); }

    /// Called for every recorded line (the trace writer, stderr echo).
    void addSink(std::function<void(const LogLine&)> sink) { sinks_.push_back(std::move(sink)); }

private:
    bool enabled_ = true;
    std::vector<LogLine> lines_;
    std::vector<std::function<void(const LogLine&)>> sinks_;
};

const char* logLevelName(LogLevel level);

}  // namespace duskfall
