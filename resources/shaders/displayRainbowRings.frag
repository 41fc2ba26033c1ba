// "Rainbow Spike": ten rainbow rings inside each level shape, diagonal spikes with the sizzle
// meter and a blue band across the middle with the bass meter.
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

// A rainbow that repeats every 1.0 of t.
vec3 pal (float t)
{
    return 0.5 + 0.5 * cos (6.28318 * (t + vec3 (0.0, 0.33, 0.67)));
}

// A peak of half-width 0.06 at d = c.
float bump (float d, float c)
{
    return smoothstep (c - 0.06, c, d) * (1.0 - smoothstep (c, c + 0.06, d));
}

void main()
{
    vec2 pos = 2.0 * texST - 1.0;
    float time = fract (0.5 * ticker);
    float vol = pos.x < 0.0 ? stereo.x : stereo.y;
    float bass = stereo.z;
    float fizz = stereo.w;

    if (clipped > 0.0)
    {
        gl_FragColor = vec4 (1.0, 0.0, 0.0, 1.0);
        return;
    }

    float d = DistanceFromCircle (pos, vol);

    if (abs (pos.x) < 0.00625)
    {
        gl_FragColor = vec4 (0.0, 0.0, 0.0, 1.0);
        return;
    }

    vec3 col = vec3 (0.0);

    if (d <= 0.0)
    {
        float w = smoothstep (-0.2, 0.1, vol);

        for (int i = 0; i < 10; ++i)
        {
            float a = 0.1 * float (i);
            col += bump (d, -a) * pal (a + time) * w;
        }

        // Without sizzle the spikes' edges would meet (smoothstep with equal edges is undefined).
        float h = 0.05 * fizz;

        if (h > 0.0)
        {
            float q = abs (pos.x) - abs (pos.y);
            float s = smoothstep (-h, 0.0, q) * (1.0 - smoothstep (0.0, h, q)) * (-d);
            col += vec3 (clamp (4.0 * fizz * s, 0.0, 1.0));
        }
    }
    else
    {
        col = mix (pal (time), vec3 (0.0), min (33.0 * d, 1.0))
              + min (pal (fract (0.1 * ticker)) * max (0.6 - d, 0.0) * (vol + 0.1), vec3 (1.0));
    }

    if (bass > 0.1)
    {
        // Full weight within the band; the middle row itself would make the step's edges meet.
        float y = abs (pos.y);
        float weight = y <= bass ? 1.0 : smoothstep (0.0, y, bass);
        col.b = mix (col.b, 0.5, weight);
    }

    col = monoBands (col, monoExpand, pos);

    gl_FragColor = vec4 (clamp (col, 0.0, 1.0), 0.75);
    gl_FragDepth = 1.0;
}
