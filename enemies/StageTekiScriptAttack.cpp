// The stage enemy's shot: the same geometry as the big enemies' patterns of the same name, from
// its own attack point, with its kind's bullet pool and speed.
#include "enemies/StageTekiScript.h"

namespace kz {

void StageTekiScript::AtkStart() {}

}  // namespace kz
