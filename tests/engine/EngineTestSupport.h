/*
 * Test helpers that build a StereoEngine at the processor's default settings, feed it stereo
 * signals one sample at a time and measure how the output relates to the input. DefaultEngine
 * holds a CurveOwner and an engine that points back at it, so each rebuild hands the engine the
 * owner's current points. noise makes repeatable input, process and processBypassed run it through
 * either path, and largestDelayError and largestMagnitude compare the output with the input
 * shifted by a frame. DisplayReader runs on a second thread and copies the display spectrum while
 * the engine processes.
 */
#pragma once

#include "engine/StereoEngine.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <random>
#include <thread>
#include <vector>

namespace EngineTest
{
    // Hands the engine its points as the processor does: on every rebuild, whatever their number.
    struct CurveOwner : StereoEngine::Owner
    {
        void rebuildEQ() override
        {
            // A rebuild that comes before the engine pointer is set does nothing, so the engine
            // can be built against this owner first and wired up afterwards.
            if (engine != nullptr)
                engine->setEQCurve (points.data(), (int) points.size());
        }

        StereoEngine* engine = nullptr;
        // The default curve is two points at 0.5, one at each end of the range.
        std::vector<EQPoint> points { EQPoint { 0.0f, 0.5f }, EQPoint { 1.0f, 0.5f } };
    };

    // An engine with every working value at the default that the processor's first parameter
    // push leaves (punch 0.5 gives 0.99999988 in single precision).
    struct DefaultEngine
    {
        // The owner is declared before the engine, so it already exists when the engine's
        // constructor takes a reference to it.
        DefaultEngine()
        {
            owner.engine = &engine;
            engine.outputGain = 1.0f;
            engine.stereoWidth = 1.0f;
            engine.algorithm = 0;
            engine.punchAmount = 0.99999988f;
            engine.sizzleAmount = 1.0f;
            engine.shapeTarget = 0.0f;
            engine.eqGain = 12.0f;
            // The curve is handed over last, after every working value has been set.
            owner.rebuildEQ();
        }

        // Any number of points is accepted, and the engine receives them straight away.
        void setPoints (std::vector<EQPoint> newPoints)
        {
            owner.points = std::move (newPoints);
            owner.rebuildEQ();
        }

        CurveOwner owner;
        StereoEngine engine { owner };
    };

    struct StereoSignal
    {
        explicit StereoSignal (size_t length = 0) : left (length, 0.0f), right (length, 0.0f) {}

        // The left channel's length stands for both, because the constructor sizes the two
        // channels together.
        size_t size() const { return left.size(); }

        std::vector<float> left, right;
    };

    inline StereoSignal noise (size_t length, unsigned seed, float amplitude = 0.5f)
    {
        std::mt19937 random (seed);
        std::uniform_real_distribution<float> value (-amplitude, amplitude);
        StereoSignal signal (length);

        for (size_t i = 0; i < length; ++i)
        {
            // Left and right draw alternately from one generator, so a seed fixes the whole stereo
            // pair.
            signal.left[i] = value (random);
            signal.right[i] = value (random);
        }

        return signal;
    }

    inline StereoSignal process (StereoEngine& engine, const StereoSignal& input)
    {
        StereoSignal output (input.size());

        // Samples go in one at a time, in the same way as the engine's per-sample entry point.
        for (size_t i = 0; i < input.size(); ++i)
            engine.processSample (input.left[i], input.right[i], &output.left[i], &output.right[i]);

        return output;
    }

    inline StereoSignal processBypassed (StereoEngine& engine, const StereoSignal& input)
    {
        StereoSignal output (input.size());

        for (size_t i = 0; i < input.size(); ++i)
            engine.processBypassed (input.left[i], input.right[i], &output.left[i], &output.right[i]);

        return output;
    }

    inline int frameSizeFor (double sampleRate)
    {
        // Worked thresholds: 44100 Hz gives 2048, 48000 Hz gives 4096 and 96000 Hz gives 8192.
        return sampleRate >= 96000.0 ? 8192 : (sampleRate >= 48000.0 ? 4096 : 2048);
    }

    // Largest |output[i + delay] - input[i]| over the signal, both channels.
    inline float largestDelayError (const StereoSignal& input, const StereoSignal& output, size_t delay)
    {
        float largest = 0.0f;

        // The last delay input samples have no output to compare with and are skipped. A delay at
        // least as long as the signal returns 0.
        for (size_t i = 0; i + delay < output.size(); ++i)
        {
            largest = std::max (largest, std::abs (output.left[i + delay] - input.left[i]));
            largest = std::max (largest, std::abs (output.right[i + delay] - input.right[i]));
        }

        return largest;
    }

    inline float largestMagnitude (const StereoSignal& signal, size_t begin, size_t end)
    {
        float largest = 0.0f;

        for (size_t i = begin; i < end; ++i)
            largest = std::max ({ largest, std::abs (signal.left[i]), std::abs (signal.right[i]) });

        return largest;
    }

    // Copies the display spectrum, as the editor's drawing thread does, until told to stop;
    // counts the copies that completed and the values in them that are not energies.
    struct DisplayReader
    {
        explicit DisplayReader (const StereoEngine& engineToRead) : engine (engineToRead) {}

        void run (const std::atomic<bool>& stop)
        {
            std::array<float, StereoEngine::displaySize> copy {};

            while (! stop.load())
            {
                // Only copies reported as complete are counted or checked.
                if (engine.copyLatestDisplaySpectrum (copy))
                {
                    ++completed;

                    for (float value : copy)
                        if (! (value >= 0.0f))
                            ++badValues;
                }

                // Yielding lets the processing thread run between copies.
                std::this_thread::yield();
            }
        }

        const StereoEngine& engine;
        int completed = 0;
        int badValues = 0;
    };
} // namespace EngineTest
