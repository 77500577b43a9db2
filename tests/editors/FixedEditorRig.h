#pragma once

// A fixed-layout model's editor on a profile in a temporary base folder,
// and the checks its tests share.

#include "Clock.h"
#include "FixedEditorKit.h"
#include "HeldValues.h"
#include "ImageBytes.h"
#include "Prompter.h"
#include "TEditorSession.h"
#include "TImageBinder.h"
#include "TLoggerProfile.h"
#include "TPageTree.h"
#include "TestSupport.h"
#include "TypedLetters.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <span>
#include <string_view>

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

// The regional settings the rigs' editors get: fixed, so a test reads the
// same texts whatever the locale of the run (C unless a test sets another).
inline QLocale& RigLocale()
{
    static QLocale locale = QLocale::c();
    return locale;
}

// Gives the rigs' editors another locale until the end of the scope.
class TRigLocaleScope {
public:
    explicit TRigLocaleScope(const QLocale& locale) { RigLocale() = locale; }
    ~TRigLocaleScope() { RigLocale() = QLocale::c(); }
    TRigLocaleScope(const TRigLocaleScope&) = delete;
    TRigLocaleScope& operator=(const TRigLocaleScope&) = delete;
};

template <typename TFrame>
struct TFixedRig {
    TTempSettings Settings;
    QTemporaryDir Base;
    TLoggerProfile Profile{Base.path()};
    TScriptedPrompter Prompter;
    TManualClock Clock{QDateTime(QDate(2026, 5, 4), QTime(10, 30), Qt::UTC)};
    std::unique_ptr<TFrame> Frame;

