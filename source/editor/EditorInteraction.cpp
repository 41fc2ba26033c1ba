#include "KarveloAudioProcessorEditor.h"

#include "DisplayStyles.h"
#include "MainPanel.h"
#include "ProgramFile.h"
#include "ShapePanel.h"

#include <cmath>

// The editor's answers to the user: the value label, the hover help and the menu with its
// program files.

namespace
{
    constexpr int labelTicks = 100;     // six seconds of the 60 ms timer
    constexpr int shapeGraphTicks = 30; // 1.8 seconds

    constexpr int menuLoadProgram = 1;
    constexpr int menuSaveProgram = 2;
    constexpr int menuFirstDisplayType = 10;

    const char* const algorithmNames[] = { "Karvelo", "Panning", "Karvelo 1", "Mono Split" };

    bool isLinearSlider (const juce::String& name)
    {
        return name == ParameterIDs::gain || name == ParameterIDs::eqGain || name == ParameterIDs::stereoWidth;
    }

    juce::String twoDecimals (float value)
    {
        return juce::String (value, 2);
    }
} // namespace

//==============================================================================
void KarveloAudioProcessorEditor::sliderValueChanged (juce::Slider* slider)
{
    if (slider == &parShape)
    {
        shapePanel->setVisible (true);
        shapeCountdown = shapeGraphTicks;
    }

    showValue (*slider, (float) slider->getValue());
}

void KarveloAudioProcessorEditor::buttonClicked (juce::Button* button)
{
    if (button == &parMenuBox)
        showMenu();

    if (button == &parInfo && mainPanel != nullptr)
        mainPanel->infoPanel.setVisible (parInfo.getToggleState());

    showValue (*button, button->getToggleState() ? 1.0f : 0.0f);
}

void KarveloAudioProcessorEditor::mouseEnter (const juce::MouseEvent& e)
{
    auto* component = e.eventComponent;

    if (component == nullptr || component->getName().isEmpty() || mainPanel == nullptr)
        return;

    const auto name = component->getName();

    showParameterValue (*component);

    auto& help = mainPanel->infoPanel;
    help.setInfoText (name);

    // A name without a help text has just hidden the panel; showing it again would bring back
    // the help of whatever was hovered before, so it stays hidden.
    if (ownerProcessor.getParameterPlain (ParameterIDs::info) > 0.0f && InfoPanel::helpTextFor (name).isNotEmpty())
        help.setVisible (true);
}

void KarveloAudioProcessorEditor::mouseExit (const juce::MouseEvent&)
{
    hideValueLabel();

    if (mainPanel != nullptr)
        mainPanel->infoPanel.setVisible (false);
}

//==============================================================================
void KarveloAudioProcessorEditor::showValue (juce::Component& control, float value)
{
    // Moving the label repaints the editor itself, past the held repaints of its children: in a
    // hidden window, where nobody would see the label, it stays put.
    if (framePacer.isWindowHidden())
        return;

    const auto name = control.getName();
    const auto text = valueText (name, value);

    if (text.isNotEmpty())
    {
        const auto offset = isLinearSlider (name) ? 13.0f : 24.0f;

        valueLabel.setText (text, juce::dontSendNotification);

        if (mainPanel != nullptr)
            mainPanel->infoPanel.setInfoText (name);

        const auto wide = text.length() >= 8;
        valueLabel.setFont (juce::Font (20.0f * scale));

        // Every control with a value text is a child of the editor, so this is its own bounds;
        // the conversion only keeps the label right should one ever sit deeper.
        const auto bounds = getLocalArea (&control, control.getLocalBounds());
        const juce::Point<int> centre (bounds.getX() + bounds.getWidth() / 2, bounds.getY() - (int) (offset * scale));
        labelPlacement = juce::Rectangle<int> ((int) ((wide ? 160.0f : 80.0f) * scale), (int) (28.0f * scale)).withCentre (centre);
        labelCountdown = labelTicks;

        // While frames are paced, the label moves with the next one: a host automating two
        // parameters at once would otherwise move it back and forth, and compose a frame each
        // time, many times a frame.
        if (! framePacer.isPacing())
            placeValueLabel();
    }

    valueLabel.repaint();
}

void KarveloAudioProcessorEditor::placeValueLabel()
{
    if (! labelPlacement.has_value())
        return;

    valueLabel.setBounds (*labelPlacement);
    valueLabel.setVisible (true);
    labelPlacement.reset();
}

void KarveloAudioProcessorEditor::hideValueLabel()
{
    labelPlacement.reset();
    valueLabel.setVisible (false);
}

