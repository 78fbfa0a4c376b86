/*
 * Adds Speed / 300 times the level's speed to _position per second and writes it to the quad as
 * the x offset. Without a quad only the number advances.
 */
#include "world/ParallaxOffset.h"

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/platform/Log.h"
#include "engine/render/ScrollingQuad.h"
#include "run/LevelManager.h"

namespace kz {

void ParallaxOffset::Start() {
    current_ = this;
    quad_ = GetComponent<eng::ScrollingQuad>();
    if (const eng::ScrollingQuad* quad = quad_.Get()) yOffset = quad->GetTextureOffset().y;
    else eng::Log::Dev("ParallaxOffset on '", GetNode().Name(), "' has no ScrollingQuad to scroll");
}

void ParallaxOffset::Update() {
    float rate = Speed / 300.0f;
    if (const LevelManager* level = LevelManager::Instance()) rate *= level->Speed();
    _position += rate * GetWorld().GetTime().DeltaTime();
    // 1.02 becomes 0.02: keeping the fraction avoids a jump, and a small value keeps its float
    // precision.
    if (_position > 1) _position -= 1;
    if (eng::ScrollingQuad* quad = quad_.Get()) quad->SetTextureOffset({_position, yOffset});
}

}  // namespace kz
