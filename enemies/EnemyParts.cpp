// The small parts an enemy is put together from: hit boxes, the attack event, the hit-point bar
// and the falling block.
#include "enemies/TekiAniEvent.h"
#include "enemies/TekiBlockScript.h"
#include "enemies/TekiHitBaiScript.h"
#include "enemies/TekiHpSliderScript.h"

namespace kz {

void TekiHitBaiScript::Awake() {}
void TekiAniEvent::AtkEvent() {}
void TekiHpSliderScript::SetHpSlider(float /*tf*/) {}
void TekiBlockScript::Start() {}
void TekiBlockScript::OnEnable() {}
void TekiBlockScript::OnDisable() {}
void TekiBlockScript::Update() {}

}  // namespace kz
