#pragma once
// Artwork laid out for a 640 × 1136 portrait screen: on screens narrower than 9 : 16 it is
// scaled down (by 1136 W ÷ (640 H)) from its first frame on, so that it fits the height; on
// every other screen it stays as laid out.
#include "display/ScreenFitter.h"

namespace kz {

class AnimeViewAutoScale : public ScreenFitter {
public:
    void Start() override;

protected:
    void Fit(eng::Vec2 screen) override;

private:
    eng::Vec3 base_{1, 1, 1};
};

}  // namespace kz
