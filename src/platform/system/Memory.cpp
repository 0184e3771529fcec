#include "platform/system/Memory.h"

#include <QRunnable>
#include <QThreadPool>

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

namespace {
// One thread, so that what is handed over is freed in order; its pool waits for it at exit.
QThreadPool* freer()
{
    static QThreadPool* const pool = [] {
        static QThreadPool p;
        p.setMaxThreadCount(1);
        return &p;
    }();
    return pool;
}
} // namespace

namespace detail {
void freeAside(std::function<void()> release)
{
    freer()->start(QRunnable::create(std::move(release)));
}
} // namespace detail

void waitFreed()
{
    freer()->waitForDone();
}

} // namespace pf
