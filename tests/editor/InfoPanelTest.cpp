#include "editor/InfoPanel.h"

#include <gtest/gtest.h>

namespace
{
    // Names that have a help text, with the heading each text starts with.
    struct HelpCase
    {
        const char* name;
        const char* heading;
    };

    const HelpCase helpCases[] = {
        { "parActive", "Active switch.\n" },
        { "parInfo", "Information switch.\n" },
        { "parGain", "Gain.\n" },
        { "parStereoWidth", "Stereo Width.\n" },
        { "parPunch", "Punch.\n" },
        { "parSizzle", "Sizzle.\n" },
        { "parShape", "Shape.\n" },
        { "parEQGain", "EQ gain.\n" },
        { "mainPanel", "Stereo gain panel.\n" },
        { "equaliser", "Linear phase Equaliser.\n" },
        { "widthPanel", "Width display.\n" },
        { "parMenuBox", "Menu button.\n" },
        { "parAlgo", "Select Algorithm.\n" },
    };

    struct InfoPanelTest : ::testing::Test
    {
        InfoPanelTest()
        {
            parent.setBounds (0, 0, 700, 700);
            parent.addAndMakeVisible (panel);
            panel.setVisible (false);
            panel.setBounds (16, 16, 608, 608);
        }

        juce::Component parent;
        InfoPanel panel;
    };
} // namespace

TEST (InfoPanelText, SentencesAreSpacedAndNoWordIsDoubled)
{
    // Slips that a reader sees at once but a heading check does not: a sentence running into
    // the next without a space ("exciter.It's"), and a word written twice ("the the").
    for (const auto& c : helpCases)
    {
        const auto words = juce::StringArray::fromTokens (InfoPanel::helpTextFor (c.name), " \n", {});

        for (int i = 0; i < words.size(); ++i)
        {
            const auto& word = words[i];

            for (int k = 1; k + 1 < word.length(); ++k)
            {
                EXPECT_FALSE (word[k] == '.' && juce::CharacterFunctions::isLetter (word[k - 1])
                              && juce::CharacterFunctions::isUpperCase (word[k + 1]))
                    << c.name << ": \"" << word << "\"";
            }

            if (i > 0)
            {
                EXPECT_FALSE (word.equalsIgnoreCase (words[i - 1]) && juce::CharacterFunctions::isLetter (word[0]))
                    << c.name << ": \"" << word << " " << word << "\"";
            }
        }
    }
}

TEST_F (InfoPanelTest, EveryNamedElementHasItsOwnText)
{
    juce::StringArray seen;

    for (const auto& c : helpCases)
    {
        panel.setInfoText (c.name);
        const auto text = panel.getText();
        EXPECT_TRUE (text.startsWith (c.heading)) << c.name << ": " << text;
        EXPECT_FALSE (seen.contains (text)) << c.name;
        seen.add (text);
    }

    // A few texts in full, where a stray blank or a lost line break is easy to miss.
    panel.setInfoText ("parMenuBox");
    EXPECT_EQ (panel.getText(), "Menu button.\nThis brings up a menu list. You can load and save a program here and change the main display type.");
    panel.setInfoText ("parEQGain");
    EXPECT_EQ (panel.getText(), "EQ gain.\nThis sets the amount of influence the EQ has on the output signal. The current gain level is indicated on the EQ itself.\n");
    panel.setInfoText ("parInfo");
    EXPECT_EQ (panel.getText(), "Information switch.\nThis switch controls this information text.\n\nHover over any control for information.");
    panel.setInfoText ("parAlgo");
    EXPECT_TRUE (panel.getText().contains ("\n\n3.  Karvelo 1 - Uses the phasing technique of the first Karvelo plug-in.\n\n4.  Mono split"));
    EXPECT_TRUE (panel.getText().endsWith ("\n\n *Note: Different techniques have varying volumes and may need to be adjusted with the gain slider."));
}

