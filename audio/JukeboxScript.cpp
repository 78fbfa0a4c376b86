/*
 * Start makes one button for each clip the sound manager holds and binds it to PlayEffect or
 * PlayMusic with the clip's index. Each action fetches the shared manager again instead of keeping
 * a pointer, then writes what it did on the status label. MakeButton names the copies by number,
 * and EffectButton and MusicButton find them again by that name, so both sides must go through
 * Numbered.
 */
#include "audio/JukeboxScript.h"

#include <array>
#include <cstdio>

#include "audio/SoundManager.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace kz {
namespace {

struct SoundName {
    const char* id;
    const char* caption;
};

// The position in the table is the effect's number in SE_System. The table supplies only the words
// on the buttons: reordering it would mislabel them without changing what they play.
constexpr std::array<SoundName, 12> kEffectNames = {{
    {"SE_PIKO_OK", "ボタン"},
    {"SE_JUMP", "ジャンプ"},
    {"SE_ATK", "斬撃"},
    {"SE_COIN", "コイン"},
    {"SE_DIE", "被弾・撃破"},
    {"SE_BOM", "ボス撃破"},
    {"SE_HEAL", "回復"},
    {"SE_POWERUP", "レベルアップ"},
    {"SE_WARRNING", "警告（ループ）"},
    {"SE_ITEM_GET", "アイテム"},
    {"SE_CHIRIN", "ポイント獲得"},
    {"SE_ATK_MIKIRI", "見切り"},
}};

constexpr std::array<SoundName, 3> kMusicNames = {{
    {"BGM_MAIN", "タイトル・リザルト"},
    {"BGM_BATTLE", "バトル"},
    {"BGM_BOSS", "ボス"},
}};

template <size_t N>
SoundName NameOf(const std::array<SoundName, N>& names, int index) {
    // A clip beyond the table, such as number 12 here, still gets a button, captioned "?".
    return index >= 0 && static_cast<size_t>(index) < N ? names[static_cast<size_t>(index)] : SoundName{"?", ""};
}

std::string Numbered(const char* prefix, int index) {
    char buf[16];
    // Pads to two digits but does not cut longer numbers: "SE" with 7 gives SE07, with 123 gives
    // SE123.
    std::snprintf(buf, sizeof buf, "%s%02d", prefix, index);
    return buf;
}

std::string TwoDigits(int index) { return Numbered("", index); }

}  // namespace

void JukeboxScript::Start() {
    // The manager must have claimed the shared instance in its Awake by now. Without one both
    // counts are 0, so no sound buttons are made and the status line says why.
    SoundManager* sound = SoundManager::Instance();
    const int effects = sound ? static_cast<int>(sound->SE_System.size()) : 0;
    const int music = sound ? static_cast<int>(sound->BGM.size()) : 0;
    if (eng::Node* list = effectList.Get()) {
        for (int i = 0; i < effects; ++i) {
            const SoundName n = NameOf(kEffectNames, i);
            eng::Button* b = MakeButton(*list, i, effectColumns, "<b>" + TwoDigits(i) + "</b> " + n.id + "\n<size=20>" + n.caption + "</size>", false);
            // The index is captured by value, as the loop variable is gone by the time of the
            // click.
            if (b) b->SetOnClick([self = eng::Handle<JukeboxScript>(this), i] {
                if (self) self->PlayEffect(i);
            });
        }
    }
    if (eng::Node* list = musicList.Get()) {
        for (int i = 0; i < music; ++i) {
            const SoundName n = NameOf(kMusicNames, i);
            eng::Button* b = MakeButton(*list, i, musicColumns, "<b>" + TwoDigits(i) + "</b> " + n.id + "\n<size=20>" + n.caption + "</size>", true);
            if (b) b->SetOnClick([self = eng::Handle<JukeboxScript>(this), i] {
                if (self) self->PlayMusic(i);
            });
        }
    }
    const eng::Handle<JukeboxScript> self(this);
    if (eng::Button* b = stopMusicButton.Get()) b->SetOnClick([self] { if (self) self->StopMusic(); });
    if (eng::Button* b = stopLoopButton.Get()) b->SetOnClick([self] { if (self) self->StopLoop(); });
    if (eng::Button* b = muteButton.Get()) b->SetOnClick([self] { if (self) self->ToggleMute(); });
    ShowMute();
    Show(sound ? "番号を選んで再生" : "SoundManager がありません");
}

