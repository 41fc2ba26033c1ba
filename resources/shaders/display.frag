// "Fractal Orange": each half of the display shows one channel's level as a shape that grows
// from a circle into a square, filled with a moving fractal texture; a ring follows the bass
// meter and white sparkles the sizzle meter.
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

float Noise (float x)
{
    float i = floor (x);
    return mix (Hash (i), Hash (i + 1.0), fract (x));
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

float fbm (vec2 p)
{
    float sum = 0.5 * Noise (p);
    p *= 2.1;
    sum += 0.25 * Noise (p);
    p *= 2.05;
    sum += 0.125 * Noise (p);
    p *= 2.3;
    sum += 0.0625 * Noise (p);
    return sum;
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
    float time = mod (ticker, 256.0);
    float vol = pos.x < 0.0 ? stereo.x : stereo.y;
    float bass = stereo.z;
    float fizz = stereo.w;

    if (clipped > 0.0)
    {
        gl_FragColor = vec4 (1.0, 0.0, 0.0, 1.0);
        return;
    }

    vec3 edge = vec3 (1.0, 1.0, 0.7);
    float d = DistanceFromCircle (pos, vol);
    vec3 col = vec3 (0.0);

    if (abs (pos.x) < 0.00625)
    {
        col = vec3 (0.0);
    }
    else if (d <= 0.0)
    {
        float len = length (pos);
        float ang = atan (pos.x, pos.y);
        float n = fbm (vec2 (6.36 * ang, 4.0 * len - time)) * min (1.5 * len, 1.0) * 1.5;

        col = vec3 (0.4, 0.0, 0.4) * ring (len - bass, -0.2);

        float f = (0.2 * sin (20.0 * len - 2.0 * vol - 2.0 * ticker) + 0.22) * 0.15;
        float v = vol - 1.8 * pow (f, 0.2 * (0.4 + sin (3.141 * vol))) + n + 0.09;

        col += vec3 (1.0, 0.7 * len, 0.1) * (0.3 + 0.5 * v);

        if (d > -0.02 && d < 0.0)
            col = mix (col, edge, 50.0 * (0.02 + d));

        col = clamp (col + vec3 (fizz * pow (Noise (time - 5.0 * n), 6.0)), 0.0, 1.0);
    }
    else
    {
        col = mix (edge, vec3 (0.0), min (33.0 * d, 1.0))
              + min (vec3 (0.55, 0.1, 0.0) * max (1.0 - d, 0.0) * (vol + 0.3), vec3 (1.0));
    }

    col = pow (col, vec3 (1.25));
    col = monoBands (col, monoExpand, pos);

    gl_FragColor = vec4 (col, 0.85);
    gl_FragDepth = 1.0;
}
