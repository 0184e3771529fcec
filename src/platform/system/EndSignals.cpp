#include "platform/system/EndSignals.h"

#include <QObject>
#include <QSocketNotifier>

#ifdef Q_OS_UNIX
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace pf {

#ifdef Q_OS_UNIX
namespace {

int fds[2] = {-1, -1};
std::function<void(int)> handler;

extern "C" void onEndSignal(int sig)
{
    // Only async-signal-safe work here: the event loop reads the number.
    const unsigned char b = static_cast<unsigned char>(sig);
    [[maybe_unused]] const ssize_t n = ::write(fds[0], &b, 1);
}

} // namespace

void installEndSignals(std::function<void(int)> onSignal)
{
    handler = std::move(onSignal);
    if (fds[0] >= 0)
        return;
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0)
        return;
    for (int fd : fds) {
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    auto* notifier = new QSocketNotifier(fds[1], QSocketNotifier::Read);
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        unsigned char b = 0;
        while (::read(fds[1], &b, 1) == 1)
            if (handler)
                handler(int(b));
    });
    struct sigaction sa {};
    sa.sa_handler = onEndSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int s : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(s, &sa, nullptr);
}
#else
void installEndSignals(std::function<void(int)>) {}
#endif

} // namespace pf
