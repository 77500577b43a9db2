#pragma once

// A fixed-layout editor whose address comes from the serial number plus an
// offset, where the sum is no comms address: the user is never locked in.
// The addressing the logger holds is no edit and refuses nothing; an
// offset typed into such a sum is refused on its own page, which can then
// be mended or left by Discard.

#include "FixedEditorRig.h"
#include "ImageBytes.h"
#include "TEditorSession.h"

#include <QFile>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>

// Where a model keeps the box and the offset, and the page that shows them.
struct TSerialAddressModel {
    int FromSerial = 0; // 16-bit flag
    int Offset = 0;     // int16
    int AddressPage = 0;
    int OtherPage = 0;
    const char* ConfigFile = ""; // a name the model's configuration files take
};

// Clicks a page's tree node as the user does.
template <typename TRig>
void ClickPageNode(TRig& rig, int id)
{
    QTreeWidgetItem* node = rig.Frame->Pages()->Node(id);
    ASSERT_NE(node, nullptr) << id;
    QTreeWidget* tree = node->treeWidget();
    tree->scrollToItem(node);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
}

template <typename TRig>
void TypeOffset(TRig& rig, const char* text)
{
    auto* offset = rig.template Control<QSpinBox>("spnAddressOffset");
    offset->setFocus();
    offset->selectAll();
    QTest::keyClicks(offset, QLatin1String(text));
}

// makeRig builds the editor on a profile holding image, with serialNo.
template <typename TRig>
void ExpectSerialAddressLeavesAWayOut(const std::function<std::unique_ptr<TRig>(const QByteArray&, const char*)>& makeRig,
                                      QByteArray image, const TSerialAddressModel& m)
{
    constexpr int kProfileAddress = 7;
    Put16(image, m.FromSerial, 1);
    {
        // Addressing the logger holds is no edit: whatever the serial number
        // and the offset give (a sum above 32767, or the offset alone for a
        // serial without digits), the profile's address stands.
        struct THeld {
            const char* SerialNo;
            int Offset;
            int Address;
        };
        for (const THeld& c : {THeld{"TK9-9999", 32767, kProfileAddress}, THeld{"TK9-ABCD", 0, kProfileAddress},
                                 THeld{"", 0, kProfileAddress}}) {
            SCOPED_TRACE(c.SerialNo);
            Put16(image, m.Offset, c.Offset);
            const std::unique_ptr<TRig> rig = makeRig(image, c.SerialNo);
            ClickPageNode(*rig, m.AddressPage);
            EXPECT_EQ(rig->Frame->Pages()->CurrentPageId(), m.AddressPage);
            ClickPageNode(*rig, m.OtherPage);
            EXPECT_EQ(rig->Frame->Pages()->CurrentPageId(), m.OtherPage);
            EXPECT_TRUE(rig->Prompter.Messages().isEmpty());
            EXPECT_TRUE(rig->Frame->CanLeave());
            EXPECT_EQ(rig->Frame->Session()->TargetCommsAddress, c.Address);
            EXPECT_EQ(rig->Working(), image);
        }
    }
    SCOPED_TRACE("typed: an offset that takes 9999 past 32767");
    Put16(image, m.Offset, 0);
    const std::unique_ptr<TRig> rig = makeRig(image, "TK9-9999");
    ClickPageNode(*rig, m.AddressPage);
    TypeOffset(*rig, "30000");
    ClickPageNode(*rig, m.OtherPage);
    EXPECT_EQ(rig->Frame->Pages()->CurrentPageId(), m.AddressPage) << "refused where it is mended";
    ASSERT_EQ(rig->Prompter.Messages().size(), 1);
    EXPECT_TRUE(rig->Prompter.Messages().first().contains(QLatin1String("0 to 32767")));

    TypeOffset(*rig, "10");
    ClickPageNode(*rig, m.OtherPage);
    EXPECT_EQ(rig->Frame->Pages()->CurrentPageId(), m.OtherPage);
    EXPECT_EQ(rig->Frame->Session()->TargetCommsAddress, 10009);

    // Left with the sum refused: the message, then Discard takes the
    // logger's addressing back and the editor can be left.
    ClickPageNode(*rig, m.AddressPage);
    TypeOffset(*rig, "30000");
    rig->Prompter.Clear();
    EXPECT_FALSE(rig->Frame->CanLeave());
    EXPECT_EQ(rig->Prompter.Messages().size(), 1);
    rig->Prompter.QueueResult(TModalResult::Yes);
    rig->Execute(kActionDiscardChanges);
    EXPECT_EQ(rig->Working(), image);
    EXPECT_TRUE(rig->Frame->CanLeave());

    // A file holding such a sum, loaded while another page is on show, is
    // refused on Save, on the offset's own page.
    SCOPED_TRACE("loaded: a file holding 9999 + 30000");
    QByteArray held = image;
    Put16(held, m.Offset, 30000);
    const std::unique_ptr<TRig> source = makeRig(held, "TK9-9999");
    const QString file = source->Base.filePath(QLatin1String(m.ConfigFile));
    source->Prompter.QueueText(file);
    source->Execute(kActionSaveConfig);
    ASSERT_TRUE(QFile::exists(file)) << "what the logger holds is saved as it stands";

    const std::unique_ptr<TRig> loaded = makeRig(image, "TK9-9999");
    ClickPageNode(*loaded, m.OtherPage);
    loaded->Prompter.QueueText(file);
    loaded->Execute(kActionLoadConfig);
    ASSERT_EQ(Get16(loaded->Working(), m.Offset), 30000);
    ClickPageNode(*loaded, m.OtherPage);
    ASSERT_EQ(loaded->Frame->Pages()->CurrentPageId(), m.OtherPage) << "no refusal on the way";
    loaded->Prompter.Clear();
    const QString saved = loaded->Base.filePath(QLatin1String(m.ConfigFile));
    loaded->Prompter.QueueText(saved);
    loaded->Execute(kActionSaveConfig);
    EXPECT_EQ(loaded->Prompter.Messages().size(), 1);
    EXPECT_EQ(loaded->Frame->Pages()->CurrentPageId(), m.AddressPage) << "the refusal leads to the offset";
    EXPECT_TRUE(loaded->template Control<QSpinBox>("spnAddressOffset")->isVisible());
    EXPECT_FALSE(QFile::exists(saved));
}

