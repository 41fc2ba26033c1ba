// Times the whole processor (processBlock with every parameter at its default) over 60 s of
// stereo noise at 44.1, 48 and 96 kHz with 64- and 512-sample blocks, and prints for each the
// real-time factor (audio seconds per processing second), the mean and the worst block time,
// the worst as a share of that block's real-time deadline, the median block that ran a frame
// as a share of the deadline, and the share of the time that the frame's four Hartley
// transforms take (timed alone in the same run).
//
// Each configuration runs three times on a freshly prepared processor; the table shows the
// run with the median real-time factor, and as worst block the lowest of the three runs'
// worst blocks, since a single worst block also measures whatever else the machine was doing.
//
// A second table does the same with host automation of every equaliser point parameter (all
// 16 x and y coordinates and their count) before every 64-sample block, timed with the block.
//
// Last, the machine's own interruptions as the same clock sees them in an empty loop: a worst
// block can be no shorter than a frame plus the longest interruption that lands on it.

#include "engine/HartleyTransform.h"
#include "processor/KarveloAudioProcessor.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace
{
    using Clock = std::chrono::steady_clock;

    constexpr double seconds = 60.0;
    constexpr int runsPerConfiguration = 3;

    struct RunResult
    {
        double totalSeconds = 0.0;
        double worstSeconds = 0.0;
        int blocks = 0;
        std::vector<double> frameBlockSeconds; // the blocks in which a frame ran
    };

    double median (std::vector<double> values)
    {
        if (values.empty())
            return 0.0;

        std::nth_element (values.begin(), values.begin() + (long) values.size() / 2, values.end());
        return values[values.size() / 2];
    }

    // Stereo noise made block by block, outside the timing, so that the run touches no more
    // memory than a host would.
    struct NoiseSource
    {
        float next() noexcept
        {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            return (float) (state >> 8) * (1.0f / 16777216.0f) - 0.5f;
        }

        void fill (juce::AudioBuffer<float>& buffer) noexcept
        {
            for (int c = 0; c < buffer.getNumChannels(); ++c)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    buffer.setSample (c, i, next());
        }

        std::uint32_t state = 0x12345678u;
    };

    // Moves every equaliser point a little, as a host's automation lane would, on the audio
    // thread before the block.
    struct PointAutomation
    {
        explicit PointAutomation (KarveloAudioProcessor& processor)
        {
            for (auto* parameter : processor.getParameters())
            {
                const auto id = static_cast<juce::AudioProcessorParameterWithID*> (parameter)->getParameterID();

                if (id.startsWith ("eqX") || id.startsWith ("eqY") || id == "numEQ")
                    points.push_back (parameter);
            }
        }

        void apply() noexcept
        {
            phase += 0.01f;

            for (size_t i = 0; i < points.size(); ++i)
                points[i]->setValueNotifyingHost (0.5f + 0.4f * std::sin (phase + (float) i));
        }

        std::vector<juce::AudioProcessorParameter*> points;
        float phase = 0.0f;
    };

    RunResult runOnce (KarveloAudioProcessor& processor, double sampleRate, int blockSize, bool automatePoints)
    {
        processor.prepareToPlay (sampleRate, blockSize);
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        NoiseSource noise;
        PointAutomation automation (processor);
        RunResult result;
        const auto totalSamples = (long) (sampleRate * seconds);

        for (long start = 0; start + blockSize <= totalSamples; start += blockSize)
        {
            noise.fill (buffer);

            const auto framesBefore = processor.engine->displayIndex.load();
            const auto before = Clock::now();

            if (automatePoints)
                automation.apply();

            processor.processBlock (buffer, midi);
            const auto elapsed = std::chrono::duration<double> (Clock::now() - before).count();

            result.totalSeconds += elapsed;
            result.worstSeconds = std::max (result.worstSeconds, elapsed);
            ++result.blocks;

            if (processor.engine->displayIndex.load() != framesBefore)
                result.frameBlockSeconds.push_back (elapsed);
        }

        return result;
    }

    struct Summary
    {
        double totalSeconds, realTimeFactor, meanMicroseconds, worstMicroseconds, worstShareOfDeadline, frameShareOfDeadline;
    };

    // Three runs on fresh processors: the median run's totals, and the lowest of their worst blocks.
    Summary summarise (double sampleRate, int blockSize, bool automatePoints)
    {
        std::vector<RunResult> runs;

        for (int run = 0; run < runsPerConfiguration; ++run)
        {
            KarveloAudioProcessor processor;
            runs.push_back (runOnce (processor, sampleRate, blockSize, automatePoints));
        }

        std::sort (runs.begin(), runs.end(), [] (const RunResult& a, const RunResult& b) { return a.totalSeconds < b.totalSeconds; });
        const auto& middle = runs[runs.size() / 2];
        double worst = middle.worstSeconds;

        for (const auto& run : runs)
            worst = std::min (worst, run.worstSeconds);

        const double audioSeconds = middle.blocks * blockSize / sampleRate;
        const double deadline = blockSize / sampleRate;
        return { middle.totalSeconds,
                 audioSeconds / middle.totalSeconds,
                 1.0e6 * middle.totalSeconds / middle.blocks,
                 1.0e6 * worst,
                 100.0 * worst / deadline,
                 100.0 * median (middle.frameBlockSeconds) / deadline };
    }

    // Median time of one forward transform of n points, in seconds.
    double transformSeconds (int n)
    {
        HartleyTransform transform (n);
        std::vector<float> frame ((size_t) n);
        std::vector<double> samples;

        for (int s = 0; s < 501; ++s)
        {
            for (int i = 0; i < n; ++i)
                frame[(size_t) i] = (float) ((i * 7919) % 1000) * 0.001f - 0.5f;

            const auto before = Clock::now();
            transform.forward (frame.data());
            samples.push_back (std::chrono::duration<double> (Clock::now() - before).count());
        }

        return median (samples);
    }

    // Gaps of more than 2 us between two readings of the clock in an empty loop: the time the
    // machine took the core away.
    void printInterruptions()
    {
        std::vector<double> gaps;
        const auto start = Clock::now();
        auto last = start;

        while (last - start < std::chrono::seconds (1))
        {
            const auto now = Clock::now();
            const auto gap = std::chrono::duration<double, std::micro> (now - last).count();

            if (gap > 2.0)
                gaps.push_back (gap);

            last = now;
        }

        std::sort (gaps.begin(), gaps.end());
        const auto percentile = [&] (double p) { return gaps.empty() ? 0.0 : gaps[(size_t) (p * (double) (gaps.size() - 1))]; };
        std::printf ("\nThe machine's own interruptions in one second of an empty loop: %zu over 2 us;\n"
                     "half of them up to %.1f us, 99 %% up to %.1f us, the longest %.1f us\n",
                     gaps.size(),
                     percentile (0.5),
                     percentile (0.99),
                     gaps.empty() ? 0.0 : gaps.back());
    }
} // namespace

