// UI widget state: image fill and colour, text and 3D text with their change reports,
// scroll bar steps and bindings, and the layout rectangle of nested widgets.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/image.h"
#include "platform/ui/material_textures.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scrollbar.h"
#include "platform/ui/text.h"
#include "platform/ui/text_mesh.h"
#include "platform/ui/ui_events.h"
#include "tests/support/test_world.h"

namespace duskfall {
namespace {

using test::TestWorld;
using ::testing::ElementsAre;

// Sets widget state from code and from scene files and checks what the widgets read back and what
// they report. Text changes go through the engine's UiEvents to its observers, while a scroll bar
// tells its own listeners and the bindings from its scene. Observers and listeners append to local
// lists, so the tests compare order and number of reports as well as content. Each test gets a
// fresh world, and the tests that count reports attach their observer before making the changes it
// should see.
class UiWidgets : public ::testing::Test {
protected:
    TestWorld w;
};

TEST_F(UiWidgets, ImageFillIsClampedFromCodeAndSceneFilesAndColourIsKept) {
    Image* bar = w.add<Image>(w.make("Bar"));
    EXPECT_FLOAT_EQ(bar->fillAmount(), 1);
    EXPECT_EQ(bar->color(), Color::white());
    // Values outside 0..1 end at the nearer limit, so -0.5 reads 0 and 1.7 reads 1.
    const struct { float set, read; } cases[] = {{-0.5f, 0}, {0, 0}, {0.25f, 0.25f}, {1, 1}, {1.7f, 1}};
    for (const auto& c : cases) {
        bar->setFillAmount(c.set);
        EXPECT_FLOAT_EQ(bar->fillAmount(), c.read) << "set " << c.set;
    }
    const Color faded{1, 0, 0, 0.4f};
    bar->setColor(faded);
    EXPECT_EQ(bar->color(), faded);

    // Scene values outside 0..1, a colour and a sprite from assets.json.
    test::ContentDir content;
    content.buildList({"S"});
    content.scene("S", R"({"objects": [
        {"name": "Over", "components": [{"type": "Image", "fields": {
            "fillAmount": 3, "sprite": "bar", "color": [0, 0.5, 1, 0.25]}}]},
        {"name": "Under", "components": [{"type": "Image", "fields": {"fillAmount": -1}}]}]})");
    content.write("assets.json", R"({"Texture": {"bar": {"width": 256, "height": 16}}})");
    // The scene and assets.json are written first and the world is pointed at their folder before
    // loading, so that S is found and the sprite name "bar" leads to its 256 by 16 entry.
    w.useContent(content.path());
    w.loadScene("S");
    const Image* over = w.find("Over")->getComponent<Image>();
    EXPECT_FLOAT_EQ(over->fillAmount(), 1);
    EXPECT_EQ(over->color(), (Color{0, 0.5f, 1, 0.25f}));
    EXPECT_FLOAT_EQ(w.find("Under")->getComponent<Image>()->fillAmount(), 0);
    ASSERT_TRUE(over->sprite());
    EXPECT_EQ(over->sprite()->width, 256);
    EXPECT_EQ(over->sprite()->height, 16);
}

TEST_F(UiWidgets, TextAndTextMeshReportOnlyRealChangesWithTheirObject) {
    std::vector<std::string> seen;
    std::vector<GameObject*> objects;
    UiEvents::of(w.engine()).addTextObserver([&](const TextChange& c) {
        seen.push_back(c.path() + "=" + c.text);
        objects.push_back(c.object);
    });
    GameObject* canvas = w.make("Canvas");
    Text* gold = w.add<Text>(w.make("Gold", canvas));
    TextMesh* popup = w.add<TextMesh>(w.make("Popup"));

    gold->setText("分数: 10");
    gold->setText("分数: 10");  // the same string: no report
    // Only the string counts as a text change: neither the colour nor the size adds an entry to
    // the list.
    gold->setColor(Color::green());
    gold->setFontSize(40);
    popup->setText("+5");
    popup->setText("+5");
    // Clearing a text is a change like any other and is reported with an empty string.
    gold->setText("");

    EXPECT_THAT(seen, ElementsAre("Canvas/Gold=分数: 10", "Popup=+5", "Canvas/Gold="));
    EXPECT_THAT(objects, ElementsAre(&gold->gameObject(), &popup->gameObject(), &gold->gameObject()));
    EXPECT_EQ(gold->text(), "");
    EXPECT_EQ(gold->color(), Color::green());
    EXPECT_EQ(gold->fontSize(), 40);
    EXPECT_EQ(popup->text(), "+5");
}

