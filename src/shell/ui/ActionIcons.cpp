/*
 * Builds an SVG drawing for a command's tag and renders it to an image. ActionIconSvg looks the
 * tag up in a constant table, puts the drawing on a rounded tile coloured by TileColour and
 * returns the whole document as bytes. RenderActionIcon parses those bytes and paints them at the
 * size asked for. A tag without a drawing travels the same path as empty bytes, which the renderer
 * finds invalid, so the result is a null image.
 */
#include "ActionIcons.h"

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

namespace {

// One pictogram per command, drawn in white on a tile whose colour tells the
// command's area. Coordinates are on a 32 by 32 grid; S is the stroke style
// every drawing starts from.
struct TPictogram {
    // The key of the lookup. It also chooses the tile's colour, so giving a command another tag
    // can move it to another colour.
    int Tag;
    // SVG elements without the enclosing svg element, which ActionIconSvg adds. The pointer refers
    // to a string literal, so nothing has to be freed.
    const char* Body;
};

// Opens a group for line drawing: no fill, white strokes and round ends. The macros are string
// literals that the compiler joins with their neighbours, so each table entry becomes one string.
// Single quotes serve for the attributes because double quotes would need escaping inside the
// literals.
#define S "<g fill='none' stroke='#fff' stroke-width='2.2' stroke-linecap='round' stroke-linejoin='round'>"
// Opens a group for solid white shapes without an outline, used for dots, bars and other filled
// parts.
#define F "<g fill='#fff' stroke='none'>"
// Closes the group opened by either of the two macros above. Each group must be closed before the
// next one opens or the entry ends; an unclosed one makes the XML malformed, and the icon then
// fails to parse and comes out null.
#define E "</g>"

// The lookup runs from the top and stops at the first match, so tags must be unique: a second
// entry with the same tag would never be drawn. The order of entries has no other effect. Keep
// shapes, with half their stroke width, inside the tile, which spans 1 to 31 on both axes. The
// one-letter macros are undefined right after the table so that they cannot alter later code.
constexpr TPictogram kPictograms[] = {
    // Profiles and connections.
    {101, S "<path d='M10 6h9l5 5v15H10z'/><path d='M17 15v8M13 19h8'/>" E},
    {102, S "<path d='M5 11h8l2 3h12v11H5z'/><path d='M5 11V8h7l2 3'/>" E},
    {105, S "<path d='M8 24l2-6 11-11 4 4-11 11z'/><path d='M18 10l4 4'/>" E},
    {106, S "<path d='M5 11h8l2 3h12v11H5z'/><path d='M13 17l6 6M19 17l-6 6'/>" E},
    {107, S "<circle cx='16' cy='16' r='4'/><path d='M16 5v4M16 23v4M5 16h4M23 16h4M8.2 8.2l2.8 2.8M21 21l2.8 2.8M8.2 23.8l2.8-2.8M21 11l2.8-2.8'/>" E},
    {108, S "<circle cx='16' cy='16' r='10'/><path d='M16 15v7'/>" E F "<circle cx='16' cy='11' r='1.6'/>" E},
    {109, S "<path d='M14 6H8v20h6'/><path d='M13 16h13M21 11l5 5-5 5'/>" E},
    {110, S "<path d='M12 5h8l6 6v8l-6 6h-8l-6-6v-8z'/><path d='M12 16h8'/>" E},
    {111, S "<path d='M12 10v-5M20 10v-5M9 10h14v6a7 7 0 0 1-14 0z'/><path d='M16 23v5'/>" E},
    {112, S "<path d='M7 13l5-5 4 4-5 5zM11 17l-4 4'/><path d='M25 19l-5 5-4-4 5-5zM21 15l4-4'/><path d='M15 21l-2 2M19 11l2-2'/>" E},
    {113, S "<path d='M12 10v-5M20 10v-5M9 10h14v6a7 7 0 0 1-14 0z'/>" E F "<path d='M17 17l-4 6h3l-1 5 4-6h-3z'/>" E},
    // Views of the stored data.
    {121, S "<path d='M6 21a10 10 0 0 1 20 0'/><path d='M16 21l6-7'/><path d='M6 25h20'/>" E},
    {122, S "<path d='M6 6v20h20'/><path d='M9 20l5-6 4 3 7-9'/>" E},
    {123, S "<path d='M20 8H7v18h18V13'/><path d='M16 17l10-10M19 7h7v7'/>" E},
    {124, S "<ellipse cx='14' cy='9' rx='8' ry='3'/><path d='M6 9v13c0 1.7 3.6 3 8 3M22 9v6'/><path d='M19 19l7 7M26 19l-7 7'/>" E},
    // Unloads and logs.
    {131, S "<path d='M16 4v13M11 12l5 5 5-5'/><path d='M6 20v6h20v-6'/>" E F "<circle cx='16' cy='23' r='1.6'/>" E},
    {132, S "<path d='M16 4v13M11 12l5 5 5-5'/><path d='M6 20v6h20v-6'/><path d='M3 8h4M3 14h4M25 8h4M25 14h4'/>" E},
    {133, S "<path d='M6 26V18M11 26V14M16 26V10'/><path d='M27 6l-7 7M20 8v5h5'/>" E},
    {134, S "<path d='M16 3v9M12 8l4 4 4-4M16 10v8M12 14l4 4 4-4'/><path d='M6 21v5h20v-5'/>" E},
    {135, S "<path d='M7 8h12M7 14h12M7 20h6'/><path d='M18 19l7 7M25 19l-7 7'/>" E},
    {136, S "<rect x='5' y='7' width='22' height='18' rx='2'/><path d='M8 17h4l2-5 3 9 2-4h5'/>" E},
    {137, S "<rect x='4' y='6' width='24' height='20' rx='2'/><path d='M8 12l4 3-4 3M14 19h5'/><path d='M23 11v10'/>" E F "<circle cx='23' cy='11' r='2'/>" E},
    {138, S "<path d='M10 26l6-16 6 16M12 20h8'/><path d='M9 8a10 10 0 0 1 14 0M12 11a5 5 0 0 1 8 0'/>" E F "<rect x='24' y='22' width='3' height='6'/>" E},
    {139, S "<path d='M10 26l6-16 6 16M12 20h8'/><path d='M9 8a10 10 0 0 1 14 0M12 11a5 5 0 0 1 8 0'/>" E F "<rect x='23' y='22' width='2.5' height='6'/><rect x='27' y='22' width='2.5' height='6'/>" E},
    {141, S "<circle cx='16' cy='16' r='7'/><path d='M16 12v4l3 2'/><path d='M5 12a11 11 0 0 1 19-5M27 20a11 11 0 0 1-19 5'/><path d='M24 3v4h-4M8 29v-4h4'/>" E},
    {142, S "<circle cx='16' cy='16' r='10'/><path d='M16 10v6l4 3'/>" E},
    // Configuration.
    {201, S "<path d='M8 6v20M16 6v20M24 6v20'/>" E F "<rect x='5' y='10' width='6' height='4' rx='1'/><rect x='13' y='18' width='6' height='4' rx='1'/><rect x='21' y='8' width='6' height='4' rx='1'/>" E},
    {202, S "<rect x='9' y='9' width='14' height='14' rx='1'/><path d='M13 5v4M19 5v4M13 23v4M19 23v4M5 13h4M5 19h4M23 13h4M23 19h4'/>" E},
    {203, S "<rect x='4' y='6' width='24' height='20' rx='2'/><path d='M9 13l4 3-4 3M15 20h7'/>" E},
    {204, S "<path d='M16 4v16'/><circle cx='16' cy='24' r='4'/><path d='M11 9h10M11 14h10'/>" E},
    {205, S "<path d='M6 12h5l6-5v18l-6-5H6z'/><path d='M21 12a5 5 0 0 1 0 8M24 9a9 9 0 0 1 0 14'/>" E},
    {206, S "<circle cx='16' cy='16' r='10'/>" E F "<circle cx='16' cy='16' r='5'/>" E},
    {211, S "<path d='M9 5h9l5 5v16H9z'/><path d='M16 23V13M12 17l4-4 4 4'/>" E},
    {212, S "<path d='M10 9l-4 4 4 4'/><path d='M6 13h13a6 6 0 0 1 0 12h-6'/>" E},
    {213, S "<path d='M6 5h16l4 4v17H6z'/><path d='M11 5v6h9V5'/><path d='M16 25V15M12 19l4-4 4 4'/>" E},
    {214, S "<path d='M6 5h16l4 4v17H6z'/><path d='M11 5v6h9V5M10 26v-8h12v8'/>" E},
    {215, S "<path d='M9 5h9l5 5v16H9z'/><path d='M16 12v10M12 18l4 4 4-4'/>" E},
    {217, S "<path d='M16 5v10'/><path d='M10 9a9 9 0 1 0 12 0'/>" E},
    {218, S "<path d='M9 5h9l5 5v16H9z'/>" E F "<path d='M16 12l2 4 4.4.6-3.2 3.1.8 4.3-4-2.1-4 2.1.8-4.3-3.2-3.1 4.4-.6z'/>" E},
    {219, S "<path d='M8 5h9l5 5v16H8z'/><path d='M4 4l24 24'/><path d='M12 16h6M12 20h6'/>" E},
    {220, S "<path d='M6 8h11M6 14h11M6 20h8'/><path d='M23 5v14'/><circle cx='23' cy='23' r='4'/>" E},
    // Device software.
    {221, S "<rect x='5' y='12' width='13' height='13' rx='1'/><path d='M8 8v4M15 8v4'/><path d='M24 26V10M20 14l4-4 4 4'/>" E},
    {222, S "<circle cx='16' cy='16' r='10'/><path d='M6 16h20M16 6c-5 6-5 14 0 20M16 6c5 6 5 14 0 20'/>" E},
    {223, S "<rect x='5' y='12' width='13' height='13' rx='1'/><path d='M8 8v4M15 8v4'/><path d='M21 26l6-6M25 14a3 3 0 1 0 2 5'/>" E},
    {224, S "<rect x='5' y='9' width='14' height='14' rx='1'/><path d='M9 5v4M15 5v4M9 23v4M15 23v4'/><path d='M21 17l7 7M28 17l-7 7'/>" E},
    {225, F "<path d='M11 7l14 9-14 9z'/>" E},
    {226, F "<rect x='9' y='9' width='14' height='14' rx='1.5'/>" E},
    {227, S "<path d='M7 9h18M13 9V6h6v3M9 9l1.5 17h11L23 9'/><path d='M14 13v9M18 13v9'/>" E},
    // Model conversions and the K8 information.
    {301, S "<path d='M16 26V8M9 15l7-7 7 7'/><path d='M7 27h18'/>" E},
    {305, S "<path d='M9 17l7-7 7 7M9 25l7-7 7 7'/><path d='M7 6h18'/>" E},
    {306, S "<path d='M6 6v20h20'/><path d='M9 21c4-1 6-10 9-11s4 4 6 5'/><circle cx='18' cy='10' r='3'/>" E},
    // Calibration and quality control.
    {401, S "<circle cx='16' cy='16' r='9'/><circle cx='16' cy='16' r='3'/><path d='M16 3v6M16 23v6M3 16h6M23 16h6'/>" E},
    {402, S "<circle cx='13' cy='19' r='8'/><circle cx='13' cy='19' r='2'/><path d='M25 17V5M21 9l4-4 4 4'/>" E},
    {403, S "<circle cx='13' cy='19' r='8'/><circle cx='13' cy='19' r='2'/><path d='M25 4v12M21 12l4 4 4-4'/>" E},
    {404, S "<ellipse cx='16' cy='8' rx='9' ry='3'/><path d='M7 8v16c0 1.7 4 3 9 3s9-1.3 9-3V8'/><path d='M13 15l-3 3 3 3M10 18h9'/>" E},
    {405, S "<rect x='8' y='15' width='16' height='12' rx='2'/><path d='M12 15v-4a5 5 0 0 1 9.5-2'/>" E F "<circle cx='16' cy='21' r='2'/>" E},
    {406, S "<circle cx='16' cy='16' r='9'/><path d='M11 16l4 4 7-8'/><path d='M16 3v4M16 25v4M3 16h4M25 16h4'/>" E},
    {407, S "<path d='M7 25l9-9M17 15a5 5 0 1 0 5-8l-3 3-2-2 3-3a5 5 0 0 0-3 10'/><path d='M20 20h7M20 24h7'/>" E},
    {408, S "<ellipse cx='15' cy='8' rx='9' ry='3'/><path d='M6 8v16c0 1.7 4 3 9 3M24 8v5'/><path d='M28 22a5 5 0 1 1-2-4M28 15v4h-4'/>" E},
    {409, S "<circle cx='16' cy='11' r='5'/><path d='M6 27a10 10 0 0 1 20 0'/>" E},
    {411, S "<rect x='6' y='6' width='20' height='20' rx='2'/><path d='M10 16l4 4 8-9'/>" E},
    {412, S "<rect x='7' y='6' width='18' height='21' rx='2'/><path d='M12 4h8v4h-8z'/><path d='M11 14h10M11 18h10M11 22h6'/>" E},
    {413, S "<circle cx='14' cy='14' r='7'/><path d='M19 19l7 7'/><path d='M11 14h6'/>" E},
    // Manufacturing databases.
    {421, S "<rect x='4' y='6' width='18' height='16' rx='1'/><path d='M4 11h18M4 16h18M10 6v16M16 6v16'/><rect x='20' y='21' width='9' height='7' rx='1'/><path d='M22 21v-2a2.5 2.5 0 0 1 5 0v2'/>" E},
    {422, S "<rect x='5' y='6' width='22' height='20' rx='1'/><path d='M5 12h22M5 19h22M12 6v20M19 6v20'/>" E},
    {423, S "<rect x='5' y='5' width='22' height='22' rx='2'/><circle cx='16' cy='16' r='6'/><path d='M16 8v4M16 20v4M8 16h4M20 16h4'/>" E},
};

#undef S
#undef F
#undef E

// The tile's colour by area, as the tags group the commands.
const char* TileColour(int tag)
{
    // The limits run from high to low and the first that fits decides, so their order matters:
    // with the test for 200 on top, tag 401 would take the colour meant for 200 and up. As it
    // stands, 401 stops here, while 131 falls through to the test for 130.
    if (tag >= 400)
        return "#9a5a28";
    if (tag >= 300)
        return "#82408a";
    if (tag >= 220)
        return "#2f7d6b";
    if (tag >= 200)
        return "#32825a";
    if (tag >= 130)
        return "#2878a0";
    if (tag >= 120)
        return "#3c6eb4";
    // Every tag below 120 ends here, such as the profile and connection commands from 101 to 113.
    return "#465f96";
}

} // namespace

