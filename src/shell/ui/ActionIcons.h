#pragma once

#include <QByteArray>

class QImage;

// The pictograms of the window's commands: our own SVG drawings, one per
// action tag, rendered for the ribbon's small and large buttons.

// The drawing of a tag; empty for a tag without one.
[[nodiscard]] QByteArray ActionIconSvg(int tag);
// The drawing rendered at size by size pixels; a null image when the tag has
// none or its drawing does not parse.
[[nodiscard]] QImage RenderActionIcon(int tag, int size);
// The drawing as the build rendered it for the ribbon's sizes, 16 and 32
// pixels (the same pixels as RenderActionIcon's); a null image for another
// size or a tag without one. The image reads the program's own data.
[[nodiscard]] QImage BakedActionIcon(int tag, int size);
