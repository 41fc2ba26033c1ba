#pragma once

#include "Vst2Host.h"

#include <gtest/gtest.h>

// Loads the built VST2 module once per test suite, as a host loads it once per scan or session.
class Vst2PluginTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        std::string error;
        library = Vst2Library::open (KARVELO_VST2_PLUGIN, error);
        ASSERT_NE (library, nullptr) << error;
    }

    static void TearDownTestSuite()
    {
        library.reset();
    }

    void SetUp() override
    {
        ASSERT_NE (library, nullptr);
    }

    // A new, opened instance; null (with a failure recorded) when the module gives none.
    static std::unique_ptr<Vst2Plugin> createPlugin()
    {
        auto plugin = Vst2Plugin::create (*library);
        EXPECT_NE (plugin, nullptr) << "VSTPluginMain returned no effect";
        return plugin;
    }

    inline static std::unique_ptr<Vst2Library> library;
};
