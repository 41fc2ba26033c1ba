// "Ghost Shell": only the outline of each level shape, with a white glow at the boundary and
// angular stripes that swing back and forth; a low alpha leaves long trails.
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

    float g = min (8.0 * fizz + 0.2, 1.0);
    vec3 edge = vec3 (1.0, g, g);

    if (abs (pos.x) < 0.00625)
    {
        gl_FragColor = vec4 (0.0, 0.0, 0.0, 1.0);
        return;
    }

    float d = DistanceFromCircle (pos, vol);
    vec3 col = vec3 (0.0);

    if (d < 0.05)
    {
        float len = length (pos);
        float ang = atan (pos.x, pos.y);

        col = vec3 (0.0, 0.0, 0.6) * ring (len - bass, -0.12);

        if (d >= -0.3 && d < 0.01)
        {
            col = mix (col, edge, 3.0 * (0.3 + d));
            col *= abs (sin (2.0 * 3.141592654 * (ang + 3.0 * sin (0.2 * ticker))));
        }

        col += vec3 (smoothstep (-0.2, 0.0, d) * (1.0 - smoothstep (0.0, 0.05, d)));
    }

    col = monoBands (col, monoExpand, pos);

    gl_FragColor = vec4 (col, 0.1);
    gl_FragDepth = 1.0;
}
