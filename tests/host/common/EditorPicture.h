#pragma once

#include <cmath>

// The plug-in's editor as the host tests see it: everything is laid out in the pixels of its
// 1024 x 1248 background picture, which the editor scales to its window's width. A new editor
// opens at half the picture's size; a host's scale on a high-density screen multiplies that.
namespace EditorPicture
{
    constexpr int width = 1024, height = 1248;
    constexpr int openWidth = 512, openHeight = 624;

    // A rectangle of the picture.
    struct Place
    {
        int x, y, width, height;
    };

    constexpr Place stereoDisplay { 192, 128, 640, 640 };
    constexpr Place widthStrip { 192, 800, 640, 32 };
    constexpr Place equaliser { 64, 984, 896, 216 };

    // A length or offset in the picture, in the pixels of an editor window that wide.
    inline int onScreen (int picturePixels, int windowWidth)
    {
        return (int) std::lround ((float) windowWidth / (float) width * (float) picturePixels);
    }

    // The width of a new editor's window at a host's scale.
    inline int openWidthAt (float hostScale)
    {
        return (int) std::lround ((float) openWidth * hostScale);
    }

    inline int openHeightAt (float hostScale)
    {
        return (int) std::lround ((float) openHeight * hostScale);
    }
} // namespace EditorPicture
