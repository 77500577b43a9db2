// Draws every command's pictogram at the ribbon's two sizes and writes the
// pixels as a source file of the program, so that a start shows its ribbon
// without parsing and drawing a single picture. Run by the build.
#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QImage>

#include <cstdio>

#include "ActionIcons.h"

namespace {

// Every tag a command can have.
constexpr int kLastTag = 999;
constexpr int kSizes[] = {16, 32};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.cpp\n", argv[0]);
        return 2;
    }
    QCoreApplication app(argc, argv);

    QByteArray arrays;
    QByteArray table;
    for (int tag = 0; tag <= kLastTag; ++tag) {
        if (ActionIconSvg(tag).isEmpty())
            continue;
        for (const int size : kSizes) {
            const QImage image = RenderActionIcon(tag, size);
            if (image.isNull() || image.format() != QImage::Format_ARGB32_Premultiplied) {
                std::fprintf(stderr, "the pictogram of tag %d does not draw\n", tag);
                return 1;
            }
            const QByteArray name = "kPixels" + QByteArray::number(tag) + '_' + QByteArray::number(size);
            arrays += "const quint32 " + name + "[] = {";
            for (int y = 0; y < size; ++y) {
                const auto* line = reinterpret_cast<const quint32*>(image.constScanLine(y));
                arrays += "\n   ";
                for (int x = 0; x < size; ++x)
                    arrays += " 0x" + QByteArray::number(line[x], 16) + "u,";
            }
            arrays += "\n};\n";
            table += "    {" + QByteArray::number(tag) + ", " + QByteArray::number(size) + ", " + name + "},\n";
        }
    }

    QByteArray source = "// Written by the build (ActionIconBake) from the command pictograms.\n"
                        "#include \"ActionIcons.h\"\n\n#include <QImage>\n\nnamespace {\n\n";
    source += arrays;
    source += "\nstruct TBakedIcon {\n    int Tag;\n    int Size;\n    const quint32* Pixels;\n};\n\n"
              "constexpr TBakedIcon kBakedIcons[] = {\n";
    source += table;
    source += "};\n\n} // namespace\n\n"
              "QImage BakedActionIcon(int tag, int size)\n{\n"
              "    for (const TBakedIcon& icon : kBakedIcons)\n"
              "        if (icon.Tag == tag && icon.Size == size)\n"
              "            return QImage(reinterpret_cast<const uchar*>(icon.Pixels), size, size, size * 4,\n"
              "                          QImage::Format_ARGB32_Premultiplied);\n"
              "    return {};\n}\n";

    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(source) != source.size()) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
