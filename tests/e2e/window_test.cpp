// The desktop window, run as a player would under a (virtual) X server: screenshots of
// the shipped screens show their texts where the widgets are and the level's geometry
// below the horizon, a scripted window run traces exactly as the headless run, and a
// machine without a display gets a clear error. Cases that need a display skip
// without one (.ci/run runs them under Xvfb).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/sim_command.h"
#include "app/sim_run.h"
#include "platform/core/engine.h"
#include "platform/ui/text.h"
#include "platform/window/png_image.h"
#include "platform/window/scene_renderer.h"
#include "platform/window/ui_layout.h"
#include "tests/e2e/run_binary.h"

namespace duskfall {
namespace {

namespace fs = std::filesystem;

bool haveDisplay() {
    const char* d = std::getenv("DISPLAY");
    return d && *d;
}

using test::contains;

/// A text widget as a headless run of the same plan ends with it.
struct ShownText {
    std::string path, text;
    UiRect rect;
    Color color;
};

/// Collects what is on screen at the end of a run: the texts and every widget.
class TextCollector : public FrameHost {
public:
    std::vector<ShownText> texts;
    std::vector<UiRect> widgets;  ///< every widget drawn, texts included
    void runEnded(Engine& engine) override {
        UiLayout layout;
        layout.gather(engine);
        for (const UiWidget& w : layout.widgets()) {
            widgets.push_back(w.rect);
            if (w.kind != UiWidget::Kind::Text) continue;
            const auto* t = static_cast<const Text*>(w.component);
            if (!t->text().empty())
                texts.push_back({t->gameObject().transform().path(), t->text(), w.rect, t->color()});
        }
    }
};

/// Runs the plan headless in this process and lists what is on screen at its end.
TextCollector headlessScreen(SimOptions o) {
    o.store.memory = true;
    TextCollector collector;
    Trace trace({false, false, ""});
    runOnce(planFromOptions(o), std::make_shared<MemoryPreferenceStore>(), trace, {}, &collector);
    return collector;
}

int distance(const RgbaImage::Pixel& p, const Color& c) {
    auto d = [](std::uint8_t v, float f) {
        return std::abs(static_cast<int>(v) - static_cast<int>(std::lround(f * 255)));
    };
    return std::max({d(p.r, c.r), d(p.g, c.g), d(p.b, c.b)});
}

/// Window pixels of a UI rectangle in a 1280 x 720 shot of a 1920 x 1080 canvas.
struct PixelBox {
    int x0, y0, x1, y1;
    bool holds(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};
PixelBox box(const UiRect& r, int grow = 0) {
    const CanvasMapping m = CanvasMapping::forWindow(720, {1920, 1080});
    const Vec2 a = m.toWindow({r.x, r.y + r.height}), b = m.toWindow({r.x + r.width, r.y});
    return {std::max(0, static_cast<int>(a.x) - grow), std::max(0, static_cast<int>(a.y) - grow),
            std::min(1280, static_cast<int>(b.x) + 1 + grow), std::min(720, static_cast<int>(b.y) + 1 + grow)};
}

/// Ink of a text: its own colour, or the outline drawn round it, and not fog.
int inkPixels(const RgbaImage& shot, const ShownText& t) {
    const float luminance = 0.3f * t.color.r + 0.59f * t.color.g + 0.11f * t.color.b;
    const Color outline = luminance < 0.5f ? Color{0.85f, 0.85f, 0.85f, 1} : Color::black();
    const PixelBox b = box(t.rect);
    int n = 0;
    for (int y = b.y0; y < b.y1; ++y)
        for (int x = b.x0; x < b.x1; ++x) {
            const auto p = shot.at(x, y);
            if (distance(p, SceneRenderer::kFog) > 48 && (distance(p, t.color) < 48 || distance(p, outline) < 48)) ++n;
        }
    return n;
}

struct ScreenCase {
    const char* name;
    std::string scene;
    std::vector<std::string> sets;
    int frames;
    bool level;  ///< a level view: geometry below the horizon
};

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!haveDisplay()) GTEST_SKIP() << "no display (.ci/run runs this under Xvfb)";
    }
    std::string path(const std::string& name) const { return test::quoted(dir / name); }
    test::TempDir tmp{"duskfall-window"};
    const fs::path dir = tmp.path();
};

std::string runArgs(const ScreenCase& c) {
    std::string args = "--memory --scene " + c.scene + " --frames " + std::to_string(c.frames);
    for (const std::string& s : c.sets) args += " --set " + s;
    return args;
}

