#pragma once
// A named set of sprites, looked up by name at run time (frames of an animation, digits, icons).
// content/<path>.json: { "sprites": { "<name>": "<sprite path>", ... } }; every sprite is loaded
// with the atlas.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "render/Sprite.h"

namespace eng {

class Resources;

class SpriteAtlas {
public:
    static std::shared_ptr<SpriteAtlas> LoadResource(Resources& res, const std::string& path);

    /// The sprite of that name, or null.
    std::shared_ptr<const Sprite> GetSprite(const std::string& name) const;
    size_t Count() const { return sprites_.size(); }
    std::vector<std::string> Names() const;

private:
    std::map<std::string, std::shared_ptr<const Sprite>, std::less<>> sprites_;
};

}  // namespace eng
