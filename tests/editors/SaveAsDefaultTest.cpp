// Save as Default pressed in an editor: the question first, then the
// defaults file beside the other models' ones; a write that fails says so
// with the model's name as the user knows it ("Quendal FX", not the frame's
// short name).
#include "FixedEditorRig.h"
#include "SmallFilesOnly.h"

#include "TfrCfgBrellowGT.h"
#include "TfrCfgQuendalFX.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>

namespace save_as_default_test {

namespace {

template <typename TFrame>
void ExpectSaveAsDefault(int loggerType, int imageSize, const QString& file, const QString& failure)
{
    QByteArray image(imageSize, '\0');
    image.replace(0, 5, "Weir1");
    TFixedRig<TFrame> rig(loggerType, image);
    const QString path = QDir(rig.Base.path()).filePath(file);

    // Agreed to, the defaults file holds the configuration.
    rig.Prompter.QueueResult(TModalResult::Yes);
    rig.Execute(kActionSaveAsDefault);
    ASSERT_EQ(rig.Prompter.Calls().size(), 1u) << rig.Prompter.Messages().join('|').toStdString();
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << path.toStdString();
    EXPECT_EQ(written.readAll().left(5), QByteArray("Weir1"));
    written.close();

    // A write that fails names the model and leaves the file there as it was.
    const QByteArray before = [&] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    rig.Type("edtSiteName", QStringLiteral("Weir2"));
    rig.Prompter.Clear();
    rig.Prompter.QueueResult(TModalResult::Yes);
    {
        const TSmallFilesOnly small;
        ASSERT_TRUE(small.Set());
        rig.Execute(kActionSaveAsDefault);
    }
    const QStringList messages = rig.Prompter.Messages();
    ASSERT_EQ(messages.size(), 2) << messages.join('|').toStdString();
    EXPECT_EQ(messages.back().toStdString(), failure.toStdString());
    QFile kept(path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), before);

    // With room again the same press writes the new name.
    rig.Prompter.Clear();
    rig.Prompter.QueueResult(TModalResult::Yes);
    rig.Execute(kActionSaveAsDefault);
    EXPECT_EQ(rig.Prompter.Calls().size(), 1u) << rig.Prompter.Messages().join('|').toStdString();
    QFile again(path);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll().left(5), QByteArray("Weir2"));
}

TEST(EditorsSaveAsDefault, AFailedWriteNamesTheModelAsTheUserKnowsIt)
{
    const struct {
        const char* Name;
        std::function<void()> Run;
    } cases[] = {
        {"Quendal FX",
         [] {
             ExpectSaveAsDefault<TfrCfgQuendalFX>(15, 812, QStringLiteral("Defaults/default.quendalFXcfg"),
                                                  QStringLiteral("Unable to save Quendal FX config file."));
         }},
        {"Brellow GT",
         [] {
             ExpectSaveAsDefault<TfrCfgBrellowGT>(16, 260, QStringLiteral("Defaults/default.BrellowGTcfg"),
                                                  QStringLiteral("Unable to save Brellow GT config file."));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        c.Run();
    }
}

} // namespace

} // namespace save_as_default_test
