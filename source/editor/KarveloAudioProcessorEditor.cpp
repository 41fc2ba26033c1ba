#include "KarveloAudioProcessorEditor.h"

#include "DisplayStyles.h"
#include "EditorGeometry.h"
#include "EqualiserPanel.h"
#include "HeldRepaints.h"
#include "MainPanel.h"
#include "ShapePanel.h"
#include "WidthPanel.h"

#include <BinaryData.h>

namespace
{
    constexpr int timerIntervalMs = 60;

    const juce::Colour noOverlay (0x00000000);
    const juce::Colour hoverOverlay (0x20ffffff);

    void setToggleImages (juce::ImageButton& button, const juce::Image& off, const juce::Image& on)
    {
        button.setImages (true, true, true, off, 1.0f, noOverlay, off, 1.0f, hoverOverlay, on, 1.0f, noOverlay, 0.0f);
    }
} // namespace

KarveloAudioProcessorEditor::KarveloAudioProcessorEditor (KarveloAudioProcessor& processorToEdit)
    : juce::AudioProcessorEditor (processorToEdit),
      ownerProcessor (processorToEdit)
{
    attachOpenGLContext();
    createLooksAndPanels();
    loadImages();
    setInitialSize();

    // Listening starts before any value is set, so the initial values reach the callbacks.
    listenToControls();
    addToggles();
    addKnobs();
    addLinearSliders();
    addPanels();
    addValueLabel();
    addMenuButton();
    addShapeGraph();
    attachControlsToParameters();

    startTimer (timerIntervalMs);

    // Hover help needs the mouse events of every nested child.
    addMouseListener (this, true);

    resized();

    holdRepaintsForTheFrames();
}

void KarveloAudioProcessorEditor::attachOpenGLContext()
{
    // The displays are drawn behind the component layer, which is composed over every frame.
    // The pacer starts the frames once the window can be seen.
    openGLContext.setOpenGLVersionRequired (juce::OpenGLContext::defaultGLVersion);
    openGLContext.setContinuousRepainting (false);
    openGLContext.setRenderer (this);
    openGLContext.attachTo (*this);
}

void KarveloAudioProcessorEditor::createLooksAndPanels()
{
    // Made before the first layout pass, which places every panel; they join the editor's
    // children later, in their stacking order.
    shapePanel = std::make_unique<ShapePanel> (ownerProcessor);
    widthPanel = std::make_unique<WidthPanel> (ownerProcessor, openGLContext);
    mainPanel = std::make_unique<MainPanel> (ownerProcessor, openGLContext);
    equaliserPanel = std::make_unique<EqualiserPanel> (ownerProcessor, openGLContext);

    rotaryLook = std::make_unique<RotaryTick>();
    selectorLook = std::make_unique<RotSelectorTick>();
    rotaryLook->setColour (juce::Slider::thumbColourId, juce::Colour (0xff80c0ff));
    sliderLook = std::make_unique<SliderLookAndFeel>();
    sliderLook->setColour (juce::Slider::trackColourId, juce::Colour (0xff000000));
    sliderLook->setColour (juce::Slider::backgroundColourId, juce::Colour (0xff000000));
}

void KarveloAudioProcessorEditor::setInitialSize()
{
    aspectRatio = (float) backgroundWidth / (float) backgroundHeight;
    getConstrainer()->setFixedAspectRatio ((double) aspectRatio);

    // Nothing stored opens the window at half the picture's size.
    const auto storedHeight = ownerProcessor.uiHeight.load();
    const auto height = storedHeight != 0 ? storedHeight : backgroundHeight / 2;
    setSize ((int) ((float) height * aspectRatio), height);

    // Brings a stored size that lies outside the limits back within them, at the fixed ratio.
    setResizeLimits (256, 256, backgroundWidth, backgroundHeight);
    setResizable (true, true);
}

void KarveloAudioProcessorEditor::listenToControls()
{
    parInfo.addListener (this);
    parActive.addListener (this);

    for (auto* slider : { &parAlgo, &parPunch, &parSizzle, &parShape, &parStereoWidth, &parGain, &parEQGain })
        slider->addListener (this);
}

