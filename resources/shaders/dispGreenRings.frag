// "Green Rings": the level shapes filled with rings that travel outwards, rippled by noise
// that the sizzle meter makes finer and brighter.
varying vec2 texST;

uniform float clipped;
uniform float ticker;
uniform vec4 stereo;
uniform float monoExpand;
uniform vec2 resolution;

float Hash (float n)
{
    return fract (sin (n) * 43758.5453123);
}

float Noise (vec2 x)
{
    vec2 i = floor (x);
    vec2 f = fract (x);
    float n = i.x + 57.0 * i.y;

    return mix (mix (Hash (n), Hash (n + 1.0), f.x),
                mix (Hash (n + 57.0), Hash (n + 58.0), f.x),
                f.y);
}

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

void main()
{
    vec2 pos = 2.0 * texST - 1.0;
    float vol = pos.x < 0.0 ? stereo.x : stereo.y;
    float bass = stereo.z;
    float fizz = stereo.w;

    if (clipped > 0.0)
    {
        gl_FragColor = vec4 (1.0, 0.0, 0.0, 1.0);
        return;
    }

    vec3 edge = vec3 (0.0, 1.0, 0.0);
    float d = DistanceFromCircle (pos, vol);
    vec3 col = vec3 (0.0);

    if (abs (pos.x) < 0.00625)
    {
        col = vec3 (0.0);
    }
    else if (d <= 0.0)
    {
        float len = length (pos);
        col = vec3 (0.0, 0.1, 0.1) * ring (len - bass, -0.2);

        float k = 3.0 + 150.0 * fizz;
        float v = pow (max (sin (-4.0 * ticker + 40.0 * d + 2.0 * Noise (vec2 (vol + k * pos.x, vol + k * pos.y))), 0.0), 4.0)
                  + 2.0 * fizz;

        // Left above 1 on purpose: the frame buffer clamps it.
        col += vec3 (0.8, 1.0, 0.8) * v;

        if (d > -0.02 && d < 0.0)
            col = mix (col, edge, 50.0 * (0.02 + d));
    }
    else
    {
        col = mix (edge, vec3 (0.0), min (33.0 * d, 1.0))
              + min (vec3 (0.0, 0.4, 0.0) * max (1.0 - d, 0.0) * 0.75 * vol, vec3 (1.0));
    }

    col = monoBands (col, monoExpand, pos);

    gl_FragColor = vec4 (col, 0.25);
    gl_FragDepth = 1.0;
}
