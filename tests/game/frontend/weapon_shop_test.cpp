// The weapon shop's two pages: every upgrade, buy and select button against its price,
// limit and step, the gold line with its floor at 0, the counter texts, the lock covers
// and the soldier marks.

#include <map>
#include <string>
#include <typeindex>
#include <vector>

#include "game/common/store_keys.h"
#include "game/frontend/menu_weapons.h"
#include "game/frontend/menu_weapons2.h"
#include "platform/ui/text_mesh.h"
#include "tests/game/frontend/frontend_fixture.h"

namespace duskfall::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

/// Both pages in one world, each on its own object with an audio source, every text,
/// cover and mark set; the objects stay across the scene loads the buttons start.
class WeaponShop : public FrontendTest {
protected:
    MenuWeapons* page1 = nullptr;
    MenuWeapons2* page2 = nullptr;
    AudioSource* sound1 = nullptr;
    AudioSource* sound2 = nullptr;
    // Both maps use keys such as "Page1.GoldText", with a dot, while the scene paths use a slash.
    // A child with a TextMesh is entered in both maps; the covers and marks are found only in the
    // objects map.
    std::map<std::string, TextMesh*> texts;
    std::map<std::string, GameObject*> objects;
    const AudioClip* cashClip = nullptr;

    void SetUp() override {
        // The select buttons load scenes by name, so these two need a definition. One object is
        // enough, because the tests check only which scene became active.
        for (const char* name : {"Weapons", "Weapons2"}) w.defineScene(name, [](SceneBuild& s) { s.make("Screen"); });
        w.defineSceneJson("ShopTest", "{\"objects\": [" + pageJson<MenuWeapons>("Page1", "MenuWeapons") + ", " +
                                          pageJson<MenuWeapons2>("Page2", "MenuWeapons2") + "]}");
        w.loadScene("ShopTest");
        // The clip has to exist before takePage runs, since takePage copies it from this field
        // into each page's cash reference.
        cashClip = clip("cash", 1);
        page1 = takePage<MenuWeapons>("Page1", sound1);
        page2 = takePage<MenuWeapons2>("Page2", sound2);
        // Drops whatever loading the pages recorded, so a test starts with an empty list of
        // writes.
        writes.clear();
    }

    /// A page object with an audio source and the page, every text, cover and mark of
    /// it a child named after its field ("Page1/GoldText"), the texts TextMeshes.
    template <class Page>
    std::string pageJson(const std::string& name, const std::string& className) {
        // The field list comes from the class registry and not from a list kept here, so a field
        // newly registered on a page gets its own child and reference without a change to this
        // fixture.
        const ClassInfo* info = w->registry().find(std::type_index(typeid(Page)));
        std::string fields, children;
        for (const FieldInfo& f : info->fields()) {
            // The sound is a clip and not a scene object, so it gets no child; takePage assigns it
            // once the scene is loaded.
            if (f.name == "cash") continue;
            fields += (fields.empty() ? "\"" : ", \"") + f.name + "\": \"" + name + "/" + f.name + "\"";
            // The name decides the kind of child: a field ending in "Text" gets a TextMesh, any
            // other a bare object. A text field named differently would be missing from the texts
            // map.
            children += std::string(children.empty() ? "" : ", ") + "{\"name\": \"" + f.name + "\"" +
                        (f.name.ends_with("Text") ? ", \"components\": [{\"type\": \"TextMesh\"}]" : "") + "}";
        }
        return "{\"name\": \"" + name + "\", \"components\": [{\"type\": \"AudioSource\"}, {\"type\": \"" + className +
               "\", \"fields\": {" + fields + "}}], \"children\": [" + children + "]}";
    }

    template <class Page>
    Page* takePage(const std::string& name, AudioSource*& sound) {
        // Finds the loaded page by its object name, hands back its audio source through the
        // reference parameter and files its children in the maps. It relies on pageJson having
        // made the children direct ones, because it does not search deeper.
        GameObject* o = w->find(name);
        sound = o->getComponent<AudioSource>();
        Page* page = o->getComponent<Page>();
        page->cash = AssetRef<AudioClip>(cashClip);
        for (GameObject* child : o->children()) {
            objects[name + "." + child->name()] = child;
            if (auto* t = child->getComponent<TextMesh>()) texts[name + "." + child->name()] = t;
        }
        // Without this the first scene load would destroy the page, and the pointers in page1,
        // sound1, texts and objects would dangle.
        w->keepAcrossLoads(*o);
        return page;
    }