// Where a model keeps what a Save of a site name and an offset writes.
struct TRefusedAddressModel {
    int FromSerial = 0; // 16-bit flag
    int Offset = 0;     // int16
    int SiteName = 0;
    int Stamp = -1;              // the 4-byte stamp a Save writes; -1: none
    const char* SerialNo = "";   // characters 5 to 8 read 9999
    const char* ConfigFile = ""; // a name the model's configuration files take
};

// A site name typed on the General page while a loaded file holds an
// offset that takes 9999 past 32767: Save names the offset, leads to it and
// stores nothing of the page (the working copy stays the file's, no file
// is written, the address stays the profile's); once the offset is
// mended, Save stores both changes.
template <typename TRig>
void ExpectARefusedAddressStoresNothingOfThePage(TRig& rig, QByteArray image, const TRefusedAddressModel& m)
{
    rig.Profile.SerialNo = QString::fromLatin1(m.SerialNo);
    Put16(image, m.FromSerial, 1);
    Put16(image, m.Offset, 30000);
    const QString loaded = rig.Base.filePath(QStringLiteral("loaded-") + QLatin1String(m.ConfigFile));
    ASSERT_TRUE(WriteAll(loaded, image));
    rig.Prompter.QueueText(loaded);
    rig.Execute(kActionLoadConfig);
    ASSERT_EQ(rig.Working(), image);

    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(1));
    rig.Type("edtSiteName", "Typed Site Name");
    rig.Prompter.Clear();
    const QString saved = rig.Base.filePath(QLatin1String(m.ConfigFile));
    rig.Prompter.QueueText(saved);
    rig.Execute(kActionSaveConfig);
    ASSERT_EQ(rig.Prompter.Messages().size(), 1);
    EXPECT_TRUE(rig.Prompter.Messages().first().startsWith(QLatin1String("Invalid address offset.")))
        << rig.Prompter.Messages().first().toStdString();
    EXPECT_FALSE(QFile::exists(saved));
    EXPECT_EQ(rig.Working(), image);
    EXPECT_EQ(rig.Frame->Session()->TargetCommsAddress, 7);
    EXPECT_TRUE(rig.Frame->Session()->Modified());
    EXPECT_TRUE(rig.template Control<QSpinBox>("spnAddressOffset")->isVisible()) << "the refusal leads to the offset";

    TypeOffset(rig, "10");
    rig.Prompter.Clear();
    rig.Prompter.QueueText(saved);
    rig.Execute(kActionSaveConfig);
    EXPECT_EQ(rig.Prompter.Messages(), QStringList());
    image.replace(m.SiteName, 16, QByteArray("Typed Site Name\0", 16));
    Put16(image, m.Offset, 10);
    const QByteArray file = ReadAll(saved);
    ASSERT_EQ(file.size(), image.size());
    // The stamp of the Save is the one range of the file no step wrote.
    if (m.Stamp >= 0)
        image.replace(m.Stamp, 4, file.mid(m.Stamp, 4));
    EXPECT_EQ(ImageDifferences(file, image), QList<int>());
    EXPECT_EQ(rig.Working(), image);
    EXPECT_EQ(rig.Frame->Session()->TargetCommsAddress, 10009);
}

