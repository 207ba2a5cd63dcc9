/*
 * Runs a level from loadout to result. `awake` turns the stored weapon choices into weapon state;
 * `start` then resets the level's keys, places the text line and launches a short panel warm-up
 * and a routine that ticks once a second. The preference store is the shared state:
 * `keys::GoldLevel` is the score, `keys::Gold` the target, and `keys::EndLevel` is 1 once the
 * level is decided. Each tick rereads them, lowers the clock where the mode has one and opens the
 * win or lose panel.
 */
#include "game/level/dinosaur_count.h"
#include "game/common/object_names.h"

#include "game/common/game_mode.h"
#include "game/common/store_keys.h"
#include "game/level/clock_text.h"
#include "game/level/fps_player.h"
#include "game/level/hud_panel.h"
#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/fpskit/weapon_controller.h"
#include "platform/physics/physics.h"
#include "platform/prefs/prefs.h"
#include "platform/touch/touch_names.h"
#include "platform/ui/text.h"

namespace duskfall {

void DinosaurCount::describe(ClassBuilder<DinosaurCount>& c) {
    c.field("DinoCount", &DinosaurCount::DinoCount);
    c.field("Timepositive", &DinosaurCount::Timepositive);
    c.field("Map", &DinosaurCount::Map);
    c.field("Level", &DinosaurCount::Level);
    c.field("Weapon", &DinosaurCount::Weapon);
    c.field("Weapon2", &DinosaurCount::Weapon2);
    c.field("lose", &DinosaurCount::lose);
    c.field("win", &DinosaurCount::win);
    c.field("begin", &DinosaurCount::begin);
    c.field("Knife", &DinosaurCount::Knife);
    c.field("M1911", &DinosaurCount::M1911);
    c.field("Shotgun", &DinosaurCount::Shotgun);
    c.field("MP5", &DinosaurCount::MP5);
    c.field("AK47", &DinosaurCount::AK47);
    c.field("MP4", &DinosaurCount::MP4);
    c.field("Sniper", &DinosaurCount::Sniper);
    c.field("Katana", &DinosaurCount::Katana);
    c.field("Bow", &DinosaurCount::Bow);
    c.field("Shield", &DinosaurCount::Shield);
    c.field("FragGrenade", &DinosaurCount::FragGrenade);
    c.field("Baseball", &DinosaurCount::Baseball);
    c.field("Rpg", &DinosaurCount::Rpg);
    c.field("Minigun", &DinosaurCount::Minigun);
    c.field("Rocketobjbutton", &DinosaurCount::Rocketobjbutton);
    c.field("Minigunbutton", &DinosaurCount::Minigunbutton);
    c.field("basePanel", &DinosaurCount::basePanel);
    c.field("guiTextComponent", &DinosaurCount::guiTextComponent);
    c.field("FPSPlayerComponent", &DinosaurCount::FPSPlayerComponent);
    c.field("WeaponsObj", &DinosaurCount::WeaponsObj);
    c.method("delayUpdate", &DinosaurCount::delayUpdate);
    c.method("Delaybullettext", &DinosaurCount::Delaybullettext);
    c.looksUp(Lookup::object(object_names::fpsPlayer).carrying("FPSPlayer"));
    c.looksUp(Lookup::object("Main Camera"));
    c.looksUp(Lookup::object("Directional light"));
    c.looksUp(Lookup::object(touch_names::weaponButtons));
    c.looksUp(Lookup::object(touch_names::controlPanel));
    // Marked as inactive too, matching the `findIncludingInactive` calls that fetch these two
    // buttons.
    c.looksUp(Lookup::object(touch_names::rocketButtonPath).inactiveToo());
    c.looksUp(Lookup::object(touch_names::minigunButtonPath).inactiveToo());
}

// ---------------------------------------------------------------------------------
// Loadout equipping, when the tracker is created

void DinosaurCount::awake() {
    const int weapon = prefs().getInt(keys::Weapon);
    const int weapon2 = prefs().getInt(keys::Weapon2);
    // The four steps never give one weapon twice, which matters because `give` adds to ammo and
    // damage. Weapon 5 with weapon2 0, for example, equips the AK47 with its stored bonuses, and
    // the last step adds the melee and thrown weapons.
    equipFirearm(weapon);
    equipMeleeAndThrown(weapon2);
    equipShieldOrAllFirearms(weapon, weapon2);
    equipAllMelee(weapon2);
    guiTextComponent = getComponent<Text>();
}

// Handles a single choice from 2 to 7. Other values give nothing here; 0 is taken up by
// `equipShieldOrAllFirearms`.
void DinosaurCount::equipFirearm(int weapon) {
    switch (weapon) {
        case 2: give(M1911, keys::M1911Ammo, keys::M1911Damage); break;
        case 3: give(Shotgun, keys::ShotgunAmmo, keys::ShotgunDamage); break;
        case 4: give(MP5, keys::MP5Ammo, keys::MP5Damage); break;
        case 5: give(AK47, keys::AK47Ammo, keys::AK47Damage); break;
        case 6: give(MP4, keys::M4Ammo, keys::M4Damage); break;
        case 7: give(Sniper, keys::SniperAmmo, keys::SniperDamage); break;
        default: break;
    }
}

void DinosaurCount::equipMeleeAndThrown(int weapon2) {
    // An empty ammo key means the weapon gets a damage bonus only.
    if (weapon2 == 1) give(Knife, {}, keys::KnifeDamage);
    if (weapon2 == 8) give(Bow, keys::BowAmmo, keys::BowDamage);
    if (weapon2 == 9) give(Katana, {}, keys::KatanaDamage);
    if (weapon2 == 10) give(FragGrenade, keys::GrenadeAmmo, keys::GrenadeDamage);
}

void DinosaurCount::equipShieldOrAllFirearms(int weapon, int weapon2) {
    if (weapon2 == 13) {
        give(Shield, {}, keys::ShieldDamage);
        return;
    }
    // 0 stands for no single choice and equips the whole firearm list, here without naming any
    // bonus keys.
    if (weapon != 0) return;
    for (const Ref<GameObject>* firearm : {&M1911, &Shotgun, &MP5, &AK47, &MP4, &Sniper}) give(*firearm);
    // The weapon buttons 13 and 14 start hidden: look for inactive objects too.
    Rocketobjbutton = engine().findIncludingInactive(touch_names::rocketButtonPath);
    Minigunbutton = engine().findIncludingInactive(touch_names::minigunButtonPath);
    // Read only on this path, with `weapon` 0. The flag has to be exactly 1, and the weapon and
    // its button are enabled together.
    if (prefs().getInt(keys::Rocketmode) == 1) {
        give(Rpg);
        setActiveIfSet(Rocketobjbutton, true);
    }
    if (prefs().getInt(keys::Minigunmode) == 1) {
        give(Minigun);
        setActiveIfSet(Minigunbutton, true);
    }
}

void DinosaurCount::equipAllMelee(int weapon2) {
    if (weapon2 != 0) return;
    for (const Ref<GameObject>* melee : {&Knife, &Bow, &Katana, &FragGrenade, &Shield, &Baseball}) give(*melee);
}

// Marks the weapon as owned and adds the stored bonuses to the scene's values instead of replacing
// them: 30 rounds with a stored 15 become 45. An unset field or an object without a
// WeaponController is skipped.
void DinosaurCount::give(const Ref<GameObject>& weaponObject, std::string_view ammoKey, std::string_view damageKey) {
    if (!weaponObject) return;
    WeaponController* weapon = weaponObject->getComponent<WeaponController>();
    if (!weapon) return;
    weapon->haveWeapon = true;
    if (!ammoKey.empty()) weapon->ammo += prefs().getInt(ammoKey);
    if (!damageKey.empty()) weapon->damage += prefs().getInt(damageKey);
}

// ---------------------------------------------------------------------------------
// Level start

void DinosaurCount::start() {
    resetTimeAndPhysics();
    hideWeaponButtons();
    attachToControlPanel();
    // Has to come before `Delaybullettext` starts, which gives up when the player component is not
    // set.
    takeTextAndPlayer();
    // Has to come before the title and the tick. An `EndLevel` left at 1 by the last level would
    // suppress the title, and an old score could count as a win.
    writeLevelKeys();
    startCountdown();
    startRoutine("Delaybullettext", Delaybullettext());
    showIntroTitle();
    startRoutine("delayUpdate", delayUpdate());
    mainCamera = find("Main Camera");
    directionalLight = find("Directional light");
}

void DinosaurCount::resetTimeAndPhysics() {
    // The scale belongs to the engine, not the scene, so a pause or slow motion from before would
    // otherwise carry on.
    time().setTimeScale(1);
    // A waiting overlay of the loading scene may have stopped the simulation.
    if (auto* physics = engine().findModule<Physics>()) physics->setAutoSimulation(true);
    prefs().setInt(keys::Playlevel2, 1);
}

void DinosaurCount::hideWeaponButtons() {
    WeaponsObj = find(touch_names::weaponButtons);
    if (!WeaponsObj) return;
    WeaponsObj->setActive(false);
}

void DinosaurCount::attachToControlPanel() {
    basePanel = find(touch_names::controlPanel);
    // Without the panel the text line stays where the scene put it.
    if (!basePanel) return;
    placeOnControlPanel(*this, basePanel.get(), {0, -100}, Vec2{500, 500});
}

void DinosaurCount::takeTextAndPlayer() {
    guiTextComponent = getComponent<Text>();
    GameObject* player = find(object_names::fpsPlayer);
    // Null when the object or its component is missing; the level still runs, only the warm-up is
    // skipped.
    FPSPlayerComponent = player ? player->getComponent<FPSPlayer>() : nullptr;
}

void DinosaurCount::writeLevelKeys() {
    Prefs& store = prefs();
    store.setInt(keys::ExitMenu, 0);
    store.setInt(keys::GoldLevel, 0);
    store.setInt(keys::EndLevel, 0);
    // The target depends on level, assault flag and map, so these keys have to be stored before
    // the level starts.
    store.setInt(keys::Gold,
                 mode::targetScore(store.getInt(keys::Level), store.getInt(keys::Assault), store.getInt(keys::Map)));
}

void DinosaurCount::startCountdown() {
    const Prefs& store = prefs();
    Level = store.getInt(keys::Level);
    // Held as a float but lowered in steps of 1 by the tick.
    DinoCount = static_cast<float>(mode::countdownSeconds(Level));
    Map = store.getInt(keys::Map);
    Weapon = store.getInt(keys::Weapon);
    Weapon2 = store.getInt(keys::Weapon2);
}

// Opens the intro panel and picks its title from the mode flags and the map.
void DinosaurCount::showIntroTitle() {
    const Prefs& store = prefs();
    if (store.getInt(keys::EndLevel) != 0) return;
    // Only a "FREEMODE" of 0 (a mode title) or 1 (the free-mode title) shows the panel.
    const int freeMode = store.getInt(keys::FREEMODE);
    if (freeMode != 0 && freeMode != 1) return;
    if (!begin) return;
    begin->setActive(true);
    // The title is the first child of the panel's first child. If either or its Text is missing,
    // the panel is open already and keeps its scene text.
    Transform* holder = begin->transform().childCount() > 0 ? begin->transform().child(0) : nullptr;
    Transform* titleObj = holder && holder->childCount() > 0 ? holder->child(0) : nullptr;
    Text* title = titleObj ? titleObj->gameObject().getComponent<Text>() : nullptr;
    if (!title) return;
    if (freeMode == 1) {
        title->setText("自由模式");
        return;
    }
    const int level = store.getInt(keys::Level);
    const int map = store.getInt(keys::Map);
    const std::string l = std::to_string(level);
    if (store.getInt(keys::SurvivalMode) == 1 || store.getInt(keys::Assault) == 1) {
        // The tests below overwrite one another, so the last that holds wins: an assault level on
        // a horror map ends with the horror title.
        title->setText("粉碎僵尸、机器人和外星人 \n \n 浪潮 " + l);
        if (store.getInt(keys::Assault) == 1) title->setText("突袭模式 \n \n 区域 " + l);
        if (mode::mapFamily(map) == mode::MapFamily::TotalDestruction) title->setText("彻底毁灭 \n \n 等级 " + l);
        if (mode::mapFamily(map) == mode::MapFamily::Horror) title->setText("恐怖模式 \n \n 等级 " + l);
    } else if (level > 60 || store.getInt(keys::NonStopMode) == 1) {
        // Shows the raw level number, so level 61 reads 61, whereas the branch below converts the
        // level to a day of its map.
        title->setText("粉碎所有物体 \n \n 天 " + l);
    } else if (mode::mapFamily(map) == mode::MapFamily::Normal) {
        std::string text = "粉碎所有物体 \n \n 天 ";
        text += std::to_string(mode::dayOfLevel(level, map));
        text += mode::locationWord(map);
        title->setText(text);
    }
}

// ---------------------------------------------------------------------------------
// The tick

Routine DinosaurCount::delayUpdate() {
    for (;;) {
        // Waits in scaled time, so a pause also holds the countdown.
        co_await wait(1.0);
        // Counts ticks in every mode, also after the level has ended.
        Timepositive += 1;
        // Ends any slow motion the player switched off. A scale of 0 is a pause (a menu
        // may have opened in this very frame), not slow motion: it stays.
        const double scale = time().timeScale();
        if (prefs().getInt(keys::bulletoff) == 1 && scale > 0 && scale < 1) time().setTimeScale(1);
        runCountdownAndDecide();
        const Prefs& store = prefs();
        const mode::Mode m = mode::current(store);
        if (store.getInt(keys::EndLevel) == 0 && !mode::hasCountdown(m)) setLine("");
        // Comes after the countdown step, so the time written in the deciding tick is cleared at
        // once.
        if (store.getInt(keys::EndLevel) == 1) setLine("");
        // Survival and the "Assault" family, the modes the player can die in, win on
        // score alone; this test runs at every tick, also after the level has ended.
        if (mode::playerVulnerable(m) && store.getInt(keys::GoldLevel) >= store.getInt(keys::Gold)) {
            // No level is unlocked here; that happens only on a win against the clock.
            prefs().setInt(keys::EndLevel, 1);
            setActiveIfSet(win, true);
        }
        // Tested last, so the tick's work is done before the routine ends on an inactive object.
        if (!gameObject().activeInHierarchy()) co_return;
    }
}

void DinosaurCount::runCountdownAndDecide() {
    Prefs& store = prefs();
    // The clock runs only while all four flags are 0: any other value of a mode flag
    // stops it, which `mode::hasCountdown` (a flag counts when it is 1) would not.
    if (store.getInt(keys::EndLevel) != 0 || store.getInt(keys::FREEMODE) != 0 ||
        store.getInt(keys::SurvivalMode) != 0 || store.getInt(keys::Assault) != 0)
        return;
    // Lowered before it is shown and tested: a count of 1 becomes 0, the line gets "00:00" and the
    // level is lost in this same tick.
    DinoCount -= 1;
    setLine("时间: " + minutesAndSeconds(DinoCount));
    // 30 keeps the colour, 29 is the first whole second in red.
    if (DinoCount < 30 && guiTextComponent) guiTextComponent->setColor(Color::red());
    if (DinoCount <= 0) {
        DinoCount = 0;
        store.setInt(keys::EndLevel, 1);
        setActiveIfSet(lose, true);
    }
    // Reaching the target in the tick that ran out the clock opens both panels.
    if (store.getInt(keys::GoldLevel) >= store.getInt(keys::Gold)) {
        // Makes the first test of this method return from the next tick on, so the unlock below
        // runs once per level.
        store.setInt(keys::EndLevel, 1);
        unlockNextLevel();
        setActiveIfSet(win, true);
    }
}

// Moves the stored unlock mark forward by what `mode::unlockedAfterWin` decides; when that equals
// the current mark, nothing is written.
void DinosaurCount::unlockNextLevel() {
    Prefs& store = prefs();
    const int unlocked = store.getInt(keys::LevelUnlock);
    const int next = mode::unlockedAfterWin(unlocked, store.getInt(keys::Level), store.getInt(keys::NonStopMode));
    if (next == unlocked) return;
    // One step, and a second one past a free-mode slot, each written as it is taken.
    if (next - unlocked == 2) store.setInt(keys::LevelUnlock, unlocked + 1);
    // With 9 unlocked and 11 as the result, 10 is written first and then 11.
    store.setInt(keys::LevelUnlock, next);
}

// Tolerates a missing Text, so the level can be played without a clock line.
void DinosaurCount::setLine(const std::string& text) {
    if (guiTextComponent) guiTextComponent->setText(text);
}

// ---------------------------------------------------------------------------------
// Warm-up

Routine DinosaurCount::Delaybullettext() {
    // Without the player state nothing tells the panels that this is the warm-up: they
    // would take it for a decided level. The step skips instead.
    if (!FPSPlayerComponent) co_return;
    // Lowered before the panels open, since they read it on being shown to tell the warm-up from a
    // result.
    FPSPlayerComponent->initscreens2 = false;
    setActiveIfSet(lose, true);
    setActiveIfSet(win, true);
    co_await wait(0.01);
    // Due long before the first tick after one second, so this does not close a result opened by
    // `delayUpdate`.
    setActiveIfSet(lose, false);
    setActiveIfSet(win, false);
    // Tested again because the player may have been destroyed during the wait. Raised only after
    // both panels are hidden.
    if (FPSPlayerComponent) FPSPlayerComponent->initscreens2 = true;
}

}  // namespace duskfall