void KarveloAudioProcessorEditor::addToggles()
{
    for (auto [toggle, name] : { std::pair { &parActive, ParameterIDs::active }, std::pair { &parInfo, ParameterIDs::info } })
    {
        setToggleImages (*toggle, buttonOffImage, buttonOnImage);
        toggle->setClickingTogglesState (true);
        toggle->setToggleState (true, juce::dontSendNotification);
        addAndMakeVisible (*toggle);
        toggle->setName (name);
    }
}

void KarveloAudioProcessorEditor::addKnobs()
{
    struct Knob
    {
        SnapSlider& slider;
        juce::LookAndFeel* look;
        const char* name;
    };

    for (const auto& knob : { Knob { parAlgo, selectorLook.get(), ParameterIDs::algorithm },
                              Knob { parPunch, rotaryLook.get(), ParameterIDs::punch },
                              Knob { parSizzle, rotaryLook.get(), ParameterIDs::sizzle },
                              Knob { parShape, rotaryLook.get(), ParameterIDs::shape } })
    {
        knob.slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        knob.slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
        knob.slider.setLookAndFeel (knob.look);
        knob.slider.setRotaryParameters (EditorGeometry::knobArcStart, EditorGeometry::knobArcEnd, true);
        addAndMakeVisible (knob.slider);
        knob.slider.setName (knob.name);
    }
}

void KarveloAudioProcessorEditor::addLinearSliders()
{
    struct LinearSlider
    {
        SnapSlider& slider;
        const juce::Image& thumb;
        int textBoxWidth;
        bool vertical;
        const char* name;
    };

    for (const auto& linear : { LinearSlider { parStereoWidth, puckHoriImage, 64, false, ParameterIDs::stereoWidth },
                                LinearSlider { parEQGain, puckEQImage, 4, true, ParameterIDs::eqGain },
                                LinearSlider { parGain, puckVertImage, 64, true, ParameterIDs::gain } })
    {
        auto& slider = linear.slider;
        slider.thumbImage = &linear.thumb;
        slider.setTextBoxStyle (juce::Slider::NoTextBox, false, linear.textBoxWidth, 16);

        if (linear.vertical)
            slider.setSliderStyle (juce::Slider::LinearVertical);

        slider.setSliderSnapsToMousePosition (false);
        slider.setRange (0.0, 1.0, 0.0);

        // Only a placeholder until the attachment sets the parameter's value, so it tells no
        // listener. A pending notification would reach the attachment after construction as if
        // the user had moved the slider, and write 0.5 over the session's value wherever the
        // attachment's own first update is posted behind it: in an editor made off the message
        // thread.
        slider.setValue (0.5, juce::dontSendNotification);
        slider.setLookAndFeel (sliderLook.get());
        addAndMakeVisible (slider);
        slider.setName (linear.name);
    }
}

void KarveloAudioProcessorEditor::addPanels()
{
    addAndMakeVisible (*mainPanel);
    mainPanel->setName ("mainPanel");

    setDisplayType (displayTypeFromParameter (ownerProcessor.getParameterPlain (ParameterIDs::imaging)));

    addAndMakeVisible (*widthPanel);
    widthPanel->setName ("widthPanel");
    addAndMakeVisible (*equaliserPanel);
    equaliserPanel->setName ("equaliserPanel");
    addAndMakeVisible (eqLabel);
}

void KarveloAudioProcessorEditor::addValueLabel()
{
    valueLabel.setColour (juce::Label::backgroundColourId, juce::Colour (0xc0301010));
    valueLabel.setJustificationType (juce::Justification::centred);
    valueLabel.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (valueLabel);
    valueLabel.setVisible (false);
}

void KarveloAudioProcessorEditor::addMenuButton()
{
    // Its pictures stretch to the button: the two have slightly different sizes.
    parMenuBox.setImages (true, true, false, menuOffImage, 1.0f, noOverlay, menuOffImage, 1.0f, hoverOverlay, menuOnImage, 1.0f, noOverlay, 0.0f);
    addAndMakeVisible (parMenuBox);
    parMenuBox.setName ("parMenuBox");
    parMenuBox.addListener (this);
}