juce::String KarveloAudioProcessorEditor::valueText (const juce::String& name, float value)
{
    const auto working = KarveloAudioProcessor::scaledValue (name, value);

    if (name == ParameterIDs::active || name == ParameterIDs::info)
        return value >= 0.5f ? "on" : "off";

    if (name == ParameterIDs::gain)
    {
        if (working == 1.0f)
            return "0 dB";

        if (working > 0.0f)
            return twoDecimals (20.0f * std::log10 (working)) + "dB";

        return "-inf.";
    }

    if (name == ParameterIDs::stereoWidth)
        return twoDecimals (50.0f * working) + "%";

    if (name == ParameterIDs::punch)
        return twoDecimals (2.0f * value - 1.0f);

    if (name == ParameterIDs::sizzle)
        return twoDecimals (value);

    if (name == ParameterIDs::shape)
        return twoDecimals (working);

    if (name == ParameterIDs::eqGain)
        return twoDecimals (working) + "dB";

    if (name == ParameterIDs::algorithm)
    {
        // Truncated like the engine's own choice; anything outside the four (a NaN included)
        // has no name.
        if (! (value > -1.0f && value < 4.0f))
            return {};

        return algorithmNames[(int) value];
    }

    return {};
}

void KarveloAudioProcessorEditor::showParameterValue (juce::Component& control)
{
    auto value = 0.0f;

    if (auto* raw = ownerProcessor.parameters.getRawParameterValue (control.getName()))
        value = raw->load();

    showValue (control, value);
}

//==============================================================================
void KarveloAudioProcessorEditor::showMenu()
{
    imagingMenu.clear();
    mainMenu.clear();

    const auto imaging = (int) ownerProcessor.getParameterPlain (ParameterIDs::imaging);

    for (int type = 0; type < DisplayStyles::count; ++type)
        imagingMenu.addItem (menuFirstDisplayType + type, DisplayStyles::all()[(size_t) type].menuName, true, imaging == type);

    mainMenu.addItem (menuLoadProgram, "Load Program", true, false);
    mainMenu.addItem (menuSaveProgram, "Save Program", true, false);
    mainMenu.addSubMenu ("Imaging:", imagingMenu, true);

    // The menu answers later; by then the host may have closed the window, and the callback
    // then gets a null editor.
    mainMenu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&parMenuBox),
                            juce::ModalCallbackFunction::create (
                                [editor = juce::Component::SafePointer<KarveloAudioProcessorEditor> (this)] (int result)
                                { menuResult (result, editor.getComponent()); }));
}

void KarveloAudioProcessorEditor::menuResult (int result, KarveloAudioProcessorEditor* editor)
{
    if (editor == nullptr)
        return;

    if (result == menuLoadProgram)
    {
        editor->loadProgram();
    }
    else if (result == menuSaveProgram)
    {
        editor->saveProgram();
    }
    else if (result >= menuFirstDisplayType)
    {
        const auto type = result - menuFirstDisplayType;
        editor->setDisplayType (type);

        EditGesture choice;
        editor->ownerProcessor.setParameterPlain (ParameterIDs::imaging, (float) type, &choice);
        choice.end();
    }
}

//==============================================================================
// The chooser belongs to the editor, and the framework drops its callback when the chooser is
// deleted, so the callbacks may hold the editor itself.
void KarveloAudioProcessorEditor::loadProgram()
{
    launchFileChooser ("Please select the file you want to LOAD...",
                       juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                       &KarveloAudioProcessorEditor::loadProgramFromFile);
}

void KarveloAudioProcessorEditor::saveProgram()
{
    launchFileChooser ("Please choose the file to SAVE...",
                       juce::FileBrowserComponent::saveMode,
                       &KarveloAudioProcessorEditor::saveProgramToFile);
}

void KarveloAudioProcessorEditor::launchFileChooser (const juce::String& title,
                                                     int chooserFlags,
                                                     void (KarveloAudioProcessorEditor::*callback) (const juce::FileChooser&))
{
    // Replaces any chooser still open, which takes its callback with it.
    fileChooser = std::make_unique<juce::FileChooser> (title,
                                                       juce::File::getSpecialLocation (juce::File::userHomeDirectory),
                                                       "*.pgm",
                                                       true,
                                                       false);

    fileChooser->launchAsync (chooserFlags, [this, callback] (const juce::FileChooser& chooser) { (this->*callback) (chooser); });
}

void KarveloAudioProcessorEditor::loadProgramFromFile (const juce::FileChooser& chooser)
{
    loadProgramFrom (chooser.getResult());
}

void KarveloAudioProcessorEditor::saveProgramToFile (const juce::FileChooser& chooser)
{
    saveProgramTo (chooser.getResult());
}

void KarveloAudioProcessorEditor::loadProgramFrom (const juce::File& file)
{
    // A cancelled dialog returns no file. A file that cannot be read changes nothing, quietly:
    // the settings in place are still good.
    if (file.getFullPathName().isEmpty())
        return;

    ProgramFile::load (ownerProcessor, file);
}

void KarveloAudioProcessorEditor::saveProgramTo (const juce::File& file)
{
    if (file.getFullPathName().isEmpty())
        return;

    if (ProgramFile::save (ownerProcessor, file))
        return;

    // A save that fails must not look like one that worked: the user would trust a file that is
    // not there (or is still the old one).
    const auto message = ProgramFile::saveFailureMessage (file);

    if (saveFailureNotifier)
        saveFailureNotifier (message);
    else
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, "Save Program", message);
}
