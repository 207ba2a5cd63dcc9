/*
 * Reads the fixed argument of a bound call and runs a widget's list of such calls when its event
 * fires. For each call the receivers are first gathered from the target's components, then invoked
 * through the engine with the call's own argument or the event's value. Targets and receivers are
 * tested just before use, because an earlier call may have destroyed them.
 */
#include "platform/ui/persistent_call.h"

#include <cstdint>
#include <limits>

#include "platform/core/engine.h"

namespace duskfall {

void FieldCodec<CallArgument>::read(const Value& v, CallArgument& out, ReadContext&) {
    switch (v.type()) {
        // An explicit null ends up the same as a missing argument, so the event's value is passed
        // instead.
        case Value::Type::Null: out.value = std::monostate{}; return;
        case Value::Type::Bool: out.value = v.asBool(); return;
        case Value::Type::Int:
            // Checked before the cast, which would otherwise change the value silently: 3000000000
            // is refused, not wrapped to a negative number.
            if (v.asInt() < std::numeric_limits<int>::min() || v.asInt() > std::numeric_limits<int>::max())
                throw FieldError("integer argument out of range");
            out.value = static_cast<int>(v.asInt());
            return;
        case Value::Type::Number: out.value = detail::readFloating<float>(v); return;
        case Value::Type::String: out.value = v.asString(); return;
        default: throw FieldError(std::string("expected a boolean, number or string argument, got ") + v.typeName());
    }
}

void PersistentCall::describe(RecordBuilder<PersistentCall>& r) {
    r.field("target", &PersistentCall::target);
    r.field("component", &PersistentCall::component);
    r.field("method", &PersistentCall::method);
    r.field("argument", &PersistentCall::argument);
}

void invokePersistentCalls(const Component& sender, const std::vector<PersistentCall>& calls,
                           const MessageArg& eventValue) {
    if (calls.empty()) return;
    Engine& engine = sender.engine();
    // The list is copied: a call may rebind the sender's event or destroy the sender.
    const std::vector<PersistentCall> pending = calls;  // NOLINT(performance-unnecessary-copy-initialization)
    for (const PersistentCall& call : pending) {
        GameObject* target = call.target.get();
        if (!target || target->isDestroying()) continue;
        // Receivers are taken before the first call, as messages do.
        std::vector<Ref<Component>> receivers;
        for (const auto& c : target->components()) {
            // Components without the method are passed over quietly; only a target that yields no
            // receiver at all is reported.
            if (c->isDestroying() || !c->classInfo().method(call.method)) continue;
            if (!call.component.empty() && c->className() != call.component) continue;
            receivers.emplace_back(c.get());
        }
        if (receivers.empty()) {
            engine.log().error("widget '" + sender.gameObject().transform().path() + "' calls '" + call.method +
                               "' on '" + target->transform().path() + "', which has no such method" +
                               (call.component.empty() ? "" : " on " + call.component));
            // One call that finds no receiver does not stop the rest of the list.
            continue;
        }
        const MessageArg& arg = hasArg(call.argument.value) ? call.argument.value : eventValue;
        // A receiver may destroy the ones after it, so each reference is tested again at its turn.
        for (auto& r : receivers)
            if (r) engine.callMethod(*r, call.method, arg);
    }
}

}  // namespace duskfall
