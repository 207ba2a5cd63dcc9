// A panel switch lets buttons show and hide a panel, also one that is hidden.

#include <gtest/gtest.h>

#include "platform/ui/button.h"
#include "platform/ui/panel_switch.h"
#include "tests/support/test_world.h"

namespace duskfall {
namespace {

// Clicks buttons whose onClick entries target a panel that starts inactive, and checks the panel's
// own active flag after each click.
TEST(PanelSwitch, ButtonsShowHideAndToggleTheirPanel) {
    test::TestWorld w;
    w.defineSceneJson("Screen", R"({"objects": [
      {"name": "Popup", "active": false, "components": [{"type": "PanelSwitch"}],
       "children": [{"name": "Close", "components": [{"type": "Button", "fields": {"onClick": [{"target": "Popup", "method": "Hide"}]}}]}]},
      {"name": "Open", "components": [{"type": "Button", "fields": {"onClick": [{"target": "Popup", "method": "Show"}]}}]},
      {"name": "Flip", "components": [{"type": "Button", "fields": {"onClick": [{"target": "Popup", "method": "Toggle"}]}}]}
    ]})");
    w.loadScene("Screen");
    // The popup is inactive after loading, so the lookup has to include inactive objects.
    GameObject* popup = w->findIncludingInactive("Popup");
    auto click = [&](const char* path) { return w->findIncludingInactive(path)->getComponent<Button>()->click(); };
    ASSERT_TRUE(click("Open"));
    EXPECT_TRUE(popup->activeSelf());
    ASSERT_TRUE(click("Popup/Close"));
    EXPECT_FALSE(popup->activeSelf());
    // Close is a child of Popup, so it went inactive with it, and click() reports false.
    EXPECT_FALSE(click("Popup/Close")) << "a hidden panel's own buttons do nothing";
    // Flip sits outside the popup and works in either state: from hidden, one click shows it and
    // the next hides it.
    ASSERT_TRUE(click("Flip"));
    EXPECT_TRUE(popup->activeSelf());
    ASSERT_TRUE(click("Flip"));
    EXPECT_FALSE(popup->activeSelf());
    EXPECT_EQ(w.errorCount(), 0u);
}

}  // namespace
}  // namespace duskfall
