#include "HeapReuse.h"

#include <cstdlib> // says which C library this is

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void KeepFreedMemoryForReuse()
{
#if defined(__GLIBC__)
    (void)mallopt(M_MMAP_THRESHOLD, int(kLargestReusedBlock));
    (void)mallopt(M_TRIM_THRESHOLD, 64 << 20);
#endif
}
