// The attack side of a big enemy: which slot it fires next, how long it waits between attacks,
// series and rapid fire, and the bullet patterns.
#include "enemies/TekiScript.h"

namespace kz {

void TekiScript::TamaCreate() {}
int TekiScript::ReqKougekiNo() { return 0; }
float TekiScript::GetAtkKankaku() { return AtkKankaku; }

}  // namespace kz
