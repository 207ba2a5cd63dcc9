#pragma once
// PanelSwitch: lets a button show or hide a panel. Put it on the panel; buttons bind
// to its operations, which switch the panel's own object on or off (button calls
// reach inactive targets, so a hidden panel can be shown again):
//
//   "onClick": [{"target": "Canvas/Popup", "method": "Hide"}]

#include "platform/core/component.h"

namespace duskfall {

template <class T>
class ClassBuilder;

class PanelSwitch : public Component {
public:
    void Show();
    void Hide();
    /// Shows a hidden panel, hides a shown one.
    void Toggle();

    static void describe(ClassBuilder<PanelSwitch>& c);
};

}  // namespace duskfall
