#pragma once
#include <QString>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

namespace ts {

// A TCP relay on 127.0.0.1 between the program and the loopback Firebird server, on a thread of
// its own, that breaks every link at a chosen moment: now, after a number of bytes, on the
// server's next answer (the request has reached the server, its answer never reaches the
// client), or each link after a random number of bytes drawn from a seed. New links are always
// taken, so a program that reconnects goes on through it.
class Relay {
public:
    explicit Relay(int serverPort = 3050);
    ~Relay();
    Relay(const Relay&) = delete;
    Relay& operator=(const Relay&) = delete;

    bool listening() const { return m_listen >= 0; }
    int port() const { return m_port; }
    // The server part of a database name through the relay: "127.0.0.1/port".
    QString host() const;

    void cutNow();                        // every link, at once
    void cutAfterBytes(int64_t bytes);    // every link, once this many more bytes have passed
    void cutOnNextAnswer();               // requests pass; the server's next answer is dropped, links cut
    // Each link is cut after a number of bytes drawn from [minBytes, maxBytes] with this seed;
    // a link that is cut is replaced by the next one the client makes, with a new draw.
    void randomCuts(uint32_t seed, int64_t minBytes, int64_t maxBytes);
    void stopCutting();
    // New links are closed as soon as they come (the server out of reach), or taken again.
    void refuseNewLinks(bool refuse) { m_refuse = refuse; }
    int cuts() const { return m_cuts.load(); }

private:
    struct Link {
        int client = -1;
        int server = -1;
        int64_t budget = -1;   // bytes before this link is cut (-1: none)
    };
    void run();
    void closeLink(Link& l);
    void cutAll();
    int64_t draw();

    int m_listen = -1;
    int m_port = 0;
    int m_serverPort;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_cuts{0};
    std::atomic<bool> m_refuse{false};
    std::mutex m_mutex;   // guards what follows
    bool m_cutNow = false;
    int64_t m_afterBytes = -1;
    bool m_onAnswer = false;
    bool m_random = false;
    int64_t m_min = 0, m_max = 0;
    std::mt19937 m_rng;
    std::vector<Link> m_links;   // the relay thread's own
    std::thread m_thread;
};

} // namespace ts
