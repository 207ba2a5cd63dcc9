/*
 * Writes one field of a live component for a script action. setComponentField finds the object,
 * the component by class name and the field, parses the value and passes it to the field's own
 * reader. That reader calls back into LiveReadContext to turn paths and names into objects and
 * assets of the running engine. The failures handled here come back as text, and an empty string
 * means the field was written.
 */
#include "app/script_field.h"

#include "app/sim_script.h"
#include "platform/core/engine.h"
#include "platform/core/json.h"

namespace duskfall {

namespace {

/// References by object path, assets by name, as in scene files.
class LiveReadContext final : public ReadContext {
public:
    explicit LiveReadContext(Engine& engine) : engine_(engine) {}
    GameObject* resolveObject(const Value& ref) override {
        // A JSON null is a valid reference to nothing. An unknown path throws instead, so a
        // misspelt one is reported and not stored as null.
        if (ref.isNull()) return nullptr;
        if (!ref.isString()) throw FieldError("a reference is an object path");
        GameObject* o = engine_.findIncludingInactive(ref.asString());
        if (!o) throw FieldError("no object \"" + ref.asString() + "\"");
        return o;
    }
    const Asset* resolveAsset(const Value& ref, std::type_index type) override {
        if (ref.isNull()) return nullptr;
        if (!ref.isString()) throw FieldError("an asset is named by a string");
        const Asset* a = engine_.assets().find(type, ref.asString());
        if (!a) throw FieldError("no asset \"" + ref.asString() + "\"");
        return a;
    }

private:
    Engine& engine_;
};

}  // namespace

std::string setComponentField(Engine& engine, const ScriptAction& a) {
    GameObject* object = engine.findIncludingInactive(a.target);
    if (!object) return "not found";
    // Split at the first dot: "Door.locked" gives "Door" and "locked". Without a dot, npos + 1
    // wraps to 0 and both names are the whole text.
    const std::size_t dot = a.member.find('.');
    const std::string className = a.member.substr(0, dot), fieldName = a.member.substr(dot + 1);
    for (const auto& c : object->components()) {
        const Component& component = *c;  // typeid of a plain reference: nothing left to evaluate
        // The lookup goes by the object's own type, so a component is found under its exact class
        // name, not a base's. Unregistered classes are passed over.
        const ClassInfo* info = engine.registry().find(std::type_index(typeid(component)));
        if (!info || info->name() != className) continue;
        const FieldInfo* field = info->field(fieldName);
        if (!field) {
            std::string error = "class " + className;
            error.append(" has no field ").append(fieldName);
            return error;
        }
        try {
            // A quoted value is taken as it stands; an unquoted one has to be JSON, such as 3,
            // true or [1, 2, 3].
            const Value value = a.isString ? Value(a.text) : parseJson(a.text);
            LiveReadContext context(engine);
            field->read(*c, value, context);
        } catch (const JsonError& e) {
            return "value " + a.text + " is not JSON (quote a string): " + e.what();
        } catch (const FieldError& e) {
            return std::string(e.what()) + (e.path().empty() ? "" : " at " + e.path());
        }
        return {};
    }
    return "no component " + className;
}

}  // namespace duskfall
