#include "world/StageControllerScript.h"

namespace kz {

void StageControllerScript::Awake() {}
void StageControllerScript::Start() {}
void StageControllerScript::SetStageGround(eng::Node&, const std::string&) {}
void StageControllerScript::MakeGoundObj() {}

}  // namespace kz