QByteArray ActionIconSvg(int tag)
{
    // A plain search from the start is enough for a table this short, and it doesn't need the tags
    // to be sorted.
    for (const TPictogram& p : kPictograms) {
        if (p.Tag != tag)
            continue;
        // The view box fixes the 32 by 32 grid whatever the final size. The tile is 30 units wide
        // and starts at 1, which leaves a margin of one unit on each side. The literal stops
        // inside the fill attribute, so the colour and the closing quote must follow directly.
        QByteArray svg = "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 32 32'><rect x='1' y='1' width='30' "
                         "height='30' rx='6' fill='";
        svg += TileColour(tag);
        svg += "'/>";
        // The body comes after the tile because SVG paints in document order; placed before it,
        // the white drawing would be hidden under the tile.
        svg += p.Body;
        svg += "</svg>";
        return svg;
    }
    // Empty bytes are the sign for an unknown tag, and RenderActionIcon relies on them failing to
    // parse.
    return {};
}

QImage RenderActionIcon(int tag, int size)
{
    // The format has an alpha channel for the see-through corners, and its premultiplied form is
    // the one QPainter handles efficiently.
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels. Without this fill the margin and the corners
    // outside the rounded tile would show whatever was in memory.
    image.fill(Qt::transparent);
    QSvgRenderer renderer(ActionIconSvg(tag));
    // Covers both an unknown tag and a drawing that does not parse. The return has to be an
    // explicit null image, since the one above is already allocated and would pass for a blank
    // icon.
    if (!renderer.isValid())
        return {};
    // Declared after the image, so the painter is destroyed before the image it paints on.
    QPainter painter(&image);
    // Without a target rectangle the view box is scaled to the whole image. Both are square, so
    // nothing is distorted: at size 16 a grid unit is half a pixel and the 2.2 stroke is about 1.1
    // pixels wide.
    renderer.render(&painter);
    return image;
}
