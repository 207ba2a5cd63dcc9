#pragma once
// WaveManager: the level's one wave of spawned enemies and its kill count.
//
// At level start it writes "EndLevel" = 0 and "GoldLevel" = 0, copies the kill-counter
// and warm-up display templates, and begins `StartWave`: the first step configures
// every spawner in `NpcSpawners` from the first wave row; from then on the routine
// counts the warm-up down (holding while the game time is at most `startTime` + 3 s),
// plays the wave-start sound at zero, fades the warm-up display from 2.75 s past zero
// and ends. There is no second wave, and the kill count never ends the level.
//
// The spawners raise `killedNpcs` for every spawned NPC that dies while this manager
// is enabled; the result panel reads it, and every frame the manager hands it to both
// kill counters.
//
// Ownership: the display copies belong to the scene; every reference is a weak handle.
// Times are seconds of scaled game time.

#include <vector>

#include "platform/core/asset.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/reflection.h"
#include "platform/core/routine.h"

namespace duskfall {

class AudioClip;
class AudioSource;
class FPSPlayer;
class NPCSpawner;
class WarmupText;
class WaveText;

/// One wave: one entry per spawner, indexed like `WaveManager::NpcSpawners`.
struct NpcWave {
    std::vector<int> NpcCounts;
    /// Carried by the scene data, not used.
    std::vector<int> NpcLoads;
    /// Seconds between two spawns of each spawner.
    std::vector<int> NpcDelay;
    /// Carried by the scene data, not used.
    std::vector<int> NpcTypes;

    static void describe(RecordBuilder<NpcWave>& r);
};

class WaveManager : public Component {
public:
    /// The player state on "FPS Player", found at level start.
    Ref<FPSPlayer> FPSPlayerComponent;
    /// The spawners this manager configures, in order.
    std::vector<Ref<NPCSpawner>> NpcSpawners;
    /// One row per wave (only the first is ever used).
    std::vector<NpcWave> waves;
    /// Seconds of warm-up before the wave starts.
    float warmupTime = 30;
    /// The countdown holds while the game time is at most `startTime` + 3 s.
    float startTime = -512;
    /// Seconds left of the warm-up; runs below 0.
    float countDown = 0;
    /// Sum of the spawners' counts for the wave.
    int NpcsToSpawn = 0;
    /// 5 x "Level", handed to the kill counters.
    int killzombies = 0;
    /// NPCs killed; raised by the spawners.
    int killedNpcs = 0;
    /// The running wave (always 1 once started).
    int waveNumber = 0;
    AssetRef<AudioClip> waveStartFx;
    /// The manager's own audio source, made 2D at level start.
    Ref<AudioSource> asource;
    /// The wave-start step has run.
    bool fxPlayed = false;
    /// Templates of the kill counter and the warm-up display.
    Ref<GameObject> waveGuiObj;
    Ref<GameObject> warmupGuiObj;
    /// The counter on the copy, and the counter among its children (the visible one).
    Ref<duskfall::WaveText> WaveText;
    Ref<duskfall::WaveText> WaveText2;
    /// Likewise for the warm-up copy.
    Ref<duskfall::WarmupText> WarmupText;
    Ref<duskfall::WarmupText> WarmupText2;
    /// The warm-up displays' colours; their alphas fade after the wave start.
    Color tempColor = Color::white();
    Color tempColor2 = Color::white();
    /// A robot wave (the warm-up displays get their robot flag) or an alien wave
    /// (spawners limited to one live NPC when a zombie or robot key is set).
    bool robot = false;
    bool alien = false;

    // Routines (started by name).
    Routine StartWave();
    Routine FadeWarmupText();

    void start() override;
    void update() override;

    static void describe(ClassBuilder<WaveManager>& c);

private:
    void copyKillCounter();
    void copyWarmupDisplay();
    void configureSpawners();
    void beginWave();
    void runCountdown();
    void setWarmupCountdown(float value);
    void setWaveComplete(bool value);
    void setWaveBegins(bool value);
};

}  // namespace duskfall
