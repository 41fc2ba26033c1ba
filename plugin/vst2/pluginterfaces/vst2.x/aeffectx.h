// The extended VST2 interface lives in the same free fst header.
#pragma once
#include "aeffect.h"