TEST_F(WindowTest, ScreenshotsShowTheTextsWhereTheWidgetsAreAndTheLevelBelowTheHorizon) {
    const ScreenCase cases[] = {
        {"title", "Title", {}, 5, false},
        {"menu", "Menuselect", {}, 5, false},
        {"loading", "Loading", {}, 5, false},
        {"House at level start", "Loading", {"Map=0", "Level=1", "Easy=1"}, 150, true},
    };
    for (const ScreenCase& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path png = dir / (std::string(c.level ? "level" : c.scene) + ".png");
        const test::BinaryRun r =
            test::runDuskfall("play --hidden " + runArgs(c) + " --screenshot " + test::quoted(png));
        ASSERT_EQ(r.code, 0) << r.out;
        const RgbaImage shot = readPng(png);
        ASSERT_EQ(shot.width, 1280);
        ASSERT_EQ(shot.height, 720);

        SimOptions o;
        o.scene = c.scene;
        o.sets = c.sets;
        o.frames = c.frames;
        const TextCollector screen = headlessScreen(o);
        const std::vector<ShownText>& texts = screen.texts;
        ASSERT_FALSE(texts.empty()) << "the screen shows no text";
        for (const ShownText& t : texts) EXPECT_GE(inkPixels(shot, t), 40) << t.path << " \"" << t.text << "\"";

        // Nothing is drawn outside the widgets (texts, buttons, pictures, bars).
        std::vector<PixelBox> boxes;
        for (const UiRect& widget : screen.widgets) boxes.push_back(box(widget, 4));
        auto inWidget = [&](int x, int y) {
            for (const PixelBox& b : boxes)
                if (b.holds(x, y)) return true;
            return false;
        };
        int background = 0, geometry = 0, looked = 0;
        for (int y = c.level ? 380 : 0; y < shot.height; ++y)
            for (int x = 0; x < shot.width; ++x) {
                if (inWidget(x, y)) continue;
                ++looked;
                const int fog = distance(shot.at(x, y), SceneRenderer::kFog);
                if (fog <= 3) ++background;
                if (fog > 24) ++geometry;
            }
        ASSERT_GT(looked, 0);
        if (c.level) EXPECT_GT(geometry, looked * 9 / 10) << "the floor and walls do not cover the lower view";
        else EXPECT_EQ(background, looked) << "something is drawn outside the widgets";
    }
}

TEST_F(WindowTest, AScriptedWindowRunTracesExactlyAsTheHeadlessRun) {
    test::writeFile(dir / "fight.txt", "at 1.3 hold fire 1\nat 2.5 tap reload\nat 2.8 tap jump\nat 3 hold fire 0.5\n");
    const std::string run =
        "--memory --seed 7 --scene Loading --set Map=0 --set Level=1 --set Easy=1 --seconds 4 --script " +
        path("fight.txt");
    const test::BinaryRun sim = test::runDuskfall("sim --quiet " + run + " --trace " + path("sim.jsonl"));
    ASSERT_EQ(sim.code, 0) << sim.out;
    const test::BinaryRun play = test::runDuskfall("play --hidden " + run + " --trace " + path("play.jsonl"));
    ASSERT_EQ(play.code, 0) << play.out;

    // Wall-clock facts aside ("wall"), every event is the same.
    auto events = [](const std::string& text) {
        std::vector<std::string> out;
        std::size_t start = 0;
        for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
            std::string line = text.substr(start, end - start);
            if (const auto wall = line.find(",\"wall\":"); wall != std::string::npos) line.erase(wall);
            out.push_back(line);
        }
        return out;
    };
    const auto headless = events(test::readFile(dir / "sim.jsonl"));
    const auto windowed = events(test::readFile(dir / "play.jsonl"));
    ASSERT_GT(headless.size(), 20u);
    EXPECT_TRUE(contains(test::readFile(dir / "sim.jsonl"), R"("event":"scene","name":"House")"));
    ASSERT_EQ(windowed.size(), headless.size());
    for (std::size_t i = 0; i < headless.size(); ++i) ASSERT_EQ(windowed[i], headless[i]) << "event " << i;
}

TEST(WindowErrorTest, WithoutADisplayPlaySaysSoAndExitsOne) {
    const std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + std::string(DUSKFALL_BINARY) +
                            " play --memory --scene Menuselect --frames 1 2>&1";
    test::BinaryRun bare;
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    char buf[4096];
    std::size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) bare.out.append(buf, n);
    const int status = pclose(p);
    ASSERT_TRUE(WIFEXITED(status)) << "play crashed without a display: " << bare.out;
    EXPECT_EQ(WEXITSTATUS(status), 1) << bare.out;
    EXPECT_TRUE(contains(bare.out, "duskfall: play: no display")) << bare.out;
}

TEST(WindowErrorTest, AScreenshotNeedsAFrameCountAndAFontFileMustExist) {
    const test::BinaryRun noFrames = test::runDuskfall("play --memory --screenshot x.png");
    EXPECT_EQ(noFrames.code, 2) << noFrames.out;
    if (!haveDisplay()) GTEST_SKIP() << "the font is looked for once a display is there";
    const test::BinaryRun badFont =
        test::runDuskfall("play --memory --hidden --scene Menuselect --frames 1 --font /nonexistent/font.ttf");
    EXPECT_EQ(badFont.code, 1) << badFont.out;
    EXPECT_TRUE(contains(badFont.out, "font file /nonexistent/font.ttf cannot be read")) << badFont.out;
}

}  // namespace
}  // namespace duskfall
