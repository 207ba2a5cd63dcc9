/*
 * Reads colours from JSON, looks up described fields and methods by name, and keeps the registry
 * of component classes. The registry owns each ClassInfo in one list and indexes it by name and by
 * C++ type.
 */
#include "platform/core/reflection.h"

#include <cctype>

#include "platform/core/engine.h"

namespace duskfall {

namespace detail {
Color readColor(const Value& v) {
    if (v.isString()) {
        // "#RRGGBB" or "#RRGGBBAA"
        const std::string& s = v.asString();
        // The full check comes first because std::stoi alone would accept a sign or leading space
        // and stop quietly at a bad digit.
        const bool shapeOk = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
                             std::all_of(s.begin() + 1, s.end(), [](unsigned char ch) { return std::isxdigit(ch); });
        if (!shapeOk) throw FieldError("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got \"" + s + "\"");
        // Reads two hex digits as 0 to 1: "80" is 128, giving about 0.502.
        auto byte = [&](std::size_t at) {
            return static_cast<float>(std::stoi(s.substr(at, 2), nullptr, 16)) / 255.0f;
        };
        return {byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.0f};
    }
    if (v.isArray()) {
        if (v.size() != 3 && v.size() != 4) throw FieldError("expected 3 or 4 colour components");
        Color c;
        c.r = readFloatAt(v, 0);
        c.g = readFloatAt(v, 1);
        c.b = readFloatAt(v, 2);
        // With three components, alpha keeps Color's default of 1.
        if (v.size() == 4) c.a = readFloatAt(v, 3);
        return c;
    }
    throw FieldError(std::string("expected a colour, got ") + v.typeName());
}
}  // namespace detail

const FieldInfo* ClassInfo::field(std::string_view name) const {
    // Later entries win, so a class can redeclare what a base described.
    for (auto it = fields_.rbegin(); it != fields_.rend(); ++it)
        if (it->name == name) return &*it;
    return nullptr;
}

// Searches backwards like field(), so the latest entry of a name is found.
const MethodInfo* ClassInfo::method(std::string_view name) const {
    for (auto it = methods_.rbegin(); it != methods_.rend(); ++it)
        if (it->name == name) return &*it;
    return nullptr;
}

ClassInfo& ComponentRegistry::insert(std::unique_ptr<ClassInfo> info) {
    // Checked before anything is stored, so a refused class leaves the registry unchanged.
    if (byName_.count(info->name())) throw std::logic_error("component class registered twice: " + info->name());
    ClassInfo& ref = *info;
    byName_[ref.name()] = &ref;
    byType_[ref.type()] = &ref;
    // Moving the unique_ptr does not move the ClassInfo, so the pointers already in both maps and
    // the returned reference stay valid.
    classes_.push_back(std::move(info));
    return ref;
}

const ClassInfo* ComponentRegistry::find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

const ClassInfo* ComponentRegistry::find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

// Lists classes in the order they were registered.
std::vector<const ClassInfo*> ComponentRegistry::all() const {
    std::vector<const ClassInfo*> out;
    for (const auto& c : classes_) out.push_back(c.get());
    return out;
}

void startRoutineByName(Component& owner, std::string name, Routine routine) {
    owner.engine().startRoutine(owner, std::move(name), std::move(routine));
}

}  // namespace duskfall
