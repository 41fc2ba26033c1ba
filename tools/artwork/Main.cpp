// Draws the editor's pictures and writes them as PNG files into the resources folder:
//     karvelo_artwork <resources folder> [--preview <folder>]
// The lettering uses the typeface that the plug-in embeds (Futura_Medium.ttf in the same folder).
// With --preview it also writes the editor as it will look at 1024 and 512 pixels wide.

#include "BackgroundArtwork.h"
#include "ControlArtwork.h"
#include "ArtworkGeometry.h"
#include "PreviewRenderer.h"

#include <iostream>

namespace
{
    bool writePng (const juce::Image& image, const juce::File& file)
    {
        file.deleteFile();
        juce::FileOutputStream out (file);

        if (! out.openedOk())
            return false;

        juce::PNGImageFormat png;
        return png.writeImageToStream (image, out);
    }

    juce::Typeface::Ptr loadTypeface (const juce::File& fontFile)
    {
        juce::MemoryBlock data;

        if (! fontFile.loadFileAsData (data))
            return nullptr;

        return juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
    }
}

int main (int argc, char* argv[])
{
    if (argc != 2 && argc != 4)
    {
        std::cerr << "usage: karvelo_artwork <resources folder> [--preview <folder>]\n";
        return 2;
    }

    const auto resources = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    const auto typeface = loadTypeface (resources.getChildFile ("Futura_Medium.ttf"));

    if (typeface == nullptr)
    {
        std::cerr << "cannot read the typeface " << resources.getChildFile ("Futura_Medium.ttf").getFullPathName() << "\n";
        return 1;
    }

    const ArtworkStyle style (typeface);

    using namespace ArtworkGeometry;
    ArtworkSet artwork;
    artwork.background = BackgroundArtwork (style).render();
    artwork.buttonOff = ControlArtwork::toggleButton (false);
    artwork.buttonOn = ControlArtwork::toggleButton (true);
    artwork.puckHori = ControlArtwork::puck (puckHoriWidth, puckHoriHeight, false);
    artwork.puckVert = ControlArtwork::puck (puckVertWidth, puckVertHeight, true);
    artwork.puckEQ = ControlArtwork::puck (puckEQWidth, puckEQHeight, true);
    artwork.menuOff = ControlArtwork::menuButton (style, 85, 41, false);
    artwork.menuOn = ControlArtwork::menuButton (style, 84, 40, true);

    const std::pair<const char*, const juce::Image*> pictures[] = {
        { "Karvelo.png", &artwork.background }, { "Button_off.png", &artwork.buttonOff },
        { "Button_on.png", &artwork.buttonOn },  { "Puck_hori.png", &artwork.puckHori },
        { "Puck_vert.png", &artwork.puckVert },  { "Puck_EQ.png", &artwork.puckEQ },
        { "MenuOff.png", &artwork.menuOff },     { "MenuOn.png", &artwork.menuOn },
    };

    for (const auto& [name, image] : pictures)
    {
        if (! writePng (*image, resources.getChildFile (name)))
        {
            std::cerr << "cannot write " << name << "\n";
            return 1;
        }
    }

    if (argc == 4 && juce::String (argv[2]) == "--preview")
    {
        const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[3]);
        folder.createDirectory();
        const PreviewRenderer preview (artwork, style);

        for (auto width : { 1024, 512, 256 })
            writePng (preview.render (width, false), folder.getChildFile ("preview-" + juce::String (width) + ".png"));

        writePng (preview.render (1024, true), folder.getChildFile ("preview-1024-menu-pressed.png"));
    }

    return 0;
}
