/*
 * Opens an SDL window with an OpenGL 3.3 core context and ties it to the engine's frames.
 * `beforeFrame` pumps events and applies input; in real time it also keeps drawing until the pacer
 * has a step due. The frame is then simulated between the two calls, and `afterFrame` gathers the
 * world and the UI layout that later draws read. Mouse buttons and motion go two ways: a captured
 * pointer feeds DesktopInput, a free one presses widgets found in the last gathered layout. Setup
 * errors caught in `open` are thrown as WindowError.
 */
#include "platform/window/desktop_window.h"

#include <SDL2/SDL.h>
#define GL_GLEXT_PROTOTYPES
#include <GL/glcorearb.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <thread>

#include "platform/core/engine.h"
#include "platform/display/display.h"
#include "platform/display/render_settings.h"
#include "platform/fpskit/camera_rig.h"
#include "platform/fpskit/input_mapper.h"
#include "platform/fpskit/mouse_look.h"
#include "platform/scene/scene_manager.h"
#include "platform/touch/touch_button.h"
#include "platform/touch/touch_input_gate.h"
#include "platform/touch/touch_screen.h"
#include "platform/touch/virtual_joystick.h"
#include "platform/ui/button.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/scrollbar.h"
#include "platform/window/desktop_input.h"
#include "platform/window/draw_list.h"
#include "platform/window/font.h"
#include "platform/window/frame_pacer.h"
#include "platform/window/gl_program.h"
#include "platform/window/overlay.h"
#include "platform/window/scene_renderer.h"
#include "platform/window/ui_layout.h"
#include "platform/window/ui_renderer.h"

namespace duskfall {

namespace {

using WallClock = std::chrono::steady_clock;

double seconds(WallClock::duration d) { return std::chrono::duration<double>(d).count(); }

/// UI units a pressed pointer moves before the press becomes a swipe of its scroll view.
constexpr float kSwipeThreshold = 12;

// Scancodes name places on the keyboard, not letters, so the W A S D block keeps its shape on
// other layouts. Keys the game does not use give nullopt.
std::optional<Key> keyFor(SDL_Scancode code) {
    switch (code) {
        case SDL_SCANCODE_W: return Key::W;
        case SDL_SCANCODE_A: return Key::A;
        case SDL_SCANCODE_S: return Key::S;
        case SDL_SCANCODE_D: return Key::D;
        case SDL_SCANCODE_R: return Key::R;
        case SDL_SCANCODE_E: return Key::E;
        case SDL_SCANCODE_C: return Key::C;
        case SDL_SCANCODE_G: return Key::G;
        case SDL_SCANCODE_B: return Key::B;
        case SDL_SCANCODE_SPACE: return Key::Space;
        case SDL_SCANCODE_LSHIFT:
        case SDL_SCANCODE_RSHIFT: return Key::Shift;
        case SDL_SCANCODE_ESCAPE: return Key::Escape;
        case SDL_SCANCODE_TAB: return Key::Tab;
        default: break;
    }
    // Both enums list the digits 1 to 9 in a row, so the offset carries over: SDL_SCANCODE_4 is 3
    // past SDL_SCANCODE_1 and gives Digit4. The digits in Key must stay together and in order.
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9)
        return static_cast<Key>(static_cast<int>(Key::Digit1) + (code - SDL_SCANCODE_1));
    return std::nullopt;
}

void checkDisplay() {
    // Without a display SDL quietly falls back to drawing nowhere; say so instead. An
    // explicit SDL_VIDEODRIVER (offscreen, say) is taken as meant.
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as not set.
    if ((!driver || !*driver) && (!x11 || !*x11) && (!wayland || !*wayland))
        throw WindowError(
            "no display: neither DISPLAY nor WAYLAND_DISPLAY is set (run it on a desktop, or under xvfb-run)");
}

}  // namespace

