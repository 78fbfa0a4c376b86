/*
 * Moves a playhead through the states of a controller and writes the sampled clip values onto
 * nodes. Binding resolves the clips' paths to node and component handles once, so a frame's posing
 * only walks one range of bindings_. The controller field can be assigned directly, so Update, the
 * parameter setters and Play first compare it with bound_ and bind again when they differ. Within
 * a step the playhead moves, then events fire, then a transition may be taken, then the pose is
 * written. Event handlers can call back into this class, and entries_ tells the step that a
 * handler entered a state. The indices in state_, values_ and stateClip_ have meaning only for the
 * controller in bound_.
 */
#include "anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "core/ComponentRegistry.h"
#include "core/Node.h"
#include "core/World.h"
#include "platform/Log.h"
#include "render/ColorTarget.h"
#include "render/SpriteRenderer.h"

namespace eng {
namespace {

// A tiny looping clip at a high speed must not spin for long in one frame.
constexpr int kMaxPassesPerStep = 64;

const char* ParameterTypeName(AnimatorParameterType t) {
    switch (t) {
        case AnimatorParameterType::Int: return "int";
        case AnimatorParameterType::Float: return "float";
        case AnimatorParameterType::Bool: return "bool";
        case AnimatorParameterType::Trigger: return "trigger";
    }
    return "?";
}

// Whether the playhead, moving from `from` to `to` (normalised), reaches the exit time `e`.
bool ExitTimeReached(double e, double from, double to, bool inclusive, bool loop) {
    // The playhead is not wrapped here, so once a state that does not loop has passed its exit
    // time this stays true on later steps too.
    if (!loop) return to >= e;
    // With e 0.5, moving from 1.4 to 1.6, ceil(0.9) adds 1 and 1.5 is reached. The max keeps an
    // exit time beyond the first pass from being moved earlier: e 1.5 from 0 stays 1.5.
    double at = e + std::max(0.0, std::ceil(from - e));  // the first e + k not before `from`
    // The previous step already tested its end point, so a step that starts exactly on the exit
    // time waits for the next pass unless the state was just entered.
    if (!inclusive && at <= from) at += 1;
    return at <= to;
}

// Gives back the component as well as the interface, because the binding stores a
// Handle<Component>. The component is written only when a target is found.
ColorTarget* FindColorTarget(Node& n, Component*& component) {
    for (const auto& c : n.Components()) {
        if (auto* t = FastCast<ColorTarget>(c.get())) {
            component = c.get();
            return t;
        }
    }
    return nullptr;
}

}  // namespace

void Animator::Awake() { EnsureBound(); }

// Both branches end in Restart, so parameter values set and a Play made while disabled are dropped
// here.
void Animator::OnEnable() {
    if (controller.resource != bound_) Bind();
    else if (bound_) Restart();
}

void Animator::Update() {
    if (!EnsureBound()) return;
    const Time& time = GetWorld().GetTime();
    const float clock = updateMode == AnimatorUpdateMode::Unscaled ? time.UnscaledDeltaTime() : time.DeltaTime();
    if (clock <= 0) return;  // frozen: not even transitions or events
    // The field can be written without SetSpeed, so it is clamped again. At speed 0 the step still
    // runs with dt 0, and transitions that need no exit time can still be taken.
    Step(clock * std::max(0.0f, speed));
}

void Animator::SetController(ResourceRef<AnimatorController> c) {
    controller = std::move(c);
    Bind();
}

void Animator::Rebind() {
    // With the same controller only the handles are rebuilt. Going through Bind would also restart
    // the state and reset the parameters.
    if (controller.resource != bound_) Bind();
    else BindCurves();
}

bool Animator::EnsureBound() {
    // Comparing the resource pointers catches a controller assigned straight to the field.
    // Switching to none also goes through Bind, which clears the old bindings.
    if (controller.resource != bound_) Bind();
    return bound_ != nullptr;
}

void Animator::Bind() {
    bound_ = controller.resource;
    BindCurves();
    Restart();
}

void Animator::BindCurves() {
    bindings_.clear();
    clipBindings_.clear();
    stateClip_.clear();
    if (!bound_) return;
    Node& self = GetNode();
    std::vector<const AnimationClip*> clips;  // clips shared by several states bind once
    for (const AnimatorState& s : bound_->States()) {
        if (!s.clip) {
            stateClip_.push_back(-1);
            continue;
        }
        auto known = std::find(clips.begin(), clips.end(), s.clip.get());
        // For a clip not seen before, this is the old size of clips, which is also the index its
        // range gets in clipBindings_ below. Both vectors must therefore grow together, once per
        // distinct clip.
        stateClip_.push_back(static_cast<int32_t>(known - clips.begin()));
        // Has to be tested before the push_back below, which may invalidate the iterator.
        if (known != clips.end()) continue;
        clips.push_back(s.clip.get());
        ClipBinding range;
        range.first = static_cast<uint32_t>(bindings_.size());
        const std::vector<ClipCurve>& curves = s.clip->Curves();
        for (uint32_t i = 0; i < curves.size(); ++i) {
            const ClipCurve& c = curves[i];
            Node* n = self.Find(c.path);
            if (!n) {
                Log::Dev("Animator on '", self.Name(), "': clip '", s.clip.path, "' keys \"", c.path,
                         "\", which names no node under it; curve skipped");
                continue;
            }
            // Skipped curves leave gaps, so the binding carries its curve index and cannot rely on
            // its place in the range.
            Binding b{.curve = i, .node = n};
            if (c.property == ClipProperty::Color || c.property == ClipProperty::Alpha) {
                Component* target = nullptr;
                if (!FindColorTarget(*n, target)) {
                    Log::Dev("Animator on '", self.Name(), "': clip '", s.clip.path, "' keys a colour of \"", c.path,
                             "\", which has no colour target; curve skipped");
                    continue;
                }
                b.target = target;
            } else if (c.property == ClipProperty::Sprite) {
                auto* renderer = n->GetComponent<SpriteRenderer>();
                if (!renderer) {
                    Log::Dev("Animator on '", self.Name(), "': clip '", s.clip.path, "' keys a sprite of \"", c.path,
                             "\", which has no SpriteRenderer; curve skipped");
                    continue;
                }
                b.target = renderer;
                // Keys hand their sprite's path over in place: room for the longest now, so
                // playing the clip allocates nothing.
                size_t longest = renderer->sprite.path.size();
                for (const SpriteKey& k : c.spriteKeys) longest = std::max(longest, k.sprite.path.size());
                renderer->sprite.path.reserve(longest);
            }
            bindings_.push_back(b);
        }
        // Counts only the curves that were bound: four curves with one skipped, starting at
        // binding 3, give first 3 and count 3.
        range.count = static_cast<uint32_t>(bindings_.size()) - range.first;
        clipBindings_.push_back(range);
    }
}

void Animator::Restart() {
    values_.clear();  // keeps its capacity: pooled nodes restart without allocating
    if (!bound_) return;
    // Pushed in parameter order, so the index from FindParameter and the one in a condition both
    // address values_ directly.
    for (const AnimatorParameter& p : bound_->Parameters()) values_.push_back(p.defaultValue);
    Enter(bound_->DefaultState(), 0);
}

void Animator::Enter(uint32_t state, double seconds) {
    state_ = state;
    stateTime_ = seconds;
    entered_ = true;
    // Counts entries instead of comparing state_, so entering the same state again is noticed too.
    ++entries_;
}

void Animator::Step(float dt) {
    const std::shared_ptr<const AnimatorController> keep = bound_;  // an event may switch controllers
    const AnimatorState& st = keep->States()[state_];
    const double length = st.Length();
    const double from = stateTime_;
    const bool inclusive = entered_;
    // Cleared before the events fire. A handler that calls Play sets it again for the new state,
    // and clearing it later would lose that state's events at its starting point.
    entered_ = false;
    float stateSpeed = st.speed;
    // A negative parameter value stops the playhead. With dt 0.02, state speed 1.5 and parameter
    // 2, it moves 0.06 seconds.
    if (st.speedParameter >= 0) stateSpeed *= std::max(0.0f, values_[static_cast<size_t>(st.speedParameter)].floatValue);
    stateTime_ += static_cast<double>(dt) * stateSpeed;
    const uint32_t entries = entries_;
    if (st.clip) FireEvents(*st.clip, st.loop, from, stateTime_, inclusive);
    // The normalised times use the length of the state the step began in, so they must not be
    // tested against a state a handler has just entered.
    if (entries == entries_) TryTransition(from / length, stateTime_ / length, inclusive);
    if (bound_) ApplyPose();
}

void Animator::FireEvents(const AnimationClip& clip, bool loop, double from, double to, bool inclusive) {
    const std::vector<ClipEvent>& events = clip.Events();
    if (events.empty()) return;
    Node& node = GetNode();
    const uint32_t entries = entries_;
    // False once a handler switched the state or switched this animator off: the rest of this
    // pass belongs to a state that is no longer playing.
    auto fire = [&](const ClipEvent& e) {
        InvokeOperation(node, e.operation.c_str(), e.Arg());
        return entries == entries_ && IsActiveAndEnabled();
    };
    const double length = clip.Length();
    if (!loop) {
        // Once the playhead is past the end, both bounds equal the length and the strict
        // comparison below lets nothing through. With length 0.8, a step from 0.7 to 0.9 fires an
        // event at 0.8, and the next step does not repeat it.
        from = std::min(from, length);
        to = std::min(to, length);
        for (const ClipEvent& e : events) {
            // Relies on the events being in time order.
            if (e.time > to) break;
            if ((inclusive ? e.time >= from : e.time > from) && !fire(e)) return;
        }
        return;
    }
    // Pass k covers [k * length, (k + 1) * length); computed the same way every frame so an event
    // on a pass boundary is seen by exactly one frame.
    auto pass = static_cast<int64_t>(std::floor(from / length));
    // With length 0.8 and an event at 0.2, a step from 0.7 to 1.9 fires it at 1.0 and 1.8, then
    // stops at base 2.4. The playhead has already moved on, so events in passes beyond the limit
    // are dropped, not delayed.
    for (int n = 0; n < kMaxPassesPerStep; ++n, ++pass) {
        const double base = static_cast<double>(pass) * length;
        if (base > to) return;
        for (const ClipEvent& e : events) {
            const double at = base + e.time;
            if (at > to) break;
            if ((inclusive ? at >= from : at > from) && !fire(e)) return;
        }
    }
}

bool Animator::TryTransition(double fromNorm, double toNorm, bool inclusive) {
    const AnimatorController& c = *bound_;
    const bool loop = c.States()[state_].loop;
    for (uint32_t i : c.TransitionsFrom(state_)) {
        const AnimatorTransition& t = c.Transitions()[i];
        // Without this, an any-state transition whose conditions stay true would restart its own
        // target on every step.
        if (t.from == AnimatorTransition::kAnyState && static_cast<uint32_t>(t.to) == state_ && !t.canTransitionToSelf)
            continue;
        if (t.hasExitTime && !ExitTimeReached(t.exitTime, fromNorm, toNorm, inclusive, loop)) continue;
        // A transition without conditions holds at once, so its exit time alone decides, or it
        // goes on the first step that reaches it.
        bool holds = true;
        for (const AnimatorCondition& cond : t.conditions) holds = holds && cond.Holds(values_[cond.parameter]);
        if (!holds) continue;
        // Triggers are reset only after every condition held. One that is set while another
        // condition or the exit time still blocks the transition stays set for a later step.
        for (const AnimatorCondition& cond : t.conditions)
            if (cond.mode == ConditionMode::Trigger) values_[cond.parameter].boolValue = false;
        // Time left over past the exit point is not carried into the new state; the pose applied
        // in this same step shows its start.
        Enter(static_cast<uint32_t>(t.to), 0);
        return true;
    }
    return false;
}

void Animator::ApplyPose() {
    const AnimatorState& st = bound_->States()[state_];
    // Read after events and transitions, so state_ may already be the new state. Without a clip
    // the nodes keep their last values.
    const int32_t clipIndex = stateClip_[state_];
    if (clipIndex < 0) return;
    const AnimationClip& clip = *st.clip;
    const double length = clip.Length();
    // In a looping clip of length 0.8, 1.9 seconds samples at 0.3, and exactly 1.6 samples the
    // start, not the end. A clip that does not loop stays at its length.
    const auto t = static_cast<float>(st.loop ? std::fmod(stateTime_, length) : std::min(stateTime_, length));
    const ClipBinding& range = clipBindings_[static_cast<size_t>(clipIndex)];
    for (uint32_t i = range.first; i < range.first + range.count; ++i) {
        const Binding& b = bindings_[i];
        Node* n = b.node.Get();
        if (!n) continue;  // destroyed since binding
        const ClipCurve& curve = clip.Curves()[b.curve];
        if (curve.property == ClipProperty::Sprite) {
            // The cast relies on BindCurves storing a SpriteRenderer for sprite curves. The handle
            // can be empty by now, hence the check before assigning.
            auto* renderer = static_cast<SpriteRenderer*>(b.target.Get());
            const SpriteKey& key = curve.SpriteAt(t);
            // Assigned in place (not SetSprite, which takes a copy): the path's buffer is reused.
            if (renderer && renderer->sprite.resource != key.sprite.resource) renderer->sprite = key.sprite;
            continue;
        }
        const ClipValue v = curve.Sample(t);
        switch (curve.property) {
            case ClipProperty::Position: n->SetLocalPosition({v.v[0], v.v[1], v.v[2]}); break;
            case ClipProperty::PositionX:
            case ClipProperty::PositionY:
            case ClipProperty::PositionZ: {
                // Reads the current position and replaces one axis, so separate x, y and z curves
                // combine and an axis without a curve keeps its value.
                Vec3 p = n->LocalPosition();
                (curve.property == ClipProperty::PositionX ? p.x : curve.property == ClipProperty::PositionY ? p.y : p.z) = v.v[0];
                n->SetLocalPosition(p);
                break;
            }
            case ClipProperty::Rotation: n->SetLocalZDegrees(v.v[0]); break;
            case ClipProperty::Scale: n->SetLocalScale({v.v[0], v.v[1], v.v[2]}); break;
            case ClipProperty::ScaleX:
            case ClipProperty::ScaleY:
            case ClipProperty::ScaleZ: {
                Vec3 s = n->LocalScale();
                (curve.property == ClipProperty::ScaleX ? s.x : curve.property == ClipProperty::ScaleY ? s.y : s.z) = v.v[0];
                n->SetLocalScale(s);
                break;
            }
            case ClipProperty::Color:
            case ClipProperty::Alpha: {
                auto* target = FastCast<ColorTarget>(b.target.Get());
                if (!target) break;
                Color c{v.v[0], v.v[1], v.v[2], v.v[3]};
                if (curve.property == ClipProperty::Alpha) {
                    // Keeps the red, green and blue already on the target. Bindings run in curve
                    // order, so an alpha curve after a colour curve overrides its alpha, while one
                    // before it is overwritten.
                    c = target->GetColor();
                    c.a = v.v[0];
                }
                target->SetColor(c);
                break;
            }
            case ClipProperty::Active: {
                const bool on = v.v[0] >= 0.5f;
                // Calls SetActive only on a change, not on every frame the key holds.
                if (n->ActiveSelf() != on) n->SetActive(on);
                break;
            }
            case ClipProperty::Sprite: break;
        }
    }
}

// --- parameters

const AnimatorValue* Animator::ValueOf(std::string_view name, AnimatorParameterType type) const {
    // Reads the controller field, not bound_, so the getters can answer before the first bind
    // without changing anything.
    const AnimatorController* c = controller.get();
    if (!c) {
        Log::Dev("Animator on '", GetNode().Name(), "': no controller, so no parameter '", name, "'");
        return nullptr;
    }
    const int i = c->FindParameter(name);
    if (i < 0) {
        Log::Dev("Animator on '", GetNode().Name(), "': controller '", controller.path, "' has no parameter '", name, "'");
        return nullptr;
    }
    const AnimatorParameter& p = c->Parameters()[static_cast<size_t>(i)];
    if (p.type != type) {
        Log::Dev("Animator on '", GetNode().Name(), "': parameter '", name, "' is ", ParameterTypeName(p.type), ", not ",
                 ParameterTypeName(type));
        return nullptr;
    }
    // Not bound yet: nothing has been set, so the values are the defaults.
    return bound_ == controller.resource ? &values_[static_cast<size_t>(i)] : &p.defaultValue;
}

AnimatorValue* Animator::Value(std::string_view name, AnimatorParameterType type) {
    // Must come before the lookup: unbound, ValueOf returns the default inside the controller, and
    // a setter would write into that instead of this animator's own values.
    EnsureBound();
    return const_cast<AnimatorValue*>(ValueOf(name, type));  // bound: points into values_
}

void Animator::SetInteger(std::string_view name, int value) {
    if (AnimatorValue* v = Value(name, AnimatorParameterType::Int)) v->intValue = value;
}
void Animator::SetFloat(std::string_view name, float value) {
    if (AnimatorValue* v = Value(name, AnimatorParameterType::Float)) v->floatValue = value;
}
void Animator::SetBool(std::string_view name, bool value) {
    if (AnimatorValue* v = Value(name, AnimatorParameterType::Bool)) v->boolValue = value;
}
void Animator::SetTrigger(std::string_view name) {
    if (AnimatorValue* v = Value(name, AnimatorParameterType::Trigger)) v->boolValue = true;
}
void Animator::ResetTrigger(std::string_view name) {
    if (AnimatorValue* v = Value(name, AnimatorParameterType::Trigger)) v->boolValue = false;
}
int Animator::GetInteger(std::string_view name) const {
    const AnimatorValue* v = ValueOf(name, AnimatorParameterType::Int);
    return v ? v->intValue : 0;
}
float Animator::GetFloat(std::string_view name) const {
    const AnimatorValue* v = ValueOf(name, AnimatorParameterType::Float);
    return v ? v->floatValue : 0.0f;
}
bool Animator::GetBool(std::string_view name) const {
    const AnimatorValue* v = ValueOf(name, AnimatorParameterType::Bool);
    return v && v->boolValue;
}
bool Animator::GetTrigger(std::string_view name) const {
    const AnimatorValue* v = ValueOf(name, AnimatorParameterType::Trigger);
    return v && v->boolValue;
}

// --- states

void Animator::Play(std::string_view state, float normalizedTime) {
    if (!EnsureBound()) {
        Log::Dev("Animator on '", GetNode().Name(), "': no controller to play '", state, "' from");
        return;
    }
    const int s = bound_->FindState(state);
    if (s < 0) {
        Log::Dev("Animator on '", GetNode().Name(), "': controller '", controller.path, "' has no state '", state, "'");
        return;
    }
    const auto index = static_cast<uint32_t>(s);
    // Entering the state that is already playing starts it again. A time of 2.25 with length 0.8
    // puts the playhead at 1.8 seconds; the pose follows with the next step.
    Enter(index, static_cast<double>(std::max(0.0f, normalizedTime)) * bound_->States()[index].Length());
}

const std::string& Animator::CurrentStateName() const {
    static const std::string kNone;
    if (bound_ && bound_ == controller.resource) return bound_->States()[state_].name;
    // Names the state that binding would enter, so the answer is the same just before and just
    // after the first bind.
    if (controller) return controller->States()[controller->DefaultState()].name;
    return kNone;
}

bool Animator::IsInState(std::string_view state) const { return CurrentStateName() == state; }

float Animator::NormalizedTime() const {
    // Until the assigned controller is bound, stateTime_ still belongs to the previous one, so the
    // start is reported.
    if (!bound_ || bound_ != controller.resource) return 0;
    return static_cast<float>(stateTime_ / bound_->States()[state_].Length());
}

void Animator::SetSpeed(float s) {
    if (s < 0) Log::Dev("Animator on '", GetNode().Name(), "': speed ", s, " taken as 0 (animations do not run backwards)");
    speed = std::max(0.0f, s);
}

}  // namespace eng
