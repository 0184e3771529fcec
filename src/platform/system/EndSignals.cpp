#include "platform/system/EndSignals.h"

#include <QGuiApplication>
#include <QObject>
#include <QSocketNotifier>

#ifdef Q_OS_UNIX
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#endif

#if defined(Q_OS_UNIX) && QT_CONFIG(xcb)
#include <QtGui/qguiapplication_platform.h>
#endif

namespace pf {

#ifdef Q_OS_UNIX
namespace {

int fds[2] = {-1, -1};
std::function<void(int)> handler;

// Set by takeEndSignals: the signals are waited for by a thread, and the end has a deadline.
bool taken = false;
int grace = 3000;
sigset_t endSet;
std::atomic<bool> deadlineArmed{false};

void makeChannel()
{
    if (fds[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0)
        return;
    for (int fd : fds) {
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
}

// Tells the event loop; async-signal-safe.
void tellEventLoop(int sig)
{
    const unsigned char b = static_cast<unsigned char>(sig);
    [[maybe_unused]] const ssize_t n = ::write(fds[0], &b, 1);
}

extern "C" void onEndSignal(int sig)
{
    // Only async-signal-safe work here: the event loop reads the number.
    tellEventLoop(sig);
}

// From now on the process ends within the grace time, whatever its other threads do: a
// thread blocked in the database engine or a long report keeps no lock beyond it.
void armDeadline(int status)
{
    if (deadlineArmed.exchange(true))
        return;
    std::thread([status] {
        std::this_thread::sleep_for(std::chrono::milliseconds(grace));
        std::_Exit(status);
    }).detach();
}

void waitForSignals()
{
    for (;;) {
        int sig = 0;
        if (::sigwait(&endSet, &sig) != 0)
            continue;
        armDeadline(exitStatusForSignal(sig));
        tellEventLoop(sig);
    }
}

extern "C" void onExit()
{
    // An exit that hangs (in a library's clean-up, with the display gone) still ends.
    armDeadline(1);
}

// The loss of the display is a hangup: the connection to the X server is watched from a
// thread of its own, as the event loop may be busy for long.
void watchDisplay()
{
#if QT_CONFIG(xcb)
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return;
    // libxcb is loaded with the platform's plugin; the program does not link it.
    using FileDescriptor = int (*)(void*);
    auto fileDescriptor = reinterpret_cast<FileDescriptor>(::dlsym(RTLD_DEFAULT, "xcb_get_file_descriptor"));
    if (!fileDescriptor)
        return;
    const int fd = fileDescriptor(x11->connection());
    if (fd < 0)
        return;
    std::thread([fd] {
        pollfd p{fd, 0, 0};
        for (;;) {
            if (::poll(&p, 1, -1) < 0)
                continue;
            if (p.revents & POLLNVAL)
                return;
            if (p.revents & (POLLHUP | POLLERR)) {
                armDeadline(exitStatusForSignal(SIGHUP));
                tellEventLoop(SIGHUP);
                return;
            }
        }
    }).detach();
#endif
}

} // namespace

void takeEndSignals(int graceMs)
{
    if (taken)
        return;
    taken = true;
    grace = graceMs;
    makeChannel();
    sigemptyset(&endSet);
    for (int s : {SIGTERM, SIGINT, SIGHUP})
        sigaddset(&endSet, s);
    ::pthread_sigmask(SIG_BLOCK, &endSet, nullptr);
    std::thread(waitForSignals).detach();
}

void installEndSignals(std::function<void(int)> onSignal)
{
    handler = std::move(onSignal);
    static bool installed = false;
    if (installed)
        return;
    makeChannel();
    if (fds[0] < 0)
        return;
    installed = true;
    auto* notifier = new QSocketNotifier(fds[1], QSocketNotifier::Read);
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        unsigned char b = 0;
        while (::read(fds[1], &b, 1) == 1)
            if (handler)
                handler(int(b));
    });
    if (taken) {
        // Registered after the libraries the program has loaded by now (the database engine
        // among them), so it runs before their clean-up at exit.
        std::atexit(onExit);
        watchDisplay();
        return;
    }
    struct sigaction sa {};
    sa.sa_handler = onEndSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int s : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(s, &sa, nullptr);
}
#else
void installEndSignals(std::function<void(int)>) {}
void takeEndSignals(int) {}
#endif

} // namespace pf