void KarveloAudioProcessorEditor::addShapeGraph()
{
    // Lies over the lower part of the Shape knob and lets every click through to it.
    addAndMakeVisible (*shapePanel);
    shapePanel->setInterceptsMouseClicks (false, false);
    shapePanel->setVisible (false);
}

void KarveloAudioProcessorEditor::attachControlsToParameters()
{
    // Each attachment takes its control's range and value from the parameter, replacing the
    // initial ones set above.
    //
    // Made on another thread than the message thread (a VST3 host asks for a view before it
    // hands the plug-in its run loop), an attachment only posts its control's first update.
    // Each control takes its parameter's value here as well, quietly, so that the window shows
    // the session's settings from its first frame; the posted update then finds the control
    // where it would put it. On the message thread the attachment has done it already.
    auto& state = ownerProcessor.parameters;
    using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;
    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;

    auto plainValueFor = [&state] (const juce::Component& control)
    {
        const auto& parameter = *state.getParameter (control.getName());
        return parameter.convertFrom0to1 (parameter.getValue());
    };

    for (auto* toggle : { &parActive, &parInfo })
    {
        buttonAttachments.add (new ButtonAttachment (state, toggle->getName(), *toggle));
        toggle->setToggleState (plainValueFor (*toggle) >= 0.5f, juce::dontSendNotification);
    }

    for (auto* slider : { &parAlgo, &parPunch, &parSizzle, &parShape, &parStereoWidth, &parGain, &parEQGain })
    {
        sliderAttachments.add (new SliderAttachment (state, slider->getName(), *slider));
        slider->setValue (plainValueFor (*slider), juce::dontSendNotification);
    }
}

void KarveloAudioProcessorEditor::holdRepaintsForTheFrames()
{
    // Each child's repaints wait for the next frame, however often the child asks; while the
    // window is hidden, they wait for it to show again. The value label, the one child that
    // moves about, moves with the frames too.
    for (auto* child : getChildren())
        child->setCachedComponentImage (new HeldRepaints (*child));

    framePacer.onRelease = [this] { placeValueLabel(); };
}

KarveloAudioProcessorEditor::~KarveloAudioProcessorEditor()
{
    stopTimer();

    ownerProcessor.uiHeight.store (getHeight());

    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    setLookAndFeel (nullptr);
    juce::PopupMenu::dismissAllActiveMenus();

    for (int i = 0; i < getNumChildComponents(); ++i)
        if (auto* child = getChildComponent (i))
            child->setLookAndFeel (nullptr);
}

//==============================================================================
void KarveloAudioProcessorEditor::loadImages()
{
    auto load = [] (const char* data, int size) { return juce::ImageCache::getFromMemory (data, size); };

    backgroundImage = load (BinaryData::Karvelo_png, BinaryData::Karvelo_pngSize);
    buttonOffImage = load (BinaryData::Button_off_png, BinaryData::Button_off_pngSize);
    buttonOnImage = load (BinaryData::Button_on_png, BinaryData::Button_on_pngSize);
    puckHoriImage = load (BinaryData::Puck_hori_png, BinaryData::Puck_hori_pngSize);
    puckVertImage = load (BinaryData::Puck_vert_png, BinaryData::Puck_vert_pngSize);
    puckEQImage = load (BinaryData::Puck_EQ_png, BinaryData::Puck_EQ_pngSize);
    menuOffImage = load (BinaryData::MenuOff_png, BinaryData::MenuOff_pngSize);
    menuOnImage = load (BinaryData::MenuOn_png, BinaryData::MenuOn_pngSize);

    backgroundWidth = backgroundImage.getWidth();
    backgroundHeight = backgroundImage.getHeight();
}

int KarveloAudioProcessorEditor::displayTypeFromParameter (float plainValue) noexcept
{
    // parImaging ranges 0..16 while there are six display types. Anything past the last type
    // shows the last one: a host or an old file that pushes the value too far still gets the
    // type nearest to what it asked for, and nothing indexes past the six programs and colours.
    return DisplayStyles::clampType ((int) plainValue);
}