// Holds the window, its drawing objects and the pointer state. The engine is held by reference and
// must outlive it.
struct DesktopWindow::Impl {
    Engine& engine;
    WindowOptions options;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    // Declared before `ui`, which is built on a reference to it, so that it is also destroyed
    // later.
    std::unique_ptr<GlyphAtlas> atlas;
    std::unique_ptr<SceneRenderer> scene;
    std::unique_ptr<UiRenderer> ui;
    std::unique_ptr<Overlay> overlay;
    DrawList world;
    UiLayout layout;
    DesktopInput input;
    FramePacer pacer;
    WallClock::time_point last = WallClock::now();
    FrameStats stats;
    WallClock::time_point stepStart = WallClock::now();
    bool closed = false;
    // Starts true so that the first `findParts` searches without waiting for a scene load.
    bool sceneChanged = true;
    // Whether the pointer was last asked to be captured; `playerEvent` routes mouse buttons and
    // motion by it.
    bool relative = false;
    // The interval last asked for. It starts unequal to 0, so a run without real time sets its
    // interval at the first draw.
    int swapInterval = -100;
    int sleepSetting = 0;
    // Cached between scene loads: found again after each load.
    Ref<InputMapper> mapper;
    Ref<MouseLook> look;
    // What a free pointer is pressing, and the scroll view it may drag instead.
    Ref<Component> pressed;
    Ref<ScrollRect> swipeView;
    // The press point until a swipe begins, then the point of the last drag, in UI units.
    Vec2 swipeLast{0, 0};
    bool swiping = false;
    std::uint64_t framesSinceLookup = 0;

    Impl(Engine& e, WindowOptions o) : engine(e), options(std::move(o)), pacer(e.frameDeltaTime()) {}

    // The drawing objects go while their GL context still exists, and the context before its
    // window. The null checks matter when `open` threw halfway.
    ~Impl() {
        overlay.reset();
        ui.reset();
        scene.reset();
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    void open() {
        checkDisplay();
        std::string fontSetting = options.font;
        // The option wins; the environment variable counts only when the option is empty.
        if (const char* env = std::getenv("DUSKFALL_FONT"); fontSetting.empty() && env) fontSetting = env;
        try {
            atlas = std::make_unique<GlyphAtlas>(findCjkFont(fontSetting));
        } catch (const FontError& e) {
            throw WindowError(e.what());
        }
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            throw WindowError(std::string("cannot open the display: ") + SDL_GetError());
        // SDL reads these attributes when it creates the window and context, so they must be set
        // before either.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                             (options.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN);
        window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  std::max(1, options.width), std::max(1, options.height), flags);
        if (!window) throw WindowError(std::string("cannot open a window: ") + SDL_GetError());
        context = SDL_GL_CreateContext(window);
        if (!context) throw WindowError(std::string("no OpenGL 3.3 core context: ") + SDL_GetError());
        try {
            scene = std::make_unique<SceneRenderer>();
            ui = std::make_unique<UiRenderer>(*atlas);
        } catch (const GraphicsError& e) {
            throw WindowError(e.what());
        }
        overlay = std::make_unique<Overlay>(engine, window, context);
        // The observer only raises a flag; the search itself waits for the next `findParts`.
        engine.scenes().addLoadObserver([this](const Scene&) { sceneChanged = true; });
        fitScreen();
    }

    void size(int& w, int& h) const { SDL_GL_GetDrawableSize(window, &w, &h); }

    /// The engine's screen follows the window's shape.
    void fitScreen() {
        int w = 0, h = 0;
        size(w, h);
        const Screen s = canvasScreen(w, h);
        if (s.width != engine.screen().width || s.height != engine.screen().height) engine.screen() = s;
    }

    // --- Display settings --------------------------------------------------------------

