/*
 * Shows help text for whichever control or display name it is given, in a read-only, multi-line
 * text editor. setInfoText looks the name up in a fixed table through helpTextFor, sizes the font
 * to the panel's current height, and either shows the matching text or hides the panel when there
 * is none. setVisible never shows an empty panel, and it mirrors the resulting visibility into an
 * atomic flag that the renderer reads. resized re-derives the font height and the wrapping, but
 * the new font only reaches the text on the next setInfoText.
 */
#include "InfoPanel.h"

#include <BinaryData.h>

namespace
{
    // One table entry, pairing a name with its text. Both are string literals, so the table needs
    // no allocation and lives for the whole program.
    struct HelpText
    {
        // Matched exactly and case-sensitively against the name passed to helpTextFor. A name that
        // appears twice only ever finds its first entry.
        const char* name;
        const char* text;
    };

    // Keyed by the component names the editor gives its controls and displays.
    const HelpText helpTexts[] = {
        { "parActive",
              "Active switch.\n"
              "This controls whether the plug-in is active or not.\n"
              "Use this to compare the raw audio against the effected one." },
        { "parInfo",
              "Information switch.\n"
              "This switch controls this information text.\n"
              "\n"
              "Hover over any control for information." },
        { "parGain",
              "Gain.\n"
              "The volume of the sound is controlled here. Set it to 0 dB for no influence. The whole square of the central display will show up red if you've set the volume too high (clipped) for the current material.\n"
              "\n"
              "Usage.\n"
              " Generally set this just before the Shape value to maximise the volume of the audio. The large stereo display should be as close as possible to full square red, but not actually red. This will make sure you're using all the digital bits to export your sound.\n"
              "\n"
              "* Reduce this to give the stereo width effect room to expand without peaking red.\n"
              "\n"
              "Alt-click (Option-click) for neutral position." },
        { "parStereoWidth",
              "Stereo Width.\n"
              "The heart of the plug-in. Pushing the slider to the left pulls the audio towards mono, right pushes the audio out to the sides.\n"
              "The stereo sounds are pushed out like points drawn on a sheet of elastic and pulled at the two edges. With the central sounds staying where they are, and off centre sounds being moved to their natural sides.\n"
              "Sounds at the extreme left or right tend to increase slightly in volume, this was found to be natural and useful for the process.\n"
              "Stereo enhancement uses linear processing, and does not add phasing artifacts to the audio.\n"
              "Usage.\n"
              "* Don't just shove it straight to the right.\n"
              "* IF AUDIO IS ALREADY AT MAX, REDUCE THE GAIN TO GIVE THIS EFFECT ROOM TO EXPAND.\n"
              "\n"
              "Alt-click (Option-click) for neutral position." },
        { "parPunch",
              "Punch.\n"
              "This controls the attack of bass sounds. The transient kick of any bass sound can be decreased or increased. This is not like standard EQ as it only effects the transient attack of a bass sound.\n"
              "Set to vertical, 0.0, for neutral.\n"
              "\n"
              "Usage.\n"
              "Useful in any situation where a kick drum needs that extra punch, but not muddying up the lower frequencies.\n"
              "Use negative values for reducing the punch and lighten up the track, and also when you want to lift the volume without clipping the bass.\n"
              "\n"
              "Alt-click (Option-click) for neutral." },
        { "parSizzle",
              "Sizzle.\n"
              "This is a high frequency exciter. It's different from an equaliser as it only affects the transient attacks of high frequency sounds. This adds a sizzle to high frequencies, especially to noise driven sounds like hi-hats and other percussion.\n"
              "Set to 0 for no effect.\n"
              "\n"
              "Usage.\n"
              "As with the other controls please use carefully.\n"
              "It can be really useful for adding an air or lightness to a track. This is a multiplicative algorithm, so it doesn't excite the energy when it is not present in the mix to start with.\n"
              "\n"
              "Alt-click (Option-click) for neutral position." },
        { "parShape",
              "Shape.\n"
              "This controls the final shape of the output, from linear to the extreme distortion.\n"
              "Set to 0.0 for normal linear output, as shown in the graph below the control.\n"
              "\n"
              "Usage.\n"
              "This will never push the audio over the maximum range, so get everything else to be unclipped before slowly raising its shape.\n"
              "Anything over 1 is very distorted and should only be used for percussive sounds, or if distortion is the effect you want.\n"
              "\n"
              "* For general music, set to less than 1.0 to reduce distortion.\n"
              "\n"
              "Alt-click (Option-click) for neutral position." },
        { "parEQGain",
              "EQ gain.\n"
              "This sets the amount of influence the EQ has on the output signal. The current gain level is indicated on the EQ itself.\n" },
        { "mainPanel",
              "Stereo gain panel.\n"
              "This displays the stereo gain of the current output. Solid red indicates a clipped signal.\n"
              "The left and right channels are displayed in their respective half of the panel.\n"
              "The central ring displays the peak bass transients in the output.\n"
              "The white vein effect displays the amount of high frequency excitement present in the output.\n"
              "\n"
              "Usage.\n"
              "For maximum loudness, you should aim to get the shape to be as large and square as possible, without turning solid red. While the white vein effect is useful for showing the excited noise present, in general it shouldn't be kept too bright.\n"
              "The mouse pointer does not control anything on this panel." },
        { "equaliser",
              "Linear phase Equaliser.\n"
              "This allows you to finely adjust frequency bands. Detailed frequency range adjustments are possible using a Catmull-Rom spline. This enables sharp cut-offs and smooth curves with a maximum of 16 points. The background colour shows the intensity of the stereo frequency bands present after the EQ has been processed.\n"
              "\n"
              "Usage\n"
              "Left-drag the mouse to move the control point around. The two end points can only be moved up and down, and cannot be removed.\n"
              "\n"
              "Left-click on the line away from a control point to add one.\n"
              "Right-click (Control-click) on a point to remove it.\n"
              "Alt-click (Option-click) to return control point to the 0 dB centre line.\n" },
        { "widthPanel",
              "Width display.\n"
              "This is a visual impression of how the stereo field is pushed and manipulated depending on the slider below it.\n"
              "It is just a visual guide, as you can see, in Mono all the lights move to the centre, and in Wide mode all the lights converge to the sides." },
        { "parMenuBox",
              "Menu button.\n"
              "This brings up a menu list. You can load and save a program here and change the main display type." },
        { "parAlgo",
              "Select Algorithm.\n"
              "\n"
              "1. Karvelo - is the normal Karvelo, amplifying signals near the edge of the stereo field.\n"
              "\n"
              "2. Panning - pans the stereo field towards the edges.\n"
              "\n"
              "3.  Karvelo 1 - Uses the phasing technique of the first Karvelo plug-in.\n"
              "\n"
              "4.  Mono split - tries to expand mono audio in a stereo channel. This splits the spectrum into left and right stripes, in an attempt at getting stereo from a mono signal.\n"
              "This is intended for mono usage, but still requires two channel audio.\n"
              "\n"
              " *Note: Different techniques have varying volumes and may need to be adjusted with the gain slider." },
    };