    // keptSettings: a settings file (another rig's) the editor starts from,
    // as when the user opens one editor after another.
    TFixedRig(int loggerType, const QByteArray& image, const char* serialNo = "", const QString& keptSettings = {})
    {
        if (!keptSettings.isEmpty()) {
            QFile::remove(Settings.Path());
            EXPECT_TRUE(QFile::copy(keptSettings, Settings.Path()));
        }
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
        services.Locale = RigLocale();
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

    // Runs one of the frame's actions, as its ribbon button does.
    void Execute(int tag)
    {
        QAction action;
        action.setData(tag);
        Frame->ActionExecute(action);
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
            // A group node (Sensors) shows its first child's page.
            const int child = Frame->Pages()->FirstChildOf(id);
            EXPECT_EQ(Frame->Pages()->CurrentPageId(), child >= 0 ? child : id);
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

// What a refused number field's message goes on with: the range a single
// takes, written out as the number fields' keys take it, and a six-byte
// decimal number's, with its exponent.
inline const QString kSingleRangeTold = QStringLiteral(
    " It takes a number from -340282350000000000000000000000000000000 to 340282350000000000000000000000000000000.");
inline const QString kDecimalRangeTold =
    QStringLiteral(" It takes a number from -9.99999999e+126 to 9.99999999e+126.");

// An edit that breaks one of the model's rules and the message it gives.
template <typename TRig>
struct TRefusalCase {
    const char* Name;
    int Page;
    std::function<void(TRig&)> Edit;
    QString Message;
};

// Each edit on a fresh editor makes the write-back refuse with exactly its
// message, and nothing reaches the working copy.
template <typename TRig>
void ExpectRefusals(std::span<const TRefusalCase<TRig>> cases, const QByteArray& image)
{
    for (const TRefusalCase<TRig>& c : cases) {
        SCOPED_TRACE(c.Name);
        TRig rig;
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(c.Page));
        c.Edit(rig);
        EXPECT_FALSE(rig.Frame->ValidateGeneral());
        EXPECT_EQ(rig.Working(), image);
        ASSERT_EQ(rig.Prompter.Messages().size(), 1);
        EXPECT_EQ(rig.Prompter.Messages().first(), c.Message);
    }
}

// The APN, user name, password and SIM PIN change only while the unsafe
// values are allowed; the APN text lands at apnOffset.
template <typename TRig>
void ExpectUnsafeValuesGated(int apnOffset)
{
    TRig rig;
    auto* apn = rig.template Control<QLineEdit>("edtAPN");
    EXPECT_TRUE(apn->isReadOnly());
    EXPECT_FALSE(rig.template Control<QSpinBox>("spnSIMPIN")->isEnabled());
    rig.template Control<QCheckBox>("cbxSaveUnsafeValues")->click();
    EXPECT_FALSE(apn->isReadOnly());
    rig.Type("edtAPN", "telstra");
    ASSERT_TRUE(rig.Frame->ValidateGeneral());
    EXPECT_EQ(rig.Working().mid(apnOffset, 8), QByteArray("telstra\0", 8));
}

// An address offset, and the comms address the serial number gives with it
// (Valid false: refused, the address stays the profile's).
struct TSerialAddressCase {
    const char* Name;
    int Offset;
    bool Valid;
    int Address;
};

template <typename TRig>
bool ShowPageOf(TRig& rig, const char* name);

template <typename TRig>
void ExpectSerialCommsAddresses(std::span<const TSerialAddressCase> cases)
{
    for (const TSerialAddressCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TRig rig;
        rig.template Control<QCheckBox>("chkAddressFromSerNum")->click();
        rig.template Control<QSpinBox>("spnAddressOffset")->setValue(c.Offset);
        // A sum that is no address is refused where the offset can be mended.
        ASSERT_TRUE(ShowPageOf(rig, "spnAddressOffset"));
        EXPECT_EQ(rig.Frame->ValidateGeneral(), c.Valid);
        EXPECT_EQ(rig.Frame->Session()->TargetCommsAddress, c.Address);
        EXPECT_EQ(rig.Prompter.Calls().size(), c.Valid ? 0u : 1u);
    }
}

// Shows the first page (ids 1 to 9) on which the named control is visible.
template <typename TRig>
bool ShowPageOf(TRig& rig, const char* name)
{
    auto* control = rig.template Control<QWidget>(name);
    for (int id = 1; id < 10; ++id)
        if (rig.Frame->Pages()->ShowPage(id) && control->isVisible())
            return true;
    return false;
}

// Shows the page (ids 1 to 9) and the tabs on which the named control lies,
// as the user picks them.
template <typename TRig>
bool ShowControl(TRig& rig, const char* name)
{
    auto* control = rig.template Control<QWidget>(name);
    for (int id = 1; id < 10; ++id) {
        if (!rig.Frame->Pages()->ShowPage(id))
            continue;
        for (QWidget* w = control; w && w != rig.Frame.get(); w = w->parentWidget())
            if (auto* tabs = qobject_cast<QTabWidget*>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr);
                tabs && tabs->indexOf(w) >= 0)
                tabs->setCurrentWidget(w);
        if (control->isVisible())
            return true;
    }
    return false;
}

// A value typed while "Allow changes to unsafe values" is ticked that the
// page cannot store, and its mended form.
struct TUnsafeRefusalCase {
    const char* Name;
    const char* Field;     // the edit it is typed into (after a sound APN)
    QString Typed;         // what the page refuses
    QString Mended;        // what it takes
    const char* Told;      // a part of the message that names the field
    QByteArray StoredApn;  // the APN the working copy holds at last
};

// Clearing the box stores what was typed while it was ticked: a refusal is
// told once, naming the field, the box stays ticked and the working copy
// keeps what it held; once mended, clearing the box stores the typed APN
// (at apnOffset) and closes the values again.
template <typename TRig>
void ExpectUnsafeRefusalsKeepTheBoxTicked(std::span<const TUnsafeRefusalCase> cases, int apnOffset)
{
    for (const TUnsafeRefusalCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TRig rig;
        auto* box = rig.template Control<QCheckBox>("cbxSaveUnsafeValues");
        auto* apn = rig.template Control<QLineEdit>("edtAPN");
        auto* field = rig.template Control<QLineEdit>(c.Field);
        // The user moves between the tabs of the page, never off it.
        const auto showTab = [&rig](QWidget* control) {
            for (QWidget* w = control; w && w != rig.Frame.get(); w = w->parentWidget())
                if (auto* tabs = qobject_cast<QTabWidget*>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr);
                    tabs && tabs->indexOf(w) >= 0)
                    tabs->setCurrentWidget(w);
        };
        ASSERT_TRUE(ShowControl(rig, "cbxSaveUnsafeValues"));
        const int page = rig.Frame->Pages()->CurrentPageId();
        box->click();
        rig.Type("edtAPN", QStringLiteral("telemetry.apn"));
        showTab(field);
        TypeLetters(*field, c.Typed);
        showTab(box);
        const QByteArray before = rig.Working();
        rig.Prompter.Clear();
        box->click();
        ASSERT_EQ(rig.Prompter.Messages().size(), 1) << rig.Prompter.Messages().join('\n').toStdString();
        EXPECT_TRUE(rig.Prompter.Messages().first().contains(QString::fromUtf8(c.Told)))
            << rig.Prompter.Messages().first().toStdString();
        EXPECT_TRUE(box->isChecked());
        EXPECT_FALSE(apn->isReadOnly());
        EXPECT_EQ(rig.Working(), before);
        EXPECT_EQ(rig.Frame->Pages()->CurrentPageId(), page);

        showTab(field);
        rig.Type(c.Field, c.Mended);
        showTab(box);
        box->click();
        EXPECT_FALSE(box->isChecked());
        EXPECT_TRUE(apn->isReadOnly());
        EXPECT_EQ(rig.Prompter.Messages().size(), 1);
        const QByteArray stored = c.StoredApn + '\0';
        EXPECT_EQ(rig.Working().mid(apnOffset, stored.size()), stored);
    }
}

