/*
 * Builds the level scene that the game suites share and returns a LevelRig with pointers into it.
 * buildLevel installs physics, defines a scene whose builder runs the helpers below in a fixed
 * order, and loads it. The order matters because later steps use pointers stored by earlier ones:
 * the player is linked to the camera rig, the start points hang on the player, and the wiring
 * steps need weapons, HUD, templates and touch controls. The helpers pass everything along through
 * the one LevelRig.
 */
#include "tests/game/support/level_fixture.h"

#include "game/level/dinosaur_count.h"
#include "game/level/fps_player.h"
#include "game/level/move_player_and_camera.h"
#include "platform/fpskit/camera_rig.h"
#include "platform/fpskit/crosshair_display.h"
#include "platform/fpskit/hit_marker.h"
#include "platform/fpskit/in_game_menu.h"
#include "platform/fpskit/input_mapper.h"
#include "platform/fpskit/iron_sights.h"
#include "platform/fpskit/mouse_look.h"
#include "platform/fpskit/npc_registry.h"
#include "platform/fpskit/player_motor.h"
#include "platform/fpskit/screen_fade.h"
#include "platform/fpskit/weapon_controller.h"
#include "platform/fpskit/weapon_effects.h"
#include "platform/fpskit/weapon_inventory.h"
#include "platform/fpskit/weapon_pivot.h"
#include "platform/fpskit/world_recenter.h"
#include "platform/media/audio_clip.h"
#include "platform/media/audio_source.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/layers.h"
#include "platform/physics/physics_registry.h"
#include "platform/touch/touch_button.h"
#include "platform/ui/camera.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace duskfall::test {

