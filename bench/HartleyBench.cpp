// Times HartleyTransform::forward against FFTW's single-precision real-to-complex FFT and FFTW's own
// Hartley transform at the engine's frame sizes, in one run, and prints the medians side by side.
//
// Each sample times a few consecutive calls; the contenders take their samples in turn, so that they
// share whatever the machine is doing. Our transform works in place, so its frame is refilled (outside
// the timing) before every sample; a few calls in a row keep its values far from overflow.

#include "engine/HartleyTransform.h"

#include <fftw3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace
{
// An odd count, so the median is one middle sample: with 1001 samples, nth_element puts index 500
// in place, with 500 samples on each side.
constexpr int samplesPerContender = 1001;
// timeOneSample divides each sample's duration by this count, so every recorded value is the mean
// time of one call over these consecutive calls.
constexpr int callsPerSample = 8;
// These rounds run in the same alternation as the measured ones, but their times are thrown away.
constexpr int warmUpSamples = 50;

// Owns a float array from fftwf_malloc, which FFTW aligns for its SIMD code. Copying is deleted so
// that the array is freed exactly once, by the destructor.
struct FloatBuffer
{
    explicit FloatBuffer (size_t count)
        : data (static_cast<float*> (fftwf_malloc (count * sizeof (float))))
        , size (count)
    {
        std::fill (data, data + size, 0.0f);
    }

    ~FloatBuffer() { fftwf_free (data); }

    FloatBuffer (const FloatBuffer&) = delete;
    FloatBuffer& operator= (const FloatBuffer&) = delete;

    float* data;
    size_t size;
};

struct Contender
{
    std::string name;
    std::function<void()> refill; // untimed, before each sample
    std::function<void()> call;   // timed, callsPerSample times per sample
    std::vector<double> microseconds;

    // Works on a copy so the recorded samples keep their order. nth_element places the element at
    // size/2 where sorting would put it, which is the middle of samplesPerContender samples.
    double median()
    {
        auto sorted = microseconds;
        std::nth_element (sorted.begin(), sorted.begin() + (long) sorted.size() / 2, sorted.end());
        return sorted[sorted.size() / 2];
    }
};

// The refill runs before the clock starts, so copying the frame back is never part of a sample.
// Example: 80 us for 8 calls is returned as 10 us per call.
double timeOneSample (Contender& contender)
{
    contender.refill();
    const auto start = std::chrono::steady_clock::now();

    for (int i = 0; i < callsPerSample; ++i)
        contender.call();

    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::micro> (end - start).count() / callsPerSample;
}

struct Row
{
    int n;
    double ours, r2c, dht;
    std::vector<std::pair<std::string, double>> kernels;
};

// Seeding with n gives each size its own frame, the same on every run. After timing, one value
// from each output is added to sink, which main uses in its exit status.
Row benchmarkSize (int n, float& sink)
{
    std::vector<float> frame ((size_t) n);
    std::mt19937 generator ((unsigned) n);
    std::uniform_real_distribution<float> distribution (-1.0f, 1.0f);

    for (auto& value : frame)
        value = distribution (generator);

    const HartleyTransform transform (n);
    // An r2c transform of n real points yields n/2 + 1 complex values, which is n + 2 floats. For
    // 2048 that is 1025 complex values, or 2050 floats.
    FloatBuffer oursBuffer ((size_t) n), fftwInput ((size_t) n), r2cOutput ((size_t) n + 2), dhtOutput ((size_t) n);

    // FFTW_MEASURE overwrites the arrays while planning, so they are filled afterwards.
    auto* r2cPlan = fftwf_plan_dft_r2c_1d (n, fftwInput.data, reinterpret_cast<fftwf_complex*> (r2cOutput.data), FFTW_MEASURE);
    // By default FFTW keeps the input of these out-of-place r2c and r2r plans, so fftwInput is
    // filled once and those contenders need no refill.
    auto* dhtPlan = fftwf_plan_r2r_1d (n, fftwInput.data, dhtOutput.data, FFTW_DHT, FFTW_MEASURE);
    std::copy (frame.begin(), frame.end(), fftwInput.data);

    // forward overwrites oursBuffer in place, so every sample of our transform starts again from
    // the same random frame.
    const auto refillOurs = [&]
    { std::copy (frame.begin(), frame.end(), oursBuffer.data); };
    const auto nothing = [] {};

    // The order matters: the Row below reads the median of index 0 as ours, index 1 as r2c and
    // index 2 as DHT. Any kernel contenders follow from index 3.
    std::vector<Contender> contenders;
    contenders.push_back ({ "ours forward", refillOurs, [&]
                            { transform.forward (oursBuffer.data); },
                            {} });
    contenders.push_back ({ "FFTW r2c", nothing, [&]
                            { fftwf_execute (r2cPlan); },
                            {} });
    contenders.push_back ({ "FFTW DHT", nothing, [&]
                            { fftwf_execute (dhtPlan); },
                            {} });

    // Only kernels that isSimdKernelAvailable reports are added. Each lambda captures its kernel
    // by value, so it keeps its own kernel after the loop moves on.
    for (auto kernel : { HartleyTransform::Kernel::scalar, HartleyTransform::Kernel::vector4, HartleyTransform::Kernel::vector8 })
        if (isSimdKernelAvailable (kernel))
            contenders.push_back ({ simdKernelName (kernel),
                                    refillOurs,
                                    [&transform, &oursBuffer, kernel]
                                    { transform.transformInPlace (oursBuffer.data, kernel); },
                                    {} });

    for (int s = 0; s < warmUpSamples; ++s)
        for (auto& contender : contenders)
            timeOneSample (contender);

    // Every contender takes one sample per round, so a disturbance of the machine falls on all of
    // them alike rather than on one contender's whole series.
    for (int s = 0; s < samplesPerContender; ++s)
        for (auto& contender : contenders)
            contender.microseconds.push_back (timeOneSample (contender));

    sink += oursBuffer.data[1] + r2cOutput.data[2] + dhtOutput.data[3];
    fftwf_destroy_plan (r2cPlan);
    fftwf_destroy_plan (dhtPlan);

    Row row { n, contenders[0].median(), contenders[1].median(), contenders[2].median(), {} };

    for (size_t i = 3; i < contenders.size(); ++i)
        row.kernels.emplace_back (contenders[i].name, contenders[i].median());

    return row;
}
} // namespace

