#pragma once
// The saved record: everything the player keeps from one launch to the next. The fields, in this
// order, are also the entries of the save file's map (GameDataCodec).
//
// A default-made record holds every field at its zero value (false, 0, arrays missing): what the
// decoder starts from. Fresh() is the record of a new player. The record the player-data manager
// holds after loading always has every array, at its full length, and levels within their caps.
//
// Integrity shadows: ChMaxPoint, ChPoint and ChLvData hold the same values as MaxPoint, Point and
// LvData when written. Only ChPoint is kept up to date (by AddPoint, which also checks it); the
// other two are written when a fresh record is made and never change afterwards.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "data/Decimal.h"

namespace kz {

struct GameDataClass {
    static constexpr size_t kLvDataCount = 7;      // an entry per EN_LV_KIND value; the last is unused
    static constexpr size_t kStageCount = 99;      // stage numbers
    static constexpr int32_t kAllStagesCleared = 96;  // StageClearNo once every area is cleared
    static constexpr size_t kChallengeCount = 16;  // challenges
    static constexpr int32_t kFreshReviewCt = 50;

    using IntArray = std::optional<std::vector<int32_t>>;  // nothing: missing (nil in the file)

    bool SoundMute = false;       // sound switched off
    uint64_t PlayCt = 0;          // runs that have ended
    int32_t MovieMitaCt = 0;      // rewarded videos watched to the end
    int32_t TutorialSt = 0;       // tutorial progress: 0 none yet, then 1, 2 or -1
    int32_t ReviewCt = 0;         // countdown to the review request
    int64_t MaxPoint = 0;         // best point total of one normal run
    int64_t ChMaxPoint = 0;       // shadow of MaxPoint
    Decimal Point;                // points to spend on levels; changed only through AddPoint
    Decimal ChPoint;              // shadow of Point
    IntArray LvData;              // level per EN_LV_KIND
    IntArray ChLvData;            // shadow of LvData
    int32_t StageClearNo = 0;     // highest stage cleared in normal play
    int32_t StoryClearNo = 0;     // last story episode shown
    IntArray StageWaveClearNo;    // per stage number, the furthest wave reached
    IntArray ChStageClearNo;      // per challenge, the cleared challenge level + 1 (0 to 3)
    bool ChallengeClear = false;  // every challenge cleared and the congratulation shown

    /// A new player's record: ReviewCt 50, every array present and zero, shadows matching.
    static GameDataClass Fresh();

    /// Calls v(name, field) for every field in declaration order (const or not).
    template <class Self, class V>
    static void VisitFields(Self& self, V&& v) {
        v("SoundMute", self.SoundMute);
        v("PlayCt", self.PlayCt);
        v("MovieMitaCt", self.MovieMitaCt);
        v("TutorialSt", self.TutorialSt);
        v("ReviewCt", self.ReviewCt);
        v("MaxPoint", self.MaxPoint);
        v("ChMaxPoint", self.ChMaxPoint);
        v("Point", self.Point);
        v("ChPoint", self.ChPoint);
        v("LvData", self.LvData);
        v("ChLvData", self.ChLvData);
        v("StageClearNo", self.StageClearNo);
        v("StoryClearNo", self.StoryClearNo);
        v("StageWaveClearNo", self.StageWaveClearNo);
        v("ChStageClearNo", self.ChStageClearNo);
        v("ChallengeClear", self.ChallengeClear);
    }
    static constexpr size_t kFieldCount = 16;

    friend bool operator==(const GameDataClass&, const GameDataClass&) = default;
};

inline GameDataClass GameDataClass::Fresh() {
    GameDataClass g;
    g.ReviewCt = kFreshReviewCt;
    g.LvData = std::vector<int32_t>(kLvDataCount, 0);
    g.StageWaveClearNo = std::vector<int32_t>(kStageCount, 0);
    g.ChStageClearNo = std::vector<int32_t>(kChallengeCount, 0);
    g.ChMaxPoint = g.MaxPoint;
    g.ChPoint = g.Point;
    g.ChLvData = g.LvData;
    return g;
}

}  // namespace kz
