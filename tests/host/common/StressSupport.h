#pragma once

// Pieces shared by the VST3 and VST2 stress tests: watching what comes out, random automation,
// state blocks that a host or a damaged project file might hand over, and the long run's length.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace StressSupport
{
    // Counts output samples that are not finite or leave [-1, 1]. Safe to feed from one thread
    // while another reads the totals.
    class OutputWatch
    {
    public:
        void check (const float* samples, size_t n)
        {
            for (size_t i = 0; i < n; ++i)
            {
                const auto s = samples[i];

                if (! std::isfinite (s))
                    nonFinite.fetch_add (1, std::memory_order_relaxed);
                else if (s > 1.0f || s < -1.0f)
                    outOfRange.fetch_add (1, std::memory_order_relaxed);
            }

            checked.fetch_add (n, std::memory_order_relaxed);
        }

        bool clean() const { return nonFinite.load() == 0 && outOfRange.load() == 0; }
        size_t samplesChecked() const { return checked.load(); }

        std::string describe() const
        {
            std::ostringstream text;
            text << nonFinite.load() << " non-finite and " << outOfRange.load() << " out-of-range samples in "
                 << checked.load();
            return text.str();
        }

    private:
        std::atomic<size_t> nonFinite { 0 }, outOfRange { 0 }, checked { 0 };
    };

    // Endless noise for long runs, read from a table so that making it costs next to nothing.
    class NoiseSource
    {
    public:
        NoiseSource (uint32_t seed, float amplitude)
            : table (tableSize)
        {
            std::mt19937 generator (seed);
            std::uniform_real_distribution<float> distribution (-amplitude, amplitude);

            for (auto& s : table)
                s = distribution (generator);

            position = seed % tableSize;
        }

        void fill (float* destination, size_t n)
        {
            for (size_t i = 0; i < n; ++i)
            {
                destination[i] = table[position];
                position = (position + 1) & (tableSize - 1);
            }
        }

    private:
        static constexpr size_t tableSize = 1 << 18;
        std::vector<float> table;
        size_t position = 0;
    };

    // Picks which parameter to move next and where; every parameter is reached.
    class RandomAutomation
    {
    public:
        RandomAutomation (int parameterCount, uint32_t seed)
            : numParameters (parameterCount), generator (seed)
        {
        }

        int nextIndex() { return std::uniform_int_distribution<int> (0, numParameters - 1) (generator); }
        float nextValue() { return std::uniform_real_distribution<float> (0.0f, 1.0f) (generator); }

    private:
        int numParameters;
        std::mt19937 generator;
    };

    // The two busy threads of a host under load: one processes block after block, the other
    // moves a random parameter to a random value, then pauses; both run until `stop`.
    class AudioAndAutomation
    {
    public:
        template <typename ProcessBlock, typename SetParameter>
        AudioAndAutomation (ProcessBlock processBlock, SetParameter setParameter, int numParameters, uint32_t seed,
                            std::chrono::microseconds pause)
        {
            audio = std::thread ([this, processBlock]() mutable
            {
                while (! stopped.load())
                {
                    processBlock();
                    ++blocks;
                }
            });

            automation = std::thread ([this, setParameter, numParameters, seed, pause]() mutable
            {
                RandomAutomation random (numParameters, seed);

                while (! stopped.load())
                {
                    setParameter (random.nextIndex(), random.nextValue());
                    ++changes;
                    std::this_thread::sleep_for (pause);
                }
            });
        }

        ~AudioAndAutomation() { stop(); }

        void stop()
        {
            stopped = true;

            for (auto* thread : { &audio, &automation })
                if (thread->joinable())
                    thread->join();
        }

        int blocksProcessed() const { return blocks.load(); }
        int parameterChanges() const { return changes.load(); }

    private:
        std::atomic<bool> stopped { false };
        std::atomic<int> blocks { 0 }, changes { 0 };
        std::thread audio, automation;
    };

    inline std::vector<char> randomBytes (size_t size, std::mt19937& generator)
    {
        std::vector<char> bytes (size);

        for (auto& b : bytes)
            b = (char) std::uniform_int_distribution<int> (0, 255) (generator);

        return bytes;
    }

    // The framework's binary wrapper around XML text: magic, text length, text, zero byte.
    inline std::vector<char> wrapXmlText (const std::string& text, uint32_t claimedLength)
    {
        const uint32_t magic = 0x21324356;
        std::vector<char> block (8 + text.size() + 1, 0);
        std::memcpy (block.data(), &magic, 4); // little-endian on every machine these tests run on
        std::memcpy (block.data() + 4, &claimedLength, 4);
        std::memcpy (block.data() + 8, text.data(), text.size());
        return block;
    }

    // Blocks a processor must refuse or survive, built around a valid one.
    inline std::vector<std::vector<char>> damagedStates (const std::vector<char>& valid, uint32_t seed)
    {
        std::mt19937 generator (seed);
        std::vector<std::vector<char>> blocks;

        blocks.push_back ({});
        blocks.push_back ({ 0 });
        blocks.push_back (randomBytes (8, generator));
        blocks.push_back (randomBytes (300, generator));

        // The two sizes that are read as the earlier versions' binary layout, filled with noise.
        blocks.push_back (randomBytes (2724, generator));
        blocks.push_back (randomBytes (2728, generator));

        const std::string foreign = "<?xml version=\"1.0\"?>\n<SOMETHING_ELSE parActive=\"0\"/>";
        blocks.push_back (wrapXmlText (foreign, (uint32_t) foreign.size()));
        blocks.push_back (wrapXmlText (foreign, 1u << 30)); // claims far more text than there is
        blocks.push_back (wrapXmlText ("not xml <<<", 11));

        // Our own element with values no writer produces.
        const std::string wild = "<?xml version=\"1.0\"?>\n<KARVELO_3.0.0 uiHeight=\"-7\" currentProgram=\"99999\" "
                                 "parActive=\"nan\" parGain=\"1e38\" parStereoWidth=\"-5\" parAlgo=\"77\" "
                                 "numEQ=\"inf\" eqX3=\"abc\" eqY3=\"\"/>";
        blocks.push_back (wrapXmlText (wild, (uint32_t) wild.size()));

        if (valid.size() > 16)
        {
            blocks.emplace_back (valid.begin(), valid.begin() + (std::ptrdiff_t) (valid.size() / 2));

            auto flipped = valid;
            for (size_t i = flipped.size() / 3; i < flipped.size() / 3 + 16; ++i)
                flipped[i] = (char) ~flipped[i];
            blocks.push_back (flipped);
        }

        return blocks;
    }

    // Seconds of audio for the long run: ten minutes, unless a slower build (a sanitizer build)
    // asks for less through KARVELO_LONG_RUN_SECONDS.
    inline double longRunSeconds()
    {
        if (const char* text = std::getenv ("KARVELO_LONG_RUN_SECONDS"))
        {
            const auto seconds = std::atof (text);

            if (seconds > 0.0)
                return seconds;
        }

        return 600.0;
    }

    // Long enough for every smoothed value and fade in the engine to reach its target.
    inline constexpr double settleSeconds = 3.0;
} // namespace StressSupport