// The APN case every model with the box shares.
inline const TUnsafeRefusalCase kApnOutsideTheCodePage{
    "an APN letter the logger cannot hold", "edtAPN", QString::fromUtf8("internet.\u0142"), QStringLiteral("internet.l"),
    "APN", "internet.l"};

// Discard asks as a confirmation, and Yes puts back the stored image and
// what the page showed, a typed edit included.
template <typename TRig>
void ExpectDiscardAsksAsAConfirmation(const QByteArray& stored)
{
    TRig rig;
    const QString shown = rig.template Control<QLineEdit>("edtSiteName")->text();
    rig.Type("edtSiteName", "Typed over");
    rig.Prompter.QueueResult(TModalResult::Yes);
    rig.Execute(kActionDiscardChanges);
    ASSERT_EQ(rig.Prompter.Calls().size(), 1u);
    EXPECT_EQ(rig.Prompter.Calls().front().Type, TDialogType::Confirmation);
    EXPECT_EQ(rig.Working(), stored);
    EXPECT_EQ(rig.template Control<QLineEdit>("edtSiteName")->text(), shown);
}

// The comms address and the security string are written apart from the
// image: an edit of only one of them keeps the editor from being left
// unasked, and Discard puts back the logger's.
template <typename TRig>
void ExpectAddressAndSecurityEditsSeenOnLeave()
{
    struct TCase {
        const char* Name;
        const char* Control;
        std::function<void(TRig&)> Edit;
        bool Asks;
    };
    const TCase cases[] = {
        {"no edit", "spnCommsAddress", [](TRig&) {}, false},
        {"comms address", "spnCommsAddress",
         [](TRig& rig) { rig.template Control<QSpinBox>("spnCommsAddress")->setValue(55); }, true},
        {"security string", "edtSecurityString", [](TRig& rig) { rig.Type("edtSecurityString", "gate"); }, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TRig rig;
        ASSERT_TRUE(ShowPageOf(rig, c.Control));
        c.Edit(rig);
        rig.Prompter.QueueResult(TModalResult::Cancel);
        EXPECT_EQ(rig.Frame->CanLeave(), !c.Asks);
        EXPECT_EQ(rig.Prompter.Messages().size(), c.Asks ? 1 : 0);
        if (!c.Asks)
            continue;
        rig.Prompter.Clear();
        rig.Prompter.QueueResult(TModalResult::Yes);
        rig.Execute(kActionDiscardChanges);
        EXPECT_EQ(rig.template Control<QSpinBox>("spnCommsAddress")->value(), 7);
        EXPECT_EQ(rig.template Control<QLineEdit>("edtSecurityString")->text(), QString());
        EXPECT_TRUE(rig.Frame->CanLeave());
        EXPECT_EQ(rig.Prompter.Messages().size(), 1); // the Discard question only
    }
}

// Clicks a check box where the user does, on its box.
inline void ClickCheckBox(QCheckBox* box)
{
    QStyleOptionButton option;
    option.initFrom(box);
    const QPoint at = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box).center();
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, at);
}