TEST_F (InfoPanelTest, SettingATextLeavesTheVisibilityAlone)
{
    panel.setInfoText ("parGain");
    EXPECT_FALSE (panel.isVisible());

    panel.setVisible (true);
    EXPECT_TRUE (panel.isVisible());
    EXPECT_TRUE (panel.isShownForRenderer());

    panel.setInfoText ("parPunch");
    EXPECT_TRUE (panel.isVisible());
    EXPECT_TRUE (panel.getText().startsWith ("Punch.\n"));
}

TEST_F (InfoPanelTest, UnknownNameHidesThePanelAndKeepsTheText)
{
    panel.setInfoText ("parGain");
    panel.setVisible (true);
    const auto gainText = panel.getText();

    for (const auto* name : { "equaliserPanel", "parImaging", "", "PARGAIN" })
    {
        panel.setVisible (true);
        panel.setInfoText (name);
        EXPECT_FALSE (panel.isVisible()) << name;
        EXPECT_FALSE (panel.isShownForRenderer()) << name;
        EXPECT_EQ (panel.getText(), gainText) << name;
    }

    // Hidden, not emptied: showing it again brings the kept text back at once.
    panel.setVisible (true);
    EXPECT_TRUE (panel.isVisible());
}

TEST_F (InfoPanelTest, AnEmptyPanelNeverShows)
{
    panel.setVisible (true);
    EXPECT_FALSE (panel.isVisible());
    EXPECT_FALSE (panel.isShownForRenderer());

    panel.setInfoText ("nothing here");
    panel.setVisible (true);
    EXPECT_FALSE (panel.isVisible());
    EXPECT_TRUE (panel.isEmpty());
}

TEST_F (InfoPanelTest, FontHeightFollowsThePanelHeight)
{
    struct Case
    {
        int height;
        float fontHeight;
    };

    // 5 % of the height, never below 8 pixels.
    for (const auto& c : { Case { 608, 30.4f }, Case { 288, 14.4f }, Case { 160, 8.0f }, Case { 100, 8.0f }, Case { 0, 8.0f } })
    {
        panel.setSize (600, c.height);
        EXPECT_FLOAT_EQ (panel.infoFont.getHeight(), c.fontHeight) << c.height;

        panel.setInfoText ("parShape");
        EXPECT_FLOAT_EQ (panel.getFont().getHeight(), c.fontHeight) << c.height;
    }
}

TEST_F (InfoPanelTest, UsesTheEmbeddedTypefaceAndItsOwnColours)
{
    EXPECT_EQ (panel.findColour (juce::TextEditor::backgroundColourId), juce::Colour (0xff28282d));
    EXPECT_TRUE (panel.isReadOnly());
    EXPECT_TRUE (panel.isMultiLine());

    panel.setInfoText ("parGain");
    const auto typeface = panel.getFont().getTypefacePtr();
    ASSERT_NE (typeface, nullptr);
    EXPECT_EQ (typeface, panel.infoFont.getTypefacePtr());
    EXPECT_NE (panel.getFont().getTypefaceName(), juce::Font::getDefaultSansSerifFontName());
}

// A host can squeeze the editor, and the value label sets the help text on every movement of a
// control: wrapped into a few pixels, each letter of a long text became a line of its own and
// every change laid out thousands of lines. A squeezed panel keeps the text's own lines; given
// its width back, it wraps again.
TEST_F (InfoPanelTest, ASqueezedPanelKeepsTheTextsOwnLines)
{
    panel.setBounds (16, 16, 4, 608);
    panel.setInfoText ("parStereoWidth");

    const auto lineHeight = panel.infoFont.getHeight();
    const auto ownLines = juce::StringArray::fromLines (panel.getText()).size();
    EXPECT_LE (panel.getTextHeight(), (int) std::ceil ((float) (ownLines + 1) * lineHeight));

    panel.setBounds (16, 16, 300, 608);
    EXPECT_GT (panel.getTextHeight(), (int) ((float) (ownLines + 2) * lineHeight)) << "wrapped again at a real width";
}
