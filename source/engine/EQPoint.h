#pragma once

// One point of the drawn equaliser curve: x runs 0..1 from left to right; y is 0..1, with its
// direction set by whoever holds the point (the editor stores 0 at the top, the engine's copies
// hold 1 at the top).
struct EQPoint
{
    float x = 0.0f;
    float y = 0.0f;
    bool selected = false;
};

// Orders points by x. Sorting must keep points with equal x in their index order, so callers
// use a stable sort with it.
struct EQPointComparator
{
    static int compareElements (const EQPoint* a, const EQPoint* b) noexcept
    {
        return a->x < b->x ? -1 : 0;
    }

    bool operator() (const EQPoint& a, const EQPoint& b) const noexcept
    {
        return compareElements (&a, &b) < 0;
    }
};
