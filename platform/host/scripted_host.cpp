/*
 * Turns rule text into answers that are posted once the engine's clock reaches them. Parsing goes
 * line by line: the line is split into words, the fixed positions are checked, then the modifiers
 * are read, and the first error ends the whole parse. At run time a call is only recorded and its
 * answers put into a list sorted by due time; poll later posts from the front of that list. The
 * list has no lock, so call and poll must run on the same thread.
 */
#include "platform/host/scripted_host.h"
#include "platform/core/time.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace duskfall {

namespace {

struct Word {
    std::string text;
    // Keeps a quoted "on" or "twice" from being taken for the keyword.
    bool quoted = false;
};

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A quoted word starting after the opening quote at `i`; leaves `i` after the closing one.
std::string quotedWord(const std::string& line, std::size_t& i) {
    std::string out;
    while (i < line.size() && line[i] != '"') {
        char c = line[i++];
        if (c != '\\') {
            out += c;
            continue;
        }
        // A backslash at the very end of the line leaves the loop and is reported as an unclosed
        // quote.
        if (i >= line.size()) break;
        const char e = line[i++];
        switch (e) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            case 'x': {
                // Both digits are required and checked against the line's end: \xE5 gives 14 * 16
                // + 5 = 229, while \x5 followed by a space is an error.
                const int hi = i < line.size() ? hexDigit(line[i]) : -1;
                const int lo = i + 1 < line.size() ? hexDigit(line[i + 1]) : -1;
                if (hi < 0 || lo < 0) throw HostScriptError("\\x needs two hex digits");
                out += static_cast<char>(hi * 16 + lo);
                i += 2;
                break;
            }
            default: throw HostScriptError(std::string("unknown escape \\") + e);
        }
    }
    if (i >= line.size()) throw HostScriptError("unclosed quote");
    ++i;
    return out;
}

std::vector<Word> words(const std::string& line) {
    std::vector<Word> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        // A comment starts only where a word could start, so a#b is one word. Carriage returns
        // count as spaces, which lets files with CRLF line ends parse alike.
        if (i >= line.size() || line[i] == '#') break;
        if (line[i] == '"') {
            ++i;
            // An empty pair of quotes still makes a word, which is how a rule gives an empty
            // value.
            out.push_back({quotedWord(line, i), true});
        } else {
            std::size_t end = i;
            while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r') ++end;
            out.push_back({line.substr(i, end - i), false});
            i = end;
        }
    }
    return out;
}

double seconds(const std::vector<Word>& w, std::size_t i, const char* after) {
    if (i >= w.size()) throw HostScriptError(std::string("\"") + after + "\" needs a number of seconds");
    try {
        std::size_t used = 0;
        const double v = std::stod(w[i].text, &used);
        // The number must fill the whole word: "2s" stops after one of two characters and is
        // refused, as are negative, infinite and NaN values.
        if (used == w[i].text.size() && std::isfinite(v) && v >= 0) return v;
    } catch (...) {}
    throw HostScriptError(std::string("\"") + after + "\" needs a number of seconds, got \"" + w[i].text + "\"");
}

// The words after the answer: timing and faults, in any order.
void readModifiers(const std::vector<Word>& w, std::size_t i, HostRule& r) {
    // A modifier given again overwrites the earlier one: "after 1 after 2" means 2.
    while (i < w.size()) {
        const std::string& m = w[i].text;
        if (w[i].quoted) throw HostScriptError("unexpected \"" + m + "\" after the answer");
        if (m == "after") {
            r.after = seconds(w, i + 1, "after");
            i += 2;
        } else if (m == "late") {
            r.late = seconds(w, i + 1, "late");
            i += 2;
        } else if (m == "never") {
            r.never = true;
            ++i;
        } else if (m == "twice") {
            r.twice = true;
            ++i;
        } else if (m == "garbled") {
            r.garbled = true;
            ++i;
        } else {
            throw HostScriptError("unknown word \"" + m + "\" (after S, late S, never, twice, garbled)");
        }
    }
}

HostRule parseRule(const std::vector<Word>& w) {
    if (w.size() < 3 || w[0].text != "on" || w[0].quoted)
        throw HostScriptError(
            "expected \"on METHOD reply ...\", \"on METHOD reply-to-caller ...\" or \"on METHOD never\"");
    HostRule r;
    r.method = w[1].text;
    if (r.method.empty()) throw HostScriptError("the method name is empty");
    const std::string& how = w[2].text;
    // Returns before the name checks below, since such a rule has neither object nor answer.
    if (how == "never") {
        if (w.size() != 3) throw HostScriptError("usage: on METHOD never");
        r.never = true;
        return r;
    }
    std::size_t next;
    if (how == "reply") {
        // Six words up to and including VALUE; the caller form has no OBJECT and needs five.
        if (w.size() < 6)
            throw HostScriptError("usage: on METHOD reply OBJECT ANSWER VALUE [after S] [never|twice|garbled|late S]");
        r.object = w[3].text;
        r.answer = w[4].text;
        r.value = w[5].text;
        next = 6;
    } else if (how == "reply-to-caller") {
        if (w.size() < 5)
            throw HostScriptError(
                "usage: on METHOD reply-to-caller ANSWER VALUE [after S] [never|twice|garbled|late S]");
        r.toCaller = true;
        r.answer = w[3].text;
        r.value = w[4].text;
        next = 5;
    } else {
        throw HostScriptError("unknown answer \"" + how + "\" (reply, reply-to-caller, never)");
    }
    // An empty value is allowed. The caller form has no object yet; schedule takes it from the
    // call.
    if ((!r.toCaller && r.object.empty()) || r.answer.empty())
        throw HostScriptError("the object or answer name is empty");
    readModifiers(w, next, r);
    return r;
}

