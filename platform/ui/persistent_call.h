#pragma once
// Persistent calls: the actions a scene file binds to a widget event (a button's
// onClick, a scroll bar's onValueChanged), each a target object, a method name and an
// optional fixed argument:
//
//   "onClick": [ { "target": "Menu", "method": "NextLevel" },
//                { "target": "Menu", "method": "SetLevel", "argument": 12 },
//                { "target": "Menu", "component": "Menu", "method": "Open", "argument": "Levels" } ]
//
// A call goes to every component of the target object whose class has the method (or
// only to those of the class named by "component"), through Engine::callMethod, whether
// or not the target is active, as widget events do. The argument is a JSON boolean,
// integer, number (passed as float) or string; without one the event's own value is
// passed (a scroll bar's new value; nothing for a button). A target that has been
// destroyed is skipped; a target with no such method logs one error line.

#include <string>
#include <vector>

#include "platform/core/message.h"
#include "platform/core/object.h"
#include "platform/core/reflection.h"

namespace duskfall {

class Component;
class GameObject;

/// The fixed argument of a persistent call; empty (std::monostate) when absent.
struct CallArgument {
    MessageArg value;
    friend bool operator==(const CallArgument&, const CallArgument&) = default;
};

template <>
struct FieldCodec<CallArgument> {
    static std::string kind() { return "call argument (boolean, number or string)"; }
    static void read(const Value& v, CallArgument& out, ReadContext& ctx);
    static void copy(const CallArgument& s, CallArgument& d, const CopyContext&) { d = s; }
};

struct PersistentCall {
    Ref<GameObject> target;
    /// Class name to restrict the call to; empty: every component with the method.
    std::string component;
    std::string method;
    CallArgument argument;

    static void describe(RecordBuilder<PersistentCall>& r);
};

/// Runs `calls` in order on behalf of `sender` (named in error lines). `eventValue` is
/// passed to calls that have no argument of their own.
void invokePersistentCalls(const Component& sender, const std::vector<PersistentCall>& calls,
                           const MessageArg& eventValue = {});

}  // namespace duskfall
