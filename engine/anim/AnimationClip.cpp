/*
 * Builds an AnimationClip from JSON and reads the values of its curves at a given time. FromJson
 * runs a ClipParser over an empty clip; the parser fills the clip's members directly and stops at
 * the first error through its context, which knows the JSON path. Length and frame rate are read
 * before curves and events, because ReadTime checks times against the first and converts frames
 * with the second. Parsing guarantees that a curve has at least one key and that its keys are in
 * time order, and both sampling methods rely on this.
 */
#include "anim/AnimationClip.h"

#include <algorithm>
#include <string_view>

#include "anim/AnimJson.h"
#include "core/Resources.h"

namespace eng {
namespace {

struct PropertyName {
    std::string_view name;
    ClipProperty property;
};
// A new property also belongs in the error text of ParseCurve, and needs a case in ReadValue
// unless its value is a single number.
constexpr PropertyName kProperties[] = {
    {"position", ClipProperty::Position}, {"position.x", ClipProperty::PositionX},
    {"position.y", ClipProperty::PositionY}, {"position.z", ClipProperty::PositionZ},
    {"rotation", ClipProperty::Rotation}, {"scale", ClipProperty::Scale},
    {"scale.x", ClipProperty::ScaleX}, {"scale.y", ClipProperty::ScaleY},
    {"scale.z", ClipProperty::ScaleZ}, {"color", ClipProperty::Color},
    {"alpha", ClipProperty::Alpha}, {"active", ClipProperty::Active},
    {"sprite", ClipProperty::Sprite},
};

// Keys may land on the length through a frame number; rounding must not reject them.
constexpr float kTimeSlack = 1e-4f;

}  // namespace

// Not for sprite curves, whose keys are in spriteKeys: keys would be empty here and front()
// invalid. Before the first key the first value holds, after the last key the last one.
ClipValue ClipCurve::Sample(float time) const {
    // Finds the first key later than time, so of several keys at the same time the last one
    // counts. That gives a linear curve a sudden jump and keeps the division below from being by
    // zero.
    auto it = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const ClipKey& k) { return t < k.time; });
    if (it == keys.begin()) return keys.front().value;
    const ClipKey& a = *(it - 1);
    if (it == keys.end() || constant) return a.value;
    const ClipKey& b = *it;
    const float u = (time - a.time) / (b.time - a.time);  // b.time > time >= a.time
    ClipValue out;
    // Keys of 2 at 0 s and 6 at 1 s give 3 at 0.25 s. Rotation is blended as a plain number too:
    // halfway from 350 to 10 is 180, not the short way round.
    for (int i = 0; i < 4; ++i) out.v[i] = Lerp(a.value.v[i], b.value.v[i], u);
    return out;
}

// Sprites are not blended: the latest key reached is shown, and the first one before that. The
// reference points into spriteKeys and lasts only as long as they stay unchanged.
const SpriteKey& ClipCurve::SpriteAt(float time) const {
    auto it = std::upper_bound(spriteKeys.begin(), spriteKeys.end(), time,
                               [](float t, const SpriteKey& k) { return t < k.time; });
    return it == spriteKeys.begin() ? spriteKeys.front() : *(it - 1);
}

// Serves for one Parse of one clip. The path in ctx_ starts at "$" and is extended by the scopes
// of the animjson helpers, so messages name the exact entry.
class ClipParser {
public:
    ClipParser(AnimationClip& clip, Resources& res, const std::string& file) : clip_(clip), ctx_{res, file, "$", {}} {}

