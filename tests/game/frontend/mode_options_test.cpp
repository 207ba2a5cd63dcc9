// The four play modes: their option panels (Purchaser), the buttons that forward to
// them (buyscript) and the menu's offer buttons and "on" marks.

#include "game/common/store_keys.h"
#include "game/frontend/buyscript.h"
#include "game/frontend/menu.h"
#include "game/frontend/purchaser.h"
#include "tests/game/frontend/frontend_fixture.h"

namespace duskfall::test {
namespace {

// One purchaser with its four panels, the wait overlay and the blood mark. They all start hidden,
// so whatever a test finds visible was shown by the code under test.
class ModeOptions : public FrontendTest {
protected:
    Purchaser* purchaser = nullptr;
    // Indexed 0 blood, 1 auto fire, 2 rocket, 3 minigun; the tables in the tests rely on this
    // order.
    GameObject* panels[4] = {};
    GameObject* overlay = nullptr;
    GameObject* bloodMark = nullptr;

    void SetUp() override {
        overlay = w.make("Wait");
        overlay->setActive(false);
        bloodMark = w.make("BloodMark");
        bloodMark->setActive(false);
        for (int i = 0; i < 4; ++i) {
            panels[i] = w.make("Panel" + std::to_string(i));
            panels[i]->setActive(false);
        }
        // The references are set through the configure function, before the purchaser starts.
        purchaser = made<Purchaser>("Purchaser", [&](Purchaser& p) {
            p.selectblood = panels[0];
            p.selectautofire = panels[1];
            p.selectrocket = panels[2];
            p.selectminigun = panels[3];
            p.waitobj = overlay;
            p.bloodcheck = bloodMark;
        });
    }
};

// Walks through the four modes in panel order. The offer method opens one panel; the play method
// shows the overlay, writes the key as 1, then hides both overlay and panel, all before it
// returns. The key behind the auto fire panel is "touch".
TEST_F(ModeOptions, AnOfferOpensItsPanelWhosePlayButtonSwitchesTheModeOn) {
    const struct {
        const char* offer;
        const char* play;
        const char* key;
    } cases[] = {{"BuyNonConsumable", "iwantbloodmode", "Bloodmode"},
                 {"BuyNonConsumable3", "iwantautofiremode", "touch"},
                 {"BuyNonConsumable4", "iwantrocketmode", "Rocketmode"},
                 {"BuyNonConsumable5", "iwantminigunmode", "Minigunmode"}};
    std::string watched;
    std::vector<bool> overlayWhenWritten;
    // The overlay comes and goes within a single call, so looking at it afterwards proves nothing.
    // The observer notes its state at the moment the watched key is written.
    w->prefs().addObserver([&](const std::string& key, const PrefValue&) {
        if (key == watched) overlayWhenWritten.push_back(overlay->activeSelf());
    });
    for (int i = 0; i < 4; ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.key);
        ASSERT_TRUE(w->callMethod(*purchaser, c.offer));
        // From the second case on this also shows that the previous panel is closed, as the panels
        // are not reset between the cases.
        for (int j = 0; j < 4; ++j) EXPECT_EQ(panels[j]->activeSelf(), j == i) << "panel " << j;
        watched = c.key;
        overlayWhenWritten.clear();
        ASSERT_TRUE(w->callMethod(*purchaser, c.play));
        EXPECT_EQ(w.getInt(c.key), 1) << "on before the call returns";
        // The vector must hold a single true: one write, made with the overlay on. A second write
        // of the key would fail as well.
        EXPECT_EQ(overlayWhenWritten, std::vector<bool>{true}) << "written while the overlay shows";
        EXPECT_FALSE(panels[i]->activeSelf());
        EXPECT_FALSE(overlay->activeSelf());
    }
}

// The flip goes from 0 to 1 and back to 0, with the mark following each time. It tests for zero
// and not for 1, so a stored 3 is flipped to 0 and not to 1.
TEST_F(ModeOptions, FlippingBloodModeTwiceLeavesItAsItWas) {
    purchaser->changeBlood();
    EXPECT_EQ(w.getInt(keys::Bloodmode), 1);
    EXPECT_TRUE(bloodMark->activeSelf());
    purchaser->changeBlood();
    EXPECT_EQ(w.getInt(keys::Bloodmode), 0);
    EXPECT_FALSE(bloodMark->activeSelf());
    // The two messages must appear in the order of the flips. The positions can be compared
    // because both searches run over the same copy of the lines.
    const auto lines = w.logLines();
    const auto on = std::find_if(lines.begin(), lines.end(),
                                 [](const std::string& l) { return l.find("BLOOD MODE ON") != std::string::npos; });
    const auto off = std::find_if(lines.begin(), lines.end(),
                                  [](const std::string& l) { return l.find("BLOOD MODE OFF") != std::string::npos; });
    ASSERT_NE(on, lines.end());
    ASSERT_NE(off, lines.end());
    EXPECT_LT(on, off);
    // A value other than 0 counts as on.
    w.setInt(keys::Bloodmode, 3);
    // The key was changed behind the purchaser's back; checkblood brings the mark in line with it.
    purchaser->checkblood();
    EXPECT_TRUE(bloodMark->activeSelf());
    purchaser->changeBlood();
    EXPECT_EQ(w.getInt(keys::Bloodmode), 0);
}

// A buyscript button holds no panels itself. Its four methods open the matching panel through the
// purchaser, and its changeBlood flips the same key the purchaser does.
TEST_F(ModeOptions, ButtonsElsewhereForwardToThePurchaser) {
    w.setInt(keys::Bloodmode, 1);
    // An object with this name must exist before the button is made, since the button's creation
    // is what brings the hidden mark up to date.
    w.make("BLOOD");
    buyscript* button = made<buyscript>("RocketButton");
    EXPECT_TRUE(bloodMark->activeSelf()) << "a BLOOD button in the scene has the mark set when created";
    const struct {
        const char* operation;
        int panel;
    } cases[] = {{"BLOOD", 0}, {"NORELOAD", 1}, {"ROCKET", 2}, {"MINIGUN", 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.operation);
        // Hides what the previous operation opened, so that a visible panel belongs to this one.
        for (GameObject* p : panels) p->setActive(false);
        ASSERT_TRUE(w->callMethod(*button, c.operation));
        EXPECT_TRUE(panels[c.panel]->activeSelf());
    }
    button->changeBlood();
    EXPECT_EQ(w.getInt(keys::Bloodmode), 0);
}

// Creation order must not matter. The button finds no purchaser when it is made and ignores a
// press; the next press, after a purchaser has appeared, looks again and forwards.
TEST_F(ModeOptions, AButtonMadeBeforeThePurchaserFindsItWhenPressed) {
    TestWorld fresh;
    GameObject* o = fresh.make("Button");
    buyscript* button = o->addComponent<buyscript>();
    EXPECT_FALSE(button->purchaserobj);
    button->ROCKET();  // nothing to forward to: nothing happens
    GameObject* panel = fresh.make("RocketPanel");
    panel->setActive(false);
    GameObject* po = fresh.make("Purchaser");
    // Kept inactive until selectrocket is set, so that the purchaser does not start without its
    // panel.
    po->setActive(false);
    po->addComponent<Purchaser>()->selectrocket = panel;
    po->setActive(true);
    button->ROCKET();
    EXPECT_TRUE(panel->activeSelf());
}

// A menu with all four offers and marks wired, in the same mode order as the panels above. Offers
// start visible and marks hidden.
class MenuIndicators : public FrontendTest {
protected:
    Menu* menu = nullptr;
    GameObject* offers[4] = {};
    GameObject* markObjects[4] = {};

