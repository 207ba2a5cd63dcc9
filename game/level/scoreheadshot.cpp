/*
 * Builds the pop-up text from whatever the inherited `score` holds at the time of the call.
 */
#include "game/level/scoreheadshot.h"

namespace duskfall {

std::string Scoreheadshot::popupText() const {
    std::string text = "HEADSHOT \n +";
    text += std::to_string(score);
    return text;
}

void Scoreheadshot::describe(ClassBuilder<Scoreheadshot>& c) { c.inherit<Score>(); }

}  // namespace duskfall
