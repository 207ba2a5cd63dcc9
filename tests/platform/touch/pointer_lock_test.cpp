/*
 * Checks that an engine's pointer starts free and visible, and that locking and releasing switch
 * both states together. The changes are read back through a fresh pointerLock(engine) call, so the
 * lookup must return shared state and not a copy. Two engines must not share it.
 */
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/touch/pointer_lock.h"

namespace duskfall::test {
namespace {

TEST(TouchPointerLock, StartsFreeAndVisibleAndLocksOrReleasesBothTogether) {
    Engine engine;
    PointerLock& pointer = pointerLock(engine);
    EXPECT_FALSE(pointer.locked());
    EXPECT_TRUE(pointer.visible());

    pointer.lock();
    EXPECT_TRUE(pointerLock(engine).locked());
    EXPECT_FALSE(pointerLock(engine).visible());

    pointer.release();
    EXPECT_FALSE(pointerLock(engine).locked());
    EXPECT_TRUE(pointerLock(engine).visible());
}

TEST(TouchPointerLock, EachEngineHasItsOwnPointer) {
    Engine a;
    Engine b;
    pointerLock(a).lock();
    EXPECT_TRUE(pointerLock(a).locked());
    EXPECT_FALSE(pointerLock(b).locked());
    EXPECT_TRUE(pointerLock(b).visible());
}

}  // namespace
}  // namespace duskfall::test
