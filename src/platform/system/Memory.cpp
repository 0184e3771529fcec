#include "platform/system/Memory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace pf {

void keepFreedMemory()
{
#if defined(__GLIBC__)
    // Setting either fixes both: the library no longer moves them by itself.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, int(kKeptFreeMemory));
#endif
}

} // namespace pf
