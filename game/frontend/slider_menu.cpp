/*
 * Runs a horizontal strip of level thumbnails that settles on the nearest one and enlarges it.
 * Start-up places the strip and derives the step between neighbours, on which the bands, the
 * snapping and the buttons all depend. After that the scroll bar's value is the real position and
 * `k` a separate target: buttons move `k`, a drag copies the bar into `k`, and each frame pulls
 * the bar toward one or both of a band centre and `k`.
 */
#include "game/frontend/slider_menu.h"

#include <algorithm>

#include "game/common/store_keys.h"
#include "game/frontend/frontend_names.h"
#include "game/frontend/level_screens.h"
#include "platform/core/engine.h"
#include "platform/scene/scene_manager.h"
#include "platform/touch/touch_screen.h"
#include "platform/ui/image.h"

namespace duskfall {

namespace {

/// The strip's start: 400 units per thumbnail, 4000 per location.
constexpr float stepUnits = 400;
constexpr float locationUnits = 4000;
/// Where the strip starts once all of a location's levels are open: its end.
constexpr float stripEnd = -3595.5f;
/// The share of the remaining distance the strip closes each frame.
constexpr float glide = 0.1f;

}  // namespace

// --- Buttons -----------------------------------------------------------------------------

void SliderMenu::NextButton() {
    // With ten thumbnails a press adds 1/9, about 0.111. Presses add up, since `k` moves at once
    // while the strip follows over later frames.
    k = clamp01(k + ScrollSteps);
    ButtonClicked = true;
}

void SliderMenu::PreviousButton() {
    k = clamp01(k - ScrollSteps);
    ButtonClicked = true;
}

void SliderMenu::ContentDrag() {
    ButtonClicked = false;
    // Copies the finger's position, so the next button press steps from where the drag left the
    // strip rather than from an old target.
    if (HorizontalScrollBar) k = clamp01(HorizontalScrollBar->value());
}

// --- Start -------------------------------------------------------------------------------

void SliderMenu::start() {
    placeAtNextLevel();
    if (GameObject* background = find(frontend_names::background))
        if (auto* image = background->getComponent<Image>()) image->setSprite(Background);
    layOut();
}

void SliderMenu::placeAtNextLevel() {
    const int map = level_screens::mapOfScreen(engine().scenes().activeSceneName());
    // A negative map means the scene is not a level screen; the strip then keeps its position from
    // the scene.
    if (map < 0 || !ScrollContent) return;
    const int unlocked = prefs().getInt(keys::LevelUnlock);
    // On map 1, whose levels are 11 to 20, an unlock value of 13 gives 400 + 4000 − 5200 = −800,
    // two steps along, at the third thumbnail. A value of 21 exceeds 20 and selects the strip's
    // end.
    const bool allOpen = unlocked > level_screens::levelsPerMap * (map + 1);
    const float x =
        allOpen ? stripEnd
                : stepUnits + locationUnits * static_cast<float>(map) - stepUnits * static_cast<float>(unlocked);
    ScrollContent->setAnchoredPosition({x, 0});
}

void SliderMenu::layOut() {
    for (Ref<GameObject>& thumbnail : LevelThumbnails)
        if (thumbnail)
            if (auto* rect = thumbnail->getComponent<RectTransform>())
                rect->setSizeDelta({Element_Width, Element_Height});
    // Counts empty slots too, so a missing thumbnail still takes up a step and its share of the
    // width.
    const auto count = static_cast<float>(LevelThumbnails.size());
    if (ScrollContent)
        ScrollContent->setSizeDelta({(Element_Width + 2 * Element_Margin) * (count + 2), Element_Height});
    n = count - 1;
    // One thumbnail would make `n` 0 and divide by zero. A step of 0 is also the sign by which
    // `bandOf` knows there are no bands.
    ScrollSteps = LevelThumbnails.size() >= 2 ? 1 / n : 0;
}

// --- Frame -------------------------------------------------------------------------------

int SliderMenu::bandOf(float p) const {
    if (!(ScrollSteps > 0)) return -1;
    const float s = ScrollSteps;
    for (int i = 0; i < static_cast<int>(LevelThumbnails.size()); ++i) {
        // For ten thumbnails the band of index 2 runs from 0.167 to 0.278 around its centre 0.222.
        // The first band begins below 0, so position 0 belongs to it, and the last is cut at 1.
        const float lower = static_cast<float>(i - 1) * s + s / 2;
        const float upper = std::max(0.0f, std::min(1.0f, static_cast<float>(i) * s + s / 2));
        if (lower < p && p <= upper) return i;
    }
    return -1;
}

float SliderMenu::snapped(float p) const {
    const int i = bandOf(p);
    if (i < 0) return p;
    // From 0.25 among ten thumbnails the centre is 0.222, so one call returns about 0.247.
    return p + (static_cast<float>(i) * ScrollSteps - p) * glide;
}

void SliderMenu::update() {
    Scrollbar* bar = HorizontalScrollBar.get();
    if (!bar) return;
    bar->gameObject().setActive(Enable_Show_ScrollBar);
    // A finger on the screen suspends this pull, so the strip does not work against a drag. The
    // target `k` below is snapped regardless.
    if (!DesktopPlatform && touchScreen(engine()).touchCount() == 0) bar->setValue(snapped(bar->value()));
    k = snapped(k);
    // Uses the value before the button glide below, so a band change caused by that glide shows in
    // the next frame.
    scaleThumbnails(bandOf(bar->value()));
    if (ButtonClicked) {
        const float p = bar->value();
        // This pull works against the snap above. With both using share g they balance 1 / (2 − g)
        // of a step from the old centre: 0.526 for 0.1, just past the band's edge at 0.5, so a
        // one-step press gets across. A glide weaker than the snap could stall before the edge.
        bar->setValue(p + (k - p) * glide);
    }
}

void SliderMenu::scaleThumbnails(int centred) {
    // Outside every band all thumbnails keep their current scale and order.
    if (centred < 0) return;
    for (int i = 0; i < static_cast<int>(LevelThumbnails.size()); ++i) {
        GameObject* thumbnail = LevelThumbnails[static_cast<std::size_t>(i)].get();
        if (!thumbnail) continue;
        Transform& t = thumbnail->transform();
        if (i != centred) {
            t.setLocalScale(lerp(t.localScale(), Vec3{1, 1, 1}, Transition_Out));
            continue;
        }
        t.setLocalScale(lerp(t.localScale(), Vec3{Element_Scale, Element_Scale, Element_Scale}, Transition_In));
        // The index is compared first, so a thumbnail that is already last is not moved again
        // every frame.
        if (const Transform* parent = t.parent(); parent && t.siblingIndex() != parent->childCount() - 1)
            t.setSiblingIndex(parent->childCount() - 1);
    }
}

void SliderMenu::describe(ClassBuilder<SliderMenu>& c) {
    c.field("YourCanvas", &SliderMenu::YourCanvas);
    c.field("SlidesInView", &SliderMenu::SlidesInView);
    c.field("Enable_Show_ScrollBar", &SliderMenu::Enable_Show_ScrollBar);
    c.field("HorizontalScrollBar", &SliderMenu::HorizontalScrollBar);
    c.field("ShowButtons", &SliderMenu::ShowButtons);
    c.field("ButtonSprite", &SliderMenu::ButtonSprite);
    c.field("k", &SliderMenu::k);
    c.field("ButtonClicked", &SliderMenu::ButtonClicked);
    c.field("Background", &SliderMenu::Background);
    c.field("ScrollContent", &SliderMenu::ScrollContent);
    c.field("LevelThumbnails", &SliderMenu::LevelThumbnails);
    c.field("SlidesNamePrefix", &SliderMenu::SlidesNamePrefix);
    c.field("Element_Width", &SliderMenu::Element_Width);
    c.field("Element_Height", &SliderMenu::Element_Height);
    c.field("Element_Margin", &SliderMenu::Element_Margin);
    c.field("Element_Scale", &SliderMenu::Element_Scale);
    c.field("Transition_In", &SliderMenu::Transition_In);
    c.field("Transition_Out", &SliderMenu::Transition_Out);
    c.field("PreviousSlideColor", &SliderMenu::PreviousSlideColor);
    c.field("ActiveSlideColor", &SliderMenu::ActiveSlideColor);
    c.field("NextSlideColor", &SliderMenu::NextSlideColor);
    c.field("DesktopPlatform", &SliderMenu::DesktopPlatform);
    c.field("n", &SliderMenu::n);
    c.field("ScrollSteps", &SliderMenu::ScrollSteps);
    c.method("NextButton", &SliderMenu::NextButton);
    c.method("PreviousButton", &SliderMenu::PreviousButton);
    c.method("ContentDrag", &SliderMenu::ContentDrag);
    c.looksUp(Lookup::object(frontend_names::background).carrying("Image"));
}

}  // namespace duskfall
