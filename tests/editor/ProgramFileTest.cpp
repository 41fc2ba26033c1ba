#include "EditorTestSupport.h"
#include "EditorTestAccess.h"

#include "editor/EqualiserPanel.h"
#include "editor/MainPanel.h"
#include "editor/ProgramFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

using EditorTestSupport::EditorHolder;
using Access = EditorTestAccess;

namespace
{
    // What a processor with every parameter at its default and an editor height of 624 saves:
    // the declaration and a blank line, then the element with a new line after every attribute
    // that takes a line past 60 characters, continued under the first attribute; CR LF
    // throughout, and after the element too.
    const char* const defaultProgramText =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
        "\r\n"
        "<KARVELO_3.0.0 uiHeight=\"624\" currentProgram=\"-1\" currentName=\"default\" parActive=\"1.0\"\r\n"
        "               parInfo=\"0.0\" parStereoWidth=\"0.5\" parAlgo=\"0.0\" parPunch=\"0.5\"\r\n"
        "               parSizzle=\"0.0\" parShape=\"0.0\" parGain=\"0.5\" parEQGain=\"0.4545454680919647\"\r\n"
        "               parImaging=\"0.0\" eqX0=\"0.0\" eqY0=\"0.5\" eqX1=\"1.0\" eqY1=\"0.5\"\r\n"
        "               eqX2=\"1.0\" eqY2=\"1.0\" eqX3=\"1.0\" eqY3=\"1.0\" eqX4=\"1.0\" eqY4=\"1.0\"\r\n"
        "               eqX5=\"1.0\" eqY5=\"1.0\" eqX6=\"1.0\" eqY6=\"1.0\" eqX7=\"1.0\" eqY7=\"1.0\"\r\n"
        "               eqX8=\"1.0\" eqY8=\"1.0\" eqX9=\"1.0\" eqY9=\"1.0\" eqX10=\"1.0\" eqY10=\"1.0\"\r\n"
        "               eqX11=\"1.0\" eqY11=\"1.0\" eqX12=\"1.0\" eqY12=\"1.0\" eqX13=\"1.0\" eqY13=\"1.0\"\r\n"
        "               eqX14=\"1.0\" eqY14=\"1.0\" eqX15=\"1.0\" eqY15=\"1.0\" numEQ=\"0.125\"/>\r\n";

    std::vector<float> normalisedValues (KarveloAudioProcessor& processor)
    {
        std::vector<float> values;

        for (auto* parameter : processor.getParameters())
            values.push_back (parameter->getValue());

        return values;
    }

    // Gives every parameter a value of its own, away from its default.
    void scatterParameters (KarveloAudioProcessor& processor, float seed)
    {
        int index = 0;

        for (auto* parameter : processor.getParameters())
        {
            const auto value = std::fmod (seed + 0.173f * (float) index++, 1.0f);
            parameter->setValueNotifyingHost (value);
        }
    }

    juce::MemoryBlock bytesOf (const juce::File& file)
    {
        juce::MemoryBlock block;
        file.loadFileAsData (block);
        return block;
    }

    struct ProgramFileTest : ::testing::Test
    {
        ProgramFileTest()
        {
            // A folder of its own: the test cases run as parallel processes.
            const auto unique = juce::String::toHexString (juce::Random::getSystemRandom().nextInt64())
                                + "-" + juce::String::toHexString ((juce::int64) juce::Time::getHighResolutionTicks());
            folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("karvelo-programs-" + unique);
            EXPECT_TRUE (folder.createDirectory());

            holder.open();
            EditorTestSupport::pumpMessages (100);

            Access::saveFailureNotifier (editor()) = [this] (const juce::String& message) { failureMessages.add (message); };
        }

        ~ProgramFileTest() override { folder.deleteRecursively(); }

        KarveloAudioProcessorEditor& editor() { return *holder.editor; }
        KarveloAudioProcessor& processor() { return holder.processor; }

        int displayType() { return Access::mainPanel (editor())->imaging.load(); }

        juce::File folder;
        EditorHolder holder { 624 };
        juce::StringArray failureMessages;
    };
} // namespace