void KarveloAudioProcessorEditor::setDisplayType (int type)
{
    type = DisplayStyles::clampType (type);

    mainPanel->imaging = type;
    equaliserPanel->imaging = type;
    equaliserPanel->equaliser->imaging = type;
    equaliserPanel->equaliser->repaint();
}

//==============================================================================
void KarveloAudioProcessorEditor::paint (juce::Graphics& g)
{
    // The picture fills the editor's own area. Stretching it over getBounds() instead would
    // shift it by the editor's position whenever its parent does not hold it at the origin
    // (a standalone window with a notification bar, a desktop window).
    g.drawImage (backgroundImage, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit, false);
}

void KarveloAudioProcessorEditor::resized()
{
    glClearFrames.store (framesToClearAfterLayout);

    hideValueLabel();
    shapePanel->setVisible (false);

    scale = (float) getWidth() / (float) backgroundWidth;

    auto place = [this] (juce::Component& child, juce::Rectangle<int> picture) { child.setBounds (EditorGeometry::scaled (picture, scale)); };

    using namespace EditorGeometry;

    place (parActive, activeButton);
    place (parInfo, infoButton);
    place (parAlgo, algoKnob);
    place (parPunch, punchKnob);
    place (parSizzle, sizzleKnob);
    place (parShape, shapeKnob);

    // Laid out again even when their size stays: their thumb radius follows the scale.
    for (auto [slider, picture] : { std::pair { &parStereoWidth, widthSlider },
                                    std::pair { &parGain, gainSlider },
                                    std::pair { &parEQGain, eqGainSlider } })
    {
        place (*slider, picture);
        slider->resized();
        slider->repaint();
    }

    place (parMenuBox, menuButton);
    place (*mainPanel, EditorGeometry::mainPanel);
    sliderLook->scale = scale;

    if (widthPanel->isVisible())
    {
        place (*widthPanel, EditorGeometry::widthPanel);
        widthPanel->repaint();
    }

    place (*shapePanel, EditorGeometry::shapePanel);
    place (*equaliserPanel, EditorGeometry::equaliserPanel);
    place (eqLabel, frequencyScale);
    eqLabel.scale = scale;

    publishDisplayLayout();

    if (isVisible())
        ownerProcessor.uiHeight.store (getHeight());
}

void KarveloAudioProcessorEditor::setScaleFactor (float newScale)
{
    AudioProcessorEditor::setScaleFactor (newScale);

    // The OpenGL context sizes its surface when the editor is resized or painted, and a new
    // scale does neither: the editor keeps its size and paints through the context. Painting
    // the editor's place in its parent (the host's wrapper, which takes the scaled size) gets
    // the surface sized with the next paint, rather than at the context's own check up to
    // 0.4 s later, meanwhile drawing at the old scale into the window of the new.
    if (auto* parent = getParentComponent())
        parent->repaint (getBoundsInParent());
}

void KarveloAudioProcessorEditor::publishDisplayLayout() noexcept
{
    DisplayLayout::Snapshot snapshot;
    snapshot.editor = getLocalBounds();
    snapshot.mainPanel = mainPanel->getBounds();
    snapshot.widthPanel = widthPanel->getBounds();
    snapshot.equaliserPanel = equaliserPanel->getBounds();
    displayLayout.publish (snapshot);
}

//==============================================================================
void KarveloAudioProcessorEditor::timerCallback()
{
    // A host may hide the window and keep the editor; the displays then rest.
    framePacer.update();

    if (labelCountdown != 0)
    {
        --labelCountdown;

        if (labelCountdown == 0)
            hideValueLabel();
    }

    if (shapeCountdown != 0)
    {
        --shapeCountdown;

        if (shapeCountdown != 0)
            shapePanel->repaint();
        else
            shapePanel->setVisible (false);
    }

    if (mainPanel->layoutPending.exchange (false))
        resized();

    if (ownerProcessor.stateLoaded.exchange (false))
    {
        setDisplayType (displayTypeFromParameter (ownerProcessor.getParameterPlain (ParameterIDs::imaging)));

        auto& curve = *equaliserPanel->equaliser;
        curve.resized();
        curve.repaint();
    }
}