// The announcement follows every click of the "permanent" connection (also
// after the user set the announcement), a later click of the announcement
// itself stands, and opening, showing and saving write nothing. image holds
// a UDP connection, so both boxes show; the steps: F clicks the connection,
// A the announcement, S saves in between; a save ends every case. A save
// stamps the time of the change at stampAt (-1: none).
template <typename TRig>
void ExpectAnnouncementFollowsThePermanentConnection(const QByteArray& image, int forceAt, int announcementAt,
                                                     const QString& suffix, int stampAt = -1)
{
    const struct {
        const char* Name;
        int Force, Announcement; // stored
        const char* Steps;
        int ForceSaved, AnnouncementSaved;
    } cases[] = {
        {"opened, shown and saved", 0, 1, "", 0, 1},
        {"connection set", 0, 0, "F", 1, 1},
        {"connection cleared", 1, 1, "F", 0, 0},
        {"connection set and cleared", 0, 0, "FF", 0, 0},
        {"connection set after the user cleared the announcement", 0, 1, "AF", 1, 1},
        {"connection cleared after the user set the announcement", 1, 0, "AF", 0, 0},
        {"announcement cleared after the connection was set", 0, 0, "FA", 1, 0},
        {"the same with a save in between", 0, 0, "FSA", 1, 0},
        {"connection set after a saved announcement", 0, 1, "ASF", 1, 1},
        // A stored state that is neither off nor on is held: kept while
        // nobody changes it, and a change of the connection replaces it.
        {"held announcement opened, shown and saved", 0, 2, "", 0, 2},
        {"held announcement, connection set", 0, 2, "F", 1, 1},
        {"held announcement, connection cleared", 1, 2, "F", 0, 0},
        {"held connection set", 2, 0, "F", 1, 1},
        {"held announcement, connection set and cleared", 0, 2, "FF", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        QByteArray stored = image;
        Put16(stored, forceAt, qint16(c.Force));
        Put16(stored, announcementAt, qint16(c.Announcement));
        TRig rig(stored);
        ASSERT_TRUE(ShowControl(rig, "chkForceConnect"));
        auto* force = rig.template Control<QCheckBox>("chkForceConnect");
        auto* announcement = rig.template Control<QCheckBox>("chkInhibitAnnouncement");
        ASSERT_TRUE(announcement->isVisible());
        int saves = 0;
        const auto save = [&rig, &saves, &suffix] {
            const QString path = rig.Base.filePath(QStringLiteral("saved%1.%2").arg(++saves).arg(suffix));
            rig.Prompter.QueueText(path);
            rig.Execute(kActionSaveConfig);
            return ReadAll(path);
        };
        for (const char step : std::string_view(c.Steps)) {
            if (step == 'F')
                ClickCheckBox(force);
            else if (step == 'A')
                ClickCheckBox(announcement);
            else
                (void)save();
        }
        if (c.AnnouncementSaved == 0 || c.AnnouncementSaved == 1) {
            EXPECT_EQ(announcement->checkState(), c.AnnouncementSaved != 0 ? Qt::Checked : Qt::Unchecked);
        }
        const QByteArray saved = save();
        ASSERT_EQ(saved.size(), stored.size());
        EXPECT_EQ(Get16(saved, forceAt), c.ForceSaved);
        EXPECT_EQ(Get16(saved, announcementAt), c.AnnouncementSaved);
        QList<int> allowed;
        for (const int at : {forceAt, announcementAt})
            allowed << at << at + 1;
        if (stampAt >= 0)
            allowed << stampAt << stampAt + 1 << stampAt + 2 << stampAt + 3;
        for (const int at : ImageDifferences(saved, stored))
            EXPECT_TRUE(allowed.contains(at)) << "byte " << at << " changed";
        EXPECT_TRUE(rig.Prompter.Messages().isEmpty()) << rig.Prompter.Messages().join('|').toStdString();
    }
}
