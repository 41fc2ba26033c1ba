#pragma once

#include "editor/KarveloAudioProcessorEditor.h"
#include "processor/KarveloAudioProcessor.h"

#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <memory>

namespace juce
{
    // The framework's own message pump (modal loops are switched off in this build).
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace EditorTestSupport
{
    // Runs the message loop on this (the message) thread for about the given time.
    inline void pumpMessages (int milliseconds)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;

        while (juce::Time::getMillisecondCounter() < end)
            if (! juce::dispatchNextMessageOnSystemQueue (true))
                juce::Thread::sleep (2);
    }

    // Runs the message loop until the condition holds, looking after every message, or until
    // the time is up. Looking that often matters for states that last only a few timer ticks,
    // like a pop-up menu that closes itself when no window of ours has the focus.
    inline bool pumpUntil (const std::function<bool()>& condition, int timeoutMs = 20000)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

        while (! condition())
        {
            if (juce::Time::getMillisecondCounter() > end)
                return false;

            if (! juce::dispatchNextMessageOnSystemQueue (true))
                juce::Thread::sleep (1);
        }

        return true;
    }

    // A processor and its editor, made and closed the way a host does it: the processor is
    // told before its editor goes.
    struct EditorHolder
    {
        explicit EditorHolder (int storedHeight = 0)
        {
            processor.uiHeight = storedHeight;
        }

        ~EditorHolder() { close(); }

        KarveloAudioProcessorEditor& open()
        {
            editor.reset (static_cast<KarveloAudioProcessorEditor*> (processor.createEditorIfNeeded()));
            return *editor;
        }

        void close()
        {
            if (editor != nullptr)
            {
                processor.editorBeingDeleted (editor.get());
                editor.reset();
            }
        }

        KarveloAudioProcessor processor;
        std::unique_ptr<KarveloAudioProcessorEditor> editor;
    };

    // The folder the test run keeps its pictures in, or an invalid file when none is set.
    inline juce::File outputFolder()
    {
        const auto path = juce::SystemStats::getEnvironmentVariable ("KARVELO_TEST_OUTPUT", {});

        if (path.isEmpty() || ! juce::File::isAbsolutePath (path))
            return {};

        juce::File folder (path);
        folder.createDirectory();
        return folder;
    }

    inline bool writePng (const juce::Image& image, const juce::File& file)
    {
        file.deleteFile();
        juce::FileOutputStream stream (file);

        if (! stream.openedOk())
            return false;

        juce::PNGImageFormat png;
        return png.writeImageToStream (image, stream);
    }
} // namespace EditorTestSupport