    void followDisplay() {
        const Display& d = Display::of(engine);
        // Without real time the interval is 0, so swapping does not hold the run to the monitor's
        // refresh.
        const int interval = options.realTime ? d.vSyncCount() : 0;
        if (interval != swapInterval) {
            // A driver may refuse an interval such as 2; then 1 is tried. The value asked for is
            // what gets remembered, so a refusal is not retried at every draw.
            if (SDL_GL_SetSwapInterval(interval) != 0 && interval > 1) SDL_GL_SetSwapInterval(1);
            swapInterval = interval;
        }
        const int sleep = static_cast<int>(d.sleepTimeout());
        if (sleep != sleepSetting) {
            if (d.sleepTimeout() == SleepTimeout::NeverSleep) SDL_DisableScreenSaver();
            else SDL_EnableScreenSaver();
            sleepSetting = sleep;
        }
    }

    // --- Events ------------------------------------------------------------------------

    void findParts() {
        // With a mapper known and no scene load this returns at once. Without one the search is
        // repeated at every 60th call, since the counter only advances then. `applyInput` and
        // `afterFrame` each call it once a frame, so that is about every 30 frames.
        if (!sceneChanged && (mapper || ++framesSinceLookup % 60 != 0)) return;
        sceneChanged = false;
        CameraRig* rig = CameraRig::find(engine);
        InputMapper* m = rig ? rig->input() : nullptr;
        // The mapper the camera rig uses comes first; any other in the scene is a fallback.
        mapper = m ? m : engine.findFirst<InputMapper>();
        look = engine.findFirst<MouseLook>();
        world.reset();
    }

    bool lookTurning() const {
        const MouseLook* l = look.get();
        return l && l->isActiveAndEnabled() && !l->pointerReleased();
    }

    void updatePointer() {
        const bool focused = (SDL_GetWindowFlags(window) & SDL_WINDOW_INPUT_FOCUS) != 0;
        // The pointer is captured only while the player can turn the view with it. Losing focus,
        // opening the overlay or a released or inactive MouseLook frees it for the widgets.
        const bool want = options.playerInput && focused && !overlay->visible() && lookTurning();
        if (want == relative) return;
        relative = want;
        SDL_SetRelativeMouseMode(want ? SDL_TRUE : SDL_FALSE);
        // Button events take another route after the switch, so a button held across it would
        // never see its release in `input` and would stay down.
        input.releaseAll();
    }

    void focus(bool on) {
        if (!on) {
            // Releases that happen while another window has the focus do not arrive here, so
            // everything held is let go now.
            input.releaseAll();
            releasePressed();
        }
        if (engine.applicationFocused() != on) engine.setApplicationFocus(on);
    }

