// The width strip: bright bands whose count grows with the stereo width, light pulled into the
// middle for a narrow image, dark at the top and bottom edges.
varying vec2 texST;

uniform float width;
uniform float ticker;

void main()
{
    float e = 2.0 * width;

    if (e < 1.0)
        e = 0.45 * e + 0.55;

    e = e * e * e;

    vec2 u = 2.0 * texST - 1.0;
    float pw = pow (abs (u.x), e);
    float v = 0.6 * max (0.4 + sin (7.0 * 3.14159265359 * pw * (0.2 + 0.6 * e) - 3.14159265359 / 2.0), 0.0);

    vec3 col = vec3 (0.2, 0.1, 0.0);

    if (e < 2.0)
        col += vec3 (0.1 * (2.0 - e));

    if (width < 0.5)
    {
        col -= vec3 (1.0, 1.0, 0.0) * (0.5 - width) * 5.0 * u.x * u.x;
        col = max (col, vec3 (0.0));
        col += vec3 ((0.5 - width) * (1.0 - u.x * u.x));
    }

    col = col * 2.0 * e * pw;
    col = col + clamp (col + vec3 (v), 0.0, 1.0) + vec3 (0.15, 0.08, 0.0);
    col = col * cos (3.14159265359 / 2.0 * u.y);
    col = 0.5 * col * col;

    gl_FragColor = vec4 (col, 1.0);
    gl_FragDepth = 1.0;
}
