/*
 * Checks which update server address results from the stored setting, and how a folder and a file
 * name are joined. Settings without a web scheme or a host fall back to the default server.
 */
#include "UpdatePaths.h"

#include <QUrl>

#include <gtest/gtest.h>

#include "Registry.h"

namespace update_paths_test {

namespace {

TEST(UpdateServerUrl, TakesOnlyWebAddressesFromTheSetting)
{
    const struct {
        const char* name;
        const char* setting;
        const char* url;
    } cases[] = {
        {"unset", "", kDefaultUpdateServer},
        {"plain http", "http://updates.example.org", "http://updates.example.org"},
        {"https with a port", "https://10.1.2.3:8443", "https://10.1.2.3:8443"},
        {"a file address", "file:///etc", kDefaultUpdateServer},
        {"no scheme", "updates.example.org", kDefaultUpdateServer},
        {"no host", "http://", kDefaultUpdateServer},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteRegString("UpdateServer", c.setting);
        EXPECT_EQ(UpdateServerUrl(), QUrl(c.url));
    }
    // The setting is stored outside the test, so it is emptied again; the first row shows that
    // empty counts as unset.
    WriteRegString("UpdateServer", "");
}

TEST(JoinPath, OneSeparatorBetweenFolderAndName)
{
    EXPECT_EQ(JoinPath("/base/Programs", "a.bin"), "/base/Programs/a.bin");
    EXPECT_EQ(JoinPath("/base/Programs/", "a.bin"), "/base/Programs/a.bin");
    // A trailing backslash already counts as the separator, so no slash is added after it.
    EXPECT_EQ(JoinPath("C:\\Installer\\", "a.bin"), "C:\\Installer\\a.bin");
}

} // namespace

} // namespace update_paths_test
