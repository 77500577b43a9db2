#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <QDateTime>

#include "LocalDataClear.h"
#include "NameKey.h"
#include "StoreTime.h"
#include "TLoggerProfile.h"
#include "TProfileCatalogue.h"
#include "TProfileSession.h"
#include "TSampleStore.h"
#include "TestSupport.h"

// What the window keeps of its broken-off unloads (samples they stored that
// the profile still owes) follows the store: what a clear or a removal of
// the profile takes out of it is no longer any unload's of the window.
namespace store_gone_forgets_broken_off_test {

namespace {

qint64 At(int hour)
{
    return StoreTime::FromDateTime(QDateTime(QDate(2026, 1, 1), QTime(hour, 0), Qt::UTC));
}

// A profile of the base folder, filed by its serial number or by its name,
// its store folder made.
struct TFiled {
    TFiled(const QString& base, const QString& name, const QString& serialNo) : Profile(base)
    {
        Profile.Name = name;
        Profile.SerialNo = serialNo;
        Profile.Type = 13;
        QDir().mkpath(QDir(base).filePath(serialNo.isEmpty() ? name : serialNo));
        EXPECT_TRUE(Profile.SaveProfile()) << qPrintable(Profile.LastError());
        EXPECT_TRUE(QDir().mkpath(TSampleStore(Profile).DataFolder()));
    }
    [[nodiscard]] QString Key() const { return NameKey(Profile.ProfileFilePath()); }
    TLoggerProfile Profile;
};

TEST(StoreGoneForgetsBrokenOff, ClearsAndRemovalsTakeWhatTheyTookAndNothingElse)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString base = dir.path() + QStringLiteral("/Base/");
    TFiled weir(base, QStringLiteral("Weir"), QStringLiteral("SIM0001"));
    TFiled lake(base, QStringLiteral("Lake"), QStringLiteral("SIM0002"));
    TFiled pond(base, QStringLiteral("Pond"), QString());
    TProfileSession session;
    const TUnloadFlow::TStoredInstants kept{{1, {At(1), At(2), At(3)}}, {127, {At(2)}}};
    session.BrokenOffOwed[weir.Key()] = kept;
    session.BrokenOffOwed[lake.Key()] = kept;
    session.BrokenOffOwed[pond.Key()] = kept;

    // A range: the samples in it, not the pictures (a range clear keeps them).
    ASSERT_TRUE(ClearLocalDataRange(weir.Profile, At(2), At(3)).Ok());
    EXPECT_EQ(session.BrokenOffOwed[weir.Key()], (TUnloadFlow::TStoredInstants{{1, {At(1)}}, {127, {At(2)}}}));
    EXPECT_EQ(session.BrokenOffOwed[lake.Key()], kept) << "another logger's store";

    // All of it.
    ASSERT_TRUE(ClearAllLocalData(weir.Profile).Ok());
    EXPECT_FALSE(session.BrokenOffOwed.contains(weir.Key()));
    EXPECT_EQ(session.BrokenOffOwed[lake.Key()], kept);

    // A profile filed by its name removed from the list with its folder.
    TProfileCatalogue catalogue(base);
    ASSERT_TRUE(catalogue.RemoveProfile(QStringLiteral("Pond"), {})) << qPrintable(catalogue.LastError());
    EXPECT_FALSE(session.BrokenOffOwed.contains(pond.Key()));
    EXPECT_EQ(session.BrokenOffOwed[lake.Key()], kept);
}

} // namespace

} // namespace store_gone_forgets_broken_off_test
