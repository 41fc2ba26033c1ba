/*
 * Static forwarders that hand the tests the editor's private members by reference, call its
 * private steps, and reach its static helpers. It holds no state of its own: each function reads,
 * changes or calls straight into the editor passed to it. The groups follow the editor's parts:
 * looks and images, layout and OpenGL state, controls, panels, menus and program files, and the
 * value and display-type helpers.
 */
#pragma once

#include "editor/KarveloAudioProcessorEditor.h"

// Reaches the editor's private controls, panels, state and steps for the tests; declared a
// friend of KarveloAudioProcessorEditor.
struct EditorTestAccess
{
    using Editor = KarveloAudioProcessorEditor;

    // Look-and-feels and pictures.
    static auto& rotaryLook (Editor& e) { return e.rotaryLook; }
    // Returned by reference, so a test can both inspect a look-and-feel and change it.
    static auto& selectorLook (Editor& e) { return e.selectorLook; }
    static auto& sliderLook (Editor& e) { return e.sliderLook; }
    // The values are copied out, so tests can read these dimensions but not change them.
    static int backgroundWidth (const Editor& e) { return e.backgroundWidth; }
    static int backgroundHeight (const Editor& e) { return e.backgroundHeight; }
    static float aspectRatio (const Editor& e) { return e.aspectRatio; }
    // A const reference lets tests compare pixels without copying the image.
    static const juce::Image& backgroundImage (const Editor& e) { return e.backgroundImage; }
    static const juce::Image& puckHoriImage (const Editor& e) { return e.puckHoriImage; }
    static const juce::Image& puckVertImage (const Editor& e) { return e.puckVertImage; }
    static const juce::Image& puckEQImage (const Editor& e) { return e.puckEQImage; }
    static const juce::Image& menuOnImage (const Editor& e) { return e.menuOnImage; }

    // Layout, countdowns and the OpenGL hand-over.
    static float scale (const Editor& e) { return e.scale; }
    // Non-const, so a test can set a countdown and then drive the timer by hand.
    static auto& labelCountdown (Editor& e) { return e.labelCountdown; }
    static auto& shapeCountdown (Editor& e) { return e.shapeCountdown; }
    static auto& glClearFrames (Editor& e) { return e.glClearFrames; }
    static auto& displayLayout (Editor& e) { return e.displayLayout; }
    static auto& openGLContext (Editor& e) { return e.openGLContext; }

    // Controls.
    static auto& parActive (Editor& e) { return e.parActive; }
    static auto& parInfo (Editor& e) { return e.parInfo; }
    static auto& parStereoWidth (Editor& e) { return e.parStereoWidth; }
    static auto& parGain (Editor& e) { return e.parGain; }
    static auto& parEQGain (Editor& e) { return e.parEQGain; }
    static auto& parAlgo (Editor& e) { return e.parAlgo; }
    static auto& parPunch (Editor& e) { return e.parPunch; }
    static auto& parSizzle (Editor& e) { return e.parSizzle; }
    static auto& parShape (Editor& e) { return e.parShape; }
    static auto& parMenuBox (Editor& e) { return e.parMenuBox; }
    static auto& valueLabel (Editor& e) { return e.valueLabel; }
    static auto& eqLabel (Editor& e) { return e.eqLabel; }
    // The attachments tie controls to parameters; tests can check how many exist or what they
    // connect.
    static auto& sliderAttachments (Editor& e) { return e.sliderAttachments; }
    static auto& buttonAttachments (Editor& e) { return e.buttonAttachments; }

    // Panels.
    static auto& mainPanel (Editor& e) { return e.mainPanel; }
    static auto& widthPanel (Editor& e) { return e.widthPanel; }
    static auto& shapePanel (Editor& e) { return e.shapePanel; }
    static auto& equaliserPanel (Editor& e) { return e.equaliserPanel; }

    // Menu and program files.
    static auto& mainMenu (Editor& e) { return e.mainMenu; }
    static auto& imagingMenu (Editor& e) { return e.imagingMenu; }
    static auto& fileChooser (Editor& e) { return e.fileChooser; }
    static auto& saveFailureNotifier (Editor& e) { return e.saveFailureNotifier; }
    // Opens the editor's main menu as the menu button would.
    static void showMenu (Editor& e) { e.showMenu(); }
    // Static and given the editor as a pointer, matching the shape of a menu-result callback.
    static void menuResult (int result, Editor* e) { Editor::menuResult (result, e); }
    // These take a chooser, as after a file dialog; the two below take a file and skip the dialog.
    static void loadProgramFromFile (Editor& e, const juce::FileChooser& chooser) { e.loadProgramFromFile (chooser); }
    static void saveProgramToFile (Editor& e, const juce::FileChooser& chooser) { e.saveProgramToFile (chooser); }
    static void loadProgramFrom (Editor& e, const juce::File& file) { e.loadProgramFrom (file); }
    static void saveProgramTo (Editor& e, const juce::File& file) { e.saveProgramTo (file); }

    // Value texts, the display type, and the callbacks a test drives by hand.
    static juce::String valueText (const juce::String& name, float value) { return Editor::valueText (name, value); }
    static void showValue (Editor& e, juce::Component& control, float value) { e.showValue (control, value); }
    static int displayTypeFromParameter (float plainValue) { return Editor::displayTypeFromParameter (plainValue); }
    static void setDisplayType (Editor& e, int type) { e.setDisplayType (type); }
    // Runs one timer tick at once, so a test need not wait for the real timer.
    static void timerCallback (Editor& e) { e.timerCallback(); }
    // With the timer stopped, a test can drive each tick itself through timerCallback.
    static void stopTimer (Editor& e) { e.stopTimer(); }
    // The qualified name calls the editor's own override directly, without virtual dispatch.
    static void newOpenGLContextCreated (Editor& e) { e.Editor::newOpenGLContextCreated(); }
    static void renderOpenGL (Editor& e) { e.Editor::renderOpenGL(); }
};