    void SetUp() override {
        // Skips the first-run setup, which has nothing to do with the indicators.
        w.setInt(keys::FirstRun, 1);
        for (int i = 0; i < 4; ++i) {
            offers[i] = w.make("Offer" + std::to_string(i));
            markObjects[i] = w.make("Mark" + std::to_string(i));
            markObjects[i]->setActive(false);
        }
        menu = made<Menu>("Menu", [&](Menu& m) {
            m.bloodobj = offers[0];
            m.bloodcheck = markObjects[0];
            m.autofireobj = offers[1];
            m.autofirecheck = markObjects[1];
            m.rocketobj = offers[2];
            m.rocketcheck = markObjects[2];
            m.minigunobj = offers[3];
            m.miniguncheck = markObjects[3];
        });
    }
};

// The offers follow the keys in both directions from frame to frame, but a mark is only ever
// switched on. With Rocketmode at 1, offer 2 hides and mark 2 shows; back at 0, offer 2 returns
// and mark 2 remains.
TEST_F(MenuIndicators, EachModeShowsItsOfferUntilOnThenItsMarkForGood) {
    // Blood mode has two rows because either key, Bloodmode or Blood, is enough to count as on.
    const struct {
        const char* key;
        int mode;
    } cases[] = {{"Bloodmode", 0}, {"Blood", 0}, {"touch", 1}, {"Rocketmode", 2}, {"Minigunmode", 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // The menu does not hide its marks again, so the test has to do it before the next key.
        for (int i = 0; i < 4; ++i) markObjects[i]->setActive(false);
        w.frames(1);
        for (int i = 0; i < 4; ++i) EXPECT_TRUE(offers[i]->activeSelf()) << "offer " << i;
        w.setInt(c.key, 1);
        w.frames(1);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(offers[i]->activeSelf(), i != c.mode) << "offer " << i;
            EXPECT_EQ(markObjects[i]->activeSelf(), i == c.mode) << "mark " << i;
        }
        w.setInt(c.key, 0);
        w.frames(1);
        EXPECT_TRUE(offers[c.mode]->activeSelf()) << "the offer comes back";
        EXPECT_TRUE(markObjects[c.mode]->activeSelf()) << "the mark stays until the scene ends";
    }
}

// The offer reference decides whether a mode is handled at all: with rocketobj empty, even the
// mark that is wired stays hidden.
TEST_F(MenuIndicators, AModeWithoutAnOfferButtonIsLeftAlone) {
    menu->rocketobj = nullptr;
    w.setInt(keys::Rocketmode, 1);
    w.frames(1);
    EXPECT_FALSE(markObjects[2]->activeSelf());
}

}  // namespace
}  // namespace duskfall::test
