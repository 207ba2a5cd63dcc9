/*
 * Works out how far named clips have played, and with what weight, from clock readings. Animation
 * owns the states, makes them on first use and lends them its clock, which stands still while the
 * component is disabled. Playing or cross-fading first settles the states, then changes those on
 * the target's layer. Queries find that a state has ended without writing it down, so enabled_ can
 * still be true for an ended state: code that relies on it must settle first.
 */
#include "platform/media/animation.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/media/play_history.h"

namespace duskfall {

// ---------------------------------------------------------------------------------
// AnimationState
//
// A state keeps the time it had at `clockBase_` (the component's clock) and its speed,
// and a fade as (start, length, from, to); everything else is derived when asked. The
// mutators first write down what has happened since (`settle`), then re-anchor.

double AnimationState::clock() const { return owner_->clock(); }

// The state's own mode wins, then the clip's, then the component's; the result is never Default.
WrapMode AnimationState::effectiveWrapMode() const {
    if (wrapMode_ != WrapMode::Default) return wrapMode_;
    if (clip_ && clip_->wrapMode != WrapMode::Default) return clip_->wrapMode;
    if (owner_->wrapMode() != WrapMode::Default) return owner_->wrapMode();
    return WrapMode::Once;
}

double AnimationState::rawTime(double clock) const {
    // Not wrapped or clamped, so it can pass the length or fall below 0. With base time 1 at clock
    // 10 and speed 2, clock 13 gives 7.
    return enabled_ ? timeBase_ + (clock - clockBase_) * speed_ : timeBase_;
}

bool AnimationState::ranOut(double clock) const {
    // Other modes never run out by themselves. Played backwards, the end is 0, so a reversed clip
    // needs its time set above 0 before it starts.
    if (!enabled_ || effectiveWrapMode() != WrapMode::Once) return false;
    const double t = rawTime(clock);
    if (speed_ > 0) return t >= length();
    if (speed_ < 0) return t <= 0;
    return false;
}

bool AnimationState::fadedOut(double clock) const {
    // Only a fade to exactly 0 ends the state; one to another weight leaves it playing.
    return enabled_ && fading_ && fadeTo_ == 0 && clock >= fadeStart_ + fadeLength_;
}

float AnimationState::weightAt(double clock) const {
    if (!fading_) return weight_;
    if (fadedOut(clock)) return 0;
    // A fade without length counts as finished, which also avoids dividing by 0. From 1 to 0 over
    // 2 seconds, half a second in gives f = 0.25 and weight 0.75.
    const double f = fadeLength_ > 0 ? std::clamp((clock - fadeStart_) / fadeLength_, 0.0, 1.0) : 1.0;
    return fadeFrom_ + (fadeTo_ - fadeFrom_) * static_cast<float>(f);
}

void AnimationState::settle() {
    const double c = clock();
    if (enabled_ && (ranOut(c) || fadedOut(c))) {
        // Stored before stopNow clears the fade that weightAt reads.
        weight_ = weightAt(c);
        stopNow();
        return;
    }
    if (fading_ && c >= fadeStart_ + fadeLength_) {
        weight_ = fadeTo_;
        fading_ = false;
    }
}

void AnimationState::start(double clock) {
    // A running state is left alone, so playing it again does not restart it. A stopped one goes
    // on from timeBase_: 0 after a stop, the held time after setEnabled(false).
    if (enabled_) return;
    enabled_ = true;
    clockBase_ = clock;
}

void AnimationState::stopNow() {
    enabled_ = false;
    fading_ = false;
    timeBase_ = 0;
}

void AnimationState::fadeTo(float target, double length, double clock) {
    // Must come first, while the old fade fields are intact: a fade that interrupts another then
    // goes on from the current weight without a jump.
    fadeFrom_ = weightAt(clock);
    fadeTo_ = target;
    fadeStart_ = clock;
    fadeLength_ = length;
    fading_ = true;
}

float AnimationState::weight() const { return weightAt(clock()); }

bool AnimationState::enabled() const { return playingAt(clock()); }

double AnimationState::time() const {
    const double c = clock();
    if (enabled_ && !playingAt(c)) return 0;  // ran out or faded out: stopped and rewound
    return rawTime(c);
}

double AnimationState::normalizedTime() const {
    const double len = length();
    return len > 0 ? time() / len : 0.0;
}

double AnimationState::sampleTime() const {
    const double len = length();
    if (len <= 0) return 0;
    const double t = time();
    switch (effectiveWrapMode()) {
        case WrapMode::Loop: {
            // fmod keeps the sign of t: for length 2, time 5 gives 1, and -0.5 gives -0.5, lifted
            // to 1.5.
            const double m = std::fmod(t, len);
            return m < 0 ? m + len : m;
        }
        case WrapMode::PingPong: {
            // One period is there and back: for length 2, time 3 is on the way back and gives 4 -
            // 3 = 1.
            double m = std::fmod(t, 2 * len);
            if (m < 0) m += 2 * len;
            return m <= len ? m : 2 * len - m;
        }
        default: return std::clamp(t, 0.0, len);
    }
}

void AnimationState::setSpeed(float speed) {
    settle();
    const double c = clock();
    // Taken with the old speed before it changes. Otherwise the past would be rescaled: 3 seconds
    // played at speed 1 would jump to 6 at speed 2.
    timeBase_ = rawTime(c);
    clockBase_ = c;
    speed_ = speed;
}

void AnimationState::setWrapMode(WrapMode mode) {
    // Judged under the old mode first, so a Once clip that has ended stays stopped when it is
    // switched to Loop.
    settle();
    wrapMode_ = mode;
}

void AnimationState::setLayer(int layer) {
    settle();
    layer_ = layer;
}

void AnimationState::setWeight(float weight) {
    settle();
    fading_ = false;
    weight_ = clamp01(weight);
}

void AnimationState::setEnabled(bool on) {
    settle();
    const double c = clock();
    if (on) {
        start(c);
        return;
    }
    if (!enabled_) return;
    // Weight and time are read while the flags are still set, as both depend on them. Unlike
    // stopNow, this holds the time, so enabling again resumes there.
    weight_ = weightAt(c);
    timeBase_ = rawTime(c);
    enabled_ = false;
    fading_ = false;
}

void AnimationState::setTime(double seconds) {
    // A state that has already ended is stopped here and stays stopped; the new time applies when
    // it is next started.
    settle();
    timeBase_ = seconds;
    clockBase_ = clock();
}

void AnimationState::setNormalizedTime(double t) { setTime(t * length()); }

// ---------------------------------------------------------------------------------
// Animation

void Animation::describe(ClassBuilder<Animation>& c) {
    c.field("clip", &Animation::clip_);
    c.field("clips", &Animation::clips_);
    c.field("playAutomatically", &Animation::playAutomatically_);
    c.field("wrapMode", &Animation::wrapMode_);
}

// Time spent disabled is left out: enabled at engine time 10, disabled at 14 and enabled again at
// 20, the clock reads 5 at 21.
double Animation::clock() const { return running_ ? clockBase_ + (engine().time().time() - engineBase_) : clockBase_; }

void Animation::ensureStates() const {
    if (built_) return;
    built_ = true;
    auto add = [&](const AnimationClip* c) {
        // The first clip of a name wins, and clips_ goes before clip_, so a default clip that is
        // also listed gets one state.
        if (!c || findState(c->name)) return;
        states_.push_back(std::unique_ptr<AnimationState>(new AnimationState(*this, c->name, c)));
    };
    for (const auto& c : clips_) add(c.get());
    add(clip_.get());
}

AnimationState* Animation::findState(std::string_view name) const {
    // The states are held by pointer, so a result stays valid when states_ grows.
    for (const auto& s : states_)
        if (s->name() == name) return s.get();
    return nullptr;
}

AnimationState* Animation::addClip(AssetRef<AnimationClip> clip, std::string name) {
    if (!clip) return nullptr;
    ensureStates();
    if (name.empty()) name = clip->name;
    if (AnimationState* existing = findState(name)) {
        // Settled against the old clip's length before the swap; the state keeps its time, weight
        // and layer.
        existing->settle();
        existing->clip_ = clip.get();
        return existing;
    }
    states_.push_back(std::unique_ptr<AnimationState>(new AnimationState(*this, std::move(name), clip.get())));
    return states_.back().get();
}

AnimationState* Animation::state(std::string_view name) {
    ensureStates();
    return findState(name);
}

const AnimationState* Animation::state(std::string_view name) const {
    ensureStates();
    return findState(name);
}

std::vector<AnimationState*> Animation::states() {
    ensureStates();
    std::vector<AnimationState*> out;
    out.reserve(states_.size());
    for (const auto& s : states_) out.push_back(s.get());
    return out;
}

std::size_t Animation::clipCount() const {
    ensureStates();
    return states_.size();
}

void Animation::settleAll() {
    ensureStates();
    for (const auto& s : states_) s->settle();
}

void Animation::record(AnimationPlay::Kind kind, std::string_view name, float fade) {
    // Stamped with engine time, not with the component's own clock.
    appendToPlayHistory(plays_, AnimationPlay{kind, std::string(name), fade, engine().time().time()});
}

void Animation::setWrapMode(WrapMode mode) {
    wrapMode_ = mode;
    ensureStates();
    // Set on each state, where it outranks the clip's mode; Default hands the choice back to the
    // clip.
    for (const auto& s : states_) s->setWrapMode(mode);
}

bool Animation::play() {
    if (!clip_) return false;
    // A default clip assigned in code after the states were made still plays.
    ensureStates();
    if (!findState(clip_->name)) addClip(clip_);
    return play(clip_->name);
}

bool Animation::play(std::string_view name) {
    // An ended Once clip still has enabled_ set, and start would then do nothing. Settling rewinds
    // it, so it plays again from 0.
    settleAll();
    AnimationState* target = findState(name);
    if (!target) return false;
    for (const auto& s : states_)
        if (s.get() != target && s->layer_ == target->layer_) s->stopNow();
    target->start(clock());
    target->fading_ = false;
    target->weight_ = 1;
    record(AnimationPlay::Kind::Play, name, 0);
    return true;
}

bool Animation::crossFade(std::string_view name, float fadeLength) {
    // Recorded as a plain Play in this case.
    if (fadeLength <= 0) return play(name);
    settleAll();
    AnimationState* target = findState(name);
    if (!target) return false;
    const double c = clock();
    for (const auto& s : states_)
        if (s.get() != target && s->layer_ == target->layer_ && s->enabled_) s->fadeTo(0, fadeLength, c);
    // A target at rest comes in from weight 0, while one already playing fades on from its present
    // weight. With the other clip at 1 and a length of 0.5, both stand at 0.5 after 0.25 seconds.
    if (!target->enabled_) {
        target->weight_ = 0;
        target->fading_ = false;
        target->start(c);
    }
    target->fadeTo(1, fadeLength, c);
    record(AnimationPlay::Kind::CrossFade, name, fadeLength);
    return true;
}

void Animation::stop() {
    ensureStates();
    for (const auto& s : states_) s->stopNow();
    record(AnimationPlay::Kind::Stop, {}, 0);
}

void Animation::stop(std::string_view name) {
    ensureStates();
    if (AnimationState* s = findState(name)) {
        s->stopNow();
        record(AnimationPlay::Kind::Stop, name, 0);
    }
}

bool Animation::isPlaying() const {
    ensureStates();
    const double c = clock();
    for (const auto& s : states_)
        if (s->playingAt(c)) return true;
    return false;
}

bool Animation::isPlaying(std::string_view name) const {
    const AnimationState* s = state(name);
    return s && s->enabled();
}

void Animation::onEnable() {
    // Taken before running_ is set, so the clock picks up at clockBase_ without a jump.
    engineBase_ = engine().time().time();
    running_ = true;
    // Enabling again after a disable resumes what was playing; the default clip
    // starts only when nothing plays.
    if (playAutomatically_ && clip_ && !isPlaying()) play();
}

void Animation::onDisable() {
    // Must be read before running_ goes false, or the time since the last enable would be lost.
    clockBase_ = clock();
    running_ = false;
}

}  // namespace duskfall
