/*
 * Checks the easing curves through Evaluate in three ways: exact ends and clamping for the whole
 * enum, single values worked out from the formulas, and the mirror rule between In and Out curves.
 * The first walks the enum by number, while the other two use hand-written tables, so a new curve
 * has to be added to those separately.
 */
#include <gtest/gtest.h>

#include "engine/time/Ease.h"

namespace eng {
namespace {

// Has to name the last enumerator, with the values running from 0 without gaps; a curve added
// after it would go untested.
constexpr Ease kLast = Ease::OutBounce;

TEST(Ease, EveryCurveStartsAtZeroEndsAtOneAndClamps) {
    for (int e = 0; e <= static_cast<int>(kLast); ++e) {
        SCOPED_TRACE(e);
        const Ease ease = static_cast<Ease>(e);
        // Exact equality, not a tolerance: curves with powers or sines must still hit both ends
        // precisely.
        EXPECT_EQ(Evaluate(ease, 0.0f), 0.0f);
        EXPECT_EQ(Evaluate(ease, 1.0f), 1.0f);
        EXPECT_EQ(Evaluate(ease, -0.5f), 0.0f);
        EXPECT_EQ(Evaluate(ease, 1.5f), 1.0f);
    }
}

// InOut curves are mostly sampled at 0.25 and 0.75 because each half has its own formula:
// InOutCubic gives 4 × 0.25³ = 0.0625. OutBounce at 0.2, 0.5 and 0.9 lands on three different
// arcs.
TEST(Ease, CurvesMatchTheirFormulas) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::InSine, 0.5f, 0.2928932f},       {Ease::OutSine, 0.5f, 0.7071068f},
        {Ease::InOutSine, 0.25f, 0.1464466f},
        {Ease::InQuad, 0.5f, 0.25f},            {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},       {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InCubic, 0.5f, 0.125f},          {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.25f, 0.0625f},     {Ease::InOutCubic, 0.75f, 0.9375f},
        {Ease::InQuart, 0.5f, 0.0625f},         {Ease::OutQuart, 0.5f, 0.9375f},
        {Ease::InOutQuart, 0.25f, 0.03125f},    {Ease::InOutQuart, 0.75f, 0.96875f},
        {Ease::InExpo, 0.5f, 0.03125f},         {Ease::OutExpo, 0.5f, 0.96875f},
        {Ease::InOutExpo, 0.25f, 0.015625f},    {Ease::InOutExpo, 0.75f, 0.984375f},
        {Ease::InBack, 0.5f, -0.0876975f},      {Ease::OutBack, 0.5f, 1.0876975f},
        {Ease::InOutBack, 0.25f, -0.0996818f},  {Ease::InOutBack, 0.75f, 1.0996818f},
        {Ease::InElastic, 0.5f, -0.015625f},    {Ease::OutElastic, 0.5f, 1.015625f},
        {Ease::InBounce, 0.5f, 0.234375f},      {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::OutBounce, 0.2f, 0.3025f},       {Ease::OutBounce, 0.9f, 0.988125f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "ease " << static_cast<int>(c.ease) << " t " << c.t);
        EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 2e-6f);
    }
}

// Out(t) must equal 1 − In(1 − t): for the quadratic pair at 0.1 that is 1 − 0.9² = 0.19.
TEST(Ease, OutIsInPlayedBackwards) {
    const Ease pairs[][2] = {
        {Ease::InSine, Ease::OutSine},   {Ease::InQuad, Ease::OutQuad},       {Ease::InCubic, Ease::OutCubic},
        {Ease::InQuart, Ease::OutQuart}, {Ease::InExpo, Ease::OutExpo},       {Ease::InBack, Ease::OutBack},
        {Ease::InElastic, Ease::OutElastic}, {Ease::InBounce, Ease::OutBounce},
    };
    for (const auto& pair : pairs) {
        SCOPED_TRACE(static_cast<int>(pair[0]));
        for (float t : {0.1f, 0.35f, 0.6f, 0.85f})
            EXPECT_NEAR(Evaluate(pair[1], t), 1.0f - Evaluate(pair[0], 1.0f - t), 1e-5f) << "t " << t;
    }
}

}  // namespace
}  // namespace eng
