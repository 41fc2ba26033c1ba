#pragma once

#include "../processor/KarveloAudioProcessor.h"
#include "DisplayLayout.h"
#include "EQlabel.h"
#include "FramePacer.h"
#include "RotSelectorTick.h"
#include "RotaryTick.h"
#include "SliderLookAndFeel.h"
#include "SnapSlider.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_opengl/juce_opengl.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class MainPanel;
class WidthPanel;
class ShapePanel;
class EqualiserPanel;

// The plug-in window: one large background picture with the controls, panels and displays laid
// over it in the picture's own pixel coordinates (EditorGeometry), all scaled with the window's
// width. The window keeps the picture's aspect ratio; an OpenGL context draws the displays
// behind the component layer at the screen's rate while the window can be seen, and a 60 ms
// timer hides the transient label and graph, catches up with new OpenGL contexts and loaded
// states, and looks whether a host has hidden the window.
//
// The members are declared in an order the destructor relies on: the look-and-feels and the
// pictures outlive every control that draws with them, the OpenGL context goes before the
// panels it draws (its closing releases their GL objects), and each attachment goes before
// its control.
class KarveloAudioProcessorEditor : public juce::AudioProcessorEditor,
                                    private juce::Slider::Listener,
                                    private juce::Button::Listener,
                                    private juce::OpenGLRenderer,
                                    private juce::Timer
{
public:
    explicit KarveloAudioProcessorEditor (KarveloAudioProcessor& processorToEdit);
    ~KarveloAudioProcessorEditor() override;

    //==============================================================================
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    // The scale of the screen, set by the host's wrapper as a transform.
    void setScaleFactor (float newScale) override;

private:
    friend struct EditorTestAccess;

    //==============================================================================
    void sliderValueChanged (juce::Slider* slider) override;
    void buttonClicked (juce::Button* button) override;

    void newOpenGLContextCreated() override;
    void renderOpenGL() override;
    void openGLContextClosing() override;

    void timerCallback() override;

    //==============================================================================
    // The constructor's steps, in their order.
    void attachOpenGLContext();
    void createLooksAndPanels();
    void loadImages();
    void setInitialSize();
    void listenToControls();
    void addToggles();
    void addKnobs();
    void addLinearSliders();
    void addPanels();
    void addValueLabel();
    void addMenuButton();
    void addShapeGraph();
    void attachControlsToParameters();
    void holdRepaintsForTheFrames();

    void publishDisplayLayout() noexcept;

    //==============================================================================
    // Value label and hover help.
    void showValue (juce::Component& control, float value);
    void placeValueLabel();
    void hideValueLabel();
    static juce::String valueText (const juce::String& name, float value);
    void showParameterValue (juce::Component& control);

    // Menu and program files.
    void showMenu();
    static void menuResult (int result, KarveloAudioProcessorEditor* editor);
    void loadProgram();
    void saveProgram();
    void launchFileChooser (const juce::String& title,
                            int chooserFlags,
                            void (KarveloAudioProcessorEditor::*callback) (const juce::FileChooser&));
    void loadProgramFromFile (const juce::FileChooser& chooser);
    void saveProgramToFile (const juce::FileChooser& chooser);

    // What the two chooser callbacks do with the file their dialog returned.
    void loadProgramFrom (const juce::File& file);
    void saveProgramTo (const juce::File& file);

    //==============================================================================
    // The display type (0..5) that a plain parImaging value (0..16) stands for.
    static int displayTypeFromParameter (float plainValue) noexcept;

    // Writes a display type into its three holders (main display, equaliser background and
    // curve) together, and repaints the curve.
    void setDisplayType (int type);

    //==============================================================================
    std::unique_ptr<RotaryTick> rotaryLook;
    std::unique_ptr<RotSelectorTick> selectorLook;
    std::unique_ptr<SliderLookAndFeel> sliderLook;

    int backgroundWidth = 0;
    int backgroundHeight = 0;
    float aspectRatio = 0.0f;

    juce::Image backgroundImage, buttonOffImage, buttonOnImage, puckHoriImage, puckVertImage, puckEQImage,
        menuOffImage, menuOnImage;

    float scale = 1.0f;
    int labelCountdown = 1;
    int shapeCountdown = 1;

    // Frames in which the renderer still clears the whole surface; set here, counted down on
    // the OpenGL thread.
    std::atomic<int> glClearFrames { 10 };
    static constexpr int framesToClearAfterLayout = 2;

    // The rendering scale of the last frame; only the OpenGL thread touches it.
    float lastRenderingScale = 1.0f;

    // The displays' places, as the renderer reads them (see DisplayLayout).
    DisplayLayout displayLayout;

    juce::ImageButton parActive { juce::String() };
    juce::ImageButton parInfo { juce::String() };

    SnapSlider parStereoWidth, parGain, parEQGain, parAlgo, parPunch, parSizzle, parShape;

    juce::Label valueLabel;

    // Where the value label goes with the next frame.
    std::optional<juce::Rectangle<int>> labelPlacement;

    std::unique_ptr<MainPanel> mainPanel;
    std::unique_ptr<WidthPanel> widthPanel;
    std::unique_ptr<ShapePanel> shapePanel;
    std::unique_ptr<EqualiserPanel> equaliserPanel;

    EQlabel eqLabel;

    juce::ImageButton parMenuBox { juce::String() };

    juce::PopupMenu mainMenu, imagingMenu;

    // Paces the context's frames while the editor can be seen. The render thread asks it when
    // each frame is due until the context has gone, so it outlives the context.
    FramePacer framePacer { *this, openGLContext };

    juce::OpenGLContext openGLContext;

    juce::OwnedArray<juce::AudioProcessorValueTreeState::SliderAttachment> sliderAttachments;
    juce::OwnedArray<juce::AudioProcessorValueTreeState::ButtonAttachment> buttonAttachments;

    std::unique_ptr<juce::FileChooser> fileChooser;

    // Tells the user that a program could not be saved. When empty, a message box opens; tests
    // put their own here so that no dialog has to be answered.
    std::function<void (const juce::String& message)> saveFailureNotifier;

    KarveloAudioProcessor& ownerProcessor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KarveloAudioProcessorEditor)
};