    void Parse(const nlohmann::json& j) {
        animjson::ExpectObject(j, ctx_, "a clip");
        animjson::CheckKeys(j, {"length", "loop", "frameRate", "curves", "events"}, ctx_, "a clip");
        animjson::Required(j, "length", clip_.length_, ctx_, "a clip");
        if (!(clip_.length_ > 0)) animjson::FailAt(ctx_, "length", "the length must be above 0 seconds");
        animjson::Optional(j, "loop", clip_.loop_, ctx_);
        // Checked only when the file gives it; otherwise the member keeps its default, and
        // ReadTime decides whether frame numbers can be used.
        if (animjson::Optional(j, "frameRate", clip_.frameRate_, ctx_) && !(clip_.frameRate_ > 0))
            animjson::FailAt(ctx_, "frameRate", "the frame rate must be above 0");
        animjson::ForEach(j, "curves", ctx_, [&](const nlohmann::json& c) { ParseCurve(c); });
        animjson::ForEach(j, "events", ctx_, [&](const nlohmann::json& e) { ParseEvent(e); });
        // Events may stand in any order in the file, unlike keys. The stable sort keeps those at
        // the same time in file order.
        std::stable_sort(clip_.events_.begin(), clip_.events_.end(),
                         [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
    }

private:
    void ParseCurve(const nlohmann::json& j) {
        animjson::ExpectObject(j, ctx_, "a curve");
        animjson::CheckKeys(j, {"path", "property", "interpolation", "keys"}, ctx_, "a curve");
        // The reference stays valid because no other curve is added until this one is finished.
        ClipCurve& c = clip_.curves_.emplace_back();
        animjson::Optional(j, "path", c.path, ctx_);
        std::string property;
        animjson::Required(j, "property", property, ctx_, "a curve");
        const PropertyName* found = nullptr;
        for (const PropertyName& p : kProperties)
            if (p.name == property) found = &p;
        if (!found)
            animjson::FailAt(ctx_, "property",
                             "unknown property \"" + property + "\" (position, position.x/y/z, rotation, scale, "
                             "scale.x/y/z, color, alpha, active or sprite)");
        c.property = found->property;
        // There is nothing between on and off or between two sprites, so these curves are constant
        // and an explicit "linear" is refused.
        const bool stepped = c.property == ClipProperty::Active || c.property == ClipProperty::Sprite;
        c.constant = stepped;
        std::string interpolation;
        if (animjson::Optional(j, "interpolation", interpolation, ctx_)) {
            if (interpolation == "constant") c.constant = true;
            else if (interpolation == "linear" && !stepped) c.constant = false;
            else
                animjson::FailAt(ctx_, "interpolation",
                                 stepped ? "active and sprite keys are always \"constant\""
                                         : "expected \"linear\" or \"constant\", found \"" + interpolation + "\"");
        }
        // ForEach passes silently over a missing array, so its absence is reported here and an
        // empty one after the loop.
        if (!j.contains("keys")) ctx_.Fail("a curve needs \"keys\"");
        float last = 0;
        animjson::ForEach(j, "keys", ctx_, [&](const nlohmann::json& k) {
            animjson::ExpectObject(k, ctx_, "a key");
            animjson::CheckKeys(k, {"time", "frame", "value"}, ctx_, "a key");
            const float t = ReadTime(k, "a key");
            // Equal times are allowed, for jumps: value 0 and then value 1, both at 0.5 s, switch
            // at once.
            if (t < last) animjson::FailAt(ctx_, k.contains("time") ? "time" : "frame", "keys must be in time order");
            last = t;
            auto v = k.find("value");
            if (v == k.end()) ctx_.Fail("a key needs \"value\"");
            fields::PathScope s(ctx_, ".value");
            if (c.property == ClipProperty::Sprite) {
                SpriteKey& sk = c.spriteKeys.emplace_back();
                sk.time = t;
                fields::Read(*v, sk.sprite, ctx_);
            } else {
                ClipKey& ck = c.keys.emplace_back();
                ck.time = t;
                ck.value = ReadValue(*v, c.property);
            }
        });
        if (c.keys.empty() && c.spriteKeys.empty()) animjson::FailAt(ctx_, "keys", "a curve needs at least one key");
    }

    ClipValue ReadValue(const nlohmann::json& v, ClipProperty p) {
        ClipValue out;
        switch (p) {
            case ClipProperty::Position: {
                const Vec3 x = fields::ReadVec3(v, ctx_, 0);
                out.v[0] = x.x, out.v[1] = x.y, out.v[2] = x.z;
                break;
            }
            case ClipProperty::Scale: {
                // A single number scales all axes alike: 2 becomes (2, 2, 2).
                const Vec3 x = v.is_number() ? Vec3{v.get<float>(), v.get<float>(), v.get<float>()} : fields::ReadVec3(v, ctx_, 1);
                out.v[0] = x.x, out.v[1] = x.y, out.v[2] = x.z;
                break;
            }
            case ClipProperty::Color: {
                const Color c = fields::ReadColor(v, ctx_);
                out.v[0] = c.r, out.v[1] = c.g, out.v[2] = c.b, out.v[3] = c.a;
                break;
            }
            case ClipProperty::Active: {
                bool on = false;
                fields::Read(v, on, ctx_);
                out.v[0] = on ? 1.0f : 0.0f;
                break;
            }
            // Single numbers go to v[0] whatever the axis, so the value of "scale.y" is found
            // there and not in v[1].
            default: out.v[0] = fields::ReadFloat(v, ctx_); break;
        }
        return out;
    }

    // "time" in seconds or "frame" at the clip's frame rate, within the clip.
    float ReadTime(const nlohmann::json& j, const char* what) {
        const bool hasTime = j.contains("time"), hasFrame = j.contains("frame");
        // Equal flags mean that both keys are given or neither is; exactly one is required.
        if (hasTime == hasFrame) ctx_.Fail(std::string(what) + " needs either \"time\" or \"frame\"");
        float t = 0;
        const char* key = hasTime ? "time" : "frame";
        if (hasTime) {
            animjson::Optional(j, "time", t, ctx_);
        } else {
            int frame = 0;
            animjson::Optional(j, "frame", frame, ctx_);
            if (clip_.frameRate_ <= 0) animjson::FailAt(ctx_, "frame", "frame numbers need the clip's \"frameRate\"");
            // Frame 15 at 30 frames a second is 0.5 s.
            t = static_cast<float>(frame) / clip_.frameRate_;
        }
        // With a length of 0.3333 s, frame 10 at 30 frames a second lies about 0.00003 s beyond
        // the end: it is within the slack and is then pulled back to the length.
        if (t < 0 || t > clip_.length_ + kTimeSlack)
            animjson::FailAt(ctx_, key, "outside the clip (0 to " + std::to_string(clip_.length_) + " s)");
        return std::min(t, clip_.length_);
    }

    void ParseEvent(const nlohmann::json& j) {
        animjson::ExpectObject(j, ctx_, "an event");
        animjson::CheckKeys(j, {"time", "frame", "operation", "int", "float", "string"}, ctx_, "an event");
        ClipEvent e;
        e.time = ReadTime(j, "an event");
        animjson::Required(j, "operation", e.operation, ctx_, "an event");
        // Required only proves that the key is there, so an empty name needs its own check.
        if (e.operation.empty()) animjson::FailAt(ctx_, "operation", "the operation name is empty");
        animjson::Optional(j, "int", e.intValue, ctx_);
        animjson::Optional(j, "float", e.floatValue, ctx_);
        animjson::Optional(j, "string", e.stringValue, ctx_);
        clip_.events_.push_back(std::move(e));
    }

    AnimationClip& clip_;
    ReadContext ctx_;
};

std::shared_ptr<AnimationClip> AnimationClip::FromJson(const nlohmann::json& j, const std::string& file, Resources& res) {
    auto clip = std::make_shared<AnimationClip>();
    ClipParser(*clip, res, file).Parse(j);
    return clip;
}

// The path comes without its extension. ReadJson gets it relative to the resource root, while the
// parser gets the full path for its error messages.
std::shared_ptr<AnimationClip> AnimationClip::LoadResource(Resources& res, const std::string& path) {
    const std::string file = path + ".json";
    return FromJson(res.ReadJson(file), (res.Root() / file).string(), res);
}

}  // namespace eng
