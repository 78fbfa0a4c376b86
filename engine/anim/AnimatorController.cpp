/*
 * Turns a controller's JSON into flat tables and answers name lookups on them. LoadResource reads
 * the file and hands it to FromJson, which has a ControllerParser fill a new AnimatorController in
 * place. Names are resolved to indices while parsing, so parameters must be read before states,
 * and states before the default state and transitions. A last step builds the per-state lists
 * behind TransitionsFrom. AnimatorCondition::Holds is the run-time side: it tests one parameter
 * value against what ParseCondition stored.
 */
#include "anim/AnimatorController.h"


#include "anim/AnimJson.h"
#include "core/Resources.h"

namespace eng {

// `v` must be the current value of the parameter this condition indexes. Only the field that
// matches the parameter's type is read. Greater and Less are strict: with intValue 2, an int of 3
// is Greater, and 2 is neither Greater nor Less.
bool AnimatorCondition::Holds(const AnimatorValue& v) const {
    const bool isInt = type == AnimatorParameterType::Int;
    switch (mode) {
        case ConditionMode::Equals: return v.intValue == intValue;
        case ConditionMode::NotEquals: return v.intValue != intValue;
        case ConditionMode::Greater: return isInt ? v.intValue > intValue : v.floatValue > floatValue;
        case ConditionMode::Less: return isInt ? v.intValue < intValue : v.floatValue < floatValue;
        case ConditionMode::True:
        case ConditionMode::Trigger: return v.boolValue;
        case ConditionMode::False: return !v.boolValue;
    }
    return false;
}

// An exact, case-sensitive linear search. The parser also calls it while the table is still
// filling, so it then sees only the states read so far.
int AnimatorController::FindState(std::string_view name) const {
    for (size_t i = 0; i < states_.size(); ++i)
        if (states_[i].name == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindParameter(std::string_view name) const {
    for (size_t i = 0; i < parameters_.size(); ++i)
        if (parameters_[i].name == name) return static_cast<int>(i);
    return -1;
}

// Writes straight into the controller's private tables, as its friend. It keeps references to the
// controller and to Resources, so it must not outlive the call that made it.
class ControllerParser {
public:
    ControllerParser(AnimatorController& c, Resources& res, const std::string& file) : c_(c), ctx_{res, file, "$", {}} {}

    void Parse(const nlohmann::json& j) {
        animjson::ExpectObject(j, ctx_, "an animator controller");
        animjson::CheckKeys(j, {"parameters", "states", "defaultState", "transitions"}, ctx_, "an animator controller");
        animjson::ForEach(j, "parameters", ctx_, [&](const nlohmann::json& p) { ParseParameter(p); });
        if (!j.contains("states")) ctx_.Fail("an animator controller needs \"states\"");
        animjson::ForEach(j, "states", ctx_, [&](const nlohmann::json& s) { ParseState(s); });
        if (c_.states_.empty()) animjson::FailAt(ctx_, "states", "an animator controller needs at least one state");
        std::string defaultState;
        // Without the key defaultState_ keeps its 0, the first state, which the check above has
        // shown to exist.
        if (animjson::Optional(j, "defaultState", defaultState, ctx_)) c_.defaultState_ = StateIndex(defaultState, "defaultState");
        animjson::ForEach(j, "transitions", ctx_, [&](const nlohmann::json& t) { ParseTransition(t); });

        // One list per state, built in two passes so that any-state transitions come first
        // wherever they stand in the file. With states Idle, Run, Jump and transitions 0: Idle to
        // Run, 1: * to Jump, 2: Jump to Idle, the lists become [1, 0], [1] and [1, 2].
        c_.order_.resize(c_.states_.size());
        for (auto& list : c_.order_)
            for (uint32_t i = 0; i < c_.transitions_.size(); ++i)
                if (c_.transitions_[i].from == AnimatorTransition::kAnyState) list.push_back(i);
        for (uint32_t i = 0; i < c_.transitions_.size(); ++i)
            if (c_.transitions_[i].from >= 0) c_.order_[static_cast<size_t>(c_.transitions_[i].from)].push_back(i);
    }

private:
    void ParseParameter(const nlohmann::json& j) {
        animjson::ExpectObject(j, ctx_, "a parameter");
        animjson::CheckKeys(j, {"name", "type", "default"}, ctx_, "a parameter");
        AnimatorParameter p;
        animjson::Required(j, "name", p.name, ctx_, "a parameter");
        if (p.name.empty()) animjson::FailAt(ctx_, "name", "the parameter name is empty");
        // The new parameter is not in the table yet, so a match is always an earlier one. Unique
        // names keep the index lookups unambiguous.
        if (c_.FindParameter(p.name) >= 0) animjson::FailAt(ctx_, "name", "a second parameter named \"" + p.name + "\"");
        std::string type;
        animjson::Required(j, "type", type, ctx_, "a parameter");
        if (type == "int") p.type = AnimatorParameterType::Int;
        else if (type == "float") p.type = AnimatorParameterType::Float;
        else if (type == "bool") p.type = AnimatorParameterType::Bool;
        else if (type == "trigger") p.type = AnimatorParameterType::Trigger;
        else animjson::FailAt(ctx_, "type", "expected \"int\", \"float\", \"bool\" or \"trigger\", found \"" + type + "\"");
        // The default goes into the one field that Holds reads for this type; the other fields
        // stay 0 or false.
        switch (p.type) {
            case AnimatorParameterType::Int: animjson::Optional(j, "default", p.defaultValue.intValue, ctx_); break;
            case AnimatorParameterType::Float: animjson::Optional(j, "default", p.defaultValue.floatValue, ctx_); break;
            case AnimatorParameterType::Bool: animjson::Optional(j, "default", p.defaultValue.boolValue, ctx_); break;
            case AnimatorParameterType::Trigger:
                if (j.contains("default")) animjson::FailAt(ctx_, "default", "triggers have no default: they start unset");
                break;
        }
        c_.parameters_.push_back(std::move(p));
    }

    void ParseState(const nlohmann::json& j) {
        animjson::ExpectObject(j, ctx_, "a state");
        animjson::CheckKeys(j, {"name", "clip", "speed", "speedParameter", "loop"}, ctx_, "a state");
        AnimatorState s;
        animjson::Required(j, "name", s.name, ctx_, "a state");
        // A state called "*" could never be named as a source, since ParseTransition takes "*" as
        // any state before it looks for names.
        if (s.name.empty() || s.name == "*") animjson::FailAt(ctx_, "name", "a state needs a name (and \"*\" means any state)");
        if (c_.FindState(s.name) >= 0) animjson::FailAt(ctx_, "name", "a second state named \"" + s.name + "\"");
        animjson::Optional(j, "clip", s.clip, ctx_);
        // Written as a negated >= so that NaN would be refused too, which a plain < 0 test would
        // let through.
        if (animjson::Optional(j, "speed", s.speed, ctx_) && !(s.speed >= 0))
            animjson::FailAt(ctx_, "speed", "a state's speed cannot be negative");
        if (std::string name; animjson::Optional(j, "speedParameter", name, ctx_)) {
            s.speedParameter = c_.FindParameter(name);
            // The sign test must come first: -1 cast to size_t would index far outside the
            // parameters.
            if (s.speedParameter < 0 || c_.parameters_[static_cast<size_t>(s.speedParameter)].type != AnimatorParameterType::Float)
                animjson::FailAt(ctx_, "speedParameter", "no float parameter is named \"" + name + "\"");
        }
        // The clip's flag goes in first, and the next call replaces it only if the state has its
        // own "loop". A state without a clip starts from false.
        s.loop = s.clip && s.clip->Loop();
        animjson::Optional(j, "loop", s.loop, ctx_);
        c_.states_.push_back(std::move(s));
    }

    // Resolves a state name for the field `key`, which is where an unknown name is reported. The
    // cast relies on FailAt not returning, as -1 would become a huge index.
    uint32_t StateIndex(const std::string& name, const char* key) {
        const int i = c_.FindState(name);
        if (i < 0) animjson::FailAt(ctx_, key, "no state is named \"" + name + "\"");
        return static_cast<uint32_t>(i);
    }

    void ParseTransition(const nlohmann::json& j) {
        animjson::ExpectObject(j, ctx_, "a transition");
        animjson::CheckKeys(j, {"from", "to", "conditions", "exitTime", "canTransitionToSelf"}, ctx_, "a transition");
        AnimatorTransition t;
        std::string from, to;
        animjson::Required(j, "from", from, ctx_, "a transition");
        t.from = from == "*" ? AnimatorTransition::kAnyState : static_cast<int32_t>(StateIndex(from, "from"));
        animjson::Required(j, "to", to, ctx_, "a transition");
        t.to = static_cast<int32_t>(StateIndex(to, "to"));
        animjson::ForEach(j, "conditions", ctx_, [&](const nlohmann::json& c) { t.conditions.push_back(ParseCondition(c)); });
        // The presence of the key sets the flag, not its value: "exitTime": 0 is still an exit
        // time and satisfies the check below.
        t.hasExitTime = animjson::Optional(j, "exitTime", t.exitTime, ctx_);
        if (t.hasExitTime && !(t.exitTime >= 0)) animjson::FailAt(ctx_, "exitTime", "the exit time cannot be negative");
        // For a named source the key itself is refused, even when its value is false.
        if (animjson::Optional(j, "canTransitionToSelf", t.canTransitionToSelf, ctx_) && t.from != AnimatorTransition::kAnyState)
            animjson::FailAt(ctx_, "canTransitionToSelf", "only transitions from \"*\" take this");
        // Without either it would fire every frame.
        if (t.conditions.empty() && !t.hasExitTime) ctx_.Fail("a transition needs \"conditions\", an \"exitTime\" or both");
        c_.transitions_.push_back(std::move(t));
    }

    // Resolves the parameter first, because its type decides which modes are accepted and whether
    // a value is required. For example, "Equals" passes for an int but is refused for a float.
    AnimatorCondition ParseCondition(const nlohmann::json& j) {
        animjson::ExpectObject(j, ctx_, "a condition");
        animjson::CheckKeys(j, {"parameter", "mode", "value"}, ctx_, "a condition");
        AnimatorCondition c;
        std::string name, mode;
        animjson::Required(j, "parameter", name, ctx_, "a condition");
        const int p = c_.FindParameter(name);
        if (p < 0) animjson::FailAt(ctx_, "parameter", "no parameter is named \"" + name + "\"");
        c.parameter = static_cast<uint32_t>(p);
        // Copied into the condition so that Holds can choose between the int and float fields
        // without access to the controller.
        c.type = c_.parameters_[c.parameter].type;
        // A missing mode leaves the string empty, so it matches none of the names below and ends
        // in BadMode. Only a trigger accepts that.
        const bool hasMode = animjson::Optional(j, "mode", mode, ctx_);
        bool needsValue = true;
        switch (c.type) {
            case AnimatorParameterType::Int:
                if (mode == "Equals") c.mode = ConditionMode::Equals;
                else if (mode == "NotEquals") c.mode = ConditionMode::NotEquals;
                else if (mode == "Greater") c.mode = ConditionMode::Greater;
                else if (mode == "Less") c.mode = ConditionMode::Less;
                else BadMode(hasMode, mode, "an int parameter takes \"Equals\", \"NotEquals\", \"Greater\" or \"Less\"");
                break;
            case AnimatorParameterType::Float:
                if (mode == "Greater") c.mode = ConditionMode::Greater;
                else if (mode == "Less") c.mode = ConditionMode::Less;
                else BadMode(hasMode, mode, "a float parameter takes \"Greater\" or \"Less\"");
                break;
            case AnimatorParameterType::Bool:
                if (mode == "True") c.mode = ConditionMode::True;
                else if (mode == "False") c.mode = ConditionMode::False;
                else BadMode(hasMode, mode, "a bool parameter takes \"True\" or \"False\"");
                needsValue = false;
                break;
            case AnimatorParameterType::Trigger:
                if (hasMode && mode != "Trigger") BadMode(hasMode, mode, "a trigger parameter takes \"Trigger\" (or no mode)");
                c.mode = ConditionMode::Trigger;
                needsValue = false;
                break;
        }
        if (!needsValue) {
            // A stray value is an error rather than ignored: { "mode": "True", "value": false }
            // would otherwise read as its opposite.
            if (j.contains("value")) animjson::FailAt(ctx_, "value", "this condition takes no value");
        } else if (c.type == AnimatorParameterType::Int) {
            animjson::Required(j, "value", c.intValue, ctx_, "this condition");
        } else {
            animjson::Required(j, "value", c.floatValue, ctx_, "this condition");
        }
        return c;
    }

    // Reports a missing mode against the whole condition, as there is no "mode" entry to point at,
    // and a wrong one against that entry. It must not return, or the callers would go on with the
    // mode still at its default.
    [[noreturn]] void BadMode(bool hasMode, const std::string& mode, const std::string& expected) {
        if (!hasMode) ctx_.Fail("a condition needs \"mode\": " + expected);
        animjson::FailAt(ctx_, "mode", "\"" + mode + "\": " + expected);
    }

    AnimatorController& c_;
    ReadContext ctx_;
};

std::shared_ptr<AnimatorController> AnimatorController::FromJson(const nlohmann::json& j, const std::string& file,
                                                                 Resources& res) {
    // The controller is handed out only after Parse has finished, so callers don't see one without
    // its transition lists.
    auto c = std::make_shared<AnimatorController>();
    ControllerParser(*c, res, file).Parse(j);
    return c;
}

std::shared_ptr<AnimatorController> AnimatorController::LoadResource(Resources& res, const std::string& path) {
    // ReadJson takes the path relative to the content root; the full path built below only names
    // the file in error messages.
    const std::string file = path + ".json";
    return FromJson(res.ReadJson(file), (res.Root() / file).string(), res);
}

}  // namespace eng
