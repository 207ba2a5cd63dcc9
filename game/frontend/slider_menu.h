#pragma once
// SliderMenu: the level carousel of a level screen. The ten level thumbnails sit in one
// horizontal strip (a ScrollRect's content) whose horizontal scroll bar runs from 0
// (first thumbnail) to 1 (last); thumbnail i is centred at i·ScrollSteps, with
// ScrollSteps = 1 / (N − 1) for N thumbnails. The band of thumbnail i is the scroll
// positions p with (i − 1)·s + s/2 < p <= max(0, min(1, i·s + s/2)).
//
// When it starts: on the level screen of map m ("Levels", "Level2" ... "Level6") the
// strip starts with the highest open level of the location in view: the content's
// anchored position is (400 + 4000·m − 400·"LevelUnlock", 0), or (−3595.5, 0) once all
// of the location's levels are open ("LevelUnlock" > 10·m + 10); each thumbnail step
// is 400 units, whatever the thumbnails' own size (a strip whose thumbnail plus
// margins is not 400 wide starts off-centre). Then the "Background" image gets the
// `Background` sprite, the thumbnails their size, the content its width
// ((width + 2·margin)·(N + 2)), and `n` and `ScrollSteps` are set.
//
// Every frame, in order: the scroll bar's object shown or hidden by
// `Enable_Show_ScrollBar`; with no finger on the screen (and not `DesktopPlatform`)
// the bar's value closes a tenth of its distance to the centre of its band's
// thumbnail; `k` (the previous/next buttons' target) does the same; the thumbnail
// whose band holds the value grows toward `Element_Scale` by `Transition_In` and comes
// to the front, the others shrink toward 1 by `Transition_Out`; while `ButtonClicked`
// the value closes a tenth of its distance to `k`. The tenths are per frame, so the
// glide is quicker at higher frame rates.
//
// `NextButton` / `PreviousButton` step `k` by one thumbnail (kept in 0..1) and let it
// steer; `ContentDrag` (bound to the view's drag event) hands the strip back to the
// finger. A strip of fewer than two thumbnails has no steps: it never snaps or glides.

#include <string>
#include <vector>

#include "platform/core/asset.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/reflection.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scrollbar.h"
#include "platform/ui/texture.h"

namespace duskfall {

class SliderMenu : public Component {
public:
    /// Not used by the component.
    Ref<GameObject> YourCanvas;
    int SlidesInView = 0;
    /// The scroll bar's object is shown while true (applied every frame).
    bool Enable_Show_ScrollBar = false;
    /// The strip's scroll bar; its value is the scroll position 0..1.
    Ref<Scrollbar> HorizontalScrollBar;
    /// Not used by the component.
    bool ShowButtons = false;
    Ref<GameObject> ButtonSprite;
    /// Target position of the previous/next buttons, 0..1.
    float k = 0;
    /// The previous/next buttons steer the strip.
    bool ButtonClicked = false;
    /// Picture put on the scene's "Background" image.
    AssetRef<Texture> Background;
    /// The strip's content rectangle.
    Ref<RectTransform> ScrollContent;
    /// The thumbnails, first level first.
    std::vector<Ref<GameObject>> LevelThumbnails;
    /// Not used by the component.
    std::string SlidesNamePrefix;
    float Element_Width = 0;
    float Element_Height = 0;
    /// Margin on each side of a thumbnail.
    float Element_Margin = 0;
    /// Scale of the centred thumbnail.
    float Element_Scale = 1;
    /// Fractions (0..1) of the way to the target scale taken each frame.
    float Transition_In = 0;
    float Transition_Out = 0;
    /// Not used by the component.
    Color PreviousSlideColor = Color::white();
    Color ActiveSlideColor = Color::white();
    Color NextSlideColor = Color::white();
    /// The strip never snaps by itself.
    bool DesktopPlatform = false;
    /// Thumbnails minus one, and the scroll distance between neighbours (set at start).
    float n = 0;
    float ScrollSteps = 0;

    void NextButton();
    void PreviousButton();
    void ContentDrag();

    /// The thumbnail whose band holds scroll position `p`, or -1.
    int bandOf(float p) const;

    void start() override;
    void update() override;

    static void describe(ClassBuilder<SliderMenu>& c);

private:
    void placeAtNextLevel();
    void layOut();
    /// `p` moved a tenth of the way to the centre of its band's thumbnail.
    float snapped(float p) const;
    void scaleThumbnails(int centred);
};

}  // namespace duskfall