std::string secondsText(double s) {
    // Stream formatting drops trailing zeros: 30.0 reads "30", where std::to_string would give
    // "30.000000".
    std::ostringstream out;
    out << s;
    return out.str();
}

}  // namespace

std::vector<HostRule> parseHostScript(const std::string& text, const std::string& name) {
    std::vector<HostRule> rules;
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        // Blank and comment lines count too, so the number matches what an editor shows.
        ++lineNo;
        try {
            const std::vector<Word> w = words(line);
            if (w.empty()) continue;
            HostRule r = parseRule(w);
            r.line = lineNo;
            rules.push_back(std::move(r));
        } catch (const HostScriptError& e) {
            // Puts the place in front of the message, as in "host script:3: the method name is
            // empty". Rules parsed so far are discarded with the exception.
            throw HostScriptError(name + ":" + std::to_string(lineNo) + ": " + e.what());
        }
    }
    return rules;
}

std::unique_ptr<ScriptedHost> ScriptedHost::fromText(const std::string& text, const std::string& name) {
    return std::make_unique<ScriptedHost>(parseHostScript(text, name));
}

int ScriptedHost::callCount(std::string_view method) const {
    return static_cast<int>(
        std::count_if(calls_.begin(), calls_.end(), [&](const HostCall& c) { return c.method == method; }));
}

void ScriptedHost::call(const HostCall& call, HostAnswers&) {
    // Recorded before any rule is matched, so calls that nothing answers are counted as well.
    calls_.push_back(call);
    for (const HostRule& r : rules_)
        if (r.method == call.method && !r.never) schedule(r, call);
}

void ScriptedHost::schedule(const HostRule& r, const HostCall& call) {
    HostAnswer a;
    // A call that names no object answers to an empty name, which the host drops.
    a.object = r.toCaller ? (call.args.empty() ? std::string() : call.args.front()) : r.object;
    a.method = r.answer;
    // Only the value is damaged; the object and method names stay readable.
    a.value = r.garbled ? garbleHostText(r.value) : r.value;
    std::string note = "host script line " + std::to_string(r.line);
    if (r.garbled) note += ", garbled";
    if (r.late > 0) note += ", late by " + secondsText(r.late) + " s";
    // Counted from the call, not from the next poll: a call at 10 with "after 0.5 late 30" is due
    // at 40.5.
    const double due = call.at + r.after + r.late;
    auto insert = [&](HostAnswer answer) {
        // Finds the place after all entries with the same due time, so equal times keep the order
        // of insertion and copy 1 stays ahead of copy 2.
        auto at = std::upper_bound(scheduled_.begin(), scheduled_.end(), due,
                                   [](double d, const Scheduled& s) { return d < s.due; });
        scheduled_.insert(at, Scheduled{due, std::move(answer)});
    };
    if (!r.twice) {
        a.note = note;
        return insert(std::move(a));
    }
    HostAnswer second = a;
    a.note = note + ", copy 1 of 2";
    second.note = note + ", copy 2 of 2";
    insert(std::move(a));
    insert(std::move(second));
}

void ScriptedHost::poll(double now, HostAnswers& answers) {
    // The small allowance lets an answer through when rounding leaves now a hair below its due
    // time. The list is sorted, so the scan can stop at the first entry not yet due.
    std::size_t due = 0;
    while (due < scheduled_.size() && scheduled_[due].due <= now + kTimeEpsilon) ++due;
    // Host only queues what is posted, so no receiver can call back in and change the list during
    // this loop.
    for (std::size_t i = 0; i < due; ++i) answers.post(std::move(scheduled_[i].answer));
    scheduled_.erase(scheduled_.begin(), scheduled_.begin() + static_cast<std::ptrdiff_t>(due));
}

std::string garbleHostText(const std::string& text) {
    // A lead byte without its continuation, then a byte UTF-8 never uses.
    std::string out = text.substr(0, text.size() / 2);
    out += "\xC3\x28";
    // "-1" becomes "-", C3, 28, "1", FF; an empty text becomes just C3 28 FF. Both fail isUtf8, so
    // the host reports them as garbled.
    out += text.substr(text.size() / 2);
    out += '\xFF';
    return out;
}

}  // namespace duskfall
