#include "game/level/progress_bar_script.h"

#include "game/common/store_keys.h"
#include "game/enemies/ai.h"
#include "game/enemies/character_damage.h"
#include "platform/core/engine.h"
#include "platform/fpskit/fps_kit.h"
#include "platform/media/animation.h"
#include "platform/ui/image.h"

namespace duskfall {

namespace {

/// The child whose death the kid bar stands for.
constexpr char childTag[] = "kid1";
constexpr char dieClip[] = "die";
constexpr double deathToLoseSeconds = 1.5;
/// The slender figure stays put, hidden or shown, for 10 to 19 s at a time.
constexpr int appearMin = 10;
constexpr int appearEnd = 20;
/// A float sum of n equal steps falls short of n × step by its rounding (a hundred
/// steps of 0.01 reach 0.9999993): within this much of full the bar is full.
constexpr float fullTolerance = 1e-5f;

}  // namespace

ProgressBarScript* ProgressBarScript::Instance(Engine& engine) {
    return dynamic_cast<ProgressBarScript*>(installFpsKit(engine).progressBar());
}

void ProgressBarScript::onEnable() {
    installFpsKit(engine()).setProgressBar(this);
    slider = getComponent<Image>();
    maxWidth = 1;
    UpdateDisplay(0);
    startRoutine("slenderappear", slenderappear());
}

float ProgressBarScript::fill() const { return slider ? slider->fillAmount() : 0.0f; }

void ProgressBarScript::UpdateDisplay(float value) {
    if (!slider) return;
    const float width = maxWidth * value;
    slider->setFillAmount(width > maxWidth ? maxWidth : width);
}

bool ProgressBarScript::grow(float amount) {
    // The fill as a share of the full bar, plus the step.
    UpdateDisplay(fill() / maxWidth + amount);
    if (fill() < maxWidth - fullTolerance * maxWidth) return false;
    UpdateDisplay(1);
    return true;
}

void ProgressBarScript::AddValue(float amount) {
    if (!grow(amount)) return;
    prefs().setInt(keys::Slender, 1);
    if (slender) destroy(slender.get());
}

void ProgressBarScript::AddValuekid(float amount) {
    if (grow(amount)) startRoutine("deadkid", deadkid());
}

Routine ProgressBarScript::deadkid() {
    GameObject* child = engine().findWithTag(childTag);
    AI* brain = child ? child->getComponent<AI>() : nullptr;
    if (!brain) co_return;
    if (CharacterDamage* health = brain->CharacterDamageComponent.get()) {
        health->hitPoints = 0;
        health->die = true;
    }
    engine().stopAllRoutines(*brain);
    if (Animation* animation = brain->AnimationComponent.get()) animation->play(dieClip);
    co_await wait(deathToLoseSeconds);
    if (lose) lose->setActive(true);
}

Routine ProgressBarScript::slenderappear() {
    if (!slender) co_return;
    for (;;) {
        const int r = random().range(appearMin, appearEnd);
        co_await wait(r);
        if (!slender) co_return;
        slender->setActive(false);
        slender->transform().setPosition({0, 0, 0});
        co_await wait(r);
        if (!slender) co_return;
        slender->setActive(true);
        co_await nextFrame();
    }
}

void ProgressBarScript::describe(ClassBuilder<ProgressBarScript>& c) {
    c.field("slider", &ProgressBarScript::slider);
    c.field("maxWidth", &ProgressBarScript::maxWidth);
    c.field("slender", &ProgressBarScript::slender);
    c.field("lose", &ProgressBarScript::lose);
    c.method("UpdateDisplay", &ProgressBarScript::UpdateDisplay);
    c.method("ResetBar", &ProgressBarScript::ResetBar);
    c.method("AddValue", &ProgressBarScript::AddValue);
    c.method("AddValuekid", &ProgressBarScript::AddValuekid);
    c.method("slenderappear", &ProgressBarScript::slenderappear);
    c.method("deadkid", &ProgressBarScript::deadkid);
}

}  // namespace duskfall