// The block a model keeps beside its image (a sampler block, a lookup
// table): as the fixture holds it, the editor's copy, the profile's, and
// the file Save writes it to (none: it goes into the configuration file).
struct TSideBlock {
    QByteArray Fixture;
    std::function<QByteArray()> Held;
    std::function<QByteArray()> Stored;
    QString File;
};

// One refused Save: a change, then a later step of the page check that
// refuses it, and how it is mended.
template <typename TRig>
struct TRefusedSaveCase {
    const char* Name;
    bool Loads; // the test loads a file holding the refused value first
    int Page;
    std::function<void(TRig&)> Change;
    QString Message; // how the message starts
    std::function<void(TRig&)> Mend;
    // The image and side block before the change, which both get.
    std::function<void(QByteArray& image, QByteArray& side)> Changed;
    int Address; // the comms address once mended
};

// A change on the page `c.Page` (made by `c.Change`), then a later step of
// the page check that refuses: Save names the field (its message begins with
// `c.Message`) and stores nothing, neither the change nor the side block or
// the address `address`; once `c.Mend` mended the value, Save stores the
// image and block as `c.Changed` changes them (the Save's stamp at `stamp`
// aside) and the address becomes `c.Address`.
template <typename TRig, typename TCase>
void ExpectARefusedSaveStoresNothingUntilMended(TRig& rig, const TCase& c, QByteArray image, const QString& config,
                                                int stamp, int address, const TSideBlock& side)
{
    const auto save = [&] {
        rig.Prompter.Clear();
        rig.Prompter.QueueText(config);
        if (!side.File.isEmpty())
            rig.Prompter.QueueText(side.File);
        rig.Execute(kActionSaveConfig);
    };
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(c.Page));
    c.Change(rig);
    ASSERT_TRUE(rig.Frame->Session()->Modified());
    save();
    ASSERT_EQ(rig.Prompter.Messages().size(), 1);
    EXPECT_TRUE(rig.Prompter.Messages().first().startsWith(c.Message))
        << rig.Prompter.Messages().first().toStdString();
    EXPECT_FALSE(QFile::exists(config));
    if (!side.File.isEmpty()) {
        EXPECT_FALSE(QFile::exists(side.File));
    }
    EXPECT_EQ(rig.Working(), image);
    EXPECT_EQ(side.Held(), side.Fixture);
    EXPECT_EQ(side.Stored(), side.Fixture);
    EXPECT_EQ(rig.Frame->Session()->TargetCommsAddress, address);
    EXPECT_TRUE(rig.Frame->Session()->Modified());

    c.Mend(rig);
    save();
    EXPECT_EQ(rig.Prompter.Messages(), QStringList());
    QByteArray block = side.Fixture;
    c.Changed(image, block);
    const QByteArray saved = ReadAll(config);
    ASSERT_EQ(saved.size(), image.size());
    // The stamp of the Save is the one range of the file no step wrote.
    image.replace(stamp, 4, saved.mid(stamp, 4));
    EXPECT_EQ(ImageDifferences(saved, image), QList<int>());
    EXPECT_EQ(rig.Working(), image);
    if (!side.File.isEmpty()) {
        EXPECT_EQ(ReadAll(side.File), block);
    }
    EXPECT_EQ(side.Held(), block);
    EXPECT_EQ(rig.Frame->Session()->TargetCommsAddress, c.Address);
}
