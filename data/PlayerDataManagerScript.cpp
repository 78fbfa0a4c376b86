/*
 * Keeps the player's record in memory and in step with the save file. Awake claims the shared
 * instance, settles the settings, then calls DataLoad, which leaves a usable record in GameData
 * whether it was read, repaired or made fresh. Changes are made in memory first and reach the disk
 * through SaveData. The folder in settings_ and the cipher in AesClass belong together and are
 * replaced together. Purchases and run parameters rest on GetLvData for the levels and RowFor for
 * the table row.
 */
#include "data/PlayerDataManagerScript.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <tuple>
#include <utility>

#include "data/SaveFile.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/platform/Log.h"
#include "engine/platform/PlatformServices.h"

namespace kz {
namespace {

struct Configuration {
    SaveSettings settings;
    // Kept apart from the settings because IsConfigured follows this flag and not the folder:
    // accepted settings without a folder still stop Awake from asking the platform for one.
    bool set = false;
};
// A static inside a function is built on first use, so code that runs during static initialisation
// elsewhere can call this too.
Configuration& CurrentConfiguration() {
    static Configuration configuration;
    return configuration;
}

eng::Handle<PlayerDataManagerScript>& SharedInstance() {
    static eng::Handle<PlayerDataManagerScript> instance;
    return instance;
}

// Fixed parameters of a challenge, by challenge level. The attack mantissas are single-precision
// values widened to double, as the challenge data has always held them.
constexpr int kChallengeHp[3] = {3, 3, 3};
constexpr float kChallengeAtk[3] = {1.8f, 1.6f, 1.6f};
constexpr int kChallengeAtkKeisuu[3] = {3, 3, 3};
constexpr int kChallengeJumpCt = 5;
constexpr int kChallengeLuckLv = 10;

constexpr float kItemTime = 5;
constexpr float kMaxAtkGage = 300;
constexpr float kAtkGage1SUp = 480;

// A write that failed: something not a file in the save file's place, or else the folder.
SaveProblem::Kind WriteProblemKind(const std::filesystem::path& file) {
    // With the error code, status does not throw, and exists(st) is false both for a missing file
    // and for one that cannot be queried. Only something present that is not a regular file, such
    // as a directory, gives NotAFile.
    std::error_code ec;
    const auto st = std::filesystem::status(file, ec);
    return std::filesystem::exists(st) && !std::filesystem::is_regular_file(st) ? SaveProblem::Kind::NotAFile
                                                                               : SaveProblem::Kind::FolderNotWritable;
}

}  // namespace

// The three words form one 96-bit integer with hi at the top; zero flags mean a positive number
// with no decimal places.
Decimal PlayerDataManagerScript::PointLimit() {
    // 10^27 - 1 = 0x033B2E3C_9FD0803C_E7FFFFFF
    return Decimal{.lo = 0xE7FFFFFFu, .mid = 0x9FD0803Cu, .hi = 0x033B2E3Cu, .flags = 0};
}

bool PlayerDataManagerScript::Configure(const std::filesystem::path& dataFolder, std::string* error) {
    const auto settings = LoadSaveSettings(dataFolder, error);
    return settings && Configure(*settings, error);
}

bool PlayerDataManagerScript::Configure(const SaveSettings& settings, std::string* error) {
    if (!settings.Validate(error)) return false;
    CurrentConfiguration() = {settings, true};
    return true;
}

void PlayerDataManagerScript::ResetConfiguration() { CurrentConfiguration() = {}; }

const SaveSettings& PlayerDataManagerScript::Settings() { return CurrentConfiguration().settings; }

bool PlayerDataManagerScript::IsConfigured() { return CurrentConfiguration().set; }

namespace {
std::function<void(GameDataClass&)>& FreshRecordSetup() {
    // Starts empty. Callers test it first, since calling an empty std::function throws.
    static std::function<void(GameDataClass&)> setup;
    return setup;
}
}  // namespace

void PlayerDataManagerScript::SetFreshRecordSetup(std::function<void(GameDataClass&)> setup) { FreshRecordSetup() = std::move(setup); }

PlayerDataManagerScript* PlayerDataManagerScript::Instance() { return SharedInstance().Get(); }

// Members are built in the order of their declaration, and settings_ comes after AesClass, so the
// cipher must be made from Settings() and not from settings_. Both are copies: a later Configure
// does not reach a manager that already exists.
PlayerDataManagerScript::PlayerDataManagerScript()
    : AesClass(Settings().MakeCipher()), MaxLvNum(kMaxLvNum), settings_(Settings()) {}

void PlayerDataManagerScript::UsePlatformDataFolder() {
    const auto* platform = GetWorld().GetSystem<eng::PlatformServices>();
    // Without a platform folder settings_ stays as built, and with no folder in it the record
    // lives in memory only.
    if (!platform || platform->DataFolder().empty()) return;
    std::string error;
    const auto settings = LoadSaveSettings(platform->DataFolder(), &error);
    if (!settings) {
        // The game refuses such a folder at start; a manager started some other way tells it too.
        eng::Log::Dev("player data: ", error, "; the save file is left alone");
        // The folder is not taken over, so SaveData returns at its empty path. That also leaves
        // this problem in place for LastSaveProblem.
        SaveFailed({.kind = SaveProblem::Kind::BadConfiguration,
                    .file = platform->DataFolder() / SaveSettings::kConfigFileName,
                    .reason = error});
        return;
    }
    // Only this manager changes; the shared configuration stays unset, so a later manager asks the
    // platform again.
    settings_ = *settings;
    // The constructor made the cipher from the earlier settings; without a new one, a key or IV
    // from the folder's configuration would have no effect.
    AesClass = settings_.MakeCipher();
}

void PlayerDataManagerScript::Awake() {
    // Returning here keeps a second copy from loading or saving. When that copy is destroyed, the
    // check in OnDestroy keeps the first one's handle.
    if (PlayerDataManagerScript* first = Instance(); first && first != this) {
        GetWorld().Destroy(GetNode());
        return;
    }
    SharedInstance() = this;
    GetWorld().DontDestroyOnLoad(GetNode());

    KonkaiPoint = 0;
    DougaOK = DougaClose = ZenmenKoukouFlg = false;
    eng::Resources& res = GetWorld().GetResources();
    ExWaveData = res.Load<Entity_WaveData>("WaveData");
    ExPlayerData = res.Load<Entity_PlayerStatusData>("PlayerStatusData");
    StageClearFlg = ResultNextAreaFlg = KoukokuWaitFlg = WebWaitFlg = RunPauseFlg = false;
    CustomBannerDialogFlg = MyWebDialogFlg = false;
    // Must come before DataLoad, which takes its path and cipher from these settings.
    if (!IsConfigured()) UsePlatformDataFolder();
    if (settings_.dataFolder.empty()) eng::Log::Dev("player data: no data folder, the record stays in memory");
    DataLoad();
}

void PlayerDataManagerScript::OnDestroy() {
    if (Instance() == this) SharedInstance().Reset();
}

std::string PlayerDataManagerScript::getDataFileName() const {
    const std::filesystem::path& folder = settings_.dataFolder;
    if (folder.empty()) return {};
    return folder.string() + "/" + std::string(SaveFile::kFileName);
}

bool PlayerDataManagerScript::DataLoad() {
    const std::string path = getDataFileName();
    if (path.empty()) {
        GameData = GameDataClass::Fresh();
        if (FreshRecordSetup()) FreshRecordSetup()(GameData);
        return false;
    }
    SaveFile file(path, AesClass);
    if (!file.Exists()) {
        eng::Log::Dev("ファイルなし : ", path);
        eng::Log::Dev("初期化する");
        DataInit();
        return false;
    }
    GameDataClass loaded;
    // True means failure here. Reading into a separate record keeps GameData untouched by a bad
    // file.
    if (DeployPlayerData(path, loaded)) {
        eng::Log::Dev("PlayerData 初期化する");
        std::string why;
        // Has to happen before DataInit, which saves to the same path.
        if (const auto kept = file.SetAside(&why)) {
            eng::Log::Dev("player data: the unreadable save file is kept as ", kept->string());
        } else {
            eng::Log::Dev("player data: ", why, "; the unreadable save file stays and is not written over");
            // Raised before DataInit so that its save sees the flag, tries once more to set the
            // file aside, and gives up without writing if that fails too.
            unreadableFileInPlace_ = true;
        }
        DataInit();
        return false;
    }
    GameData = std::move(loaded);
    // An array that is nil or has no entry in the file arrives here as an empty optional. If the
    // save below fails, the record in memory is still repaired and the next load repairs the
    // file's record again.
    if (!GameData.ChStageClearNo) {
        // A file from before the challenge mode.
        GameData.ChStageClearNo = std::vector<int32_t>(GameDataClass::kChallengeCount, 0);
        GameData.ChallengeClear = false;
        SaveData();
    }
    return true;
}

void PlayerDataManagerScript::DataInit() {
    GameData = GameDataClass::Fresh();
    if (FreshRecordSetup()) FreshRecordSetup()(GameData);
    // The result is not needed: the fresh record is in use either way, and SaveFailed has noted
    // any problem.
    SaveData();
}

bool PlayerDataManagerScript::SaveData() {
    const std::string path = getDataFileName();
    if (path.empty()) return false;
    SaveFile file(path, AesClass);
    // Tried again at each save. Once the file is gone or can be set aside, the flag drops and
    // normal writing resumes.
    if (unreadableFileInPlace_) {
        std::string why;
        if (file.Exists() && !file.SetAside(&why)) {
            eng::Log::Dev("Err = ", why, " (the unreadable save file is kept, the record is not saved)");
            return SaveFailed({.kind = SaveProblem::Kind::UnreadableFileKept, .file = file.Path(), .reason = why});
        }
        unreadableFileInPlace_ = false;
    }
    std::string error;
    if (!file.Write(GameData, &error)) {
        eng::Log::Dev("Err = ", error);
        return SaveFailed({.kind = WriteProblemKind(file.Path()), .file = file.Path(), .reason = error});
    }
    // Forgetting the old problem lets the same failure be told again if it returns after a good
    // save.
    saveProblem_ = {};
    return true;
}

bool PlayerDataManagerScript::SaveFailed(SaveProblem problem) {
    // Told once: each later save fails the same way until something changes, and saying so at
    // every run's end would bury the line.
    if (problem != saveProblem_) eng::Log::Notice(SaveProblemMessage(problem));
    saveProblem_ = std::move(problem);
    return false;
}

bool PlayerDataManagerScript::DeployPlayerData(const std::string& szFile, GameDataClass& gdata) {
    const SaveFile::ReadResult r = SaveFile(szFile, AesClass).Read();
    switch (r.failure) {
        case SaveFile::Failure::None:
            // The one place that writes gdata; on either failure the caller's record stays as it
            // was.
            gdata = *r.record;
            return false;
        case SaveFile::Failure::Input:
            eng::Log::Dev("Err = ", r.message);
            return true;
        case SaveFile::Failure::Format:
            eng::Log::Dev("PlayerData FormatError: ", r.message);
            return true;
    }
    return true;
}

void PlayerDataManagerScript::AddPoint(const Decimal& sp) {
    // ChPoint wins over Point. With Point 500 and ChPoint 300, adding 50 leaves 350 in both. Code
    // that sets Point directly must therefore set ChPoint too, or the next call here undoes the
    // change.
    if (Decimal::Compare(GameData.Point, GameData.ChPoint) != 0) {
        eng::Log::Dev("player data: the point total disagrees with its shadow and is restored from it");
        GameData.Point = GameData.ChPoint;
    }
    GameData.Point = Decimal::Add(GameData.Point, sp);
    // Each direction tests only the bound it moves towards, and zero counts as adding. Taking 150
    // from 100 gives -50, which is held at 0.
    const bool adding = Decimal::Compare(sp, Decimal{}) >= 0;
    if (adding && Decimal::Compare(GameData.Point, PointLimit()) > 0) {
        eng::Log::Dev("ポイントの最大を超えたよ");
        GameData.Point = PointLimit();
    }
    if (!adding && Decimal::Compare(GameData.Point, Decimal{}) < 0) {
        eng::Log::Dev("ポイントの最小を超えたよ");
        GameData.Point = Decimal{};
    }
    GameData.ChPoint = GameData.Point;
}

int PlayerDataManagerScript::GetLvData(EN_LV_KIND lv_kind) const {
    const auto k = static_cast<size_t>(lv_kind);
    // A missing or short array reads as level 0. A negative kind becomes a huge size_t and fails
    // the same test.
    if (!GameData.LvData || k >= GameData.LvData->size()) return 0;
    return (*GameData.LvData)[k];
}

// Kinds without a cap are ignored, and a missing array is created with zeros first. At index 3,
// where kMaxLvNum holds 4, asking for 9 stores 4 and asking for -2 stores 0.
void PlayerDataManagerScript::SetLvData(EN_LV_KIND lv_kind, int lv) {
    const auto k = static_cast<size_t>(lv_kind);
    if (k >= MaxLvNum.size()) return;
    if (!GameData.LvData) GameData.LvData = std::vector<int32_t>(GameDataClass::kLvDataCount, 0);
    (*GameData.LvData)[k] = std::clamp(lv, 0, MaxLvNum[k]);
}

void PlayerDataManagerScript::ChangeLvData(EN_LV_KIND lv_kind, int delta) {
    SetLvData(lv_kind, GetLvData(lv_kind) + delta);
}

const Entity_PlayerStatusData::Param& PlayerDataManagerScript::RowFor(EN_LV_KIND kind) const {
    // The loaded table has a row for every level up to the highest cap, and levels stay within
    // their caps; the clamp only guards against a record changed by hand in memory.
    const int last = static_cast<int>(ExPlayerData->param.size()) - 1;
    return ExPlayerData->param[static_cast<size_t>(std::clamp(GetLvData(kind), 0, last))];
}

int64_t PlayerDataManagerScript::NextLevelCost(EN_LV_KIND lv_kind) const {
    // -1 also answers for a table that is not loaded or a kind without a cap. The row is that of
    // the current level, so a row's price pays for the step from its level to the next.
    if (!ExPlayerData || static_cast<size_t>(lv_kind) >= MaxLvNum.size()) return -1;
    return RowFor(lv_kind).PriceOf(lv_kind);
}

bool PlayerDataManagerScript::CanBuyLevel(EN_LV_KIND lv_kind) const {
    const int64_t cost = NextLevelCost(lv_kind);
    // The test for -1 must come first: as a number, -1 is below any Point from 0 up, so a kind at
    // its highest would look affordable.
    return cost != -1 && Decimal::Compare(Decimal::FromInt(cost), GameData.Point) <= 0;
}

bool PlayerDataManagerScript::BuyLevel(EN_LV_KIND lv_kind) {
    if (!CanBuyLevel(lv_kind)) return false;
    // Paid before the level rises, because the price depends on the current level; the other order
    // would charge for the step after this one.
    AddPoint(-NextLevelCost(lv_kind));
    ChangeLvData(lv_kind, 1);
    SaveData();
    return true;
}

void PlayerDataManagerScript::CheckStoreNew(eng::Node& badge_obj) const {
    // Counting up to kLevelKindCount relies on the kinds having the values 0, 1, 2 and so on
    // without gaps. The first affordable one settles the answer.
    for (int k = 0; k < kLevelKindCount; ++k) {
        if (CanBuyLevel(static_cast<EN_LV_KIND>(k))) {
            badge_obj.SetActive(true);
            return;
        }
    }
    badge_obj.SetActive(false);
}

void PlayerDataManagerScript::SetPlayerData(ST_PlayerData& PlayerData) const {
    // Level 0 still gives a playable start: 1 for HpNum, 2 for JumpCt and 1 for LuckLv.
    PlayerData.HpNum = GetLvData(EN_LV_KIND::HP) + 1;
    PlayerData.JumpCt = GetLvData(EN_LV_KIND::JUMP) + 2;
    PlayerData.LuckLv = GetLvData(EN_LV_KIND::LUCK) + 1;
    PlayerData.ItemTime = kItemTime;
    // Without the table, Atk, AtkKeisuu, FirstAtk and RenzokuAtk keep what the caller put there,
    // unless a challenge sets them below.
    if (ExPlayerData) {
        const auto& atk = RowFor(EN_LV_KIND::ATK);
        PlayerData.Atk = atk.AtkNum;
        PlayerData.AtkKeisuu = atk.AtkKeisuu;
        PlayerData.FirstAtk = RowFor(EN_LV_KIND::FIRST_ATK).FirstAtkNum;
        PlayerData.RenzokuAtk = RowFor(EN_LV_KIND::RENZOKU_ATK).RenzokuAtkNum;
    }
    PlayerData.MaxAtkGage = kMaxAtkGage;
    PlayerData.AtkGage1SUp = kAtkGage1SUp;
    // Comes last because it overwrites the values taken from the levels. ItemTime and the two
    // gauge values are the same in both modes.
    if (ChallengeNo != -1) {
        // A challenge level outside 0 to 2 can only come from a caller's mistake: use the nearest.
        const auto lv = static_cast<size_t>(std::clamp(ChallengeLv, 0, 2));
        PlayerData.HpNum = kChallengeHp[lv];
        PlayerData.JumpCt = kChallengeJumpCt;
        PlayerData.LuckLv = kChallengeLuckLv;
        // Widening keeps the float's rounding: 1.8f becomes about 1.79999995, not the double
        // nearest to 1.8.
        PlayerData.Atk = static_cast<double>(kChallengeAtk[lv]);
        PlayerData.AtkKeisuu = kChallengeAtkKeisuu[lv];
        PlayerData.FirstAtk = 1.0;
        PlayerData.RenzokuAtk = 1.0;
    }
}

}  // namespace kz
