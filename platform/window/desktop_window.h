#pragma once
// DesktopWindow: one engine shown in a desktop window (SDL2 and OpenGL 3.3 core; Mesa's
// software renderer serves where there is no GPU) and played with keyboard and mouse.
//
// The window changes nothing in how the game runs: the game steps in the same fixed
// frames as headless, and the window only draws between them, feeds the player's
// inputs before them (DesktopInput), clicks widgets as a finger would, and reports
// the focus. A driver loop:
//
//   DesktopWindow window(engine, options);
//   while (window.beforeFrame()) {    // input; drawings until the next frame is due
//       engine.step();
//       window.afterFrame();          // what to draw now
//   }
//
// Frames and drawings:
//  - real time (the default): frames follow the clock; between them the window draws
//    as often as vertical sync or the target frame rate of the display settings
//    (Display) let it, each drawing placed between the last two frames (FramePacer).
//  - not real time (screenshots, tests): one drawing after each frame, no waiting.
// The 3D view's quality level and the screen sleep setting follow Display as well.
//
// Focus: the window's focus going or coming is passed to Engine::setApplicationFocus
// when it differs from what the engine has (an engine starts focused). Losing the
// focus lets go of every key.
//
// Mouse: while the shooter kit's mouse look turns the view (a MouseLook is active and
// its pointer is not released) the pointer is locked to the window and its motion
// turns the view; otherwise it is free and presses the widget under it: UI buttons
// click on release over the same button, touch buttons are held while the button is
// down, sticks follow the drag, scroll bars jump to the pointer. A press on a button
// inside a scroll view (ScrollRect) that moves 12 UI units or more swipes the view
// instead, with a finger on the touch screen (TouchScreen) until the release, and
// does not click. Input that is blocked (TouchInputGate) clicks nothing. F1 shows the
// overlay (overlay.h).
//
// The canvas is scaled to the window (ui_layout.h): the engine's screen is 1080 units
// high and as wide as the window's shape.
//
// Construction fails with a WindowError that says why: no display, no OpenGL 3.3,
// no font with Chinese characters (font.h).

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/window/png_image.h"

namespace duskfall {

class Engine;

class WindowError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct WindowOptions {
    /// Window size in pixels. [Limit: > 0]
    int width = 1280;
    int height = 720;
    std::string title = "duskfall";
    /// A font file; empty: $DUSKFALL_FONT, else fontconfig's Chinese sans-serif.
    std::string font;
    /// The keyboard and mouse drive the player and click widgets (off: only F1 and
    /// closing the window act, for scripted runs and screenshots).
    bool playerInput = true;
    /// Frames follow the clock (see above); off: one drawing after each frame.
    bool realTime = true;
    /// Shown on the desktop (a hidden window still draws and can be captured).
    bool visible = true;
};

class DesktopWindow {
public:
    /// Opens the window for `engine` and sets the engine's screen. Throws WindowError.
    DesktopWindow(Engine& engine, WindowOptions options);
    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    /// Before each frame: handles the window's events, draws until the frame is due
    /// and writes the player's inputs. False once the window has been closed.
    bool beforeFrame();
    /// After each frame: takes in what the frame changed (and draws, when not in
    /// real time).
    void afterFrame();
    /// Draws the last frame and returns what the window shows, as the player sees it.
    RgbaImage capture();

    /// Lines typed into the overlay's console since the last call.
    std::vector<std::string> takeConsoleLines();
    /// Shows a line in the overlay's console.
    void consolePrint(std::string line);

    /// "x11", "wayland"...: the video driver in use.
    std::string videoDriver() const;
    /// "llvmpipe (LLVM ...)" or the GPU's name.
    std::string renderer() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace duskfall