    // The two pages are unrelated types to the conditional operator, so one side is cast to
    // Component&; the other then converts to the same base and the result stays a reference.
    Component& pageOf(int n) { return n == 1 ? static_cast<Component&>(*page1) : *page2; }
    AudioSource& soundOf(int n) { return n == 1 ? *sound1 : *sound2; }
    void press(int page, const std::string& operation) {
        // The button is called by its name, as the scene would do it. A fatal assertion here
        // leaves only this helper, so the calling test goes on after a failed press; the last log
        // line is added to the message to show the cause.
        ASSERT_TRUE(w->callMethod(pageOf(page), operation))
            << operation << (w->log().lines().empty() ? std::string() : w->log().lines().back().text);
    }
    int cashPlays(int page) {
        int n = 0;
        // Each comparison adds 0 or 1, so only one-shot plays of the cash clip count. The total
        // grows until clearPlays is called, which is why tests clear it per case or compare
        // running totals.
        for (const AudioPlay& p : soundOf(page).plays()) n += p.oneShot && p.clip == "cash";
        return n;
    }
    // Uses at(), so a misspelled page or field throws instead of quietly adding a null entry to
    // the map.
    std::string text(const std::string& pageAndField) { return texts.at(pageAndField)->text(); }
};

// Every upgrade: its page, counter, limit (counter <= limit), step and price.
struct UpgradeCase {
    int page;
    // One string serves three ways: as the store key, as the name of the button's method and, with
    // "Text" added, as the name of the text field.
    const char* counter;
    // The highest count at which the button still sells, not the highest count that can be
    // reached: with limit 999 and step 10 the counter can end at 1009.
    int limit;
    int step;
    int price;
};
const UpgradeCase kUpgrades[] = {
    {1, "M1911Ammo", 999, 10, 100},    {1, "M1911Damage", 499, 5, 200}, {1, "ShotgunAmmo", 999, 10, 200},
    {1, "ShotgunDamage", 499, 5, 300}, {1, "MP5Ammo", 999, 10, 400},    {1, "MP5Damage", 499, 5, 500},
    {1, "AK47Ammo", 999, 10, 600},     {1, "AK47Damage", 499, 5, 700},  {1, "M4Ammo", 999, 10, 800},
    {1, "M4Damage", 499, 5, 900},      {1, "SniperAmmo", 999, 5, 800},  {1, "SniperDamage", 499, 2, 900},
    {2, "KnifeDamage", 99, 5, 100},    {2, "BowAmmo", 999, 10, 100},    {2, "BowDamage", 99, 5, 300},
    {2, "KatanaDamage", 99, 5, 500},   {2, "GrenadeAmmo", 999, 1, 200}, {2, "GrenadeDamage", 99, 5, 600},
    {2, "ShieldDamage", 99, 5, 900},
};

TEST_F(WeaponShop, EveryUpgradeStepsItsCounterForItsPriceUpToOneStepPastItsLimit) {
    for (const UpgradeCase& c : kUpgrades) {
        SCOPED_TRACE(c.counter);
        // Several cases share one page and so one audio source; without clearing, the sounds of
        // the previous case would be counted here.
        soundOf(c.page).clearPlays();

        // One short of the price: nothing at all.
        w.setInt(keys::Gold, c.price - 1);
        w.setInt(c.counter, 0);
        // Cleared after the set-up and right before the press, so that the list holds the button's
        // own writes and not the values the test put in.
        writes.clear();
        press(c.page, c.counter);
        EXPECT_THAT(writes.all(), IsEmpty());
        EXPECT_EQ(cashPlays(c.page), 0);

        // At the limit it still sells one step, counter first, then the gold.
        w.setInt(keys::Gold, c.price);
        w.setInt(c.counter, c.limit);
        writes.clear();
        press(c.page, c.counter);
        // ElementsAre checks the order as well as the values. For M1911Ammo, 999 becomes 1009
        // first, and then the gold goes from 100 to 0.
        EXPECT_THAT(writes.all(), ElementsAre(std::pair{std::string(c.counter), c.limit + c.step},
                                              std::pair{std::string("Gold"), 0}));
        EXPECT_EQ(cashPlays(c.page), 1);

        // Past the limit, however rich: refused.
        w.setInt(keys::Gold, 1000000);
        writes.clear();
        // The counter still holds what the previous press left, for example 1009 against a limit
        // of 999, so the limit alone refuses here. The sound count stays at 1 because it is a
        // running total.
        press(c.page, c.counter);
        EXPECT_THAT(writes.all(), IsEmpty());
        EXPECT_EQ(cashPlays(c.page), 1);
    }
}

