// The VST2 plug-in interface, taken from Debian's free fst headers.
#pragma once
#define FST2VST 1
#include <pluginterfaces/fst/fst.h>
