#pragma once
// What the front-end tests share: a world with every scene the menus load defined as
// an empty scene (so loads can be watched), a recorder of store writes, components
// set up on an inactive object before they wake (as a scene file does), the touch
// kit's two input objects, and a music object.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/media/audio_clip.h"
#include "platform/media/audio_source.h"
#include "platform/scene/scene_manager.h"
#include "platform/touch/touch_input_gate.h"
#include "platform/touch/touch_names.h"
#include "tests/support/test_world.h"

namespace duskfall::test {

using KeyWrites = std::vector<std::pair<std::string, std::int32_t>>;

/// Every integer store write from the moment it is made, in order.
class StoreWriteLog {
public:
    explicit StoreWriteLog(TestWorld& w) {
        auto out = writes_;
        w->prefs().addObserver([out](const std::string& key, const PrefValue& value) {
            if (value.kind == PrefValue::Kind::Int) out->emplace_back(key, value.intValue);
        });
    }
    const KeyWrites& all() const { return *writes_; }
    void clear() { writes_->clear(); }
    /// The keys written, in order.
    std::vector<std::string> keys() const {
        std::vector<std::string> out;
        for (const auto& w : *writes_) out.push_back(w.first);
        return out;
    }

private:
    std::shared_ptr<KeyWrites> writes_ = std::make_shared<KeyWrites>();
};

/// The scenes the menus and the title open, written out as the build list has them.
inline const char* const menuSceneNames[] = {"Menuselect", "Menu",   "Menu2",  "Menu3",  "Menu4",  "Levels",
                                             "Level2",     "Level3", "Level4", "Level5", "Level6", "Loading"};

class FrontendTest : public ::testing::Test {
protected:
    TestWorld w;
    StoreWriteLog writes{w};

    FrontendTest() {
        for (const char* name : menuSceneNames) w.defineScene(name, [](SceneBuild& s) { s.make("Screen"); });
    }

    /// A component on a new object, set up by `configure` before it wakes.
    template <class T>
    T* made(const std::string& name, const std::function<void(T&)>& configure = {}, GameObject* parent = nullptr) {
        GameObject* o = w.make(name, parent);
        o->setActive(false);
        T* c = o->addComponent<T>();
        if (configure) configure(*c);
        o->setActive(true);
        return c;
    }
    /// The touch kit's gamepad manager and event-system objects.
    void makeInputObjects() {
        w.add<TouchInputGate>(w.make(touch_names::gamepadManager));
        w.add<TouchInputGate>(w.make(touch_names::eventSystem));
    }
    bool inputBlocked() { return TouchInputGate::inputBlocked(w.engine()); }
    /// A sound asset owned by the engine.
    const AudioClip* clip(const std::string& name, float length = 60) {
        AudioClip& c = w->assets().emplace<AudioClip>(name);
        c.length = length;
        return &c;
    }
    std::string scene() { return w->scenes().activeSceneName(); }
    /// Runs frames until an asynchronous load has had its time (two frames).
    void settle() { w.frames(3); }
};

}  // namespace duskfall::test
