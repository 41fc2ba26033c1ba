#pragma once

// One segment of the Catmull-Rom spline through the equaliser's points: from p1 at t = 0 to p2
// at t = 1, shaped by the points p0 before and p3 after it. The engine samples it for the
// curve's gains and the editor for the curve it draws, so both show the same curve.
struct CatmullRomSegment
{
    CatmullRomSegment (float p0, float p1, float p2, float p3) noexcept
        : start (p1),
          a1 (0.5f * (p2 - p0)),
          a2 (p0 - 2.5f * p1 + 2.0f * p2 - 0.5f * p3),
          a3 (-0.5f * p0 + 1.5f * p1 - 1.5f * p2 + 0.5f * p3)
    {
    }

    float operator() (float t) const noexcept
    {
        return start + t * (a1 + t * (a2 + t * a3));
    }

    float start, a1, a2, a3;
};
