#include "KarveloAudioProcessorEditor.h"

#include "DisplayStyles.h"
#include "EqualiserPanel.h"
#include "MainPanel.h"
#include "ShapePanel.h"
#include "WidthPanel.h"

#include <BinaryData.h>

namespace
{
    // 215 to 505 degrees clockwise from twelve o'clock, the arc printed around the knobs.
    constexpr double knobArcStart = 3.7524579;
    constexpr double knobArcEnd = 8.8139124;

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
    // The displays are drawn behind the component layer, which is composed over every frame.
    openGLContext.setOpenGLVersionRequired (juce::OpenGLContext::defaultGLVersion);
    openGLContext.setContinuousRepainting (true);
    openGLContext.setRenderer (this);
    openGLContext.attachTo (*this);

    shapePanel = std::make_unique<ShapePanel> (ownerProcessor);
    widthPanel = std::make_unique<WidthPanel> (ownerProcessor, openGLContext, displayLayout);

    rotaryLook = std::make_unique<RotaryTick>();
    selectorLook = std::make_unique<RotSelectorTick>();
    rotaryLook->setColour (juce::Slider::thumbColourId, juce::Colour (0xff80c0ff));
    sliderLook = std::make_unique<SliderLookAndFeel>();
    sliderLook->setColour (juce::Slider::trackColourId, juce::Colour (0xff000000));
    sliderLook->setColour (juce::Slider::backgroundColourId, juce::Colour (0xff000000));

    loadImages();

    aspectRatio = (float) backgroundWidth / (float) backgroundHeight;
    getConstrainer()->setFixedAspectRatio ((double) aspectRatio);

    if (const auto storedHeight = ownerProcessor.uiHeight.load(); storedHeight != 0)
    {
        setSize ((int) ((float) storedHeight * aspectRatio), storedHeight);
    }
    else
    {
        const auto defaultHeight = backgroundHeight / 2;
        setSize ((int) ((float) defaultHeight * aspectRatio), defaultHeight);
    }

    // Brings a stored size that lies outside the limits back within them, at the fixed ratio.
    setResizeLimits (256, 256, backgroundWidth, backgroundHeight);
    setResizable (true, true);

    // Listening starts before any value is set, so the initial values reach the callbacks.
    parInfo.addListener (this);
    parActive.addListener (this);

    for (auto* slider : { &parAlgo, &parPunch, &parSizzle, &parShape, &parStereoWidth, &parGain, &parEQGain })
        slider->addListener (this);

    struct Toggle
    {
        juce::ImageButton& button;
        const char* name;
    };

    for (const auto& toggle : { Toggle { parActive, "parActive" }, Toggle { parInfo, "parInfo" } })
    {
        setToggleImages (toggle.button, buttonOffImage, buttonOnImage);
        toggle.button.setClickingTogglesState (true);
        toggle.button.setToggleState (true, juce::dontSendNotification);
        addAndMakeVisible (toggle.button);
        toggle.button.setName (toggle.name);
    }

    struct Knob
    {
        SnapSlider& slider;
        juce::LookAndFeel* look;
        const char* name;
    };

    for (const auto& knob : { Knob { parAlgo, selectorLook.get(), "parAlgo" },
                              Knob { parPunch, rotaryLook.get(), "parPunch" },
                              Knob { parSizzle, rotaryLook.get(), "parSizzle" },
                              Knob { parShape, rotaryLook.get(), "parShape" } })
    {
        knob.slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        knob.slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
        knob.slider.setLookAndFeel (knob.look);
        knob.slider.setRotaryParameters ((float) knobArcStart, (float) knobArcEnd, true);
        addAndMakeVisible (knob.slider);
        knob.slider.setName (knob.name);
    }

    struct LinearSlider
    {
        SnapSlider& slider;
        const juce::Image& thumb;
        int textBoxWidth;
        bool vertical;
        const char* name;
    };

    for (const auto& linear : { LinearSlider { parStereoWidth, puckHoriImage, 64, false, "parStereoWidth" },
                                LinearSlider { parEQGain, puckEQImage, 4, true, "parEQGain" },
                                LinearSlider { parGain, puckVertImage, 64, true, "parGain" } })
    {
        auto& slider = linear.slider;
        slider.thumbImage = &linear.thumb;
        slider.setTextBoxStyle (juce::Slider::NoTextBox, false, linear.textBoxWidth, 16);

        if (linear.vertical)
            slider.setSliderStyle (juce::Slider::LinearVertical);

        slider.setSliderSnapsToMousePosition (false);
        slider.setRange (0.0, 1.0, 0.0);
        slider.setValue (0.5, juce::sendNotificationAsync);
        slider.setLookAndFeel (sliderLook.get());

        if (&slider == &parGain)
        {
            slider.setName (linear.name);
            addAndMakeVisible (slider);
        }
        else
        {
            addAndMakeVisible (slider);
            slider.setName (linear.name);
        }
    }

