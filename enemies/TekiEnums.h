#pragma once
// The enumerations of the big enemies, their attack tables and their bullets.
#include <cstdint>

namespace kz {

/// How a big enemy moves once it fights at its base position.
enum class EN_TEKI_MOVE : int32_t {
    NOT_MOVE = 0,
    MOVE_Y1 = 1,                     // up and down about the base position
    MOVE_PLAYER_TUIJYUU = 2,         // follows her height
    MOVE_PLAYER_TUIJYUU_RANDOM = 3,  // follows her height with random scatter
    MOVE_BASEPOS_RANDOM = 4,         // random points about the base position
};

/// The scatter half-widths of the movement (S 0.5 × 0.4, M 1.0 × 0.8, L 1.5 × 1.2).
enum class EN_TEKI_MOVE_KYORI : int32_t { S = 0, M = 1, L = 2 };

/// Which body template of the area an enemy receives (index into the stage controller's TekiBaseObj).
enum class EN_BASETEKI_KIND : int32_t { BASE0 = 0, BASE1, BASE2, BASE3, BASE4, BASE5, BASE6, BASE7, BASE8, BASE9, BASE10 };

/// A slot of the body's attack table.
enum class EN_ATKPATARN : int32_t { P_ATK0 = 0, P_ATK1, P_ATK2, P_ATK3, P_ATK4, P_ATK5, P_ATK6, P_ATK7, P_ATK8, P_ATK9, P_ATK10, P_ATK11, P_ATK12 };

/// The 43 bullet patterns an attack slot can fire.
enum class EN_TEKI_ATK_PATARN : int32_t {
    NOT_ATK = 0,
    ATK_LINE = 1,
    ATK_PLAYER = 2,
    ATK_PLAYER_3WAY = 3,
    ATK_LINE_3WAY = 4,
    ATK_LINE_4WAY = 5,
    ATK_3BALL = 6,
    ATK_3BALL_PLAYER = 7,
    ATK_BLOCK_OTOSI = 8,
    ATK_RANDOM_TAMA = 9,
    ATK_GIZAGIZA_TAMA = 10,
    ATK_ATK_POS_RANDOM_FIX_TAMA = 11,
    ATK_FOG = 12,
    ATK_TUKIDASU = 13,
    ATK_RIGHT_TO_LEFT_5BALL = 14,
    ATK_NANAME_POS_RANDOM = 15,
    ATK_NANAME_POS1_3 = 16,
    ATK_NANAME_POS1_2_3 = 17,
    ATK_NANAME_3BALL_RANDOM = 18,
    ATK_YOKO_LINE_3BALL_POSY_RANDOM = 19,
    ATK_YOKO_LINE_3BALL_ATKPOS = 20,
    ATK_TATE_LINE_3BALL_POSY_RANDOM = 21,
    ATK_TATE_LINE_3BALL_ATKPOS = 22,
    ATK_TATEZURASI_LINE_3BALL_POSY_RANDOM = 23,
    ATK_TATEZURASI_LINE_3BALL_ATKPOS = 24,
    ATK_UESITA_4BALL = 25,
    ATK_3TAMA_SHUTUGEN_LINE = 26,
    ATK_WAIT_3TAMA_PLAYER = 27,
    ATK_1TAMA_SHUTUGEN_LINE = 28,
    ATK_WAIT_1TAMA_PLAYER = 29,
    ATK_5TAMA_SHUTUGEN_LINE = 30,
    ATK_WAIT_5TAMA_PLAYER = 31,
    ATK_LINE_4WAY_SEMAI = 32,
    ATK_3WAY_SEMAI_PLAYER = 33,
    ATK_2BALL = 34,
    ATK_2BALL_PLAYER = 35,
    ATK_LINE_3WAY_SEMAI35 = 36,
    ATK_LINE_3WAY_SEMAI25 = 37,
    ATK_RANDOM_TAMA_WIDE = 38,
    ATK_2TAMA_SHUTUGEN_LINE = 39,
    ATK_WAIT_2TAMA_PLAYER = 40,
    ATK_PLAYER_2WAY = 41,
    ATK_LINE_2WAY = 42,
};
inline constexpr int kTekiAtkPatarnCount = 43;

/// What a bullet does before it flies.
enum class EN_TAMADOUSA : int32_t {
    NON = 0,     // flies at once
    LINE = 1,    // holds, then flies straight left; leaves early when she is level with it
    PLAYER = 2,  // holds, then flies straight at her
    WAIT = 3,    // holds, then flies straight left
};

/// Body kind (a KIERU body runs a battle timer nothing depends on).
enum class EN_TEKI_KIND : int32_t { NON = 0, KIERU = 1 };

/// The two animation parameters of a body or stage enemy ("AtkTrig", "DieFlg").
enum class EN_ANIMA_ID : int32_t { ATK = 0, DIE = 1 };

}  // namespace kz
