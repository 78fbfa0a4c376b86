#pragma once
// Base of the fitting components: Fit runs when the node is made (or on its first frame) and
// again in any frame in which the window's size has changed, so a resize or a switch to full
// screen never leaves a camera or a layout fitted to the old shape. Each keeps the value it
// started from, so fitting again never compounds.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace kz {

class ScreenFitter : public eng::Component {
public:
    void Update() override;

protected:
    /// Fits to `screen` (pixels) now.
    void FitNow();
    virtual void Fit(eng::Vec2 screen) = 0;

private:
    eng::Vec2 fitted_{-1, -1};
};

}  // namespace kz
