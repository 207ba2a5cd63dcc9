// The shipped weapon shop, horror screen and level pause menu, loaded from content/ in
// process: every shop button charges and steps what its label says, the lock covers
// lie over the buttons of the item they lock (and not over its buy button), each
// horror screen button switches the key it is named for, and House's pause menu
// freezes the level, its NPCs included, until continue.

#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "game/common/store_keys.h"
#include "game/enemies/ai.h"
#include "game/frontend/horrorsmenu.h"
#include "game/level/fps_player.h"
#include "platform/fpskit/input_mapper.h"
#include "platform/platform_registry.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "tests/game/frontend/frontend_fixture.h"

namespace duskfall::test {
namespace {

// Presses the real buttons of the loaded scenes and compares the store, the layout and the running
// level with what the buttons promise. The helpers look up children of Canvas by name, inactive
// ones included, and turn them into a button, a label text or a rectangle. The shop and horror
// tests write keys, open a scene for one frame, click, and read the keys back, which works without
// further frames because a click runs its bound calls at once. The pause test instead lets the
// level run for seconds of simulated time and compares snapshots of it.
class ShippedShop : public ::testing::Test {
protected:
    // One store serves all scenes a test opens, so gold and purchases carry over until the test
    // overwrites them.
    TestWorld w;

