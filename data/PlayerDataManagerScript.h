#pragma once
// The one holder of the player's saved record and of the two data tables, for the whole life of
// the application. Every screen layout holds one; the first to wake becomes the shared instance
// and survives screen changes, any later copy destroys its node at once.
//
// Where the save file lives: the data folder given to Configure before the first scene, or else
// the data folder of the world's platform services (eng::PlatformServices). Either way the
// folder's optional config.json may override the cipher's key and IV (see SaveSettings); a bad
// configuration leaves the save file alone (the game refuses to start on one). With neither, nothing is read or written and the
// record lives in memory only (tests, tools).
//
// Loading: no file gives a fresh record, saved at once. An unreadable file is set aside as
// PDATA.bin.bad (.bad.1, ...) before a fresh record is saved in its place. A file from before the
// challenge mode (no ChStageClearNo) is repaired and saved again. Saving is atomic; a failed save
// keeps the record in memory and the old file, and tells the player once on standard error (log
// or not) and through LastSaveProblem, which the title and result screens show. An unreadable
// file that cannot be set aside is never written over. Callers save explicitly after they change
// the record.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "common/EN_LV_KIND.h"
#include "common/ST_PlayerData.h"
#include "data/AesCryptography.h"
#include "data/Decimal.h"
#include "data/Entity_PlayerStatusData.h"
#include "data/Entity_WaveData.h"
#include "data/GameDataClass.h"
#include "data/LevelCaps.h"
#include "data/SaveProblem.h"
#include "data/SaveSettings.h"
#include "engine/core/Component.h"

namespace eng {
class Node;
}

namespace kz {

class PlayerDataManagerScript : public eng::Component {
public:
    /// Point is held between 0 and this, the largest number of 27 digits.
    static Decimal PointLimit();

    // --- settings (before the first scene; used by every later manager)
    /// Reads the settings of `dataFolder` (config.json, if any) and uses them. False and why when
    /// the configuration is bad; the settings in use then stay as they were.
    static bool Configure(const std::filesystem::path& dataFolder, std::string* error = nullptr);
    /// Uses `settings`; false and why when they are invalid (nothing changes then).
    static bool Configure(const SaveSettings& settings, std::string* error = nullptr);
    /// Back to no configuration: the platform's data folder, or memory only (tests).
    static void ResetConfiguration();
    /// The settings given to Configure (defaults and no folder when none were).
    static const SaveSettings& Settings();
    static bool IsConfigured();
    /// Applied to every fresh record before it is first saved (the bot's --area and --levels);
    /// none by default.
    static void SetFreshRecordSetup(std::function<void(GameDataClass&)> setup);

    /// The shared instance, or null before the first one woke (or after it was destroyed).
    static PlayerDataManagerScript* Instance();

    PlayerDataManagerScript();

    GameDataClass GameData;          // the record in memory: the truth
    AesCryptography AesClass;        // the file cipher, from the settings
    uint64_t KonkaiPoint = 0;        // points of the normal run that just ended
    int KonkaiClearStageNo = 0;      // stage reached by that run
    bool DougaOK = false;            // rewarded video: reward earned
    bool DougaClose = false;         // rewarded video: closed
    bool ZenmenKoukouFlg = false;    // a full-screen ad is due when leaving the result screen
    std::shared_ptr<const Entity_WaveData> ExWaveData;
    std::shared_ptr<const Entity_PlayerStatusData> ExPlayerData;
    bool StageClearFlg = false;      // the run that just ended cleared its stage
    bool ResultNextAreaFlg = false;  // that run went beyond the saved StageClearNo
    bool KoukokuWaitFlg = false;     // a full-screen ad is showing
    std::array<int, kLevelKindCount> MaxLvNum{};
    bool WebWaitFlg = false;
    bool RunPauseFlg = false;
    bool AreaClearFlg = false;
    bool CustomBannerDialogFlg = false;
    bool MyWebDialogFlg = false;
    int ChallengeNo = -1;            // -1 in normal play
    int ChallengeLv = -1;            // 0, 1 or 2 in a challenge

    void Awake() override;
    void OnDestroy() override;

    // --- the save file
    /// Loads the record from the file, or makes a fresh one; true when the file was read.
    bool DataLoad();
    /// A fresh record, saved.
    void DataInit();
    /// Writes the record over the file; false (told, see LastSaveProblem) when it could not.
    bool SaveData();
    /// Why the last save failed; empty when it worked (or none was tried).
    const SaveProblem& LastSaveProblem() const { return saveProblem_; }
    /// Reads `szFile` into `gdata`; true on failure (logged).
    bool DeployPlayerData(const std::string& szFile, GameDataClass& gdata);
    /// "<data folder>/PDATA.bin"; empty when there is no data folder.
    std::string getDataFileName() const;
    /// The settings this manager uses (fixed when it wakes).
    const SaveSettings& SettingsInUse() const { return settings_; }
    /// Adds a signed amount to Point, held within 0 and PointLimit() (the caller saves).
    void AddPoint(const Decimal& sp);
    void AddPoint(int64_t sp) { AddPoint(Decimal::FromInt(sp)); }

    // --- levels and run parameters
    int GetLvData(EN_LV_KIND lv_kind) const;
    /// Sets one level, clamped to 0 and the kind's cap.
    void SetLvData(EN_LV_KIND lv_kind, int lv);
    /// Moves one level by `delta`, clamped as SetLvData.
    void ChangeLvData(EN_LV_KIND lv_kind, int delta);
    /// The price of the kind's next level, -1 when it is at its highest.
    int64_t NextLevelCost(EN_LV_KIND lv_kind) const;
    /// The next level has a price and Point covers it.
    bool CanBuyLevel(EN_LV_KIND lv_kind) const;
    /// Buys one level of the kind: pays its price, raises the level by one and saves. False, and
    /// nothing changed, when the kind is at its highest or Point does not cover the price. A failed
    /// save still counts as bought (the level stays in memory and the next save writes it).
    bool BuyLevel(EN_LV_KIND lv_kind);
    /// Shows `badge_obj` when some level can be bought now, hides it otherwise.
    void CheckStoreNew(eng::Node& badge_obj) const;
    /// The parameters of the coming run: from the levels, or fixed in a challenge.
    void SetPlayerData(ST_PlayerData& PlayerData) const;

private:
    const Entity_PlayerStatusData::Param& RowFor(EN_LV_KIND kind) const;
    void UsePlatformDataFolder();
    /// Keeps `problem` and tells it on standard error unless it is the one already told; false.
    bool SaveFailed(SaveProblem problem);

    SaveSettings settings_;
    // The unreadable file could not be set aside: nothing may be written over it.
    bool unreadableFileInPlace_ = false;
    SaveProblem saveProblem_;
};

}  // namespace kz
