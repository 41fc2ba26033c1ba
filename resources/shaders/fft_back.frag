// The equaliser background: the spectrum sits in the red channel of the texture's first row;
// each column takes the value at its own horizontal position.
varying vec2 texST;

uniform sampler2D texture0;
uniform vec3 colour;

void main()
{
    float v = 7.0 * texture2D (texture0, vec2 (texST.x, 0.0)).r;

    gl_FragColor = vec4 (min (colour * v, vec3 (1.0)), 0.5);
    gl_FragDepth = 1.0;
}
