#include "platform/media/audio_source.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/media/play_history.h"

namespace duskfall {

namespace {
constexpr float kMaxPitch = 3;
}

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

float AudioSource::pitch() const { return std::clamp(pitch_, -kMaxPitch, kMaxPitch); }

double AudioSource::rate() const { return std::abs(static_cast<double>(pitch())); }

double AudioSource::rawPosition() const {
    if (!playing_ || paused_) return anchorPosition_;
    return anchorPosition_ + (now() - anchorTime_) * rate();
}

bool AudioSource::finished() const { return playing_ && !loop_ && rawPosition() >= length(); }

bool AudioSource::isPlaying() const { return playing_ && !paused_ && !finished(); }

double AudioSource::time() const {
    if (!playing_) return startOffset_;
    if (finished()) return 0;
    const double raw = rawPosition();
    if (loop_) return length() > 0 ? std::fmod(raw, length()) : 0.0;
    return raw;
}

void AudioSource::reanchor() {
    anchorPosition_ = time();
    anchorTime_ = now();
}

void AudioSource::settle() {
    if (!finished()) return;
    playing_ = paused_ = false;
    anchorPosition_ = startOffset_ = 0;
}

void AudioSource::setClip(AssetRef<AudioClip> clip) {
    if (clip == clip_) return;
    stop();
    clip_ = clip;
}

void AudioSource::setPitch(float pitch) {
    settle();
    if (playing_) reanchor();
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
        startOffset_ = t;
        return;
    }
    anchorPosition_ = t;
    anchorTime_ = now();
}

void AudioSource::record(const AudioClip& clip, float volume, bool oneShot) {
    appendToPlayHistory(plays_, AudioPlay{clip.name, volume, pitch(), spatialBlend(), oneShot, oneShot ? false : loop_,
                                          mute_, now()});
}

void AudioSource::play() {
    if (!clip_ || !isActiveAndEnabled()) return;
    settle();
    playing_ = true;
    paused_ = false;
    anchorPosition_ = startOffset_;
    startOffset_ = 0;
    anchorTime_ = now();
    record(*clip_, volume(), false);
}

void AudioSource::playOneShot(AssetRef<AudioClip> clip, float volumeScale) {
    if (!clip || !isActiveAndEnabled()) return;
    record(*clip, volume() * std::max(volumeScale, 0.0f), true);
}

void AudioSource::stop() {
    playing_ = paused_ = false;
    anchorPosition_ = startOffset_ = 0;
}

void AudioSource::pause() {
    if (!isPlaying()) return;
    reanchor();
    paused_ = true;
}

void AudioSource::unPause() {
    if (!playing_ || !paused_) return;
    paused_ = false;
    anchorTime_ = now();
}

void AudioSource::onEnable() {
    if (playOnAwake_) play();
}

void AudioSource::onDisable() { stop(); }

}  // namespace duskfall