namespace {

// Runs first and fills the camera, weapon and menu pointers that the later helpers and the wiring
// read.
void buildCameraAndWeapons(SceneBuild& s, LevelRig& r) {
    r.cameraParent = s.make("CameraParent");
    r.mouseLook = s.add<MouseLook>(r.cameraParent);
    r.kitMenuPanel = s.make("KitMenu", r.cameraParent);
    r.kitMenuPanel->setActive(false);
    r.inGameMenu = s.add<InGameMenu>(r.cameraParent);
    r.inGameMenu->menuPanel = r.kitMenuPanel;
    // The menu component is off and its panel hidden, so the kit's own menu stays out of the way
    // unless a suite enables it.
    r.inGameMenu->setEnabled(false);

    r.mainCamera = s.make("Main Camera", r.cameraParent);
    r.mainCamera->setTag("MainCamera");
    r.camera = s.add<Camera>(r.mainCamera);
    r.cameraRig = s.add<CameraRig>(r.mainCamera);

    r.weaponRoot = s.make("WeaponRoot", r.mainCamera);
    r.inventory = s.add<WeaponInventory>(r.weaponRoot);
    r.effects = s.add<WeaponEffects>(r.weaponRoot);
    r.pivot = s.add<WeaponPivot>(r.weaponRoot);
    // The index serves as both the weapon number and the place in weaponOrder, so the two agree.
    // Reordering weaponNames changes both.
    for (std::size_t n = 0; n < weaponNames.size(); ++n) {
        GameObject* w = s.make(weaponNames[n], r.weaponRoot);
        auto* controller = s.add<WeaponController>(w);
        controller->weaponNumber = static_cast<int>(n);
        r.weapons[weaponNames[n]] = controller;
        r.inventory->weaponOrder.push_back(w);
    }
    // Relies on "Unarmed" being in weaponNames. Indexing a map with an absent name would insert a
    // null pointer, and the next line would follow it.
    WeaponController* hands = r.weapons["Unarmed"];
    hands->unarmed = true;
    hands->haveWeapon = true;
    hands->reloadable = false;
    hands->canZoom = false;
    r.cameraRig->weaponObj = r.weaponRoot;
}

// Needs buildCameraAndWeapons to have run, as its last step links the camera rig to the player.
void buildPlayer(SceneBuild& s, LevelRig& r) {
    r.player = s.make("FPS Player");
    r.player->setLayer(11);
    r.player->setTag("Player");
    auto* capsule = s.add<CapsuleCollider>(r.player);
    r.motor = s.add<PlayerMotor>(r.player);
    // The motor works with the same capsule that was added to the player, so it is handed over
    // here.
    r.motor->capsule = capsule;
    r.input = s.add<InputMapper>(r.player);
    r.ironSights = s.add<IronSights>(r.player);
    s.add<WorldRecenter>(r.player);
    // One AudioSource per slot, all on the player object; the slot order is the order in which
    // they are added.
    for (auto& source : r.audio) source = s.add<AudioSource>(r.player);
    r.fpsPlayer = s.add<FPSPlayer>(r.player);
    // The use and aiming rays start inside the player's capsule: leave the player
    // and ignore-raycast layers out, as level scenes do.
    r.fpsPlayer->rayMask = masks::kPlayerRays;
    r.cameraRig->playerObj = r.player;
}

// Objects made here start hidden, but children can still be added to them, and those appear once
// the parent is activated.
GameObject* inactive(SceneBuild& s, const std::string& name, GameObject* parent) {
    GameObject* o = s.make(name, parent);
    o->setActive(false);
    return o;
}

// A HUD line: a Text on a RectTransform, as the level HUD lays them out.
Text* line(SceneBuild& s, const std::string& name, GameObject* parent) {
    GameObject* o = s.make(name, parent);
    s.add<RectTransform>(o);
    return s.add<Text>(o);
}

// The result panel's lines and buttons (its Final a suite adds itself).
void buildResultPanel(SceneBuild& s, GameObject* panel, std::initializer_list<const char*> buttons) {
    for (const char* name : {"Title", "Kills", "Gold", "Time"}) line(s, name, panel);
    // Every button starts hidden, so showing the panel alone does not show them; each has to be
    // activated by itself.
    for (const char* name : buttons) {
        GameObject* button = inactive(s, name, panel);
        s.add<RectTransform>(button);
        line(s, "Label", button);
    }
}

// Same depth as in addKillPopups, with the text on the first child of the first child, but here
// the popup hangs under the HUD and is not given to the player state.
void buildKillPopup(SceneBuild& s, const std::string& name, GameObject* hud) {
    GameObject* popup = inactive(s, name, hud);
    s.add<RectTransform>(popup);
    GameObject* frame = s.make("Frame", popup);
    s.add<RectTransform>(frame);
    line(s, "Text", frame);
}

// A Morva figure as the Morva prefab lays it out (no brain: the suites that need one
// add it): an NPC on layer 13 with its hit zones and, second, the floating life bar.
GameObject* morvaFigure(SceneBuild& s, std::size_t index) {
    // Has no parent, so the figure is a root object and does not depend on whether the HUD's
    // Morvas group is shown.
    GameObject* figure = inactive(s, "Morva" + std::to_string(index), nullptr);
    figure->setLayer(13);
    // The order of the make calls sets the child indices: Head is 0 and LifeBar 1. A new child
    // placed before the bar would shift it.
    s.make("Head", figure)->setLayer(13);
    GameObject* bar = s.make("LifeBar", figure);
    s.make("Back", bar);
    s.make("Fill", bar);
    s.make("Chest", figure)->setLayer(13);
    s.make("Legs", figure)->setLayer(13);
    return figure;
}

// The pause menu's screen: the main panel and the confirmation, each a column of texts
// and buttons (its Menugraphicspause a suite adds itself).
void buildPauseMenu(SceneBuild& s, LevelRig& r) {
    // Unlike the result panel's buttons, these start active and show as soon as their panel does.
    auto button = [&](const char* name, GameObject* parent) {
        GameObject* b = s.make(name, parent);
        s.add<RectTransform>(b);
        line(s, "Label", b);
    };
    // Only Screen and NoBack are hidden. Activating Screen therefore brings up the main panel
    // alone, and the confirmation waits for its own activation.
    r.pauseScreen = inactive(s, "Screen", r.pausemenu);
    r.pauseMain = s.make("Main", r.pauseScreen);
    line(s, "Title", r.pauseMain);
    for (const char* name : {"ContinueButton", "RestartButton", "MenuButton"}) button(name, r.pauseMain);
    line(s, "QualityLabel", r.pauseMain);
    for (const char* name : {"LowButton", "MediumButton", "HighButton"}) button(name, r.pauseMain);
    r.pauseNoBack = inactive(s, "NoBack", r.pauseScreen);
    line(s, "Question", r.pauseNoBack);
    for (const char* name : {"YesButton", "NoButton"}) button(name, r.pauseNoBack);
}

// Makes the HUD, and with it the Morva figures and the NPC registry. Most panels start hidden, and
// their pointers go into the rig for the wiring steps.
void buildHud(SceneBuild& s, LevelRig& r) {
    r.hud = s.make("HUD");
    // This object also carries the tracker, which buildLevel adds to it at the end.
    r.dinoCounter = s.make("DinoCounter", r.hud);
    s.add<RectTransform>(r.dinoCounter);
    r.countdownText = s.add<Text>(r.dinoCounter);
    line(s, "GoldText", r.hud);
    line(s, "Goldtext2", r.hud);

    r.lose = inactive(s, "Lose", r.hud);
    buildResultPanel(s, r.lose, {"RetryButton", "BackButton"});
    r.win = inactive(s, "Win", r.hud);
    buildResultPanel(s, r.win, {"NextButton", "BackButton"});
    // The win panel's way back to the menus shows with the panel (its next button
    // waits for the panel to open it).
    r.win->transform().find("BackButton")->gameObject().setActive(true);
    r.begin = inactive(s, "Begin", r.hud);
    GameObject* frame = s.make("Frame", r.begin);
    // The title sits one level down, under the frame, so it shows only while Begin is active.
    r.title = s.add<Text>(s.make("Title", frame));
    r.title->setText("scene title");

    r.pausemenu = inactive(s, "PauseMenu", r.hud);
    buildPauseMenu(s, r);
    r.bulletON = inactive(s, "BulletON", r.hud);
    r.bulletOFF = inactive(s, "BulletOFF", r.hud);
    r.lifeBar = inactive(s, "LifeBar", r.hud);
    r.lifeFill = s.add<Image>(s.make("Fill", r.lifeBar));
    r.morvas = inactive(s, "Morvas", r.hud);
    r.morvaCount = s.add<Text>(s.make("Count", r.morvas));
    buildKillPopup(s, "KillPopup", r.hud);
    buildKillPopup(s, "KillPopupNpc", r.hud);
    // The number of figures follows the size of the rig's array; wirePlayer reads indices 0 to 4,
    // so it must hold at least five.
    for (std::size_t i = 0; i < r.morvaFigures.size(); ++i) r.morvaFigures[i] = morvaFigure(s, i);

    r.npcManager = s.make("NPC Manager");
    r.npcRegistry = s.add<NpcRegistry>(r.npcManager);
}

// Makes a template with a Text on the root and another on a child, the pair that the health,
// hunger and thirst displays share.
GameObject* displayTemplate(SceneBuild& s, const std::string& name) {
    GameObject* t = s.engine().createObjectIn(s.scene(), name, nullptr, true);
    t->addComponent<Text>();
    GameObject* shadow = s.engine().createObjectIn(s.scene(), "Shadow", t, true);
    shadow->addComponent<Text>();
    return t;
}

// These are templates, not live objects. wirePlayer later hands each of them to the player.
void buildTemplates(SceneBuild& s, LevelRig& r) {
    r.fadeTemplate = s.engine().createObjectIn(s.scene(), "FadeTemplate", nullptr, true);
    r.fadeTemplate->addComponent<ScreenFade>();
    r.healthDisplay = displayTemplate(s, "HealthDisplay");
    r.hungerDisplay = displayTemplate(s, "HungerDisplay");
    r.thirstDisplay = displayTemplate(s, "ThirstDisplay");
    r.helpDisplay = s.engine().createObjectIn(s.scene(), "HelpDisplay", nullptr, true);
    r.crosshair = s.engine().createObjectIn(s.scene(), "Crosshair", nullptr, true);
    r.crosshair->addComponent<RectTransform>();
    r.crosshair->addComponent<CrosshairDisplay>();
    r.hitMarker = s.engine().createObjectIn(s.scene(), "HitMarker", nullptr, true);
    r.hitMarker->addComponent<HitMarker>();
}

// Adds the mover to the player, so buildPlayer must have run. Both the rig and the mover list the
// points in the same order.
void buildStartPoints(SceneBuild& s, LevelRig& r) {
    GameObject* points = s.make("StartPoints");
    r.mover = s.add<MovePlayerAndCamera>(r.player);
    for (std::size_t i = 0; i < r.startPoints.size(); ++i) {
        r.startPoints[i] = s.make("Start" + std::to_string(i), points);
        // Points are 10 apart along x, so an index can be read from the position: point 2 stands
        // at (20, 0, 5).
        r.startPoints[i]->transform().setPosition({10.0f * static_cast<float>(i), 0, 5});
        r.mover->movePos.push_back(&r.startPoints[i]->transform());
    }
}

// Every name used here must be in weaponNames: weapon() returns null for an unknown one, and the
// result is used without a check.
void wireTracker(LevelRig& r) {
    auto* t = r.tracker;
    t->lose = r.lose;
    t->win = r.win;
    t->begin = r.begin;
    t->Knife = &r.weapon("Knife")->gameObject();
    t->M1911 = &r.weapon("M1911")->gameObject();
    t->Shotgun = &r.weapon("Shotgun")->gameObject();
    t->MP5 = &r.weapon("MP5")->gameObject();
    t->AK47 = &r.weapon("AK47")->gameObject();
    t->MP4 = &r.weapon("MP4")->gameObject();
    t->Sniper = &r.weapon("Sniper")->gameObject();
    t->Katana = &r.weapon("Katana")->gameObject();
    t->Bow = &r.weapon("Bow")->gameObject();
    t->Shield = &r.weapon("Shield")->gameObject();
    t->FragGrenade = &r.weapon("FragGrenade")->gameObject();
    t->Baseball = &r.weapon("Baseball")->gameObject();
    t->Rpg = &r.weapon("Rpg")->gameObject();
    t->Minigun = &r.weapon("Minigun")->gameObject();
}

// Runs after the HUD, the templates and the touch rig, since it copies pointers from all three.
// Called earlier, it would hand over null fields and follow a reload button that is not there yet.
void wirePlayer(Engine& engine, LevelRig& r) {
    FPSPlayer* p = r.fpsPlayer;
    p->levelLoadFadeObj = r.fadeTemplate;
    p->healthGuiObj = r.healthDisplay;
    p->hungerGuiObj = r.hungerDisplay;
    p->thirstGuiObj = r.thirstDisplay;
    p->helpGuiObj = r.helpDisplay;
    p->CrosshairGuiObj = r.crosshair;
    p->hitmarkerGuiObj = r.hitMarker;
    p->pausemenu = r.pausemenu;
    p->lose = r.lose;
    p->lifeplayerbar = r.lifeBar;
    p->bulletON = r.bulletON;
    p->bulletOFF = r.bulletOFF;
    p->reloadbut = &r.touch.reloadButton->gameObject();
    p->morvas = r.morvas;
    p->Morva0 = r.morvaFigures[0];
    p->Morva1 = r.morvaFigures[1];
    p->Morva2 = r.morvaFigures[2];
    p->Morva3 = r.morvaFigures[3];
    p->Morva4 = r.morvaFigures[4];
    // The sounds are named after the fields that hold them, so a test can tell from a recorded
    // clip name which one was played.
    p->painLittle = LevelRig::clip(engine, "painLittle");
    p->painBig = LevelRig::clip(engine, "painBig");
    p->painDrown = LevelRig::clip(engine, "painDrown");
    p->gasp = LevelRig::clip(engine, "gasp");
    p->die = LevelRig::clip(engine, "die");
    p->dieDrown = LevelRig::clip(engine, "dieDrown");
    p->enterBulletTimeFx = LevelRig::clip(engine, "enterBulletTimeFx");
    p->exitBulletTimeFx = LevelRig::clip(engine, "exitBulletTimeFx");
    p->hitMarker = LevelRig::clip(engine, "hitMarker");
}

}  // namespace