int main()
{
    juce::ScopedJuceInitialiser_GUI juce;

    std::printf ("Whole processor, every parameter at its default, %.0f s of stereo noise per run\n", seconds);
    std::printf ("(median of %d runs; worst block: the lowest of the runs' worst blocks; frame block: the median block\n"
                 "that ran a frame)\n\n",
                 runsPerConfiguration);
    std::printf ("  rate    block   real-time x   mean block us   worst block us   worst / deadline   frame block / deadline   4 transforms / total\n");

    for (double sampleRate : { 44100.0, 48000.0, 96000.0 })
    {
        KarveloAudioProcessor probe; // the frame size at this rate is the latency it reports
        probe.prepareToPlay (sampleRate, 512);
        const int frameSize = probe.getLatencySamples();
        const double framesPerRun = std::floor (sampleRate * seconds / (frameSize / 4));
        const double transformsPerRun = 4.0 * framesPerRun * transformSeconds (frameSize);

        for (int blockSize : { 64, 512 })
        {
            const auto summary = summarise (sampleRate, blockSize, false);
            std::printf ("%6.0f %8d %13.0f %15.2f %16.1f %17.1f %% %22.1f %% %20.0f %%\n",
                         sampleRate,
                         blockSize,
                         summary.realTimeFactor,
                         summary.meanMicroseconds,
                         summary.worstMicroseconds,
                         summary.worstShareOfDeadline,
                         summary.frameShareOfDeadline,
                         100.0 * transformsPerRun / summary.totalSeconds);
        }
    }

    std::printf ("\nEvery equaliser point parameter automated before each 64-sample block\n\n");
    std::printf ("  rate    block   real-time x   mean block us   worst block us   worst / deadline   frame block / deadline\n");

    for (double sampleRate : { 44100.0, 48000.0, 96000.0 })
    {
        const auto summary = summarise (sampleRate, 64, true);
        std::printf ("%6.0f %8d %13.0f %15.2f %16.1f %17.1f %% %22.1f %%\n",
                     sampleRate,
                     64,
                     summary.realTimeFactor,
                     summary.meanMicroseconds,
                     summary.worstMicroseconds,
                     summary.worstShareOfDeadline,
                     summary.frameShareOfDeadline);
    }

    printInterruptions();
    return 0;
}
