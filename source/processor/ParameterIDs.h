#pragma once

// The IDs that code refers to by name; ParameterList.h has every parameter, in order.
namespace ParameterIDs
{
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