TEST_F (ProgramFileTest, SavedProgramLoadsBackEverySetting)
{
    scatterParameters (processor(), 0.31f);
    processor().setParameterPlain (ParameterIDs::imaging, 3.0f);
    processor().uiHeight = 700;
    const auto saved = normalisedValues (processor());

    const auto file = folder.getChildFile ("scattered.pgm");
    Access::saveProgramTo (editor(), file);
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_TRUE (failureMessages.isEmpty());

    // Everything moves on: other values, another display style, another window height.
    scatterParameters (processor(), 0.77f);
    Access::menuResult (10, &editor());
    processor().uiHeight = 1000;
    processor().stateLoaded = false;
    ASSERT_NE (normalisedValues (processor()), saved);
    ASSERT_EQ (displayType(), 0);

    Access::loadProgramFrom (editor(), file);

    EXPECT_EQ (normalisedValues (processor()), saved);
    EXPECT_EQ (processor().uiHeight.load(), 700);
    EXPECT_TRUE (processor().stateLoaded.load());

    // The display style comes back at the next timer tick; the open window keeps its size.
    Access::timerCallback (editor());
    EXPECT_EQ (displayType(), 3);
    EXPECT_EQ (Access::equaliserPanel (editor())->imaging.load(), 3);
    EXPECT_EQ (Access::equaliserPanel (editor())->equaliser->imaging.load(), 3);
    EXPECT_EQ (editor().getHeight(), 624);
}

TEST_F (ProgramFileTest, FileHoldsTheStateElementAsText)
{
    const auto file = folder.getChildFile ("default.pgm");
    Access::saveProgramTo (editor(), file);

    const juce::MemoryBlock expected (defaultProgramText, std::strlen (defaultProgramText));
    EXPECT_EQ (bytesOf (file), expected) << file.loadFileAsString();
    EXPECT_EQ (ProgramFile::textFor (processor()), juce::String (defaultProgramText));
}

TEST_F (ProgramFileTest, NameIsKeptAsTheDialogReturnsIt)
{
    const auto file = folder.getChildFile ("my program");
    Access::saveProgramTo (editor(), file);

    EXPECT_TRUE (file.existsAsFile());
    EXPECT_FALSE (file.withFileExtension ("pgm").exists());
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);

    // An existing file is replaced without a question.
    scatterParameters (processor(), 0.5f);
    Access::saveProgramTo (editor(), file);
    EXPECT_EQ (file.loadFileAsString(), ProgramFile::textFor (processor()));
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
}

TEST_F (ProgramFileTest, FilesThatAreNotProgramsChangeNothing)
{
    struct Case
    {
        const char* fileName;
        const char* content; // nullptr: the file does not exist
    };

    const Case cases[] = {
        { "other-version.pgm", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<KARVELO_2.0.0 uiHeight=\"800\" parGain=\"0.1\" numEQ=\"0.5\"/>\r\n" },
        { "other-tag.pgm", "<settings uiHeight=\"800\" parGain=\"0.1\"/>" },
        { "not-xml.pgm", "uiHeight=800 parGain=0.1" },
        { "unclosed-quote.pgm", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<KARVELO_3.0.0 uiHeight=\"800\" parGain=\"0.1/>" },
        { "empty.pgm", "" },
        { "missing.pgm", nullptr },
        // A document cut short between two attributes would otherwise load half a program.
        { "cut-short.pgm", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<KARVELO_3.0.0 uiHeight=\"800\" parGain=\"0.1\"" },
        // Entities that expand into themselves send the framework's parser into endless recursion.
        { "self-entity.pgm", "<?xml version=\"1.0\"?><!DOCTYPE k [<!ENTITY a \"&a;\">]><KARVELO_3.0.0 uiHeight=\"800\" parGain=\"0.1\" currentName=\"&a;\"/>" },
    };

    scatterParameters (processor(), 0.42f);
    const auto before = normalisedValues (processor());
    processor().stateLoaded = false;

    for (const auto& c : cases)
    {
        const auto file = folder.getChildFile (c.fileName);

        if (c.content != nullptr)
        {
            ASSERT_TRUE (file.replaceWithText (c.content));
        }

        Access::loadProgramFrom (editor(), file);

        EXPECT_EQ (normalisedValues (processor()), before) << c.fileName;
        EXPECT_EQ (processor().uiHeight.load(), 624) << c.fileName;
        EXPECT_FALSE (processor().stateLoaded.load()) << c.fileName;
    }

    // A folder in place of a file reads nothing either.
    Access::loadProgramFrom (editor(), folder);
    EXPECT_EQ (normalisedValues (processor()), before);

    // Nor does a file far too long to be a program, though it begins like one, nor a device
    // that never ends (both are read no further than a program could reach).
    const auto huge = folder.getChildFile ("huge.pgm");
    ASSERT_TRUE (huge.replaceWithText ("<KARVELO_3.0.0 uiHeight=\"800\" parGain=\"0.1\"/>\r\n<!-- "
                                       + juce::String::repeatedString ("padding ", 150000) + "-->\r\n"));
    Access::loadProgramFrom (editor(), huge);

    if (juce::File ("/dev/zero").exists())
        Access::loadProgramFrom (editor(), juce::File ("/dev/zero"));

    EXPECT_EQ (normalisedValues (processor()), before);
    EXPECT_FALSE (processor().stateLoaded.load());

    // Reading is silent whatever goes wrong.
    EXPECT_TRUE (failureMessages.isEmpty());

    // A tag that differs only in letter case is the same element.
    const auto file = folder.getChildFile ("lower-case.pgm");
    ASSERT_TRUE (file.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<karvelo_3.0.0 uiHeight=\"800\" parGain=\"0.25\"/>\r\n"));
    Access::loadProgramFrom (editor(), file);
    EXPECT_FLOAT_EQ (processor().getParameterPlain (ParameterIDs::gain), 0.25f);
    EXPECT_EQ (processor().uiHeight.load(), 800);
}

