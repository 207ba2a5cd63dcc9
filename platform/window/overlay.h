#pragma once
// Overlay: the window's inspector, shown and hidden with F1 (Dear ImGui).
//
//  - Frame: the time a drawing and a simulated frame take, frames drawn a second.
//  - Objects: the loaded scenes' object tree; each object's components and their
//    described fields with their values now (inspectField).
//  - Store: every key of the preference store and its value, kept live.
//  - NPCs: each brain of the level's NPC registry: faction, kind, target, its
//    navigation agent's destination and path state, and its described fields.
//  - Console: a line is a script action of `duskfall sim --script` without its time
//    ("set Level 9", "click \"HUD/Win/NextButton\"", "hold fire 0.5"); it runs before
//    the next simulated frame. What it reports is printed below.
// While the overlay shows it takes the mouse and the keys it is typed into.

#include <memory>
#include <string>
#include <vector>

namespace duskfall {

class Engine;

struct FrameStats {
    double drawMilliseconds = 0;
    double stepMilliseconds = 0;
    double drawsPerSecond = 0;
};

class Overlay {
public:
    /// `window` and `glContext` are the SDL window and its OpenGL context.
    Overlay(Engine& engine, void* window, void* glContext);
    ~Overlay();
    Overlay(const Overlay&) = delete;
    Overlay& operator=(const Overlay&) = delete;

    bool visible() const { return visible_; }
    void toggle() { visible_ = !visible_; }
    /// Hands an SDL event to the overlay; true when the overlay keeps it for itself.
    bool handleEvent(const void* sdlEvent);
    /// Draws over whatever is in the window now (when visible).
    void draw(const FrameStats& stats);

    /// Console lines entered since the last call.
    std::vector<std::string> takeConsoleLines();
    /// Adds a line to the console's output.
    void print(std::string line);

private:
    struct State;
    Engine& engine_;
    std::unique_ptr<State> state_;
    bool visible_ = false;
};

}  // namespace duskfall
