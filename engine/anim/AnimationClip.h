#pragma once
// An animation clip: values keyed over time for the animator's node and the nodes under it, and
// named events. Read-only once loaded; one clip is shared by every animator that plays it.
//
// content/<path>.json:
//   { "length": 0.8, "loop": true, "frameRate": 12,
//     "curves": [
//       { "path": "Body/Arm", "property": "rotation", "interpolation": "linear",
//         "keys": [ { "time": 0, "value": 0 }, { "time": 0.4, "value": 30 }, { "frame": 9, "value": 0 } ] },
//       { "path": "", "property": "sprite", "keys": [ { "time": 0, "value": "sprites/Run1" } ] } ],
//     "events": [ { "time": 0.2, "operation": "Footstep", "int": 1, "float": 0.5, "string": "left" } ] }
//
// "length" (seconds, > 0) is required; "loop" defaults to false; "frameRate" lets keys and events
// give a "frame" instead of a "time". "path" is a path of child names from the animator's node
// ("" is the node itself). Properties and their key values:
//   position [x, y, z?] · position.x / position.y / position.z · rotation (z degrees) ·
//   scale s | [x, y, z?] · scale.x / scale.y / scale.z · color [r, g, b, a?] | "#rrggbbaa" ·
//   alpha · active true/false · sprite "sprite/path" | null
// Numeric curves interpolate linearly between keys, or hold each key with "interpolation":
// "constant"; active and sprite keys always hold. Before the first key the first value holds,
// after the last the last. Keys are in time order; two keys at one time make a jump.
// Colours go through the first ColorTarget component of the node, sprites through its
// SpriteRenderer. Events call the named operation on the animator's node (ComponentRegistry.h).
#include <cstdint>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "core/ComponentType.h"
#include "core/Template.h"
#include "render/Sprite.h"

namespace eng {

class Resources;

enum class ClipProperty : uint8_t {
    Position, PositionX, PositionY, PositionZ,
    Rotation,
    Scale, ScaleX, ScaleY, ScaleZ,
    Color, Alpha,
    Active,
    Sprite,
};

/// Up to four channels: xyz of a position or scale, rgba of a colour, else the first only.
struct ClipValue {
    float v[4] = {0, 0, 0, 0};
};

struct ClipKey {
    float time = 0;
    ClipValue value;  // active: 1 or 0
};

struct SpriteKey {
    float time = 0;
    ResourceRef<Sprite> sprite;  // empty: no sprite
};

struct ClipCurve {
    std::string path;
    ClipProperty property = ClipProperty::PositionX;
    bool constant = false;             // hold each key until the next
    std::vector<ClipKey> keys;         // every property but sprite
    std::vector<SpriteKey> spriteKeys; // sprite only

    ClipValue Sample(float time) const;
    const SpriteKey& SpriteAt(float time) const;
};

struct ClipEvent {
    float time = 0;
    std::string operation;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;

    /// Valid while the event lives (the string points into it).
    OperationArg Arg() const { return {intValue, floatValue, stringValue.c_str()}; }
};

class AnimationClip {
public:
    /// Resource loader: content/<path>.json.
    static std::shared_ptr<AnimationClip> LoadResource(Resources& res, const std::string& path);
    /// Builds a clip from parsed JSON; `file` names it in error messages.
    static std::shared_ptr<AnimationClip> FromJson(const nlohmann::json& j, const std::string& file, Resources& res);

    float Length() const { return length_; }
    bool Loop() const { return loop_; }
    /// 0 when the file gives none.
    float FrameRate() const { return frameRate_; }
    const std::vector<ClipCurve>& Curves() const { return curves_; }
    /// In time order (file order among equal times).
    const std::vector<ClipEvent>& Events() const { return events_; }

private:
    friend class ClipParser;
    float length_ = 1;
    bool loop_ = false;
    float frameRate_ = 0;
    std::vector<ClipCurve> curves_;
    std::vector<ClipEvent> events_;
};

}  // namespace eng
