#pragma once
// VirtualButtons: input buttons known only by a name ("Select Music"), for the menus
// that read a button the shooter kit's input mapper does not have. A TouchButton with
// a `virtualButton` name drives one; a menu component reads it:
//
//   if (VirtualButtons::of(engine()).pressed("Select Music")) ...
//
// Readings follow the frame, as the mapper's do: a button that goes down between two
// frames reads `pressed` for the whole next frame; one that goes down during a frame
// (a component's update) reads `pressed` for the whole frame after, so every reader of
// a frame sees the same value whatever its update order. `held` is true while the
// button is down, and in the frame of a press that was let go again at once (a tap).
// A name never set reads up. Names are case-sensitive.
//
// Per-engine state (Engine::processState), reached with `VirtualButtons::of(engine)`.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace duskfall {

class Engine;
class Time;

class VirtualButtons {
public:
    /// The buttons of `engine`.
    static VirtualButtons& of(Engine& engine);

    /// The button is down (see above for a tap).
    bool held(std::string_view name) const;
    /// It went down for this frame.
    bool pressed(std::string_view name) const;
    /// It went up for this frame.
    bool released(std::string_view name) const;

    /// Driver side: the button goes down or up.
    void setButton(std::string_view name, bool down);
    /// Down and up again: a press for one frame.
    void tap(std::string_view name);

private:
    static constexpr std::uint64_t never = ~std::uint64_t{0};
    // The last press and release, by the number of the frame that first reads them.
    struct Button {
        bool down = false;
        std::uint64_t downFrame = never;
        std::uint64_t upFrame = never;
    };
    const Button* find(std::string_view name) const;
    /// The frame whose readings count now: the running one, or between frames the
    /// last one run (never before the first).
    std::uint64_t readingFrame() const;

    const Time* time_ = nullptr;
    std::map<std::string, Button, std::less<>> buttons_;
};

}  // namespace duskfall
