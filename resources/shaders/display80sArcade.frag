// "1980s": turning square outlines on a blocky grid of 1/64 of the half-width, a bass ring
// in blue and diagonal lines with the sizzle meter.
varying vec2 texST;

uniform float clipped;
uniform float ticker;
uniform vec4 stereo;
uniform float monoExpand;
uniform vec2 resolution;

// Negative inside the shape, positive outside; a circle for small levels that turns into a
// square as the level grows.
float DistanceFromCircle (vec2 p, float s)
{
    vec2 q = 0.97 * p;
    float s2 = 0.93 * s;
    float circle = length (q) - 2.0 * s2;
    vec2 e = abs (q) - vec2 (s2, s2);
    float square = min (max (e.x, e.y), 0.0) + length (max (e, 0.0));
    return mix (circle, square, sin (1.55 * s2 * s2));
}

// Lines every 8 rows, the left half's 4 rows off the right half's, out to |pos.x| = a.
vec3 monoBands (vec3 col, float a, vec2 pos)
{
    if (a == 0.0)
        return col;

    float row = floor ((pos.y + 1.0) * resolution.y * 0.5);

    if (pos.x < 0.0)
        row += 4.0;

    if (mod (row, 8.0) == 0.0 && abs (pos.x) <= a)
        col = mix (col, vec3 (1.0 - abs (pos.x)), 0.4);

    return col;
}

float ring (float r, float lo)
{
    return smoothstep (lo, 0.1, r) * (1.0 - smoothstep (0.1, 0.14, r));
}

// A rainbow that repeats every 1.0 of t.
vec3 pal (float t)
{
    return 0.5 + 0.5 * cos (6.28318 * (t + vec3 (0.0, 0.33, 0.67)));
}

// Turns p by the angle a.
vec2 turn (float a, vec2 p)
{
    return vec2 (sin (a) * p.x - cos (a) * p.y, cos (a) * p.x + sin (a) * p.y);
}

// Signed distance to the outline (wall thickness e) of the box of half-size b.
float sdBoxFrame (vec2 p, vec2 b, float e)
{
    vec2 u = abs (p) - b;
    vec2 v = abs (u + e) - e;
    return min (length (max (vec2 (u.x, v.y), 0.0)) + min (max (u.x, v.y), 0.0),
                length (max (vec2 (v.x, u.y), 0.0)) + min (max (v.x, u.y), 0.0));
}

float sdRoundBox (vec2 p, vec2 b, float r)
{
    vec2 q = abs (p) - b;
    return length (max (q, 0.0)) + min (max (q.x, q.y), 0.0) - r;
}

void main()
{
    vec2 opos = 2.0 * texST - 1.0;
    vec2 pos = floor (64.0 * opos + 0.5) / 64.0;
    float vol = (pos.x < 0.0 ? stereo.x : stereo.y) + 0.02;
    float bass = stereo.z;
    float fizz = stereo.w;
    float time = mod (0.5 * ticker, 20.0 * 3.141592654);

    if (clipped > 0.0)
    {
        gl_FragColor = vec4 (1.0, 0.0, 0.0, 1.0);
        return;
    }

    float d = DistanceFromCircle (pos, vol);
    vec3 col = vec3 (0.0);

    if (abs (opos.x) < 4.0 / resolution.x)
    {
        col = vec3 (0.0);
    }
    else if (d < 0.3)
    {
        float len = length (pos);
        float b = vol / sqrt (2.0);

        for (int i = 0; i < 4; ++i)
        {
            float t = 0.1 * float (i);

            float n1 = sdBoxFrame (turn (sin (time + 2.5 * t), pos), vec2 (b, b), 0.02);
            col += (1.0 - smoothstep (-0.02, 0.0, n1)) * pal (0.2 * time + 0.05) * 1.5;

            float n2 = sdBoxFrame (turn (sin (-time - t), pos), vec2 (vol, vol), 0.02);
            col += (1.0 - smoothstep (-0.02, 0.0, n2)) * pal (0.2 * time) * 0.2;

            float n3 = sdRoundBox (turn (sin (time + 2.5 * t), pos), vec2 (b, b), 0.1);
            col.r += (1.0 - smoothstep (-0.8, 0.0, n3)) * 0.2 * vol;
        }

        col.b += ring (len - bass, -0.5) * bass;

        float q = abs (pos.x) - abs (pos.y);
        col += vec3 (smoothstep (-0.02, 0.0, q) * (1.0 - smoothstep (0.0, 0.02, q)) * (-d) * 2.0 * fizz);
    }

    col = monoBands (col, monoExpand, opos);

    // Outside the shape the diagonal term is negative and can take a channel below 0 where
    // nothing else lights it; such a channel shows black.
    gl_FragColor = vec4 (sqrt (max (col, 0.0)), 1.0);
    gl_FragDepth = 1.0;
}