// Uses find rather than indexing, so asking for an unknown weapon gives null and does not add an
// entry to the map.
WeaponController* LevelRig::weapon(const std::string& name) const {
    auto it = weapons.find(name);
    return it == weapons.end() ? nullptr : it->second;
}

// Finds the clip or makes it with a length of 1 s, so asking for the same name again returns the
// existing asset.
const AudioClip* LevelRig::clip(Engine& engine, const std::string& name) {
    if (const AudioClip* c = engine.assets().find<AudioClip>(name)) return c;
    engine.assets().emplace<AudioClip>(name).length = 1;
    return engine.assets().find<AudioClip>(name);
}

LevelRig buildLevel(TestWorld& world, const LevelOptions& options) {
    installPhysics(world.engine());
    // Shared because the scene definition keeps its own reference: the builder may run again on a
    // later load, after this function has returned.
    auto rig = std::make_shared<LevelRig>();
    world.defineScene(options.sceneName, [rig, options](SceneBuild& s) {
        LevelRig& r = *rig;
        // The touch rig builder makes root objects of the active scene.
        s.engine().setActiveScene(s.scene());
        buildCameraAndWeapons(s, r);
        buildPlayer(s, r);
        buildHud(s, r);
        buildTemplates(s, r);
        if (options.withStartPoints) buildStartPoints(s, r);
        r.touch = buildTouchRig(s.engine(), r.input);
        // The tracker is added last, as it equips the loadout when it wakes up.
        r.tracker = s.add<DinosaurCount>(r.dinoCounter);
        wireTracker(r);
        wirePlayer(s.engine(), r);
        // Called last, so a suite's additions find a complete, fully wired rig and can replace any
        // of its settings.
        if (options.extra) options.extra(s, r);
    });
    // The builder runs during this call, so the rig is filled only afterwards. The caller gets a
    // copy: if the scene is loaded again, that copy still points at the objects of the first load.
    world.loadScene(options.sceneName);
    return *rig;
}

}  // namespace duskfall::test