    mainPanel = std::make_unique<MainPanel> (ownerProcessor, openGLContext, displayLayout);
    addAndMakeVisible (*mainPanel);
    mainPanel->setName ("mainPanel");

    const auto displayType = displayTypeFromParameter (ownerProcessor.getParameterPlain (ParameterIDs::imaging));
    mainPanel->imaging = displayType;

    equaliserPanel = std::make_unique<EqualiserPanel> (ownerProcessor, openGLContext, displayLayout);
    equaliserPanel->imaging = displayType;
    equaliserPanel->equaliser->imaging = displayType;
    equaliserPanel->equaliser->repaint();

    addAndMakeVisible (*widthPanel);
    widthPanel->setName ("widthPanel");
    addAndMakeVisible (*equaliserPanel);
    equaliserPanel->setName ("equaliserPanel");
    addAndMakeVisible (eqLabel);

    valueLabel.setColour (juce::Label::backgroundColourId, juce::Colour (0xc0301010));
    valueLabel.setJustificationType (juce::Justification::centred);
    valueLabel.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (valueLabel);
    valueLabel.setVisible (false);

    parMenuBox.setImages (true, true, false, menuOffImage, 1.0f, noOverlay, menuOffImage, 1.0f, hoverOverlay, menuOnImage, 1.0f, noOverlay, 0.0f);
    addAndMakeVisible (parMenuBox);
    parMenuBox.setName ("parMenuBox");
    parMenuBox.addListener (this);

    // Lies over the lower part of the Shape knob and lets every click through to it.
    addAndMakeVisible (*shapePanel);
    shapePanel->setInterceptsMouseClicks (false, false);
    shapePanel->setVisible (false);

    auto& state = ownerProcessor.parameters;
    using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;
    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;

    buttonAttachments.add (new ButtonAttachment (state, ParameterIDs::active, parActive));
    buttonAttachments.add (new ButtonAttachment (state, ParameterIDs::info, parInfo));

    for (auto* slider : { &parAlgo, &parPunch, &parSizzle, &parShape, &parStereoWidth, &parGain, &parEQGain })
        sliderAttachments.add (new SliderAttachment (state, slider->getName(), *slider));

    startTimer (timerIntervalMs);

    // Hover help needs the mouse events of every nested child.
    addMouseListener (this, true);

    resized();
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
    glClearFrames.store (2);

    valueLabel.setVisible (false);
    shapePanel->setVisible (false);

    scale = (float) getWidth() / (float) backgroundWidth;

    // Picture pixels to window pixels, halves to the even neighbour.
    auto place = [this] (juce::Component& child, int x, int y, int w, int h)
    {
        child.setBounds (juce::roundToInt (scale * (float) x),
                         juce::roundToInt (scale * (float) y),
                         juce::roundToInt (scale * (float) w),
                         juce::roundToInt (scale * (float) h));
    };

    place (parActive, 893, 46, 82, 82);
    place (parInfo, 69, 46, 82, 82);
    place (parAlgo, 874, 204, 106, 106);
    place (parPunch, 874, 404, 106, 106);
    place (parSizzle, 874, 604, 106, 106);
    place (parShape, 874, 804, 106, 106);

    // Laid out again even when their size stays: their thumb radius follows the scale.
    place (parStereoWidth, 192, 858, 639, 84);
    parStereoWidth.resized();
    parStereoWidth.repaint();
    place (parGain, 64, 208, 80, 624);
    parGain.resized();
    parGain.repaint();
    place (parEQGain, 975, 976, 33, 224);
    parEQGain.resized();
    parEQGain.repaint();

    place (parMenuBox, 68, 897, 84, 40);

    if (mainPanel != nullptr)
        place (*mainPanel, 192, 128, 640, 640);

    if (sliderLook != nullptr)
        sliderLook->scale = scale;

    if (widthPanel->isVisible())
    {
        place (*widthPanel, 192, 800, 640, 32);
        widthPanel->repaint();
    }

    place (*shapePanel, 880, 877, 96, 96);

    if (equaliserPanel != nullptr)
        place (*equaliserPanel, 64, 984, 896, 216);

    place (eqLabel, 56, 1208, 912, 24);
    eqLabel.scale = scale;

    publishDisplayLayout();

    if (isVisible())
        ownerProcessor.uiHeight.store (getHeight());
}

void KarveloAudioProcessorEditor::publishDisplayLayout() noexcept
{
    DisplayLayout::Snapshot snapshot;
    snapshot.editor = getLocalBounds();
    snapshot.mainPanel = mainPanel != nullptr ? mainPanel->getBounds() : juce::Rectangle<int>();
    snapshot.widthPanel = widthPanel->getBounds();
    snapshot.equaliserPanel = equaliserPanel != nullptr ? equaliserPanel->getBounds() : juce::Rectangle<int>();
    displayLayout.publish (snapshot);
}

//==============================================================================
void KarveloAudioProcessorEditor::timerCallback()
{
    if (labelCountdown != 0)
    {
        --labelCountdown;

        if (labelCountdown == 0)
            valueLabel.setVisible (false);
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