// Every buy button: its page, flag and price ("BuySoldier" is on both pages).
struct PurchaseCase {
    int page;
    const char* operation;
    // The store key that marks the item as owned, with 1 as the bought value. It differs from the
    // operation by the missing "Buy".
    const char* flag;
    int price;
};
const PurchaseCase kPurchases[] = {
    {1, "BuyShotgun", "Shotgun", 2000}, {1, "BuyMP5", "MP5", 4000},          {1, "BuyAK47", "AK47", 6000},
    {1, "BuyM4", "M4", 8000},           {1, "BuySniper", "Sniper", 15000},   {1, "BuySoldier", "Soldier", 10000},
    {2, "BuyBow", "Bow", 2000},         {2, "BuyKatana", "Katana", 4000},    {2, "BuyGrenade", "Grenade", 8000},
    {2, "BuyShield", "Shield", 12000},  {2, "BuySoldier", "Soldier", 10000},
};

TEST_F(WeaponShop, EveryBuyButtonSetsItsFlagForItsPriceAndChargesAgainForAnOwnedItem) {
    for (const PurchaseCase& c : kPurchases) {
        SCOPED_TRACE(c.operation);
        soundOf(c.page).clearPlays();
        // Both pages sell the soldier under the same flag, so the second soldier case would
        // otherwise begin with the item already owned.
        w.setInt(c.flag, 0);
        w.setInt(keys::Gold, c.price - 1);
        writes.clear();
        press(c.page, c.operation);
        EXPECT_THAT(writes.all(), IsEmpty());

        // Enough for two purchases with 7 left over. For the shotgun 4007 falls to 2007 and then
        // to 7; the odd rest proves that the price is subtracted and the gold not simply set to 0.
        w.setInt(keys::Gold, 2 * c.price + 7);
        writes.clear();
        press(c.page, c.operation);
        press(c.page, c.operation);
        EXPECT_THAT(writes.all(),
                    ElementsAre(std::pair{std::string(c.flag), 1}, std::pair{std::string("Gold"), c.price + 7},
                                std::pair{std::string(c.flag), 1}, std::pair{std::string("Gold"), 7}));
        EXPECT_EQ(cashPlays(c.page), 2);
    }
}

TEST_F(WeaponShop, SelectingWritesTheWeaponAndOpensTheNextPageOrTheLevel) {
    const struct {
        int page;
        const char* operation;
        const char* key;
        int value;
        const char* next;
    } cases[] = {
        {1, "M1911", "Weapon", 2, "Weapons2"},   {1, "Shotgun", "Weapon", 3, "Weapons2"},
        {1, "MP5", "Weapon", 4, "Weapons2"},     {1, "AK47", "Weapon", 5, "Weapons2"},
        {1, "M4", "Weapon", 6, "Weapons2"},      {1, "Sniper", "Weapon", 7, "Weapons2"},
        {2, "Knife", "Weapon2", 1, "Loading"},   {2, "Bow", "Weapon2", 8, "Loading"},
        {2, "Katana", "Weapon2", 9, "Loading"},  {2, "Grenade", "Weapon2", 10, "Loading"},
        {2, "Shield", "Weapon2", 13, "Loading"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.operation);
        // Moves away from the scene the previous case opened. Six cases in a row expect
        // "Weapons2", and a button that loaded nothing would otherwise still pass.
        w.loadScene("Menu");
        writes.clear();
        // Nothing is owned: selecting does not look.
        press(c.page, c.operation);
        // Checked before the load settles, so the weapon must already be stored when the button
        // returns. It must also be the only write: selecting costs nothing.
        EXPECT_THAT(writes.all(), ElementsAre(std::pair{std::string(c.key), c.value}));
        // The scene change is not complete when the press returns, so the test lets it finish
        // before asking for the active scene.
        settle();
        EXPECT_EQ(scene(), c.next);
    }
}

TEST_F(WeaponShop, NinetyNineGoldBuysNothingThatCostsAHundredAndAHundredLeavesGoldZero) {
    w.setInt(keys::Gold, 99);
    press(1, "M1911Ammo");
    press(2, "KnifeDamage");
    press(2, "BowAmmo");
    EXPECT_EQ(w.getInt(keys::M1911Ammo), 0);
    EXPECT_EQ(w.getInt(keys::KnifeDamage), 0);
    EXPECT_EQ(w.getInt(keys::BowAmmo), 0);
    // The pages refresh their texts during a frame, so one has to run between changing the store
    // and reading a text.
    w.frames(1);
    EXPECT_EQ(text("Page1.GoldText"), "Gold: 99");

    w.setInt(keys::Gold, 100);
    press(1, "M1911Ammo");
    w.frames(1);
    // Exactly the price is enough: 100 - 100 leaves 0, and the counter goes up by its step of 10.
    EXPECT_EQ(w.getInt(keys::M1911Ammo), 10);
    EXPECT_EQ(text("Page1.GoldText"), "Gold: 0");
    EXPECT_EQ(text("Page1.M1911AmmoText"), "Ammo +10");
}