    // Drains the whole queue. Window events stop here, F1 is taken before the overlay sees it,
    // then the overlay may claim an event, and what is left goes to the player. A quit only sets
    // the flag that `beforeFrame` checks.
    void pump() {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT) closed = true;
            if (e.type == SDL_WINDOWEVENT) {
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) focus(true);
                else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) focus(false);
                else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) fitScreen();
                continue;
            }
            if (e.type == SDL_KEYDOWN && e.key.keysym.scancode == SDL_SCANCODE_F1 && !e.key.repeat) {
                overlay->toggle();
                continue;
            }
            // The overlay comes first in the test so that it gets its events even when player
            // input is off.
            if (overlay->handleEvent(&e) || !options.playerInput) continue;
            playerEvent(e);
        }
        // Done after the queue is empty, as the events may have changed the focus or toggled the
        // overlay.
        updatePointer();
    }

    void playerEvent(const SDL_Event& e) {
        const bool down = e.type == SDL_MOUSEBUTTONDOWN;
        switch (e.type) {
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                if (e.key.repeat) break;
                if (auto k = keyFor(e.key.keysym.scancode)) {
                    if (e.type == SDL_KEYDOWN) input.keyDown(*k);
                    else input.keyUp(*k);
                }
                break;
            case SDL_MOUSEMOTION:
                // A captured pointer reports relative motion for looking; a free one has a
                // position, which is mapped to UI units for dragging.
                if (relative) input.mouseMoved(static_cast<float>(e.motion.xrel), static_cast<float>(e.motion.yrel));
                else drag(uiPoint(e.motion.x, e.motion.y));
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                const bool left = e.button.button == SDL_BUTTON_LEFT, right = e.button.button == SDL_BUTTON_RIGHT;
                if (!left && !right) break;
                if (relative) {
                    const MouseButton b = left ? MouseButton::Left : MouseButton::Right;
                    if (down) input.mouseDown(b);
                    else input.mouseUp(b);
                } else if (left) {
                    // With a free pointer only the left button acts; the right one has no widget
                    // action.
                    if (down) pressAt(uiPoint(e.button.x, e.button.y));
                    else releaseAt(uiPoint(e.button.x, e.button.y));
                }
                break;
            }
            // Counted whether or not the pointer is captured.
            case SDL_MOUSEWHEEL: input.wheel(e.wheel.y); break;
            default: break;
        }
    }

    Vec2 uiPoint(int x, int y) const {
        // Events come in window coordinates; drawing is in drawable pixels.
        int ww = 0, wh = 0, dw = 0, dh = 0;
        // On a high-DPI screen a 1280 wide window may have 2560 drawable pixels: sx is then 2 and
        // x = 100 becomes 200. A zero window size gives a factor of 1 instead of a division by
        // zero.
        SDL_GetWindowSize(window, &ww, &wh);
        size(dw, dh);
        const float sx = ww > 0 ? static_cast<float>(dw) / static_cast<float>(ww) : 1;
        const float sy = wh > 0 ? static_cast<float>(dh) / static_cast<float>(wh) : 1;
        return CanvasMapping::forWindow(dh, engine.screen())
            .toUi({static_cast<float>(x) * sx, static_cast<float>(y) * sy});
    }

    // --- Widgets under a free pointer ------------------------------------------------

    void pressAt(const Vec2& p) {
        // Ends an earlier press first, so a second press without a release between them leaves no
        // touch button or joystick held.
        releasePressed();
        const UiWidget* w = layout.pressableAt(p);
        if (!w || TouchInputGate::inputBlocked(engine)) return;
        pressed = w->component;
        // A press on a button inside a scroll view may become a swipe of the view.
        swipeView = dynamic_cast<Button*>(w->component) ? w->component->gameObject().getComponentInParent<ScrollRect>()
                                                        : nullptr;
        swipeLast = p;
        // Touch buttons, joysticks and scrollbars respond to the press itself. A Button has no
        // branch here: its click waits for `releaseAt`, because the press may still become a
        // swipe.
        if (auto* b = dynamic_cast<TouchButton*>(w->component)) b->press();
        else if (auto* j = dynamic_cast<VirtualJoystick*>(w->component)) j->press(p);
        else if (auto* s = dynamic_cast<Scrollbar*>(w->component)) scrollTo(*s, w->rect, p);
    }

    void drag(const Vec2& p) {
        // A press that may be a swipe is taken here, even before it has moved far enough to drag
        // anything.
        if (swipe(p)) return;
        Component* c = pressed.get();
        // The joystick and the scrollbar keep following the pointer after it leaves their
        // rectangle, since the pressed component decides and not what lies under the point.
        if (auto* j = dynamic_cast<VirtualJoystick*>(c)) j->drag(p);
        else if (auto* s = dynamic_cast<Scrollbar*>(c))
            if (auto* rt = s->gameObject().getComponent<RectTransform>()) scrollTo(*s, rt->screenRect(), p);
    }

    // A pointer that moves far enough on a scroll view drags the view (a finger on the
    // screen meanwhile) and the press no longer clicks.
    bool swipe(const Vec2& p) {
        ScrollRect* view = swipeView.get();
        if (!view || !pressed) return false;
        const Vec2 delta = p - swipeLast;
        // Until the threshold is reached swipeLast stays at the press point, so no distance is
        // lost. Moves to 5 and then 13 units from the press do nothing and then drag by 13; a move
        // on to 20 drags by 7.
        if (!swiping) {
            if (glm::length(delta) < kSwipeThreshold) return true;
            swiping = true;
            // Paired with the `touchUp` in `releasePressed`, which runs only if swiping is set.
            touchScreen(engine).touchDown();
        }
        view->drag(delta);
        swipeLast = p;
        return true;
    }

    void releaseAt(const Vec2& p) {
        Component* c = pressed.get();
        // A press that turned into a swipe must not click the button it began on.
        if (swiping) c = nullptr;
        if (auto* b = dynamic_cast<Button*>(c)) {
            // The click needs the release to land on the widget that was pressed, so sliding off a
            // button cancels it. The input gate is asked again, as it may have closed since the
            // press.
            const UiWidget* w = layout.pressableAt(p);
            if (w && w->component == c && !TouchInputGate::inputBlocked(engine)) b->click();
        }
        releasePressed();
    }

    // Also called with nothing pressed: a cast of null gives null, and the resets then change
    // nothing. Every way a press ends comes through here, so the touch state is undone in one
    // place.
    void releasePressed() {
        Component* c = pressed.get();
        if (auto* b = dynamic_cast<TouchButton*>(c)) b->release();
        else if (auto* j = dynamic_cast<VirtualJoystick*>(c)) j->release();
        pressed.reset();
        if (swiping) touchScreen(engine).touchUp();
        swiping = false;
        swipeView.reset();
    }

    static void scrollTo(Scrollbar& s, const UiRect& r, const Vec2& p) {
        if (!s.interactable()) return;
        // The longer side is the direction of travel. For a bar at x = 10 and 200 wide, a point at
        // x = 60 gives 0.25. Points beyond the ends clamp to 0 or 1, and the lower limit of 1
        // keeps a bar without size from dividing by zero.
        const bool across = r.width >= r.height;
        const float t = across ? (p.x - r.x) / std::max(1.0f, r.width) : (p.y - r.y) / std::max(1.0f, r.height);
        s.setValue(std::clamp(t, 0.0f, 1.0f));
    }

    // --- Frames and drawings -----------------------------------------------------------

    void applyInput() {
        findParts();
        if (!options.playerInput) return;
        // Without a MouseLook the axis is worked out for 180 degrees a second. `look` is tested
        // here at each use because it may be empty while the mapper is known.
        if (InputMapper* m = mapper.get())
            input.applyTo(*m, look ? look->sensitivity : 180.0f, engine.frameDeltaTime());
    }

    // Draws what `afterFrame` last gathered; alpha goes to both renderers for the time between
    // steps. The overlay shows the figures of the draw before, since this one is still being
    // timed.
    void draw(float alpha) {
        const auto start = WallClock::now();
        followDisplay();
        int w = 0, h = 0;
        size(w, h);
        scene->draw(world, alpha, w, h, Display::of(engine).quality(), RenderSettings::of(engine).ambientLight());
        ui->draw(layout, world, alpha, CanvasMapping::forWindow(h, engine.screen()), w, h);
        overlay->draw(stats);
        const double took = seconds(WallClock::now() - start);
        stats.drawMilliseconds = took * 1000;
        // A running average that takes a twentieth of each new value: at 60, a draw of 0.01 s
        // counts as 100 and gives 57 + 5 = 62. The floor of 1e-4 s caps one sample at 10000. The
        // swap is not part of the time.
        stats.drawsPerSecond = stats.drawsPerSecond * 0.95 + (took > 0 ? 0.05 / std::max(took, 1e-4) : 0);
    }

    void present() {
        const auto start = WallClock::now();
        SDL_GL_SwapWindow(window);
        const Display& d = Display::of(engine);
        // With vertical sync on, the swap sets the pace. With it off, the thread sleeps for the
        // wait the pacer works out from the draw and swap time and the target rate.
        if (options.realTime && d.vSyncCount() == 0) {
            const double wait = FramePacer::waitAfterDraw(
                stats.drawMilliseconds / 1000 + seconds(WallClock::now() - start), d.targetFrameRate());
            if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
        }
    }

    // Returns true when the caller should simulate one frame and false once the window was closed.
    // Without real time each call is one frame, with no waiting and no drawing here.
    bool beforeFrame() {
        if (!options.realTime) {
            pump();
            applyInput();
            stepStart = WallClock::now();
            return !closed;
        }
        for (;;) {
            pump();
            if (closed) return false;
            const auto now = WallClock::now();
            // Time the caller spent simulating counts too, because `last` was taken before that
            // frame began.
            pacer.advance(seconds(now - last));
            last = now;
            // A due step goes before drawing, so when several are due the calls return one after
            // another and pictures are skipped until the simulation has caught up. Input is
            // applied just before the return, to be as fresh as possible.
            if (pacer.stepDue()) {
                pacer.stepTaken();
                applyInput();
                stepStart = WallClock::now();
                return true;
            }
            draw(static_cast<float>(pacer.alpha()));
            present();
            pacer.drawn();
        }
    }

    // Expects a `beforeFrame` that returned true before it, as stepStart is set there. The parts
    // are looked up again because the frame may have loaded a scene, and gathering comes before
    // the draw that uses it.
    void afterFrame() {
        stats.stepMilliseconds = seconds(WallClock::now() - stepStart) * 1000;
        findParts();
        world.gather(engine);
        layout.gather(engine);
        if (!options.realTime) {
            draw(1);
            present();
        }
    }

    RgbaImage capture() {
        // Draws anew and reads the back buffer before the swap, since its content is undefined
        // afterwards.
        draw(1);
        int w = 0, h = 0;
        size(w, h);
        RgbaImage image;
        image.width = w;
        image.height = h;
        image.pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
        // GL counts rows from the bottom; pictures from the top.
        const std::size_t row = static_cast<std::size_t>(w) * 4;
        // Swaps rows from the outside in: with h = 5, rows 0 and 4 and rows 1 and 3 change places
        // and row 2 stays.
        for (int y = 0; y < h / 2; ++y)
            std::swap_ranges(
                image.pixels.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(y)),
                image.pixels.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(y + 1)),
                image.pixels.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(h - 1 - y)));
        // Blending can leave any alpha in the frame buffer; the picture is made opaque.
        for (std::size_t i = 3; i < image.pixels.size(); i += 4) image.pixels[i] = 255;
        present();
        return image;
    }
};

DesktopWindow::DesktopWindow(Engine& engine, WindowOptions options)
    : impl_(std::make_unique<Impl>(engine, std::move(options))) {
    // Runs after impl_ is complete, so if it throws, the Impl destructor still frees what was
    // already opened.
    impl_->open();
}

// Defined here because the unique_ptr needs the complete Impl to delete it.
DesktopWindow::~DesktopWindow() = default;

bool DesktopWindow::beforeFrame() { return impl_->beforeFrame(); }
void DesktopWindow::afterFrame() { impl_->afterFrame(); }
RgbaImage DesktopWindow::capture() { return impl_->capture(); }
std::vector<std::string> DesktopWindow::takeConsoleLines() { return impl_->overlay->takeConsoleLines(); }
void DesktopWindow::consolePrint(std::string line) { impl_->overlay->print(std::move(line)); }
std::string DesktopWindow::videoDriver() const {
    // SDL gives null while no video driver is running; an empty string stands for that.
    const char* d = SDL_GetCurrentVideoDriver();
    return d ? d : "";
}
std::string DesktopWindow::renderer() const {
    const auto* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return r ? r : "";
}

}  // namespace duskfall
