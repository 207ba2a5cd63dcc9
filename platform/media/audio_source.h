#pragma once
// AudioSource: plays audio clips on its object. Headless nothing is heard: the source
// keeps its playback state, and a record of the recent plays, which tests read as a spy.
//
// Time: playback runs in real (unscaled) time at the rate |pitch|, as sound does in
// engines of this kind: a pause menu's time scale 0 does not stop a sound, and game code
// that wants sounds to follow slow motion sets the pitch to the time scale. A clip of
// length L therefore plays for L / |pitch| real seconds; the state is computed from the
// time `play` was called, so nothing is done per frame. Changing the pitch mid-play
// changes the rate from that moment on. Pitch 0 holds the position.
//
// Playing state: the source's own `clip` plays from `play` until its end (never for a
// looping clip) or `stop` / `pause`. One-shots (`playOneShot`) play over it, each for
// its clip's length at the source's pitch, without changing `clip` or `time`. As in
// engines of this kind, `isPlaying` is true while the own clip or any one-shot still
// sounds (so "play a one-shot unless the source is playing" does not overlap sounds),
// `stop` silences the one-shots too, and `pause` holds them with the own clip. At most
// 32 one-shots sound at once on a source; a further one cuts the oldest.
//
// Enabling: a source that is not active and enabled plays nothing (a call to `play`
// is ignored); disabling it or its object stops it; enabling it with `playOnAwake` set
// starts its clip, so switching a source off and on again restarts it. Assigning a
// different clip stops the one playing (one-shots sound on).

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/asset.h"
#include "platform/core/component.h"
#include "platform/core/named_enum.h"
#include "platform/media/audio_clip.h"

namespace duskfall {

template <class T>
class ClassBuilder;

/// How a 3D sound fades between minDistance and maxDistance.
enum class AudioRolloffMode { Logarithmic, Linear, Custom };

template <>
struct EnumNames<AudioRolloffMode> {
    static constexpr std::pair<std::string_view, AudioRolloffMode> entries[] = {
        {"Logarithmic", AudioRolloffMode::Logarithmic},
        {"Linear", AudioRolloffMode::Linear},
        {"Custom", AudioRolloffMode::Custom},
    };
};

/// One play of a source, as recorded.
struct AudioPlay {
    std::string clip;  ///< the clip's asset name
    float volume = 1;  ///< the source's volume (times the one-shot's scale)
    float pitch = 1;
    float spatialBlend = 0;  ///< 0 = 2D, 1 = fully 3D
    bool oneShot = false;
    bool loop = false;
    bool muted = false;
    double time = 0;  ///< unscaled engine seconds when it started
};

/// A one-shot that may still sound: clip seconds left at an unscaled engine time.
struct OneShotVoice {
    double left = 0;
    double since = 0;
};

class AudioSource : public Component {
public:
    static void describe(ClassBuilder<AudioSource>& c);

    // Settings.
    const AssetRef<AudioClip>& clip() const { return clip_; }
    /// A different clip stops the one playing.
    void setClip(AssetRef<AudioClip> clip);
    /// 0..1.
    float volume() const { return clamp01(volume_); }
    void setVolume(float volume) { volume_ = clamp01(volume); }
    /// Playback rate; also the tone. [Limit: -3..3]
    float pitch() const;
    void setPitch(float pitch);
    /// 0 = 2D (no attenuation, no panning), 1 = fully 3D.
    float spatialBlend() const { return clamp01(spatialBlend_); }
    void setSpatialBlend(float blend) { spatialBlend_ = clamp01(blend); }
    bool loop() const { return loop_; }
    void setLoop(bool loop);
    bool playOnAwake() const { return playOnAwake_; }
    void setPlayOnAwake(bool on) { playOnAwake_ = on; }
    /// Silences the source; playback goes on.
    bool mute() const { return mute_; }
    void setMute(bool on) { mute_ = on; }
    /// World units within which a 3D sound is at full volume / beyond which it is no quieter.
    float minDistance() const { return minDistance_; }
    void setMinDistance(float d) { minDistance_ = d; }
    float maxDistance() const { return maxDistance_; }
    void setMaxDistance(float d) { maxDistance_ = d; }
    AudioRolloffMode rolloffMode() const { return rolloffMode_; }
    void setRolloffMode(AudioRolloffMode mode) { rolloffMode_ = mode; }
    /// 0 = no Doppler shift.
    float dopplerLevel() const { return dopplerLevel_; }
    void setDopplerLevel(float level) { dopplerLevel_ = level; }
    bool bypassEffects() const { return bypassEffects_; }
    void setBypassEffects(bool on) { bypassEffects_ = on; }
    bool bypassListenerEffects() const { return bypassListenerEffects_; }
    void setBypassListenerEffects(bool on) { bypassListenerEffects_ = on; }
    bool bypassReverbZones() const { return bypassReverbZones_; }
    void setBypassReverbZones(bool on) { bypassReverbZones_ = on; }
    /// 0 (most important) .. 256.
    int priority() const { return priority_; }
    void setPriority(int priority) { priority_ = priority; }