TEST_F(WeaponShop, AStoredNegativeGoldShowsZeroOnBothPagesAndRefusesEveryPurchase) {
    w.setInt(keys::Gold, -250);
    w.frames(1);
    EXPECT_EQ(text("Page1.GoldText"), "Gold: 0");
    EXPECT_EQ(text("Page2.GoldText"), "Gold: 0");
    writes.clear();
    // The counters and flags are still unset, so no limit can be the reason for a refusal; the
    // gold of -250 is below every price in both tables. Only the display is floored, and the empty
    // write list shows that the stored value is not corrected.
    for (const UpgradeCase& c : kUpgrades) press(c.page, c.counter);
    for (const PurchaseCase& c : kPurchases) press(c.page, c.operation);
    EXPECT_THAT(writes.all(), IsEmpty());
    EXPECT_EQ(cashPlays(1) + cashPlays(2), 0);
}

TEST_F(WeaponShop, CounterTextsFollowTheStoreEveryFrame) {
    // Three steps give most counters a value that tells them apart from an untouched 0, such as
    // "Ammo +30" for M1911Ammo and "Damage +6" for SniperDamage.
    for (const UpgradeCase& c : kUpgrades) w.setInt(c.counter, c.step * 3);
    w.frames(1);
    for (const UpgradeCase& c : kUpgrades) {
        const std::string counter = c.counter;
        const std::string prefix = counter.ends_with("Ammo") ? "Ammo +" : "Damage +";
        EXPECT_EQ(text("Page" + std::to_string(c.page) + "." + counter + "Text"), prefix + std::to_string(c.step * 3))
            << counter;
    }
    // Lowers the value from 6 to 4, which shows that the text repeats the stored number and does
    // not add up purchases.
    w.setInt(keys::SniperDamage, 4);
    w.frames(1);
    EXPECT_EQ(text("Page1.SniperDamageText"), "Damage +4");
}

TEST_F(WeaponShop, OwnedItemsLoseTheirCoversForGoodAndTheSoldierMarksShowOwnership) {
    const struct {
        const char* cover;
        const char* flag;
    } covers[] = {{"Page1.Shotgunlock", "Shotgun"}, {"Page1.MP5lock", "MP5"},         {"Page1.AK47lock", "AK47"},
                  {"Page1.M4lock", "M4"},           {"Page1.Sniperlock", "Sniper"},   {"Page2.Bowlock", "Bow"},
                  {"Page2.Katanalock", "Katana"},   {"Page2.Grenadelock", "Grenade"}, {"Page2.Shieldlock", "Shield"}};
    w.frames(1);
    for (const auto& c : covers) EXPECT_TRUE(objects.at(c.cover)->activeSelf()) << c.cover;
    // A flag other than 1 does not count; 1 uncovers only its own item.
    for (const auto& c : covers) {
        SCOPED_TRACE(c.cover);
        w.setInt(c.flag, 2);
        w.frames(1);
        // Flags of earlier items are already 1 at this point, so this also proves that uncovering
        // one item leaves the later covers alone.
        EXPECT_TRUE(objects.at(c.cover)->activeSelf());
        w.setInt(c.flag, 1);
        w.frames(1);
        EXPECT_FALSE(objects.at(c.cover)->activeSelf());
    }
    // Covers are never shown again.
    for (const auto& c : covers) w.setInt(c.flag, 0);
    // A frame with the flags back at 0 gives the pages the chance to show the covers again; they
    // must not take it.
    w.frames(1);
    for (const auto& c : covers) EXPECT_FALSE(objects.at(c.cover)->activeSelf()) << c.cover;

    // The soldier marks stay as the scene has them until the soldier is bought.
    for (const char* page : {"Page1", "Page2"}) objects.at(std::string(page) + ".SoldierOn")->setActive(false);
    // The mark was hidden by hand and no soldier is owned, so this frame must leave both marks as
    // they are.
    w.frames(1);
    EXPECT_FALSE(objects.at("Page1.SoldierOn")->activeSelf());
    EXPECT_TRUE(objects.at("Page2.SoldierOff")->activeSelf());
    w.setInt(keys::Gold, 10000);
    press(2, "BuySoldier");
    w.frames(1);
    // The soldier was bought on page 2 only. Page 1 follows because both pages read the same
    // stored flag.
    for (const char* page : {"Page1", "Page2"}) {
        EXPECT_TRUE(objects.at(std::string(page) + ".SoldierOn")->activeSelf()) << page;
        EXPECT_FALSE(objects.at(std::string(page) + ".SoldierOff")->activeSelf()) << page;
    }
}

}  // namespace
}  // namespace duskfall::test
