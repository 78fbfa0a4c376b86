#include "run/RunGameManagerScript.h"

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "player/Jumper.h"

namespace kz {

Jumper* RunGameManagerScript::CurrentPlayableCharacters() const { return currentPlayer_.Get(); }

void RunGameManagerScript::Awake() { _instance = this; }
void RunGameManagerScript::Start() {}
void RunGameManagerScript::Update() {}
void RunGameManagerScript::OnDestroy() {
    if (_instance.Get() == this) _instance.Reset();
}

void RunGameManagerScript::SetStatus(EN_GAME_STATUS st) {
    if (status_ < EN_GAME_STATUS::GAMEOVER || (st == EN_GAME_STATUS::GAME_END && status_ == EN_GAME_STATUS::GAMEOVER))
        status_ = st;
}

bool RunGameManagerScript::CheckHaikeiMove() const {
    switch (status_) {
        case EN_GAME_STATUS::RUN_START:
        case EN_GAME_STATUS::RUN:
        case EN_GAME_STATUS::RUN_END:
        case EN_GAME_STATUS::STAGE_CHANGE_INIT:
        case EN_GAME_STATUS::STAGE_CHANGE:
            return true;
        default:
            return false;
    }
}

void RunGameManagerScript::KillCharacter(Jumper&, bool) {}
void RunGameManagerScript::ReversPoolObj(eng::Node*, bool) {}
void RunGameManagerScript::AddPoints(uint64_t) {}
void RunGameManagerScript::ChangeHp(int) {}
float RunGameManagerScript::GetItemKaku() const { return 1; }

}  // namespace kz