TEST_F (ProgramFileTest, CancelledDialogsDoNothing)
{
    const auto before = normalisedValues (processor());

    // Choosers that return no file, as a cancelled dialog does.
    juce::FileChooser loadChooser ("load", folder, "*.pgm", false);
    juce::FileChooser saveChooser ("save", folder, "*.pgm", false);
    Access::loadProgramFromFile (editor(), loadChooser);
    Access::saveProgramToFile (editor(), saveChooser);

    EXPECT_EQ (normalisedValues (processor()), before);
    EXPECT_FALSE (processor().stateLoaded.load());
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
    EXPECT_TRUE (failureMessages.isEmpty());
}

// The tests run as root, for whom a folder without write permission is still writable. These
// targets cannot be written by anyone: a folder that is really a regular file, a file in /proc
// (where no new file can be made beside it), and an existing file whose name leaves no room
// for the temporary file written beside it.
TEST_F (ProgramFileTest, FailedSaveTellsTheUserAndKeepsTheOldFile)
{
    const auto notAFolder = folder.getChildFile ("plain-file");
    ASSERT_TRUE (notAFolder.replaceWithText ("not a folder"));

    const auto longNamed = folder.getChildFile (juce::String::repeatedString ("p", 250) + ".pgm");
    // (Written in place: replacing it would itself need the temporary file that cannot exist.)
    ASSERT_TRUE (longNamed.appendText ("an earlier program"));

    std::vector<juce::File> targets = { notAFolder.getChildFile ("program.pgm"), longNamed };

    if (juce::File ("/proc/version").existsAsFile())
        targets.push_back (juce::File ("/proc/version"));

    scatterParameters (processor(), 0.6f);
    const auto settings = normalisedValues (processor());

    for (const auto& target : targets)
    {
        failureMessages.clearQuick();
        const auto existedBefore = target.existsAsFile();
        const auto contentBefore = existedBefore ? target.loadFileAsString() : juce::String();

        Access::saveProgramTo (editor(), target);

        ASSERT_EQ (failureMessages.size(), 1) << target.getFullPathName();
        EXPECT_EQ (failureMessages[0], "Could not save the program to " + target.getFullPathName() + ".");
        EXPECT_EQ (target.existsAsFile(), existedBefore) << target.getFullPathName();

        if (existedBefore)
        {
            EXPECT_EQ (target.loadFileAsString(), contentBefore) << target.getFullPathName();
        }

        EXPECT_EQ (normalisedValues (processor()), settings);
    }

    // Nothing is left behind beside the files.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 2);
}
