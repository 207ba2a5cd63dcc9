#pragma once
// Animator: the state-machine animator, reduced to what game logic touches: its
// parameters (named bool, float, int and trigger values that a controller's transitions
// would read), its playback speed and its enabled flag. Headless there is no state
// machine and no pose: the parameters are the state, and tests read them back.
//
// Parameters are the model's data: a scene lists them ("parameters": [{"name": "Walk",
// "type": "Bool"}, {"name": "Speed", "type": "Float", "defaultFloat": 1}]) and code may
// add more. Writing or reading a name that is not declared, or with the wrong type,
// changes nothing, reads the type's zero, and logs one warning per name, as engines of
// this kind do. A trigger stays set until `resetTrigger` (no transition consumes it);
// `getBool` reads a trigger's state.

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/named_enum.h"

namespace duskfall {

template <class T>
class ClassBuilder;

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

template <>
struct EnumNames<AnimatorParameterType> {
    static constexpr std::pair<std::string_view, AnimatorParameterType> entries[] = {
        {"Float", AnimatorParameterType::Float},
        {"Int", AnimatorParameterType::Int},
        {"Bool", AnimatorParameterType::Bool},
        {"Trigger", AnimatorParameterType::Trigger},
    };
};

/// A declared parameter and its starting value.
struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Bool;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;

    static void describe(RecordBuilder<AnimatorParameter>& r);
};

class Animator : public Component {
public:
    static void describe(ClassBuilder<Animator>& c);

    /// Playback speed multiplier of the state machine.
    float speed() const { return speed_; }
    void setSpeed(float speed) { speed_ = speed; }

    /// The declared parameters, in order.
    const std::vector<AnimatorParameter>& parameters() const { return parameters_; }
    /// Declares a parameter (code-made animators); an existing name keeps its value.
    void addParameter(std::string name, AnimatorParameterType type);
    bool hasParameter(std::string_view name) const;

    void setBool(std::string_view name, bool value);
    bool getBool(std::string_view name) const;
    void setFloat(std::string_view name, float value);
    float getFloat(std::string_view name) const;
    void setInteger(std::string_view name, int value);
    int getInteger(std::string_view name) const;
    void setTrigger(std::string_view name);
    void resetTrigger(std::string_view name);

private:
    struct Slot {
        AnimatorParameterType type;
        float f = 0;
        int i = 0;
        bool b = false;
    };
    /// The slot of `name` if it is declared with one of the types; warns otherwise.
    Slot* slot(std::string_view name, AnimatorParameterType type, bool orTrigger = false) const;
    void ensureSlots() const;

    std::vector<AnimatorParameter> parameters_;
    float speed_ = 1;
    std::string controller_;

    mutable std::map<std::string, Slot, std::less<>> slots_;
    mutable bool built_ = false;
    mutable std::set<std::string, std::less<>> warned_;
};

}  // namespace duskfall
