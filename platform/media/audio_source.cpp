/*
 * Computes playback from stored anchors instead of ticking: the own clip has a position and the
 * time it was valid, and each one-shot has seconds left and the time that was noted. Queries
 * extrapolate from these at the current pitch. Anything that changes the rate, the looping or the
 * pause must therefore first write progress down under the old settings, through `settle`,
 * `reanchor` and `rebaseVoices`.
 */
#include "platform/media/audio_source.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/media/play_history.h"

namespace duskfall {

namespace {
constexpr float kMaxPitch = 3;
// One-shots that sound at once on one source; a further one cuts the oldest, as a
// mixer with a fixed number of voices does (and a source at pitch 0 cannot pile up
// one-shots that never end).
constexpr std::size_t kMaxOneShotVoices = 32;
}  // namespace

void AudioSource::describe(ClassBuilder<AudioSource>& c) {
    c.field("clip", &AudioSource::clip_);
    c.field("volume", &AudioSource::volume_);
    c.field("pitch", &AudioSource::pitch_);
    c.field("spatialBlend", &AudioSource::spatialBlend_);
    c.field("loop", &AudioSource::loop_);
    c.field("playOnAwake", &AudioSource::playOnAwake_);
    c.field("mute", &AudioSource::mute_);
    c.field("minDistance", &AudioSource::minDistance_);
    c.field("maxDistance", &AudioSource::maxDistance_);
    c.field("rolloffMode", &AudioSource::rolloffMode_);
    c.field("dopplerLevel", &AudioSource::dopplerLevel_);
    c.field("bypassEffects", &AudioSource::bypassEffects_);
    c.field("bypassListenerEffects", &AudioSource::bypassListenerEffects_);
    c.field("bypassReverbZones", &AudioSource::bypassReverbZones_);
    c.field("priority", &AudioSource::priority_);
}

double AudioSource::now() const { return engine().time().unscaledTime(); }

// Clamped on reading, because `setPitch` and the scene field store the raw value: -5 reads as -3.
float AudioSource::pitch() const { return std::clamp(pitch_, -kMaxPitch, kMaxPitch); }

double AudioSource::rate() const { return std::abs(static_cast<double>(pitch())); }

double AudioSource::rawPosition() const {
    if (!playing_ || paused_) return anchorPosition_;
    // Anchored at 1.0 s at time 10 with pitch 2, the position at time 10.5 is 1.0 + 0.5 × 2 = 2.0.
    return anchorPosition_ + (now() - anchorTime_) * rate();
}

bool AudioSource::finished() const { return playing_ && !loop_ && rawPosition() >= length(); }

bool AudioSource::isPlayingClip() const { return playing_ && !paused_ && !finished(); }

bool AudioSource::isPlaying() const { return isPlayingClip() || oneShotsPlaying() > 0; }

double AudioSource::remaining(const OneShotVoice& voice) const {
    if (paused_) return voice.left;
    // A voice with 0.4 s left, asked 0.1 s later at pitch 2, has 0.2 s left; an ended one goes to
    // zero or below.
    return voice.left - (now() - voice.since) * rate();
}

int AudioSource::oneShotsPlaying() const {
    if (paused_) return 0;
    int n = 0;
    for (const OneShotVoice& v : voices_)
        if (remaining(v) > 0) ++n;
    return n;
}

void AudioSource::rebaseVoices() {
    const double t = now();
    for (OneShotVoice& v : voices_) v = {remaining(v), t};
}

double AudioSource::time() const {
    if (!playing_) return startOffset_;
    if (finished()) return 0;
    const double raw = rawPosition();
    // A 2 s loop at raw position 5 reads 1; the length test avoids `fmod` by zero.
    if (loop_) return length() > 0 ? std::fmod(raw, length()) : 0.0;
    return raw;
}

void AudioSource::reanchor() {
    // `time` reads the old `anchorTime_`, so the position must be taken before the time is moved.
    anchorPosition_ = time();
    anchorTime_ = now();
}

// Queries already treat a run-out clip as stopped; this makes it so in the fields, so that a later
// change of loop or pitch cannot bring it back to life.
void AudioSource::settle() {
    std::erase_if(voices_, [this](const OneShotVoice& v) { return remaining(v) <= 0; });
    if (!finished()) return;
    playing_ = false;
    anchorPosition_ = startOffset_ = 0;
}

void AudioSource::setClip(AssetRef<AudioClip> clip) {
    if (clip == clip_) return;
    stopClip();  // the one-shots sound on
    clip_ = clip;
}

void AudioSource::setPitch(float pitch) {
    settle();
    // Without a new anchor, the time already played would be recounted at the new pitch and the
    // position would jump.
    if (playing_) reanchor();
    rebaseVoices();
    pitch_ = pitch;
}

void AudioSource::setLoop(bool loop) {
    settle();
    if (playing_) reanchor();  // a looping position past the end comes back into the clip first
    loop_ = loop;
}

void AudioSource::setTime(double seconds) {
    settle();
    const double t = std::clamp(seconds, 0.0, length());
    if (!playing_) {
        // Kept for the next `play`, which uses it once and clears it.
        startOffset_ = t;
        return;
    }
    anchorPosition_ = t;
    anchorTime_ = now();
}

void AudioSource::record(const AudioClip& clip, float volume, bool oneShot) {
    appendToPlayHistory(
        plays_, AudioPlay{clip.name, volume, pitch(), spatialBlend(), oneShot, oneShot ? false : loop_, mute_, now()});
}

void AudioSource::play() {
    if (!clip_ || !isActiveAndEnabled()) return;
    settle();
    if (paused_) rebaseVoices();  // a play ends a pause: held one-shots go on from now
    playing_ = true;
    paused_ = false;
    anchorPosition_ = startOffset_;
    startOffset_ = 0;
    anchorTime_ = now();
    record(*clip_, volume(), false);
}

void AudioSource::playOneShot(AssetRef<AudioClip> clip, float volumeScale) {
    if (!clip || !isActiveAndEnabled()) return;
    settle();
    // Voices are appended and keep their order, so the first is the oldest; `settle` has already
    // dropped ended ones, which would otherwise take up places.
    if (voices_.size() >= kMaxOneShotVoices) voices_.erase(voices_.begin());
    voices_.push_back({static_cast<double>(clip->length), now()});
    record(*clip, volume() * std::max(volumeScale, 0.0f), true);
}

void AudioSource::stopClip() {
    playing_ = false;
    anchorPosition_ = startOffset_ = 0;
}

void AudioSource::stop() {
    stopClip();
    paused_ = false;
    voices_.clear();
}

void AudioSource::pause() {
    if (!isPlaying()) return;
    settle();
    // Progress is written down while `paused_` is still false; once it is set, the stored values
    // are returned as they are.
    if (playing_) reanchor();
    rebaseVoices();
    paused_ = true;
}

void AudioSource::unPause() {
    if (!paused_) return;
    rebaseVoices();  // while paused: restarts their clocks from now, nothing consumed
    paused_ = false;
    // Moves the clock past the pause, so the paused time is not counted as played.
    anchorTime_ = now();
}

void AudioSource::onEnable() {
    if (playOnAwake_) play();
}

void AudioSource::onDisable() { stop(); }

}  // namespace duskfall