    ShippedShop() { w.useContent(std::filesystem::path(DUSKFALL_SOURCE_DIR) / "content"); }
    // Marks the first run as done and picks map 0 before loading, so the scene starts from known
    // keys.
    void open(const std::string& scene) {
        w.setInt(keys::FirstRun, 1);
        w.setInt(keys::Map, 0);
        w.loadScene(scene);
        w.frames(1);
    }
    // Null both when the object is missing and when it has no Button.
    Button* button(const std::string& name) {
        GameObject* o = w->findIncludingInactive("Canvas/" + name);
        return o ? o->getComponent<Button>() : nullptr;
    }
    // Needs a child named Label with a Text on it; there is no null check, so use it only for
    // buttons that have one.
    std::string label(const std::string& name) {
        return w->findIncludingInactive("Canvas/" + name + "/Label")->getComponent<Text>()->text();
    }
    /// The rectangle of a Canvas child, centre ± half size (they share one anchor).
    struct Box {
        float x0, y0, x1, y1;
    };
    // Holds only for rectangles with a centred pivot and a common anchor. Position (100, 50) with
    // size (200, 80) gives x from 0 to 200 and y from 10 to 90.
    Box box(const std::string& name) {
        auto* r = w->findIncludingInactive("Canvas/" + name)->getComponent<RectTransform>();
        const Vec2 p = r->anchoredPosition(), s = r->sizeDelta() / 2.0f;
        return {p.x - s.x, p.y - s.y, p.x + s.x, p.y + s.y};
    }
    // Edges may coincide, so a cover of exactly the button's size counts as covering it.
    static bool inside(const Box& in, const Box& out) {
        return in.x0 >= out.x0 && in.x1 <= out.x1 && in.y0 >= out.y0 && in.y1 <= out.y1;
    }
    // Strict comparisons: rectangles that merely share an edge do not overlap, so a buy button may
    // sit flush against a cover.
    static bool overlaps(const Box& a, const Box& b) {
        return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
    }
};

TEST_F(ShippedShop, EveryUpgradeAndBuyButtonChargesTheGoldItsLabelNames) {
    // "弹药 +10  100金" (ammunition +10 for 100 gold), "伤害 +5  200金", "购买 2000金".
    const std::regex upgrade(R"((弹药|伤害) \+(\d+)  (\d+)金)");
    const std::regex purchase(R"((购买|士兵) (\d+)金)");
    int upgrades = 0, purchases = 0;
    for (const char* scene : {"Weapons", "Weapons2"}) {
        SCOPED_TRACE(scene);
        open(scene);
        for (Button* b : w->findAll<Button>(true)) {
            // Buttons with nothing bound or switched off cannot charge anything, so they are
            // passed over before their label is read.
            if (b->onClick().empty() || !b->interactable()) continue;
            const PersistentCall& call = b->onClick().front();
            const std::string name = b->gameObject().name();
            SCOPED_TRACE(name);
            std::smatch m;
            const std::string text = label(name);
            if (std::regex_match(text, m, upgrade)) {
                // The bound method carries the same name as the store key it raises, so the name
                // serves for both the call and the lookup.
                const std::string counter = call.method;
                // Ties the label to the binding: an ammunition label must lead to a counter ending
                // in Ammo, and a damage label must not.
                EXPECT_EQ(counter.ends_with("Ammo"), m[1] == "弹药");
                // Refilled before every press, so earlier prices neither exhaust the gold nor
                // enter the difference. For a label of +10 at 100 the counter rises by 10 and the
                // gold drops to 99900.
                w.setInt(keys::Gold, 100000);
                const int before = w.getInt(counter);
                EXPECT_TRUE(b->click());
                EXPECT_EQ(w.getInt(counter) - before, std::stoi(m[2]));
                EXPECT_EQ(100000 - w.getInt(keys::Gold), std::stoi(m[3]));
                ++upgrades;
            } else if (std::regex_match(text, m, purchase)) {
                w.setInt(keys::Gold, 100000);
                EXPECT_TRUE(b->click());
                EXPECT_EQ(100000 - w.getInt(keys::Gold), std::stoi(m[2]));
                ++purchases;
            }
        }
    }
    // Labels that match neither pattern are skipped silently, so the totals of 19 and 11 are what
    // catches a label whose wording or spacing has changed.
    EXPECT_EQ(upgrades, 12 + 7);
    EXPECT_EQ(purchases, 6 + 5);
}

TEST_F(ShippedShop, EachLockCoversItsItemsSelectAndUpgradeButtonsButNotItsBuyButton) {
    const struct {
        const char* scene;
        const char* item;
        std::vector<std::string> covered;
        const char* buy;
    } cases[] = {
        {"Weapons", "Shotgun", {"ShotgunSelect", "ShotgunAmmoButton", "ShotgunDamageButton"}, "BuyShotgunButton"},
        {"Weapons", "MP5", {"MP5Select", "MP5AmmoButton", "MP5DamageButton"}, "BuyMP5Button"},
        {"Weapons", "AK47", {"AK47Select", "AK47AmmoButton", "AK47DamageButton"}, "BuyAK47Button"},
        {"Weapons", "M4", {"M4Select", "M4AmmoButton", "M4DamageButton"}, "BuyM4Button"},
        {"Weapons", "Sniper", {"SniperSelect", "SniperAmmoButton", "SniperDamageButton"}, "BuySniperButton"},
        {"Weapons2", "Bow", {"BowSelect", "BowAmmoButton", "BowDamageButton"}, "BuyBowButton"},
        {"Weapons2", "Katana", {"KatanaSelect", "KatanaDamageButton"}, "BuyKatanaButton"},
        {"Weapons2", "Grenade", {"GrenadeSelect", "GrenadeAmmoButton", "GrenadeDamageButton"}, "BuyGrenadeButton"},
        {"Weapons2", "Shield", {"ShieldSelect", "ShieldDamageButton"}, "BuyShieldButton"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        // Nothing is bought in this test, so each lock is still up when its scene opens.
        open(c.scene);
        const std::string lock = std::string(c.item) + "Lock";
        ASSERT_TRUE(w->findIncludingInactive("Canvas/" + lock)->activeSelf());
        // The cover comes after the buttons, so it is drawn (and pressed) over them.
        const auto& children = w.find("Canvas")->children();
        // Gives the position among Canvas's children, which is the draw order. A name not found
        // yields the child count, larger than any real position.
        const auto at = [&](const std::string& n) {
            for (std::size_t i = 0; i < children.size(); ++i)
                if (children[i]->name() == n) return i;
            return children.size();
        };
        for (const std::string& b : c.covered) {
            EXPECT_TRUE(inside(box(b), box(lock))) << b;
            EXPECT_LT(at(b), at(lock)) << b;
        }
        // The buy button has to stay reachable while the lock is up, since buying is what removes
        // the lock.
        EXPECT_FALSE(overlaps(box(c.buy), box(lock)));
        // The pistol and the knife need no purchase and have no cover.
        EXPECT_EQ(w->findIncludingInactive(std::string(c.scene) == "Weapons" ? "Canvas/M1911Lock" : "Canvas/KnifeLock"),
                  nullptr);
    }
}

TEST_F(ShippedShop, EachHorrorScreenButtonSwitchesTheKeyItIsNamedFor) {
    const struct {
        const char* button;
        const char* key;
        // The value after one press, counted from a fresh store. The toggles expected at 0 are on
        // by default and the press turns them off; the difficulty buttons store a fixed value
        // whatever was there before.
        int after;
    } cases[] = {
        {"MorvaToggle", "HorrorMorva", 0},         {"GrandpaToggle", "HorrorGrandpa", 1},
        {"RedoderedToggle", "HorrorRedodered", 1}, {"NosferatuToggle", "HorrorNosferatu", 1},
        {"SlenderToggle", "HorrorSlender", 1},     {"SpiderToggle", "HorrorSpider", 1},
        {"SpiderMomToggle", "HorrorSpiderMom", 1}, {"MorvaRemakeToggle", "HorrorMorvaRemake", 1},
        {"EasyButton", "Difficulty", 0},           {"HardButton", "Difficulty", 2},
        {"NightmareButton", "Difficulty", 3},      {"NormalButton", "Difficulty", 1},
        {"BotsToggle", "HorrorBots", 0},
    };
    // Loaded once for all rows, so presses add up. Each toggle key appears in one row only, which
    // keeps its expected value independent of the order.
    open("Menu4");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        ASSERT_TRUE(button(c.button)->click());
        EXPECT_EQ(w.getInt(c.key), c.after);
        // Its mark follows.
        if (GameObject* on = w->findIncludingInactive(std::string("Canvas/") + c.button + "/On")) {
            // Easy stores 0 yet its mark must show when chosen, so it is the exception to the mark
            // being lit for non-zero values.
            EXPECT_EQ(on->activeSelf(), c.after != 0 || std::string(c.button) == "EasyButton");
        }
    }
    // Play: horror map 12 through the loading scene.
    ASSERT_TRUE(button("MorvaHouseButton")->click());
    EXPECT_EQ(w.getInt(keys::Map), 12);
    EXPECT_EQ(w.getInt(keys::Assault), 1);
}

TEST_F(ShippedShop, HousesPauseMenuFreezesTheLevelAndItsNpcsUntilContinue) {
    // Goes before the load of House; the menu scenes above run without these modules.
    installPlatformModules(w.engine());
    w.setInt(keys::focus, 1);
    w.setInt(keys::Map, 0);
    w.setInt(keys::Level, 1);
    w.setInt(keys::Easy, 1);
    w.loadScene("House");
    // Time for NPCs to be in the level and moving; the two assertions after the snapshot confirm
    // it.
    w.seconds(6);
    auto* player = w.find("FPS Player")->getComponent<FPSPlayer>();
    // Collects the positions in the order findAll returns them. Comparing two snapshots therefore
    // also notices an NPC that appeared or vanished, since the lengths would differ.
    auto positions = [&] {
        std::vector<Vec3> out;
        for (AI* npc : w->findAll<AI>()) out.push_back(npc->transform().position());
        return out;
    };
    const auto walking = positions();
    ASSERT_FALSE(walking.empty());
    w.seconds(0.5);
    // Guards the freeze check below: NPCs that never moved would pass it without any pause.
    ASSERT_NE(positions(), walking) << "the NPCs move before the pause";

    // The pause button of the touch rig.
    player->inputMapper->tap(InputButton::Pause);
    // The tap is only queued as input; the frame is what lets the player read it and open the
    // panel.
    w.frames(1);
    GameObject* screen = w->findIncludingInactive("HUD/PauseMenu/Screen");
    ASSERT_TRUE(screen->activeInHierarchy());
    const auto frozen = positions();
    const std::string countdown = w.find("DinoCounter")->getComponent<Text>()->text();
    // Game time, which the pause holds still while the world goes on running frames. Three more
    // seconds of frames must therefore leave this value, the countdown and the positions exactly
    // equal.
    const double gameTime = w->time().time();
    w.seconds(3);
    EXPECT_EQ(positions(), frozen);
    EXPECT_EQ(w.find("DinoCounter")->getComponent<Text>()->text(), countdown);
    EXPECT_DOUBLE_EQ(w->time().time(), gameTime);

    // Back to the menu asks first; "no" returns to the panel.
    ASSERT_TRUE(w.find("HUD/PauseMenu/Screen/Main/MenuButton")->getComponent<Button>()->click());
    EXPECT_TRUE(w.find("HUD/PauseMenu/Screen/NoBack")->activeSelf());
    ASSERT_TRUE(w.find("HUD/PauseMenu/Screen/NoBack/NoButton")->getComponent<Button>()->click());
    EXPECT_TRUE(w.find("HUD/PauseMenu/Screen/Main")->activeSelf());

    ASSERT_TRUE(w.find("HUD/PauseMenu/Screen/Main/ContinueButton")->getComponent<Button>()->click());
    // The scale is back within the click itself; the half second after it shows that movement and
    // game time really resume.
    EXPECT_DOUBLE_EQ(w->time().timeScale(), 1.0);
    w.seconds(0.5);
    EXPECT_NE(positions(), frozen);
    EXPECT_GT(w->time().time(), gameTime);
}

}  // namespace
}  // namespace duskfall::test
