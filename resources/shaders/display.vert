// Every display draws one quad over its whole viewport; texST runs from (0, 0) at the
// display's top-left corner to (1, 1) at its bottom-right corner.
attribute vec4 position;
attribute vec2 textureCoordIn;

varying vec2 texST;

void main()
{
    texST = textureCoordIn;
    gl_Position = position;
}
