#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The clip warning over the main display ("WARNING!", "reduce gain"). Its text and fading are
// added with the main display's drawing.
class WarningPanel : public juce::Component
{
public:
    WarningPanel();
    ~WarningPanel() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WarningPanel)
};