TEST_F(UiWidgets, TextObserversCanBeRemovedAlsoWhileTheyAreTold) {
    UiEvents& events = UiEvents::of(w.engine());
    std::vector<std::string> seen;
    // Declared ahead of the first observer, which captures it by reference. The real id is filled
    // in below, before the first report makes that observer read it.
    UiEvents::ObserverId second = 0;
    const UiEvents::ObserverId first = events.addTextObserver([&](const TextChange& c) {
        seen.push_back("first " + c.text);
        events.removeObserver(second);  // told before the second: the second is not told
    });
    second = events.addTextObserver([&](const TextChange& c) { seen.push_back("second " + c.text); });
    Text* label = w.add<Text>(w.make("Label"));

    label->setText("a");
    // Second was already removed during "a", so after this nobody is left to hear "b".
    events.removeObserver(first);
    label->setText("b");
    const UiEvents::ObserverId third =
        events.addTextObserver([&](const TextChange& c) { seen.push_back("third " + c.text); });
    label->setText("c");
    events.removeObserver(third);
    label->setText("d");

    // "a" reaches first only, "b" reaches nobody, "c" reaches third, and "d" comes after third is
    // gone.
    EXPECT_THAT(seen, ElementsAre("first a", "third c"));
    EXPECT_NE(first, second);
}

TEST_F(UiWidgets, AnObserverMaySetTextsAndAddAndRemoveObserversWhileItIsTold) {
    // The first observer, told of "a", sets another text (a report within the report),
    // adds enough observers to move the list, and removes itself: it is told nothing
    // more, the added ones are told from the next report on, the rest in their order.
    UiEvents& events = UiEvents::of(w.engine());
    std::vector<std::string> seen;
    Text* label = w.add<Text>(w.make("Label"));
    Text* echo = w.add<Text>(w.make("Echo"));
    // The lambda removes itself by this id, so the variable has to exist before the lambda and is
    // assigned once the observer is registered.
    UiEvents::ObserverId first = 0;
    first = events.addTextObserver([&](const TextChange& c) {
        seen.push_back("first " + c.path() + " " + c.text);
        // The nested report for Echo enters this same lambda. Returning here keeps it from adding
        // another set of observers.
        if (c.text != "a") return;
        // The nested report runs to its end inside this call, so both observers record Echo before
        // the second one hears of Label's "a".
        echo->setText("echo");
        for (int i = 0; i < 16; ++i)
            events.addTextObserver([&, i](const TextChange& d) {
                // Sixteen observers are added but only one of them writes, so a report they all
                // hear leaves a single "added" line.
                if (i == 0) seen.push_back("added " + d.text);
            });
        events.removeObserver(first);
    });
    events.addTextObserver([&](const TextChange& c) { seen.push_back("second " + c.path() + " " + c.text); });

    label->setText("a");
    label->setText("b");

    // For "a", first runs, Echo's report goes to first and second, and then second gets "a"
    // itself. For "b", first is gone, so second comes before the added observers, in order of
    // registration.
    EXPECT_THAT(seen, ElementsAre("first Label a", "first Echo echo", "second Echo echo", "second Label a",
                                  "second Label b", "added b"));
}