int main()
{
    float sink = 0.0f;
    std::vector<Row> rows;

    for (int n : { 2048, 4096, 8192 })
        rows.push_back (benchmarkSize (n, sink));

    std::printf ("HartleyTransform::forward (kernel %s) against FFTW %s, single precision\n",
                 simdKernelName (bestSimdKernel()),
                 fftwf_version);
    std::printf ("median of %d samples of %d calls each, microseconds per call\n\n", samplesPerContender, callsPerSample);
    // The ratios are ours divided by FFTW, so a value above 1 means our transform took longer per
    // call.
    std::printf ("%6s  %12s  %12s  %12s  %12s  %12s\n", "N", "ours", "FFTW r2c", "FFTW DHT", "ours/r2c", "ours/DHT");

    for (const auto& row : rows)
        std::printf ("%6d  %12.3f  %12.3f  %12.3f  %12.2f  %12.2f\n",
                     row.n,
                     row.ours,
                     row.r2c,
                     row.dht,
                     row.ours / row.r2c,
                     row.ours / row.dht);

    std::printf ("\nEach kernel's transformInPlace (bit reversal and passes, no reordering), against FFTW r2c:\n");

    for (const auto& row : rows)
        for (const auto& [name, median] : row.kernels)
            std::printf ("%6d  %-8s %10.3f us  %6.2f x r2c\n", row.n, name.c_str(), median, median / row.r2c);

    // The comparison makes the exit status depend on sink, so the outputs that feed it count as
    // used. The program returns 1 only when sink equals this constant.
    return sink == 12345.678f ? 1 : 0;
}
