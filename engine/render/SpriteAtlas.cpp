/*
 * Loads a table of names and sprite paths from JSON and answers lookups from it. LoadResource
 * fills the map once, and one bad entry fails the whole atlas; afterwards the map is only read.
 */
#include "render/SpriteAtlas.h"

#include "core/ContentError.h"
#include "core/Resources.h"

namespace eng {

std::shared_ptr<SpriteAtlas> SpriteAtlas::LoadResource(Resources& res, const std::string& path) {
    const std::string file = path + ".json";
    const std::string full = (res.Root() / file).string();
    const nlohmann::json j = res.ReadJson(file);
    // The size test rejects any key beside "sprites". An empty "sprites" object passes and gives
    // an atlas with no entries.
    if (!j.is_object() || !j.contains("sprites") || !j["sprites"].is_object() || j.size() != 1)
        throw ContentError(full, "$", "an atlas is { \"sprites\": { \"<name>\": \"<sprite path>\" } }");
    auto atlas = std::make_shared<SpriteAtlas>();
    for (auto it = j["sprites"].begin(); it != j["sprites"].end(); ++it) {
        const std::string at = "$.sprites." + it.key();
        if (!it->is_string()) throw ContentError(full, at, "expected a sprite path");
        try {
            atlas->sprites_[it.key()] = res.Load<Sprite>(it->get<std::string>());
        } catch (const ContentError& e) {
            // Rethrown with the atlas file and entry, so the message shows which name led to the
            // failing sprite.
            throw ContentError(full, at, std::string("cannot load the sprite: ") + e.what());
        }
    }
    return atlas;
}

std::shared_ptr<const Sprite> SpriteAtlas::GetSprite(const std::string& name) const {
    auto it = sprites_.find(name);
    return it == sprites_.end() ? nullptr : it->second;
}

std::vector<std::string> SpriteAtlas::Names() const {
    std::vector<std::string> out;
    for (const auto& [name, sprite] : sprites_) out.push_back(name);
    return out;
}

}  // namespace eng
