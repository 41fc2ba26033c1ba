#pragma once

// The 43 parameters in the order hosts list them and the state stores them:
// parActive, parInfo, parStereoWidth, parAlgo, parPunch, parSizzle, parShape, parGain,
// parEQGain, parImaging, eqX0, eqY0, ... eqX15, eqY15, numEQ.
namespace ParameterIDs
{
    constexpr int numParameters = 43;
    constexpr int numEQPoints = 16;

    constexpr const char* active = "parActive";
    constexpr const char* info = "parInfo";
    constexpr const char* stereoWidth = "parStereoWidth";
    constexpr const char* algorithm = "parAlgo";
    constexpr const char* punch = "parPunch";
    constexpr const char* sizzle = "parSizzle";
    constexpr const char* shape = "parShape";
    constexpr const char* gain = "parGain";
    constexpr const char* eqGain = "parEQGain";
    constexpr const char* imaging = "parImaging";
    constexpr const char* numEQ = "numEQ";
} // namespace ParameterIDs