TEST_F(UiWidgets, TextWrittenByTheSceneIsStartingStateNotAChange) {
    int reports = 0;
    // Attached before the scene loads, so a report made during loading would be counted.
    UiEvents::of(w.engine()).addTextObserver([&](const TextChange&) { ++reports; });
    w.defineSceneJson("Hud", R"({"objects": [
        {"name": "Score", "components": [{"type": "Text", "fields": {"text": "分数: 0", "fontSize": 30}}]},
        {"name": "Price", "components": [{"type": "TextMesh", "fields": {"text": "500", "characterSize": 0.1}}]}]})");
    w.loadScene("Hud");

    EXPECT_EQ(reports, 0);
    const Text* score = w.find("Score")->getComponent<Text>();
    EXPECT_EQ(score->text(), "分数: 0");
    EXPECT_EQ(score->fontSize(), 30);
    const TextMesh* price = w.find("Price")->getComponent<TextMesh>();
    EXPECT_EQ(price->text(), "500");
    EXPECT_FLOAT_EQ(price->characterSize(), 0.1f);

    // A copy carries the text without reporting it either.
    w->instantiate(*w.find("Score"));
    EXPECT_EQ(reports, 0);
}

TEST_F(UiWidgets, ScrollbarSnapsToStepsAndReportsOnlyChanges) {
    Scrollbar* bar = w.add<Scrollbar>(w.make("Scroll"));
    std::vector<float> reported;
    bar->addListener([&](float v) { reported.push_back(v); });
    // Zero steps only clamps to 0..1. With 5 steps the stops are 0.25 apart: 0.37 is nearest to
    // 0.25, and 0.4 is nearest to 0.5. With 2 steps only 0 and 1 remain, so 0.49 and 0.51 part
    // ways.
    const struct {
        int steps;
        float set, read;
    } cases[] = {
        {0, 0.37f, 0.37f}, {0, 1.4f, 1}, {0, -2, 0}, {5, 0.37f, 0.25f}, {5, 0.4f, 0.5f}, {2, 0.49f, 0}, {2, 0.51f, 1},
    };
    for (const auto& c : cases) {
        // The step count goes first, because setValue snaps to the count in force.
        bar->setNumberOfSteps(c.steps);
        bar->setValue(c.set);
        EXPECT_FLOAT_EQ(bar->value(), c.read) << c.steps << " steps, set " << c.set;
    }
    // 0.37, 1, 0, 0.25, 0.5, 0, 1: each differs from the one before.
    EXPECT_THAT(reported, ElementsAre(0.37f, 1.0f, 0.0f, 0.25f, 0.5f, 0.0f, 1.0f));

    reported.clear();
    bar->setValue(1);  // unchanged
    // The value really moves, from 1 to 0, but the listener is not told.
    bar->setValueWithoutNotify(0);
    EXPECT_TRUE(reported.empty());
    EXPECT_FLOAT_EQ(bar->value(), 0);
}

TEST_F(UiWidgets, ScrollbarBindingsGetTheNewValueUnlessTheyCarryTheirOwn) {
    w.defineSceneJson("Levels", R"({"objects": [
        {"name": "Menu", "components": [{"type": "Recorder"}]},
        {"name": "Bar", "components": [{"type": "Scrollbar", "fields": {"value": 0.5, "size": 0.3, "onValueChanged": [
            {"target": "Menu", "method": "Hit"},
            {"target": "Menu", "method": "Count", "argument": 3}]}}]}]})");
    w.loadScene("Levels");
    // Drops whatever was recorded while loading, so the comparison below sees only what setValue
    // causes.
    w.clearEvents();
    Scrollbar* bar = w.find("Bar")->getComponent<Scrollbar>();
    EXPECT_FLOAT_EQ(bar->value(), 0.5f);
    EXPECT_FLOAT_EQ(bar->size(), 0.3f);

    bar->setValue(0.75f);
    // The same value again is no change, so the bindings do not run a second time.
    bar->setValue(0.75f);

    // Hit has no argument in the scene and receives the new value 0.75; Count keeps its own 3.
    EXPECT_THAT(w.events(), ElementsAre("Menu:Hit(0.75)", "Menu:Count(3)"));
}

