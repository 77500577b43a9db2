#pragma once

// A test process that is still running after VANTELO_HANG_REPORT_SECONDS
// (unset or 0: never) prints, once, the test it is in and where each of its
// threads stands, read by gdb when the machine has it; then it runs on. A
// wait that never ends is then told where it waits before the process is
// killed for its time, on a machine where it cannot be seen again.
void StartHangReport();
