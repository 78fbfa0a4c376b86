#pragma once
// An animator controller: the parameters, states and transitions an Animator runs. Read-only
// once loaded and shared by every animator that uses it; each animator keeps its own values.
//
// content/<path>.json:
//   { "parameters": [ { "name": "speed", "type": "float", "default": 0 },
//                     { "name": "grounded", "type": "bool", "default": true },
//                     { "name": "hits", "type": "int" },
//                     { "name": "jump", "type": "trigger" } ],
//     "defaultState": "Idle",
//     "states": [ { "name": "Idle", "clip": "anim/Idle" },
//                 { "name": "Run", "clip": "anim/Run", "speed": 1.5, "loop": true },
//                 { "name": "Jump", "clip": "anim/Jump" } ],
//     "transitions": [
//       { "from": "Idle", "to": "Run", "conditions": [ { "parameter": "speed", "mode": "Greater", "value": 0.1 } ] },
//       { "from": "*", "to": "Jump", "conditions": [ { "parameter": "jump" } ] },
//       { "from": "Jump", "to": "Idle", "exitTime": 1 } ] }
//
// Parameter types: int, float, bool, trigger; "default" is 0 / false unless given (triggers
// start unset). A state's "clip" is an AnimationClip resource path (optional: a state without a
// clip lasts one second); "speed" (>= 0) multiplies the animator's; "speedParameter" names a float
// parameter whose value (negative taken as 0) multiplies it further; "loop" overrides the clip's.
// "defaultState" defaults to the first state. A transition goes "from" a state, or from "*" (any
// state), "to" a state, when all its conditions hold:
//   int:     "Equals" | "NotEquals" | "Greater" | "Less" with an integer "value"
//   float:   "Greater" | "Less" with a number "value"
//   bool:    "True" | "False"
//   trigger: "Trigger" (the default mode): set, and not yet consumed
// and, with "exitTime" (normalised time of the source state: 1 is one pass of its clip), once the
// playhead reaches it. A transition needs conditions, an exit time or both. Any-state
// transitions never re-enter the current state unless "canTransitionToSelf": true.
#include <cstdint>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "anim/AnimationClip.h"
#include "core/Template.h"

namespace eng {

class Resources;

enum class AnimatorParameterType : uint8_t { Int, Float, Bool, Trigger };

/// A parameter's value; a trigger is a bool that the transition using it resets.
struct AnimatorValue {
    int intValue = 0;
    float floatValue = 0;
    bool boolValue = false;
};

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    AnimatorValue defaultValue;
};

enum class ConditionMode : uint8_t { Equals, NotEquals, Greater, Less, True, False, Trigger };

struct AnimatorCondition {
    uint32_t parameter = 0;  // index in the controller's parameters
    AnimatorParameterType type = AnimatorParameterType::Trigger;  // the parameter's
    ConditionMode mode = ConditionMode::Trigger;
    int intValue = 0;
    float floatValue = 0;

    bool Holds(const AnimatorValue& v) const;
};

struct AnimatorState {
    std::string name;
    ResourceRef<AnimationClip> clip;
    float speed = 1;
    int32_t speedParameter = -1;  // index of a float parameter multiplying `speed`; -1 none
    bool loop = false;  // the clip's flag unless the state overrides it

    /// Seconds of one pass: the clip's length, one second without a clip.
    float Length() const { return clip ? clip->Length() : 1.0f; }
};

struct AnimatorTransition {
    static constexpr int32_t kAnyState = -1;
    int32_t from = kAnyState;
    int32_t to = 0;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 0;
    bool canTransitionToSelf = false;  // any-state transitions only
};

class AnimatorController {
public:
    /// Resource loader: content/<path>.json; the clips load with it.
    static std::shared_ptr<AnimatorController> LoadResource(Resources& res, const std::string& path);
    /// Builds a controller from parsed JSON; `file` names it in error messages.
    static std::shared_ptr<AnimatorController> FromJson(const nlohmann::json& j, const std::string& file, Resources& res);

    const std::vector<AnimatorParameter>& Parameters() const { return parameters_; }
    const std::vector<AnimatorState>& States() const { return states_; }
    const std::vector<AnimatorTransition>& Transitions() const { return transitions_; }
    uint32_t DefaultState() const { return defaultState_; }
    /// -1 when there is none of that name.
    int FindState(std::string_view name) const;
    int FindParameter(std::string_view name) const;
    /// The transitions tried while in `state`, in order: any-state ones first, then the state's
    /// own, each in file order (indices into Transitions()).
    std::span<const uint32_t> TransitionsFrom(uint32_t state) const { return order_[state]; }

private:
    friend class ControllerParser;
    std::vector<AnimatorParameter> parameters_;
    std::vector<AnimatorState> states_;
    std::vector<AnimatorTransition> transitions_;
    std::vector<std::vector<uint32_t>> order_;
    uint32_t defaultState_ = 0;
};

}  // namespace eng
