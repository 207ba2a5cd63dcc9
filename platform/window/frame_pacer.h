#pragma once
// FramePacer: the desktop window's clock arithmetic, kept apart from the clock itself
// so it can be tested. The game steps in fixed frames of `stepSeconds`, exactly as
// headless; the window draws as often as the display lets it and places each drawing
// between the last two simulated frames (`alpha`), so motion looks smooth at any
// display rate without the game ever seeing the display's timing.
//
//   pacer.advance(realSecondsSinceLastCall);
//   while (pacer.stepDue()) { engine.step(); pacer.stepTaken(); }   // (one at a time)
//   draw(pacer.alpha());
//
// At most `maxStepsPerDraw` steps run between two drawings; real time beyond what
// those steps cover is dropped, so a slow machine slows the game down rather than
// falling ever further behind (or never drawing).

namespace duskfall {

class FramePacer {
public:
    /// `stepSeconds` [Limit: > 0]; `maxStepsPerDraw` [Limit: >= 1].
    explicit FramePacer(double stepSeconds, int maxStepsPerDraw = 4);

    /// Real time has passed.
    void advance(double realSeconds);
    /// A simulated frame is due and the limit of steps per drawing is not reached.
    bool stepDue() const;
    /// One simulated frame was taken.
    void stepTaken();
    /// A frame was drawn: the count of steps per drawing starts again.
    void drawn();
    /// Where between the previous and the last simulated frame a drawing now falls,
    /// 0..1.
    double alpha() const;

    /// Seconds to wait after a drawing that took `drawSeconds` so that at most
    /// `framesPerSecond` drawings are made each second; 0 with no limit (<= 0).
    static double waitAfterDraw(double drawSeconds, int framesPerSecond);

private:
    double step_;
    int maxSteps_;
    double accumulated_ = 0;
    int stepsSinceDraw_ = 0;
};

}  // namespace duskfall
