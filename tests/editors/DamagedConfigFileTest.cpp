// Load from Disk in every fixed-layout editor over damaged and foreign
// files: each is refused, naming the file, and the editor keeps what it
// showed; the file the editor saved itself loads.
#include "FixedEditorRig.h"

#include "TfrCfgBrellow.h"
#include "TfrCfgBrellowFX.h"
#include "TfrCfgBrellowGT.h"
#include "TfrCfgQuendalFX.h"
#include "TfrCfgTamrixK4.h"
#include "TfrCfgTamrixK4FX.h"
#include "TfrCfgTamrixK6.h"
#include "TfrCfgTamrixK9FX.h"
#include "TfrCfgTamrixK9X.h"

#include <QByteArray>
#include <QDir>
#include <QLineEdit>
#include <QString>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace damaged_config_file_test {

namespace {

// The image sizes of the fixed-layout models: Tamrix K4, K4 FX and
// Quendal FX, Brellow and K6, Brellow FX, Brellow GT, K9 X, K9 FX.
constexpr int kModelSizes[] = {768, 812, 1280, 1616, 260, 10000, 11400};

// A K8 configuration file: one 480-byte block of the two module words.
QByteArray K8File()
{
    return QByteArray::fromHex("0761ea000000000760ea00000000") + QByteArray(466, '\0');
}

QString NotLoaded(const QString& path)
{
    return QStringLiteral("The file \"%1\" holds no whole configuration of this model: it is empty, cut short, "
                          "damaged or another model's file. Nothing was loaded; the editor keeps what it showed.")
        .arg(QDir::toNativeSeparators(path));
}

struct TFileCase {
    QString Name;
    QByteArray Content;
    QString File; // the name it is chosen under
};

template <typename TFrame>
void ExpectOnlyWholeFilesLoad(int loggerType, int imageSize, const char* extension, const char* otherExtension)
{
    QByteArray image(imageSize, '\0');
    image.replace(0, 6, "Weir 1");
    TFixedRig<TFrame> rig(loggerType, image);
    const QDir base(rig.Base.path());

    // The editor's own file, as its Save writes it.
    const QString own = base.filePath(QStringLiteral("own") + QLatin1String(extension));
    rig.Prompter.QueueText(own);
    rig.Execute(kActionSaveConfig);
    const QByteArray saved = ReadAll(own);
    ASSERT_EQ(saved.size(), imageSize) << rig.Prompter.Messages().join('|').toStdString();

    const QString named = QStringLiteral("damaged") + QLatin1String(extension);
    std::vector<TFileCase> cases = {
        {"empty", {}, named},
        {"one byte short", saved.left(imageSize - 1), named},
        {"cut in half", saved.left(imageSize / 2), named},
        {"one byte long", saved + QByteArray(1, '\0'), named},
        {"a K8 file", K8File(), named},
        {"the K8 raw image", QByteArray(15636, '\0'), named},
        // Its own bytes under another model's name: the Brellow's and the
        // K6's, the K4 FX's and the Quendal FX's images are alike in size.
        {"its bytes named as another model's", saved, QStringLiteral("twin") + QLatin1String(otherExtension)},
    };
    for (const int size : kModelSizes)
        if (size != imageSize)
            cases.push_back({QStringLiteral("another model's %1 bytes").arg(size), QByteArray(size, 'W'), named});

    // What the editor shows: a site name typed and not yet sent.
    rig.Type("edtSiteName", QStringLiteral("Typed Weir"));
    const QByteArray before = rig.Working();
    const bool modified = rig.Frame->Session()->Modified();
    for (const TFileCase& c : cases) {
        SCOPED_TRACE(c.Name.toStdString());
        const QString path = base.filePath(c.File);
        QFile::remove(path);
        ASSERT_TRUE(WriteAll(path, c.Content));
        rig.Prompter.Clear();
        rig.Prompter.QueueText(path);
        rig.Execute(kActionLoadConfig);
        EXPECT_EQ(rig.Prompter.Messages(), QStringList{NotLoaded(path)});
        EXPECT_EQ(rig.Working(), before);
        EXPECT_EQ(rig.Frame->Session()->Modified(), modified);
        EXPECT_EQ(rig.template Control<QLineEdit>("edtSiteName")->text(), QStringLiteral("Typed Weir"));
    }

    // The editor's own file loads as it was saved, once the user agrees that
    // it replaces the typed site name.
    rig.Prompter.Clear();
    rig.Prompter.QueueText(own);
    rig.Prompter.QueueResult(TModalResult::Yes);
    rig.Execute(kActionLoadConfig);
    ASSERT_EQ(rig.Prompter.Messages().size(), 1);
    EXPECT_TRUE(rig.Prompter.Messages().first().contains(QLatin1String("Loading a file will delete any changes")));
    EXPECT_EQ(rig.Working(), saved);
    EXPECT_TRUE(rig.Frame->Session()->Modified());
}

} // namespace

TEST(EditorsLoadFromDisk, OnlyAWholeFileOfTheModelLoads)
{
    const struct {
        const char* Name;
        std::function<void()> Run;
    } models[] = {
        {"Brellow", [] { ExpectOnlyWholeFilesLoad<TfrCfgBrellow>(11, 1280, ".brellowcfg", ".tamrixk6cfg"); }},
        {"Brellow FX", [] { ExpectOnlyWholeFilesLoad<TfrCfgBrellowFX>(14, 1616, ".brellowFXcfg", ".tamrixk8cfg"); }},
        {"Brellow GT", [] { ExpectOnlyWholeFilesLoad<TfrCfgBrellowGT>(16, 260, ".brellowgtcfg", ".brellowcfg"); }},
        {"Tamrix K4", [] { ExpectOnlyWholeFilesLoad<TfrCfgTamrixK4>(8, 768, ".tamrixk4cfg", ".tamrixK4FXcfgE"); }},
        {"Tamrix K4 FX", [] { ExpectOnlyWholeFilesLoad<TfrCfgTamrixK4FX>(12, 812, ".tamrixK4FXcfg", ".quendalFXcfg"); }},
        {"Tamrix K6", [] { ExpectOnlyWholeFilesLoad<TfrCfgTamrixK6>(5, 1280, ".tamrixk6cfg", ".BRELLOWCFG"); }},
        {"Quendal FX", [] { ExpectOnlyWholeFilesLoad<TfrCfgQuendalFX>(15, 812, ".quendalFXcfg", ".tamrixK4FXcfg"); }},
        {"Tamrix K9 X", [] { ExpectOnlyWholeFilesLoad<TfrCfgTamrixK9X>(10, 10000, ".tamrixK9Xcfg", ".tamrixK9FXcfg"); }},
        {"Tamrix K9 FX", [] { ExpectOnlyWholeFilesLoad<TfrCfgTamrixK9FX>(13, 11400, ".tamrixK9FXcfg", ".tamrixK9Xcfg"); }},
    };
    for (const auto& model : models) {
        SCOPED_TRACE(model.Name);
        model.Run();
    }
}

} // namespace damaged_config_file_test
