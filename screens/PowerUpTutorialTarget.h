#pragma once
// What the power-up tutorial of the first result screen's story presses for the player: the
// result screen's power-up button, the attack-up button of its power-up panel and the panel's
// close button. The result screen's manager node carries a component that implements it.
namespace kz {

class PowerUpTutorialTarget {
public:
    virtual ~PowerUpTutorialTarget() = default;
    /// Opens the power-up panel.
    virtual void PowerUpButtonOn() = 0;
    /// Buys one attack level; false when the points do not reach its price.
    virtual bool AtkPowerUpButton() = 0;
    /// Closes the power-up panel.
    virtual void BackButton() = 0;
};

}  // namespace kz
