#pragma once
// ScriptedHost: a host activity that answers from a script, for headless runs
// (`duskfall sim --host FILE`) and tests. It keeps every call it got.
//
// One rule a line; `#` starts a comment. A call of METHOD is answered by every rule
// for METHOD, in file order; a call no rule names gets no answer.
//
//   on ShowAD_JL reply ADSS RVCallBack "" after 2.0
//   on SetEmail reply-to-caller setEmail "-1"
//   on SetGameName reply-to-caller setEmail "僵尸猎人" after 0.5 late 30
//   on ShowAD_JL reply ADSS RVCallBack "" twice
//   on SetPolicy reply-to-caller setPolicy "-1" garbled
//   on ShowAD_YS never
//
//   reply OBJECT ANSWER VALUE      the answer goes to object OBJECT, method ANSWER
//   reply-to-caller ANSWER VALUE   ... to the object the call names first (its first
//                                  argument, as the game passes its own object's name)
//   after SECONDS                  the answer is due SECONDS after the call (default 0:
//                                  between this frame and the next)
// and what goes wrong:
//   never      the answer never comes (and `on METHOD never` says a call goes unanswered)
//   twice      the answer comes twice, one right after the other
//   garbled    the answer's bytes are damaged on the way (it is no longer UTF-8 text)
//   late S     the answer comes S seconds after it was due
//
// Words are separated by spaces; "double quotes" keep spaces and know the escapes
// \" \\ \n \t and \xNN (any byte). Times are seconds of the engine's unscaled time,
// so answers come while the game is paused, as a host's do.

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/host/host.h"

namespace duskfall {

struct HostRule {
    std::string method;     ///< the call this rule answers
    bool toCaller = false;  ///< the answer goes to the object the call names first
    std::string object;     ///< else to this object
    std::string answer;     ///< the answer's method
    std::string value;
    double after = 0;  ///< seconds after the call
    double late = 0;   ///< seconds after it was due
    bool never = false;
    bool twice = false;
    bool garbled = false;
    int line = 0;
};

class HostScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Parses a whole host script; throws HostScriptError naming the file and line.
std::vector<HostRule> parseHostScript(const std::string& text, const std::string& name = "host script");

class ScriptedHost final : public HostBackend {
public:
    explicit ScriptedHost(std::vector<HostRule> rules = {}) : rules_(std::move(rules)) {}
    /// Throws HostScriptError.
    static std::unique_ptr<ScriptedHost> fromText(const std::string& text, const std::string& name = "host script");

    void addRule(HostRule rule) { rules_.push_back(std::move(rule)); }
    const std::vector<HostRule>& rules() const { return rules_; }
    /// Every call so far, in order.
    const std::vector<HostCall>& calls() const { return calls_; }
    /// Calls of one method so far.
    int callCount(std::string_view method) const;
    /// Answers scheduled and not yet handed over.
    std::size_t pendingAnswers() const { return scheduled_.size(); }

    void call(const HostCall& call, HostAnswers& answers) override;
    void poll(double now, HostAnswers& answers) override;

private:
    struct Scheduled {
        double due;
        HostAnswer answer;
    };
    void schedule(const HostRule& rule, const HostCall& call);

    std::vector<HostRule> rules_;
    std::vector<HostCall> calls_;
    std::vector<Scheduled> scheduled_;  // in due order; equal times keep their order
};

/// The damage `garbled` does: the value with a byte sequence that is not UTF-8 in it.
std::string garbleHostText(const std::string& text);

}  // namespace duskfall
