/*
 * Keeps the values of an animator's named parameters. The declarations loaded with the scene are
 * turned into slots the first time a parameter is used, and from then on reads and writes go
 * through `slot`, which checks name and type and hands back null on a mismatch. Setters then do
 * nothing and getters return zero or false.
 */
#include "platform/media/animator.h"

#include "platform/core/engine.h"

namespace duskfall {

void AnimatorParameter::describe(RecordBuilder<AnimatorParameter>& r) {
    r.field("name", &AnimatorParameter::name);
    r.field("type", &AnimatorParameter::type);
    r.field("defaultFloat", &AnimatorParameter::defaultFloat);
    r.field("defaultInt", &AnimatorParameter::defaultInt);
    r.field("defaultBool", &AnimatorParameter::defaultBool);
}

void Animator::describe(ClassBuilder<Animator>& c) {
    c.field("parameters", &Animator::parameters_);
    c.field("speed", &Animator::speed_);
    // The controller asset the parameters come from; kept for the window driver.
    c.field("controller", &Animator::controller_);
}

void Animator::ensureSlots() const {
    // Made on first use, so that the scene's (or a copy's) declarations are in place.
    if (built_) return;
    // Set before the loop; the build runs once, so later edits to `parameters_` reach `slots_`
    // only through `addParameter`.
    built_ = true;
    for (const AnimatorParameter& p : parameters_) {
        // With duplicate names the first declaration wins.
        if (slots_.count(p.name)) continue;
        Slot s{p.type};
        s.f = p.defaultFloat;
        s.i = p.defaultInt;
        // A trigger starts unset even if its declaration has `defaultBool` true.
        s.b = p.type == AnimatorParameterType::Trigger ? false : p.defaultBool;
        slots_.emplace(p.name, s);
    }
}

void Animator::addParameter(std::string name, AnimatorParameterType type) {
    // Builds first, so that a name the scene declares is found and keeps its default instead of
    // being replaced by a zero slot.
    ensureSlots();
    if (slots_.count(name)) return;
    slots_.emplace(name, Slot{type});
    parameters_.push_back({std::move(name), type});
}

bool Animator::hasParameter(std::string_view name) const {
    ensureSlots();
    return slots_.find(name) != slots_.end();
}

Animator::Slot* Animator::slot(std::string_view name, AnimatorParameterType type, bool orTrigger) const {
    ensureSlots();
    auto it = slots_.find(name);
    const char* problem = nullptr;
    if (it == slots_.end()) problem = "does not exist";
    else if (it->second.type != type && !(orTrigger && it->second.type == AnimatorParameterType::Trigger))
        problem = "has another type";
    if (!problem) return &it->second;
    // `insert` reports true only for a new name, so a polled bad name logs once, even if its
    // problem later changes from missing to wrong type.
    if (warned_.insert(std::string(name)).second)
        engine().log().warning("Animator on '" + gameObject().transform().path() + "': parameter '" +
                               std::string(name) + "' " + problem + " (wanted " + std::string(enumName(type)) + ")");
    return nullptr;
}

void Animator::setBool(std::string_view name, bool value) {
    if (Slot* s = slot(name, AnimatorParameterType::Bool)) s->b = value;
}

bool Animator::getBool(std::string_view name) const {
    // Passing true lets a trigger be read as a bool; `setBool` does not, so a trigger is written
    // only by `setTrigger` and `resetTrigger`.
    const Slot* s = slot(name, AnimatorParameterType::Bool, true);
    return s && s->b;
}

void Animator::setFloat(std::string_view name, float value) {
    if (Slot* s = slot(name, AnimatorParameterType::Float)) s->f = value;
}

float Animator::getFloat(std::string_view name) const {
    const Slot* s = slot(name, AnimatorParameterType::Float);
    return s ? s->f : 0.0f;
}

void Animator::setInteger(std::string_view name, int value) {
    if (Slot* s = slot(name, AnimatorParameterType::Int)) s->i = value;
}

int Animator::getInteger(std::string_view name) const {
    const Slot* s = slot(name, AnimatorParameterType::Int);
    return s ? s->i : 0;
}

void Animator::setTrigger(std::string_view name) {
    if (Slot* s = slot(name, AnimatorParameterType::Trigger)) s->b = true;
}

void Animator::resetTrigger(std::string_view name) {
    if (Slot* s = slot(name, AnimatorParameterType::Trigger)) s->b = false;
}

}  // namespace duskfall
