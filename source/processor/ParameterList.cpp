#include "ParameterList.h"

#include <array>
#include <cmath>

namespace ParameterList
{
    namespace
    {
        constexpr int compareIDs (const char* a, const char* b)
        {
            while (*a != 0 && *a == *b)
            {
                ++a;
                ++b;
            }

            return (int) (unsigned char) *a - (int) (unsigned char) *b;
        }

        // The rows in the order of their IDs, sorted when compiling. The IDs are ASCII, so this
        // is the order in which juce::String::compare places them too.
        constexpr auto rowsByID = []
        {
            std::array<int, numParameters> rows {};

            for (int i = 0; i < numParameters; ++i)
            {
                int j = i;

                for (; j > 0 && compareIDs (descriptors[rows[(size_t) j - 1]].id, descriptors[i].id) > 0; --j)
                    rows[(size_t) j] = rows[(size_t) j - 1];

                rows[(size_t) j] = i;
            }

            return rows;
        }();

        constexpr bool hasDistinctIDs()
        {
            for (size_t i = 1; i < rowsByID.size(); ++i)
                if (compareIDs (descriptors[rowsByID[i - 1]].id, descriptors[rowsByID[i]].id) == 0)
                    return false;

            return true;
        }

        static_assert (hasDistinctIDs(), "every parameter needs an ID of its own");

        // The point rows are found by their place in the list.
        constexpr bool pointRowsAreInPlace()
        {
            if (numParameters != firstPointRow + 2 * ParameterIDs::numEQPoints + 1)
                return false;

            for (int point = 0; point < ParameterIDs::numEQPoints; ++point)
            {
                const auto* x = pointXRow (point).id;
                const auto* y = pointYRow (point).id;

                if (x[0] != 'e' || x[1] != 'q' || x[2] != 'X' || y[0] != 'e' || y[1] != 'q' || y[2] != 'Y'
                    || compareIDs (x + 3, y + 3) != 0)
                    return false;
            }

            return compareIDs (pointXRow (0).id, "eqX0") == 0 && compareIDs (pointYRow (ParameterIDs::numEQPoints - 1).id, "eqY15") == 0;
        }

        static_assert (pointRowsAreInPlace(), "the point rows must run x, y from point 0 up, from firstPointRow on");
    } // namespace

    // Called by the change handler on whichever thread changes a parameter, the audio thread
    // among them: a binary search over the sorted IDs, six string comparisons at most, with no
    // allocation and no lock.
    const Descriptor* find (const juce::String& parameterID) noexcept
    {
        size_t low = 0, high = rowsByID.size();

        while (low < high)
        {
            const auto middle = low + (high - low) / 2;
            const auto& row = descriptors[rowsByID[middle]];
            const auto order = parameterID.compare (row.id);

            if (order == 0)
                return &row;

            if (order < 0)
                high = middle;
            else
                low = middle + 1;
        }

        return nullptr;
    }

    float workingValue (Working working, float v) noexcept
    {
        switch (working)
        {
            case Working::same:    return v;
            case Working::gain:    return v * v * 4.0f;
            case Working::doubled: return v + v;
            case Working::punch:   return ((v * v) * 11.313708f) * std::sqrt (v) - 1.0f;
            case Working::sizzle:  return v * 24.0f + 1.0f;
            case Working::eqRange: return v * 22.0f + 2.0f;
        }

        return v;
    }
} // namespace ParameterList
