#pragma once
// Animation: the legacy clip player. Each clip it holds becomes a state, by name, with
// its own speed, wrap mode, layer, weight, enabled flag and time; `play` and
// `crossFade` start a state and stop (or fade out) the others on the same layer. Headless
// no pose is sampled: the states keep their timing, and a record of the recent plays,
// cross-fades and stops, which tests read as a spy.
//
// Time: states advance in scaled engine time (they slow down in slow motion and stand
// still at time scale 0) times their speed, and only while the component is active and
// enabled; disabling it freezes every state and fade where it is. Nothing is done per
// frame: a state's time and weight are computed from when it started, and a Once state
// that has run out (or a state whose fade-out has ended) reads as stopped from then on.
//
// A state's `time` counts up without wrapping (a looping state at 2.5 lengths has time
// 2.5 × length, normalized time 2.5); `sampleTime` is the position in the clip its wrap
// mode gives. See animation_clip.h for the wrap modes. Stopping a state rewinds it to 0.
//
// Scene fields: "clip" (the default clip, played when the component is enabled with
// "playAutomatically"), "clips" (asset names), "wrapMode" (for states whose own wrap
// mode and clip's are Default). Setting the wrap mode in code (`setWrapMode`) also
// writes it into every existing state, as engines of this kind do.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/asset.h"
#include "platform/core/component.h"
#include "platform/media/animation_clip.h"

namespace duskfall {

class Animation;
template <class T>
class ClassBuilder;

class AnimationState {
public:
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;

    const std::string& name() const { return name_; }
    const AnimationClip* clip() const { return clip_; }
    /// The clip's length, seconds at speed 1.
    double length() const { return clip_ ? static_cast<double>(clip_->length) : 0.0; }

    /// Playback rate; negative plays backwards.
    float speed() const { return speed_; }
    void setSpeed(float speed);
    /// The state's own wrap mode; Default defers to the clip's, then the component's.
    WrapMode wrapMode() const { return wrapMode_; }
    void setWrapMode(WrapMode mode);
    /// The wrap mode in force (never Default).
    WrapMode effectiveWrapMode() const;
    /// States on one layer stop each other when played.
    int layer() const { return layer_; }
    void setLayer(int layer);
    /// Blend weight 0..1 (moves during a cross-fade).
    float weight() const;
    void setWeight(float weight);
    /// True while the state plays.
    bool enabled() const;
    /// Starts (from its current time) or freezes the state, without touching the others.
    void setEnabled(bool on);
    /// Seconds played, unwrapped.
    double time() const;
    void setTime(double seconds);
    /// time / length.
    double normalizedTime() const;
    void setNormalizedTime(double t);
    /// The position in the clip, 0..length, after the wrap mode.
    double sampleTime() const;

private:
    friend class Animation;
    AnimationState(const Animation& owner, std::string name, const AnimationClip* clip)
        : owner_(&owner), name_(std::move(name)), clip_(clip) {}

    double clock() const;
    double rawTime(double clock) const;
    bool ranOut(double clock) const;
    bool fadedOut(double clock) const;
    bool playingAt(double clock) const { return enabled_ && !ranOut(clock) && !fadedOut(clock); }
    float weightAt(double clock) const;
    /// Writes down a run-out or a finished fade.
    void settle();
    void start(double clock);
    void stopNow();
    void fadeTo(float target, double length, double clock);

    const Animation* owner_;
    std::string name_;
    const AnimationClip* clip_;
    float speed_ = 1;
    WrapMode wrapMode_ = WrapMode::Default;
    int layer_ = 0;
    float weight_ = 0;
    bool enabled_ = false;
    double timeBase_ = 0;   // state seconds at clockBase_
    double clockBase_ = 0;  // component clock when the state last started or changed rate
    bool fading_ = false;
    double fadeStart_ = 0, fadeLength_ = 0;
    float fadeFrom_ = 0, fadeTo_ = 0;
};

/// One call on an Animation, as recorded.
struct AnimationPlay {
    enum class Kind { Play, CrossFade, Stop };
    Kind kind = Kind::Play;
    std::string state;     ///< empty for a stop of every state
    float fadeLength = 0;  ///< seconds, cross-fades
    double time = 0;       ///< scaled engine seconds
};

class Animation : public Component {
public:
    static void describe(ClassBuilder<Animation>& c);

    /// The default clip.
    const AssetRef<AnimationClip>& clip() const { return clip_; }
    void setClip(AssetRef<AnimationClip> clip) { clip_ = clip; }
    bool playAutomatically() const { return playAutomatically_; }
    void setPlayAutomatically(bool on) { playAutomatically_ = on; }
    /// Used by states whose own and clip's wrap modes are Default.
    WrapMode wrapMode() const { return wrapMode_; }
    /// Sets the component's wrap mode and that of every state it holds ("make every clip
    /// loop"); a state may override it afterwards, and states added later defer to it.
    void setWrapMode(WrapMode mode);

    /// Adds a state for `clip` under `name` (default: the clip's name); an existing state
    /// of that name takes the new clip. nullptr for an empty clip.
    AnimationState* addClip(AssetRef<AnimationClip> clip, std::string name = {});
    /// The state of that name, or nullptr.
    AnimationState* state(std::string_view name);
    const AnimationState* state(std::string_view name) const;
    /// Every state, in the order the clips were added (the scene's "clips" first).
    std::vector<AnimationState*> states();
    std::size_t clipCount() const;

    /// Plays the default clip (adding its state if it has none yet); false when there is none.
    bool play();
    /// Plays a state at full weight at once, stopping the others on its layer. A state
    /// that is already playing goes on from where it is. False when there is no such state.
    bool play(std::string_view name);
    /// Fades a state in to full weight over `fadeLength` seconds and the others on its
    /// layer out, stopping each as it reaches 0. False when there is no such state.
    bool crossFade(std::string_view name, float fadeLength = 0.3f);
    /// Stops and rewinds every state.
    void stop();
    void stop(std::string_view name);
    /// True while any state plays.
    bool isPlaying() const;
    bool isPlaying(std::string_view name) const;

    /// The plays, cross-fades and stops so far, in order: every one, or at least the most
    /// recent kPlayHistoryKept (play_history.h) in a long run.
    const std::vector<AnimationPlay>& plays() const { return plays_; }
    void clearPlays() { plays_.clear(); }

    void onEnable() override;
    void onDisable() override;

private:
    friend class AnimationState;
    /// Seconds of scaled time the component has been active and enabled.
    double clock() const;
    void ensureStates() const;
    AnimationState* findState(std::string_view name) const;
    void settleAll();
    void record(AnimationPlay::Kind kind, std::string_view name, float fade);

    AssetRef<AnimationClip> clip_;
    std::vector<AssetRef<AnimationClip>> clips_;
    bool playAutomatically_ = true;
    WrapMode wrapMode_ = WrapMode::Default;

    // States are made from the fields on first use, so a scene's or a copy's clips
    // are there whenever the game first asks.
    mutable std::vector<std::unique_ptr<AnimationState>> states_;
    mutable bool built_ = false;
    bool running_ = false;
    double clockBase_ = 0;   // component clock at engineBase_
    double engineBase_ = 0;  // scaled engine time when the component last got enabled
    std::vector<AnimationPlay> plays_;
};

}  // namespace duskfall
