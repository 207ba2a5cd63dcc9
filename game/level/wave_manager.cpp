/*
 * Runs one warm-up countdown and then lets the spawners loose. start() makes the HUD copies and
 * launches StartWave(), which loads and pauses the spawners, steps the countdown once a frame and
 * hands over to FadeWarmupText(). Alongside, update() passes the kill count on to the counters.
 * The copies are made before StartWave() is started, because its helpers write through those
 * handles and silently skip null ones.
 */
#include "game/level/wave_manager.h"
#include "game/common/object_names.h"

#include "game/common/store_keys.h"
#include "game/enemies/npc_spawner.h"
#include "game/level/fps_player.h"
#include "game/level/warmup_text.h"
#include "game/level/wave_text.h"
#include "platform/core/engine.h"
#include "platform/media/audio_source.h"

namespace duskfall {

namespace {

constexpr int killsPerLevel = 5;
// The countdown holds for this long after `startTime`.
constexpr double startHoldSeconds = 3;
// The warm-up display starts fading this far past the countdown's zero.
constexpr float fadeAfterZero = -2.75f;

/// The component on `copy` itself and the second one among the copy's tree (the
/// first being the copy's own): the two counters or displays of a HUD template.
template <class T>
void takeFirstAndSecond(GameObject& copy, Ref<T>& first, Ref<T>& second) {
    first = copy.getComponent<T>();
    const std::vector<T*> all = copy.getComponentsInChildren<T>(true);
    // A tree with a single component leaves `second` null, so callers check both handles before
    // use.
    second = all.size() > 1 ? all[1] : nullptr;
}

}  // namespace

void NpcWave::describe(RecordBuilder<NpcWave>& r) {
    r.field("NpcCounts", &NpcWave::NpcCounts);
    r.field("NpcLoads", &NpcWave::NpcLoads);
    r.field("NpcDelay", &NpcWave::NpcDelay);
    r.field("NpcTypes", &NpcWave::NpcTypes);
}

void WaveManager::start() {
    // At level 3 the target is 15 kills.
    killzombies = killsPerLevel * prefs().getInt(keys::Level);
    prefs().setInt(keys::EndLevel, 0);
    prefs().setInt(keys::GoldLevel, 0);

    if (GameObject* player = find(object_names::fpsPlayer)) FPSPlayerComponent = player->getComponent<FPSPlayer>();
    asource = getComponent<AudioSource>();
    if (asource) asource->setSpatialBlend(0);

    copyKillCounter();
    copyWarmupDisplay();
    startRoutine("StartWave");
}

void WaveManager::copyKillCounter() {
    if (!waveGuiObj) return;
    GameObject* copy = engine().instantiate(*waveGuiObj, vec::zero, transform().rotation());
    takeFirstAndSecond(*copy, WaveText, WaveText2);
    for (auto* counter : {WaveText.get(), WaveText2.get()}) {
        if (!counter) continue;
        // With the counter seeded here, update() has nothing to pass on until `killedNpcs`
        // changes.
        counter->waveGui2 = killedNpcs;
        counter->waveGui3 = killzombies;
    }
}

void WaveManager::copyWarmupDisplay() {
    if (!warmupGuiObj) return;
    GameObject* copy = engine().instantiate(*warmupGuiObj, vec::zero, transform().rotation());
    takeFirstAndSecond(*copy, WarmupText, WarmupText2);
    // The colours are copied so the fade can lower its own alpha values. beginWave() sets those
    // alphas to 1 whatever the template had, so only the red, green and blue carry over.
    if (WarmupText) tempColor = WarmupText->textColor;
    if (WarmupText2) tempColor2 = WarmupText2->textColor;
    // `countDown` is not loaded from `warmupTime` until beginWave() runs, so this first value is
    // the one the field came with.
    setWarmupCountdown(countDown);
}

void WaveManager::update() {
    // Only the first counter is compared and the second follows it. Without a first counter
    // nothing is passed on.
    if (!WaveText || WaveText->waveGui2 == killedNpcs) return;
    WaveText->waveGui2 = killedNpcs;
    if (WaveText2) WaveText2->waveGui2 = killedNpcs;
}

Routine WaveManager::StartWave() {
    // Has to run before configureSpawners(): it sets `waveNumber` to 1, which selects the row, and
    // clears `NpcsToSpawn`, which configureSpawners() then adds to.
    beginWave();
    configureSpawners();
    for (;;) {
        runCountdown();
        // The countdown runs on below zero, so the displays stay at full alpha for a while after
        // the wave has begun. With a warm-up of 30 s the wave starts 30 s after the hold ends and
        // the fade about 32.75 s after it.
        if (countDown <= fadeAfterZero) {
            startRoutine("FadeWarmupText");
            // Clearing the flag cannot trigger a second start, because the routine returns before
            // runCountdown() is called again.
            fxPlayed = false;
            co_return;
        }
        co_await nextFrame();
    }
}

void WaveManager::beginWave() {
    countDown = warmupTime;
    setWarmupCountdown(warmupTime);
    NpcsToSpawn = 0;
    tempColor.a = 1;
    tempColor2.a = 1;
    killedNpcs = 0;
    waveNumber = 1;
    setWaveBegins(false);
}

void WaveManager::configureSpawners() {
    // Waves count from 1 and rows from 0, so wave 1 reads row 0. A `waveNumber` of 0 would turn
    // into a huge unsigned index and be caught by the size check. When the row does not exist, the
    // spawners are neither loaded nor paused.
    const std::size_t row = static_cast<std::size_t>(waveNumber - 1);
    if (row >= waves.size()) return;
    const NpcWave& wave = waves[row];
    // An alien wave mixed with zombies or robots keeps one alien alive per spawner.
    const bool limitAliens = alien && (prefs().getInt(keys::Easy1) == 1 || prefs().getInt(keys::Robot1) == 1 ||
                                       prefs().getInt(keys::Easy) == 1 || prefs().getInt(keys::Robot) == 1);
    for (std::size_t i = 0; i < NpcSpawners.size(); ++i) {
        NPCSpawner* spawner = NpcSpawners[i].get();
        if (!spawner) continue;
        // The lists may be shorter than `NpcSpawners`. A spawner without an entry keeps its own
        // count or delay, and that count still goes into the `NpcsToSpawn` total.
        if (i < wave.NpcCounts.size()) spawner->NpcsToSpawn = wave.NpcCounts[i];
        if (limitAliens) spawner->maxActiveNpcs = 1;
        if (i < wave.NpcDelay.size()) spawner->spawnDelay = static_cast<float>(wave.NpcDelay[i]);
        NpcsToSpawn += spawner->NpcsToSpawn;
        // Holds the spawner back during the warm-up; runCountdown() lifts the pause.
        spawner->pauseSpawning = true;
        spawner->spawnedNpcAmt = 0;
        spawner->huntPlayer = false;
        spawner->unlimitedSpawning = false;
    }
}

void WaveManager::runCountdown() {
    // With the default `startTime` of -512 the limit is -509, so the countdown runs at once. A
    // `startTime` of 10 would hold it until the game time passes 13 s.
    if (time().time() > startTime + startHoldSeconds) {
        setWaveComplete(false);
        countDown -= static_cast<float>(time().deltaTime());
        setWarmupCountdown(countDown);
    }
    // `countDown` stays at or below zero for many frames, so `fxPlayed` is what limits the release
    // and the sound to a single run. The whole step, spawner release included, requires
    // `waveStartFx` to be set.
    if (countDown <= 0 && waveStartFx && !fxPlayed) {
        for (auto& spawner : NpcSpawners)
            if (spawner) spawner->pauseSpawning = false;
        setWaveBegins(true);
        fxPlayed = true;
        if (asource) asource->playOneShot(waveStartFx, 1);
    }
}

Routine WaveManager::FadeWarmupText() {
    for (;;) {
        const float dt = static_cast<float>(time().deltaTime());
        // The alphas start at 1 and lose the frame time each frame, so the fade takes about one
        // second.
        tempColor.a -= dt;
        tempColor2.a -= dt;
        if (WarmupText) WarmupText->setColor(tempColor);
        if (WarmupText2) WarmupText2->setColor(tempColor2);
        // Both alphas are lowered even when a display is missing, so this condition is still
        // reached and the routine ends.
        if (tempColor.a <= 0 && tempColor2.a <= 0) {
            if (WarmupText) WarmupText->gameObject().setActive(false);
            if (WarmupText2) WarmupText2->gameObject().setActive(false);
            co_return;
        }
        co_await nextFrame();
    }
}

void WaveManager::setWarmupCountdown(float value) {
    for (auto* display : {WarmupText.get(), WarmupText2.get()})
        if (display) display->warmupTime = value;
}

void WaveManager::setWaveComplete(bool value) {
    for (auto* display : {WarmupText.get(), WarmupText2.get()})
        if (display) display->waveComplete = value;
}

void WaveManager::setWaveBegins(bool value) {
    for (auto* display : {WarmupText.get(), WarmupText2.get()}) {
        if (!display) continue;
        display->waveBegins = value;
        // The robot flag is only raised here, together with the wave start. Passing false clears
        // `waveBegins` and leaves `robot` as it was.
        if (value && robot) display->robot = true;
    }
}

void WaveManager::describe(ClassBuilder<WaveManager>& c) {
    c.field("FPSPlayerComponent", &WaveManager::FPSPlayerComponent);
    c.field("NpcSpawners", &WaveManager::NpcSpawners);
    c.field("waves", &WaveManager::waves);
    c.field("warmupTime", &WaveManager::warmupTime);
    c.field("startTime", &WaveManager::startTime);
    c.field("countDown", &WaveManager::countDown);
    c.field("NpcsToSpawn", &WaveManager::NpcsToSpawn);
    c.field("killzombies", &WaveManager::killzombies);
    c.field("killedNpcs", &WaveManager::killedNpcs);
    c.field("waveNumber", &WaveManager::waveNumber);
    c.field("waveStartFx", &WaveManager::waveStartFx);
    c.field("asource", &WaveManager::asource);
    c.field("fxPlayed", &WaveManager::fxPlayed);
    c.field("waveGuiObj", &WaveManager::waveGuiObj);
    c.field("warmupGuiObj", &WaveManager::warmupGuiObj);
    c.field("WaveText", &WaveManager::WaveText);
    c.field("WaveText2", &WaveManager::WaveText2);
    c.field("WarmupText", &WaveManager::WarmupText);
    c.field("WarmupText2", &WaveManager::WarmupText2);
    c.field("tempColor", &WaveManager::tempColor);
    c.field("tempColor2", &WaveManager::tempColor2);
    c.field("robot", &WaveManager::robot);
    c.field("alien", &WaveManager::alien);
    // Routines are started by name, so these strings must match the ones given to startRoutine()
    // in start() and StartWave().
    c.method("StartWave", &WaveManager::StartWave);
    c.method("FadeWarmupText", &WaveManager::FadeWarmupText);
    c.looksUp(Lookup::object(object_names::fpsPlayer).carrying("FPSPlayer"));
}

}  // namespace duskfall