TEST_F(UiWidgets, RectTransformPlacesNestedWidgetsInTheirParentRectangle) {
    w->screen() = {800, 600};
    GameObject* panelObject = w.make("Panel");
    RectTransform* panel = w.add<RectTransform>(panelObject);
    // The panel stretches over the screen's left half, 20 px in from each edge.
    panel->setAnchorMin({0, 0});
    panel->setAnchorMax({0.5f, 1});
    // With anchors apart, the size is added to the span between them: 400 - 40 = 360 wide and 600
    // - 40 = 560 high, which leaves 20 on each side.
    panel->setSizeDelta({-40, -40});
    RectTransform* label = w.add<RectTransform>(w.make("Label", panelObject));
    // A 100 × 50 label pinned to the panel's top right corner by its own top right.
    label->setAnchorMin({1, 1});
    label->setAnchorMax({1, 1});
    label->setPivot({1, 1});
    label->setSizeDelta({100, 50});
    // The panel's top right corner is (380, 580). The offset puts the label's own corner at (370,
    // 575), and taking off its size gives (270, 525).
    label->setAnchoredPosition({-10, -5});

    EXPECT_EQ(panel->screenRect(), (UiRect{20, 20, 360, 560}));
    EXPECT_EQ(label->screenRect(), (UiRect{270, 525, 100, 50}));

    // The layout follows the screen size.
    w->screen() = {1600, 600};
    // Half of 1600 less 40 is 760, so the panel's right edge moves to 780 and the label's left
    // edge to 780 - 10 - 100 = 670.
    EXPECT_EQ(panel->screenRect(), (UiRect{20, 20, 760, 560}));
    EXPECT_EQ(label->screenRect(), (UiRect{670, 525, 100, 50}));

    // A widget under a plain object is laid out in the screen.
    w->screen() = {800, 600};
    RectTransform* loose = w.add<RectTransform>(w.make("Loose", w.make("Group")));
    // Anchors and pivot are left at their defaults, which centre the widget: (400 + 260, 300 + 25)
    // less half the size of 500 gives (410, 75).
    loose->setAnchoredPosition({260, 25});
    loose->setSizeDelta({500, 500});
    EXPECT_EQ(loose->screenRect(), (UiRect{410, 75, 500, 500}));
}

TEST_F(UiWidgets, MaterialTexturesByPropertyFromSceneFilesAndCode) {
    test::ContentDir content;
    content.buildList({"S"});
    content.scene("S", R"({"objects": [{"name": "Crate", "components": [{"type": "MaterialTextures", "fields": {
        "mainTexture": "wood", "slots": [{"name": "_BumpMap", "texture": "bumps"}]}}]}]})");
    content.write("assets.json", R"({"Texture": {"wood": {"width": 8, "height": 8}, "bumps": {"width": 8, "height": 8},
                                                  "metal": {"width": 8, "height": 8}}})");
    w.useContent(content.path());
    w.loadScene("S");
    auto* m = w.find("Crate")->getComponent<MaterialTextures>();
    ASSERT_TRUE(m->mainTexture());
    EXPECT_EQ(m->mainTexture()->name, "wood");
    EXPECT_EQ(m->texture("_BumpMap")->name, "bumps");
    EXPECT_FALSE(m->texture("_DetailMask")) << "a property the material lacks reads empty";
    // This texture is listed in the assets but not used by the crate, so finding it in a slot
    // later proves that the set took effect.
    const Texture* metal = w->assets().find<Texture>("metal");
    m->setTexture("_BumpMap", metal);
    m->setTexture("_DetailMask", metal);
    EXPECT_EQ(m->texture("_BumpMap").get(), metal) << "replaced";
    EXPECT_EQ(m->texture("_DetailMask").get(), metal) << "added";
}

}  // namespace
}  // namespace duskfall
