#include "ModuleLoader.h"

#include <gtest/gtest.h>

namespace module_loader_test {

namespace {

// The printing module is built with every program; it is found and gives
// its entry, again from the library already open.
TEST(ModuleLoaderTest, FindsTheProgramsOwnModuleAndItsEntry)
{
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const TModuleEntry found = FindModuleEntry(QStringLiteral("print"), "VanteloPrintWidget");
        EXPECT_NE(found.Entry, nullptr) << found.Error.toStdString();
        EXPECT_TRUE(found.Error.isEmpty());
    }
}

// A name that is not one of ours, or that would reach outside the module
// folders, is refused with a message and opens nothing; so is an entry the
// module does not have.
TEST(ModuleLoaderTest, RefusesWhatIsNotAModuleEntry)
{
    struct TCase {
        const char* Module;
        const char* Entry;
        const char* Said; // part of the message
    };
    const TCase cases[] = {
        {"nosuch", "VanteloPrintWidget", "libvantelo_nosuch.so was not found"},
        {"../src/print", "VanteloPrintWidget", "is not a module"},
        {"/usr/lib/x86_64-linux-gnu/libc.so.6", "printf", "is not a module"},
        {"print\nx", "VanteloPrintWidget", "is not a module"},
        {"print\n", "VanteloPrintWidget", "is not a module"},
        {"", "VanteloPrintWidget", "is not a module"},
        {"Print", "VanteloPrintWidget", "is not a module"},
        {"print", "NoSuchEntry", "has no entry NoSuchEntry"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Module);
        const TModuleEntry found = FindModuleEntry(QString::fromUtf8(c.Module), c.Entry);
        EXPECT_EQ(found.Entry, nullptr);
        EXPECT_TRUE(found.Error.contains(QString::fromUtf8(c.Said))) << found.Error.toStdString();
    }
}

} // namespace

} // namespace module_loader_test