// Sets up a copy of the prototype and switches it on only at the end, once it is placed and
// labelled. Null when there is no prototype or the copy has no Button.
eng::Button* JukeboxScript::MakeButton(eng::Node& list, int index, int columns, const std::string& text, bool music) {
    const eng::Node* proto = buttonPrototype.Get();
    if (!proto) return nullptr;
    eng::Node& copy = GetWorld().Instantiate(*proto, &list);
    copy.SetName(Numbered(music ? "BGM" : "SE", index));
    // Guards the division and remainder below against a column count of zero.
    const int cols = columns > 0 ? columns : 1;
    if (auto* rect = copy.GetComponent<eng::RectTransform>()) {
        // With anchors and pivot in the top-left corner, the position counts from the list's own
        // corner, and rows go down as negative y.
        rect->anchorMin = rect->anchorMax = rect->pivot = {0, 1};
        rect->sizeDelta = cellSize;
        // With 3 columns, cells of 240 by 80 and spacing 12, index 7 is column 1 of row 2 and
        // lands at (252, -184).
        rect->anchoredPosition = {static_cast<float>(index % cols) * (cellSize.x + spacing.x),
                                  -static_cast<float>(index / cols) * (cellSize.y + spacing.y)};
    }
    if (music)
        if (auto* image = copy.GetComponent<eng::Image>()) image->color = musicColor;
    if (eng::Node* label = copy.Find("Text"))
        if (auto* l = label->GetComponent<eng::Label>()) l->text = text;
    copy.SetActive(true);
    return copy.GetComponent<eng::Button>();
}

eng::Button* JukeboxScript::EffectButton(int index) const {
    eng::Node* list = effectList.Get();
    eng::Node* n = list ? list->Find(Numbered("SE", index)) : nullptr;
    return n ? n->GetComponent<eng::Button>() : nullptr;
}

eng::Button* JukeboxScript::MusicButton(int index) const {
    eng::Node* list = musicList.Get();
    eng::Node* n = list ? list->Find(Numbered("BGM", index)) : nullptr;
    return n ? n->GetComponent<eng::Button>() : nullptr;
}

void JukeboxScript::PlayEffect(int index) {
    SoundManager* sound = SoundManager::Instance();
    if (!sound) return;
    const SoundName n = NameOf(kEffectNames, index);
    // The warning goes to the looping channel and its button works as a switch; the one-shot
    // channels would play it once and offer no way to stop it.
    if (index == static_cast<int>(EN_SE_SYSTEM::SE_WARRNING)) {
        const eng::AudioSource* loop = sound->SELoopsource.Get();
        if (loop && loop->IsPlaying()) {
            StopLoop();
            return;
        }
        sound->PlaySE_Loop(EN_SE_SYSTEM::SE_WARRNING);
        Show("ループ " + TwoDigits(index) + " " + n.id + "（もう一度押すと止まる）");
        return;
    }
    sound->AudioSEPlay(index);
    Show("効果音 " + TwoDigits(index) + " " + n.id);
}

void JukeboxScript::PlayMusic(int index) {
    SoundManager* sound = SoundManager::Instance();
    if (!sound) return;
    // The enum overload also records the piece in NowPlayBGM, which the plain index overload does
    // not.
    sound->PlayBGM(static_cast<EN_BGM_KIND>(index));
    Show("BGM " + TwoDigits(index) + " " + NameOf(kMusicNames, index).id);
}

void JukeboxScript::StopMusic() {
    // StopBGM empties the channels, so the same piece can be chosen again afterwards; PlayBGM
    // ignores a piece that is still loaded.
    if (SoundManager* sound = SoundManager::Instance()) sound->StopBGM();
    Show("BGM 停止");
}

void JukeboxScript::StopLoop() {
    if (SoundManager* sound = SoundManager::Instance()) sound->StopSE_Loop();
    Show("ループ停止（5 フレームでフェードアウト）");
}

void JukeboxScript::ToggleMute() {
    // The new state is derived from the manager's own flag and ShowMute reads it back, so the
    // label follows mutes made elsewhere before the press too.
    if (SoundManager* sound = SoundManager::Instance()) sound->SoundMute(!sound->volume.Mute);
    ShowMute();
}

void JukeboxScript::Show(const std::string& line) {
    if (eng::Label* l = status.Get()) l->text = line;
}

void JukeboxScript::ShowMute() {
    const SoundManager* sound = SoundManager::Instance();
    if (eng::Label* l = muteLabel.Get()) l->text = sound && sound->volume.Mute ? "ミュート：オン" : "ミュート：オフ";
}

}  // namespace kz