    // Builds the typeface from the font bytes embedded in the binary. The height is left at the
    // default, because updateFontHeight sets it from the panel's size before the font is applied.
    juce::Font makeInfoFont()
    {
        return juce::Font (juce::Typeface::createSystemTypefaceFor (BinaryData::Futura_Medium_ttf,
                                                                     (size_t) BinaryData::Futura_Medium_ttfSize));
    }
} // namespace

// The base text editor gets an empty component name. infoFont is built here but not applied to
// anything until the first setInfoText.
InfoPanel::InfoPanel()
    : juce::TextEditor (juce::String()),
      infoFont (makeInfoFont())
{
    setMultiLine (true, false); // wraps once it has a width to wrap in: see updateWrapping
    setReadOnly (true);
    // This default font is only a starting point. Once setInfoText calls applyFontToAllText with
    // changeCurrentFont true, infoFont also becomes the font for text set afterwards.
    setFont (juce::Font (48.0f));
    setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff28282d));
}

InfoPanel::~InfoPanel() = default;

// A linear scan, and the first entry whose name matches wins. An unknown name returns an empty
// string, which setInfoText treats as a request to hide the panel.
juce::String InfoPanel::helpTextFor (const juce::String& name)
{
    for (const auto& entry : helpTexts)
        if (name == entry.name)
            return entry.text;

    return {};
}

// Showing is refused while the editor holds no text, so calling setVisible (true) before any
// setInfoText leaves the panel hidden. The flag stores isVisible() after the call rather than the
// argument, so it reports what actually happened. A relaxed store is enough because only the flag
// itself is published.
void InfoPanel::setVisible (bool shouldBeVisible)
{
    juce::Component::setVisible (shouldBeVisible && ! isEmpty());
    shownForRenderer.store (isVisible(), std::memory_order_relaxed);
}

void InfoPanel::paint (juce::Graphics& g)
{
    juce::TextEditor::paint (g);
}

// The height is 5% of the panel's height, with a floor of 8. For example, a 400-pixel panel gives
// 20, while a 100-pixel panel would give 5 and so gets 8. Only infoFont changes here; the text on
// screen keeps its old font until setInfoText applies the new one.
void InfoPanel::updateFontHeight()
{
    infoFont.setHeight (juce::jmax (8.0f, 0.05f * (float) getHeight()));
}

void InfoPanel::updateWrapping()
{
    // Wrapped into a panel only a few pixels wide, every letter becomes a line of its own, and
    // the text editor's layout then costs the square of the text's length on every change. An
    // editor that is not laid out yet, or that a host squeezes, shows its lines unwrapped.
    constexpr int narrowestWrappingWidth = 64;
    // A width of 63 pixels shows the lines unwrapped, while 64 or more wraps them at word
    // boundaries. The first argument keeps the editor multi-line in both cases.
    setMultiLine (true, getWidth() >= narrowestWrappingWidth);
}

void InfoPanel::resized()
{
    // The new height reaches the text with the next setInfoText.
    updateFontHeight();
    // The wrapping is settled before the base class lays the text out again for the new size.
    updateWrapping();
    juce::TextEditor::resized();
}

void InfoPanel::setInfoText (const juce::String& name)
{
    // The height is recomputed from the panel's current size, so any resize since the last call
    // takes effect here.
    updateFontHeight();

    // Re-applying an unchanged font lays the whole text out again for nothing, and the value
    // label calls this for every movement of a control, automation included.
    if (infoFont.getHeight() != appliedFontHeight)
    {
        // The second argument makes infoFont the current font as well, so the setText below is
        // laid out in it rather than in the constructor's 48-point font.
        applyFontToAllText (infoFont, true);
        // Remembering the applied height lets later calls at the same size skip the full relayout.
        appliedFontHeight = infoFont.getHeight();
    }

    // The name comes from the hovered component or the value label. An empty string means no table
    // entry matched.
    const auto text = helpTextFor (name);

    // A match replaces the text, and the true argument sends the text editor's change
    // notification. No match hides the panel but keeps the previous text in it; visibility for a
    // found text is left to the caller through setVisible.
    if (text.isNotEmpty())
        setText (text, true);
    else
        setVisible (false);
}
