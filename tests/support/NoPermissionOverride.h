#pragma once

// A test that runs as root (as the CI containers do) still wants a file of
// mode 000 to be unreadable: while one of these lives, the calling thread
// drops the permission override from its effective capabilities (it stays
// permitted and comes back at the end), so that such a file refuses to open
// as it would for any other user. Active() says whether that worked; a test
// skips when a probe still opens the file.
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

class TNoPermissionOverride {
public:
    TNoPermissionOverride()
    {
        if (syscall(SYS_capget, &FHeader, FSaved) != 0)
            return;
        __user_cap_data_struct reduced[2] = {FSaved[0], FSaved[1]};
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        FActive = syscall(SYS_capset, &FHeader, reduced) == 0;
    }
    ~TNoPermissionOverride()
    {
        if (FActive)
            syscall(SYS_capset, &FHeader, FSaved);
    }
    TNoPermissionOverride(const TNoPermissionOverride&) = delete;
    TNoPermissionOverride& operator=(const TNoPermissionOverride&) = delete;
    [[nodiscard]] bool Active() const { return FActive; }

private:
    __user_cap_header_struct FHeader{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct FSaved[2] = {};
    bool FActive = false;
};
