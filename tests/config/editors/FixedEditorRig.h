#pragma once

// A fixed-layout model's editor on a profile in a temporary base folder,
// and the checks its tests share.

#include "Clock.h"
#include "FixedEditorKit.h"
#include "Prompter.h"
#include "TEditorSession.h"
#include "TLoggerProfile.h"
#include "TPageTree.h"
#include "TestSupport.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <span>

// The list of byte offsets where two images differ.
inline QList<int> ImageDifferences(const QByteArray& a, const QByteArray& b)
{
    QList<int> offsets;
    for (int i = 0; i < qMin(a.size(), b.size()); ++i)
        if (a[i] != b[i])
            offsets.append(i);
    return offsets;
}

// Collects the Qt warnings given while it lives.
class TQtWarnings {
public:
    TQtWarnings() { List().clear(); FPrevious = qInstallMessageHandler(&Handler); }
    ~TQtWarnings() { qInstallMessageHandler(FPrevious); }
    TQtWarnings(const TQtWarnings&) = delete;
    TQtWarnings& operator=(const TQtWarnings&) = delete;
    static QStringList& List()
    {
        static QStringList warnings;
        return warnings;
    }

private:
    static void Handler(QtMsgType type, const QMessageLogContext&, const QString& text)
    {
        // The offscreen platform's own notice about window sizes is no fault of ours.
        if (type != QtDebugMsg && type != QtInfoMsg && !text.contains(QLatin1String("propagateSizeHints")))
            List().append(text);
    }
    QtMessageHandler FPrevious = nullptr;
};

template <typename TFrame>
struct TFixedRig {
    TTempSettings Settings;
    QTemporaryDir Base;
    TLoggerProfile Profile{Base.path()};
    TScriptedPrompter Prompter;
    TManualClock Clock{QDateTime(QDate(2026, 5, 4), QTime(10, 30), Qt::UTC)};
    std::unique_ptr<TFrame> Frame;

    TFixedRig(int loggerType, const QByteArray& image, const char* serialNo = "")
    {
        Profile.Name = "Site";
        Profile.CommsAddr = 7;
        Profile.SerialNo = QString::fromLatin1(serialNo);
        Profile.SetLoggerType(loggerType);
        *Profile.ModelImage() = image;
        QDir(Base.path()).mkpath("Site");
        TFixedEditorServices services;
        services.Prompter = &Prompter;
        services.Clock = &Clock;
        services.Zone = QTimeZone::utc();
        services.BaseFolder = Base.path();
        Frame = std::make_unique<TFrame>(nullptr, services);
        Frame->LoggerProfile = &Profile;
        Frame->Initialise();
        Frame->show();
    }

    template <typename T>
    T* Control(const char* name) const
    {
        T* control = Frame->template findChild<T*>(QLatin1String(name));
        EXPECT_NE(control, nullptr) << name;
        return control;
    }

    // Types text into a line edit as the user does.
    void Type(const char* name, const QString& text)
    {
        auto* edit = this->template Control<QLineEdit>(name);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }

    // Picks a list entry as the user does.
    void Choose(const char* name, int index)
    {
        auto* list = this->template Control<QComboBox>(name);
        list->setCurrentIndex(index);
        emit list->activated(index);
    }

    [[nodiscard]] const QByteArray& Working() const { return Frame->Session()->WorkingCopy(); }

    // Shows every page in turn; nothing may be asked or changed on the way.
    void WalkPages(std::span<const int> ids)
    {
        for (const int id : ids) {
            SCOPED_TRACE(id);
            EXPECT_TRUE(Frame->Pages()->ShowPage(id));
            EXPECT_EQ(Frame->Pages()->CurrentPageId(), id);
        }
        EXPECT_TRUE(Prompter.Calls().empty());
        EXPECT_FALSE(Frame->Session()->Modified());
    }
};

// One edit on a page and the image bytes it may change.
template <typename TRig>
struct TEditCase {
    const char* Name;
    int Page;
    std::function<void(TRig&)> Edit;
    QList<int> Changed;
};

// Each edit on a fresh editor marks it modified and changes exactly its bytes.
template <typename TRig>
void ExpectEditsChangeOnlyTheirBytes(std::span<const TEditCase<TRig>> cases, const QByteArray& image)
{
    for (const TEditCase<TRig>& c : cases) {
        SCOPED_TRACE(c.Name);
        TRig rig;
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(c.Page));
        c.Edit(rig);
        EXPECT_TRUE(rig.Frame->Session()->Modified());
        ASSERT_TRUE(rig.Frame->ValidateGeneral());
        EXPECT_EQ(ImageDifferences(rig.Working(), image), c.Changed);
        EXPECT_TRUE(rig.Prompter.Calls().empty());
    }
}
