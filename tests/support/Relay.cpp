/*
 * A single thread forwards bytes between accepted clients and the server port, and it also breaks
 * the links. The cut calls only leave settings under m_mutex; run() picks them up at the start of
 * a round or when a piece of data arrives, so no cut call closes a socket itself. Each round
 * removes closed links, polls the listener and both ends of the remaining links, takes at most one
 * new client, then moves one piece per ready side. The constructor binds the port before it starts
 * the thread, and the destructor joins the thread before it touches the links.
 */
#include "support/Relay.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace ts {

namespace {
sockaddr_in loopback(int port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

// Turns off the kernel's gathering of small writes, so a short request or answer goes on at once.
void noDelay(int fd)
{
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

// Writes all of n bytes (the sockets are blocking).
bool sendAll(int fd, const char* p, ssize_t n)
{
    while (n > 0) {
        // MSG_NOSIGNAL turns a write to a closed peer into an error return; without it SIGPIPE
        // could end the whole test process.
        const ssize_t w = ::send(fd, p, size_t(n), MSG_NOSIGNAL);
        if (w <= 0) {
            if (w < 0 && errno == EINTR)
                continue;
            return false;
        }
        p += w;
        n -= w;
    }
    return true;
}
} // namespace

Relay::Relay(int serverPort) : m_serverPort(serverPort)
{
    m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
    if (m_listen < 0)
        return;
    int one = 1;
    setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    // Port 0 lets the kernel choose a free port, and getsockname() reads the choice back into the
    // same structure.
    sockaddr_in a = loopback(0);
    socklen_t len = sizeof a;
    if (::bind(m_listen, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(m_listen, 64) != 0
        || ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
        ::close(m_listen);
        // With -1 here listening() answers false and no thread starts; the destructor copes with
        // that state.
        m_listen = -1;
        return;
    }
    m_port = ntohs(a.sin_port);
    m_thread = std::thread([this] { run(); });
}

Relay::~Relay()
{
    // The join must come first: m_links is used by the relay thread without a lock in places, so
    // it may be touched here only once run() has returned.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    for (Link& l : m_links)
        closeLink(l);
    if (m_listen >= 0)
        ::close(m_listen);
}

QString Relay::host() const
{
    return QStringLiteral("127.0.0.1/%1").arg(m_port);
}

void Relay::cutNow()
{
    std::lock_guard<std::mutex> g(m_mutex);
    m_cutNow = true;
}

void Relay::cutAfterBytes(int64_t bytes)
{
    std::lock_guard<std::mutex> g(m_mutex);
    m_afterBytes = bytes;
}

void Relay::cutOnNextAnswer()
{
    std::lock_guard<std::mutex> g(m_mutex);
    m_onAnswer = true;
}

void Relay::randomCuts(uint32_t seed, int64_t minBytes, int64_t maxBytes)
{
    std::lock_guard<std::mutex> g(m_mutex);
    m_rng.seed(seed);
    m_min = minBytes;
    m_max = maxBytes;
    m_random = true;
}

void Relay::stopCutting()
{
    // Budgets already drawn live in the links; run() clears them at the start of its next round.
    std::lock_guard<std::mutex> g(m_mutex);
    m_random = false;
    m_afterBytes = -1;
    m_onAnswer = false;
    m_cutNow = false;
}

int64_t Relay::draw()
{
    // The caller holds m_mutex. The distribution needs m_min <= m_max, and both should be 0 or
    // more, since a negative budget means that none is set.
    return std::uniform_int_distribution<int64_t>(m_min, m_max)(m_rng);
}

void Relay::closeLink(Link& l)
{
    if (l.client >= 0) {
        ::shutdown(l.client, SHUT_RDWR);
        ::close(l.client);
    }
    if (l.server >= 0) {
        ::shutdown(l.server, SHUT_RDWR);
        ::close(l.server);
    }
    // The -1 marks the link as closed. It stays in m_links until the next round removes it, so the
    // indexes of the current round do not shift.
    l.client = l.server = -1;
}

void Relay::cutAll()
{
    bool any = false;
    for (Link& l : m_links)
        if (l.client >= 0) {
            closeLink(l);
            any = true;
        }
    // One cut is counted however many links it closes, and none when no link was open. The caller
    // holds m_mutex.
    if (any)
        ++m_cuts;
}

void Relay::run()
{
    std::vector<pollfd> fds;
    char buf[65536];
    while (!m_stop) {
        {
            // The lock ends with this block, before poll(), so callers of the cut methods do not
            // wait out the poll.
            std::lock_guard<std::mutex> g(m_mutex);
            if (m_cutNow) {
                m_cutNow = false;
                cutAll();
            }
            // A link that already has a budget keeps it, even when randomCuts() is called again
            // with another range; only links without one draw here.
            for (Link& l : m_links)
                if (!m_random)
                    l.budget = -1;
                else if (l.budget < 0)
                    l.budget = draw();
        }
        // Must run before fds is built, because the loop further down pairs link i with its two
        // entries by position.
        std::erase_if(m_links, [](const Link& l) { return l.client < 0; });
        fds.clear();
        fds.push_back({m_listen, POLLIN, 0});
        for (const Link& l : m_links) {
            fds.push_back({l.client, POLLIN, 0});
            fds.push_back({l.server, POLLIN, 0});
        }
        // The 5 ms limit makes an idle relay notice m_stop and m_cutNow soon, with no need to wake
        // it.
        const int r = ::poll(fds.data(), nfds_t(fds.size()), 5);
        if (r <= 0)
            continue;
        if (fds[0].revents & POLLIN) {
            const int c = ::accept(m_listen, nullptr, nullptr);
            // The client is accepted and then closed, so it sees a connection that ends, not one
            // left waiting in the queue.
            if (c >= 0 && m_refuse) {
                ::close(c);
            } else if (c >= 0) {
                const int s = ::socket(AF_INET, SOCK_STREAM, 0);
                sockaddr_in a = loopback(m_serverPort);
                if (s >= 0 && ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
                    noDelay(c);
                    noDelay(s);
                    Link l{c, s, -1};
                    std::lock_guard<std::mutex> g(m_mutex);
                    if (m_random)
                        l.budget = draw();
                    // Appending keeps the earlier indexes valid. The new link has no entry in fds
                    // yet, so it is first read in the next round.
                    m_links.push_back(l);
                } else {
                    if (s >= 0)
                        ::close(s);
                    ::close(c);
                }
            }
        }
        // fds[1 + 2i] is link i's client side, fds[2 + 2i] its server side.
        const size_t n = (fds.size() - 1) / 2;
        for (size_t i = 0; i < n && i < m_links.size(); ++i) {
            for (int side = 0; side < 2; ++side) {
                Link& l = m_links[i];
                // An earlier link in this same round may have led to cutAll(), which closes this
                // one too.
                if (l.client < 0)
                    break;
                const pollfd& p = fds[1 + 2 * i + size_t(side)];
                // A hang-up or an error is also passed to recv(), which then reports the end.
                if (!(p.revents & (POLLIN | POLLHUP | POLLERR)))
                    continue;
                const int from = side == 0 ? l.client : l.server;
                const int to = side == 0 ? l.server : l.client;
                const ssize_t got = ::recv(from, buf, sizeof buf, 0);
                // An end or an error on one side closes both. This is not a cut, so m_cuts stays
                // as it is.
                if (got <= 0) {
                    closeLink(l);
                    break;
                }
                std::lock_guard<std::mutex> g(m_mutex);
                if (side == 1 && m_onAnswer) {
                    // The request reached the server and was carried out: its answer is lost.
                    m_onAnswer = false;
                    cutAll();
                    break;
                }
                ssize_t pass = got;
                bool cut = false, every = false;
                if (m_afterBytes >= 0) {
                    // With 100 bytes set, a piece of 60 leaves 40; a next piece of 50 then passes
                    // 40, drops 10 and cuts all links. The count runs over both directions of all
                    // links together.
                    if (m_afterBytes <= got) {
                        pass = ssize_t(m_afterBytes);
                        cut = every = true;
                        m_afterBytes = -1;
                    } else {
                        m_afterBytes -= got;
                    }
                }
                if (l.budget >= 0) {
                    // Compared with pass, not got, so the smaller limit wins: a budget of 10 under
                    // a pass of 40 sends 10. If the common limit was reached too, every stays true
                    // and all links are cut.
                    if (l.budget <= pass) {
                        pass = ssize_t(l.budget);
                        cut = true;
                    } else {
                        l.budget -= pass;
                    }
                }
                // The allowed part goes out before the cut, so the receiver can be left with a
                // truncated message.
                if (pass > 0 && !sendAll(to, buf, pass)) {
                    closeLink(l);
                    break;
                }
                if (cut) {
                    if (!every) {
                        // A random cut breaks this link only.
                        closeLink(l);
                        ++m_cuts;
                    } else {
                        cutAll();
                    }
                    break;
                }
            }
        }
    }
}

} // namespace ts
