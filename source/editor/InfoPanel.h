#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

// The hover help laid over the main display: a read-only text panel showing the help text of
// the control or display under the mouse while the Info switch is on.
class InfoPanel : public juce::TextEditor
{
public:
    InfoPanel();
    ~InfoPanel() override;

    // Shows the panel only while it holds a text: an empty panel never appears.
    void setVisible (bool shouldBeVisible) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    // Selects the help text for a component name; a name without one hides the panel and keeps
    // the text it had.
    void setInfoText (const juce::String& name);

    // The help text for a component name, or an empty string when it has none.
    static juce::String helpTextFor (const juce::String& name);

    // Whether the panel is showing, for the main display's renderer, which runs on the OpenGL
    // thread and must not read the component's own flag.
    bool isShownForRenderer() const noexcept { return shownForRenderer.load (std::memory_order_relaxed); }

    juce::Font infoFont;

private:
    void updateFontHeight();
    void updateWrapping();

    float appliedFontHeight = 0.0f;

    std::atomic<bool> shownForRenderer { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InfoPanel)
};