    // Playback.
    /// Plays `clip` from the start (or from a position set with setTime while stopped).
    void play();
    /// Plays `clip` once over whatever else plays, at volume × `volumeScale`.
    void playOneShot(AssetRef<AudioClip> clip, float volumeScale = 1);
    /// Stops and rewinds the own clip and silences the one-shots.
    void stop();
    /// Holds the own clip and the one-shots where they are; `unPause` goes on from there.
    void pause();
    void unPause();
    /// True while the own clip or a one-shot sounds.
    bool isPlaying() const;
    /// True while the own clip plays (one-shots aside).
    bool isPlayingClip() const;
    /// One-shots still sounding.
    int oneShotsPlaying() const;
    /// Position in the clip, seconds (0 when stopped or finished).
    double time() const;
    /// Seeks; while stopped, the position the next `play` starts from. [Limit: 0..length]
    void setTime(double seconds);

    /// The plays and one-shots so far, in order: every one, or at least the most recent
    /// kPlayHistoryKept (play_history.h) in a long run.
    const std::vector<AudioPlay>& plays() const { return plays_; }
    void clearPlays() { plays_.clear(); }

    void onEnable() override;
    void onDisable() override;

private:
    double now() const;
    double length() const { return clip_ ? static_cast<double>(clip_->length) : 0.0; }
    double rate() const;
    /// Unwrapped position: seconds of clip played since the anchor, plus the anchor's.
    double rawPosition() const;
    bool finished() const;
    /// Moves the anchor to now, keeping the position (wrapped for a looping clip).
    void reanchor();
    /// Turns a clip that has run out into a stopped source; drops ended one-shots.
    void settle();
    /// Clip seconds a one-shot still has to play.
    double remaining(const OneShotVoice& voice) const;
    /// Writes down the one-shots' progress at the old rate before the rate changes.
    void rebaseVoices();
    void stopClip();
    void record(const AudioClip& clip, float volume, bool oneShot);

    AssetRef<AudioClip> clip_;
    float volume_ = 1;
    float pitch_ = 1;
    float spatialBlend_ = 0;
    bool loop_ = false;
    bool playOnAwake_ = true;
    bool mute_ = false;
    float minDistance_ = 1;
    float maxDistance_ = 500;
    AudioRolloffMode rolloffMode_ = AudioRolloffMode::Logarithmic;
    float dopplerLevel_ = 1;
    bool bypassEffects_ = false;
    bool bypassListenerEffects_ = false;
    bool bypassReverbZones_ = false;
    int priority_ = 128;

    bool playing_ = false;  // play called, not stopped (may have run out since)
    bool paused_ = false;
    double anchorPosition_ = 0;         // clip seconds at anchorTime_
    double anchorTime_ = 0;             // unscaled engine seconds
    double startOffset_ = 0;            // where the next play starts
    std::vector<OneShotVoice> voices_;  // one-shots, possibly ended since
    std::vector<AudioPlay> plays_;
};

}  // namespace duskfall
