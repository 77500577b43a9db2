#pragma once

// Lets the C library keep freed memory for the program's next use instead of
// handing it back to the system at once. A Show in the samples view, an
// export or an unload takes and frees blocks of a few megabytes at each step;
// memory handed back and taken again costs a page fault for every 4 KB and,
// when handed back, a flush of the address cache on every processor that
// runs one of the program's threads. Blocks up to 32 MB come from the heap,
// and up to 64 MB of free heap stays with the program. Called first in main.
void KeepFreedMemoryForReuse();

// The largest block the heap hands out again; a larger one is fresh pages
// from the system at each use.
inline constexpr long long kLargestReusedBlock = 32LL << 20;
