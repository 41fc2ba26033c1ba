#include "Vst3Hosting.h"

#include <gtest/gtest.h>

// The framework's hosting needs a message manager on this thread, and its plug-in instances
// and cached modules must go before the framework shuts down.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    const auto result = RUN_ALL_TESTS();
    Vst3Hosting::shutdown();
    return result;
}
