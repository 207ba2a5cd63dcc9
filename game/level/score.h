#pragma once
// Score: a world-space score pop-up, "+N".
//
// Each time its object is enabled it turns to face the main camera, shows its text,
// adds N to the ammunition of the weapon numbered "Weapon" (capped at 999), adds N to
// both "GoldLevel" and "Gold" (so an award never brings the level closer to its
// target), and refreshes the HUD score line (`GoldText.UpdateGold`). Its owner
// re-activates it for the next award.

#include <string>

#include "platform/core/component.h"
#include "platform/core/reflection.h"

namespace duskfall {

class Score : public Component {
public:
    /// The pop-up's value N (scene).
    int score = 0;
    /// "Weapon" as read at the last enabling.
    int weapon = 0;

    void onEnable() override;

    static void describe(ClassBuilder<Score>& c);

protected:
    /// The world text shown.
    virtual std::string popupText() const;

private:
    void faceMainCamera();
    void showText();
    void addAmmunition();
    void addToScore();
    void refreshScoreLine();
};

}  // namespace duskfall
