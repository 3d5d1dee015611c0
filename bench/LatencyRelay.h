#pragma once
// A loopback TCP relay that holds every piece of data for a fixed time in
// each direction before passing it on: a database connection made to the
// relay's port behaves as one over a slow link (a 30 ms round trip is 15 ms
// each way). It also counts the round trips it carried: each time a client
// speaks again after the server has answered.
//
//   LatencyRelay relay(serverPort, 30);   // listens on 127.0.0.1:relay.port()
//   ... connect to relay.port() ...
//   relay.roundTrips();
//
// Plain POSIX sockets on one thread of its own; only for the benchmarks.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace zm::bench {

class LatencyRelay {
public:
    using Clock = std::chrono::steady_clock;

    // Relays 127.0.0.1:<a free port> to 127.0.0.1:targetPort with
    // roundTripMs / 2 added each way.
    LatencyRelay(int targetPort, int roundTripMs)
        : target_(targetPort), oneWay_(std::chrono::microseconds(roundTripMs * 500)) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        if (listener_ < 0)
            throw std::runtime_error("relay: no socket");
        const int yes = 1;
        ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in a = loopback(0);
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
            ::listen(listener_, 16) != 0)
            throw std::runtime_error("relay: cannot listen");
        socklen_t len = sizeof a;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        if (::pipe(wake_) != 0)
            throw std::runtime_error("relay: no pipe");
        thread_ = std::thread([this] { run(); });
    }

    ~LatencyRelay() {
        stop_ = true;
        const char c = 0;
        [[maybe_unused]] const auto n = ::write(wake_[1], &c, 1);
        thread_.join();
        for (auto& p : pairs_) {
            ::close(p->client);
            ::close(p->server);
        }
        ::close(listener_);
        ::close(wake_[0]);
        ::close(wake_[1]);
    }

    LatencyRelay(const LatencyRelay&) = delete;
    LatencyRelay& operator=(const LatencyRelay&) = delete;

    int port() const { return port_; }
    int roundTripMs() const { return int(oneWay_.count() / 500); }
    // Round trips carried so far, over every connection.
    long long roundTrips() const { return roundTrips_; }

private:
    struct Chunk {
        Clock::time_point due;
        std::string bytes;
    };
    struct Pair {
        int client = -1, server = -1;
        std::deque<Chunk> toServer, toClient;
        bool serverSpoke = true; // the greeting comes from the server
        bool closed = false;
    };

    static sockaddr_in loopback(int port) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(uint16_t(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return a;
    }

    static void noDelay(int fd) {
        const int yes = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    }

    static bool sendAll(int fd, const std::string& bytes) {
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            done += size_t(n);
        }
        return true;
    }

    void accept() {
        const int client = ::accept(listener_, nullptr, nullptr);
        if (client < 0)
            return;
        const int server = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a = loopback(target_);
        if (server < 0 || ::connect(server, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            ::close(client);
            if (server >= 0)
                ::close(server);
            return;
        }
        noDelay(client);
        noDelay(server);
        auto p = std::make_unique<Pair>();
        p->client = client;
        p->server = server;
        pairs_.push_back(std::move(p));
    }

    // Reads what fd has and queues it for the other side; false at its end.
    bool receive(int fd, std::deque<Chunk>& queue) {
        char buf[65536];
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0)
            return false;
        queue.push_back({Clock::now() + oneWay_, std::string(buf, size_t(n))});
        return true;
    }

    // Passes on what is due; returns the time the next chunk falls due.
    Clock::time_point release(Pair& p) {
        const Clock::time_point now = Clock::now();
        Clock::time_point next = Clock::time_point::max();
        auto drain = [&](std::deque<Chunk>& q, int fd) {
            while (!q.empty() && q.front().due <= now) {
                if (!sendAll(fd, q.front().bytes))
                    p.closed = true;
                q.pop_front();
            }
            if (!q.empty() && q.front().due < next)
                next = q.front().due;
        };
        drain(p.toServer, p.server);
        drain(p.toClient, p.client);
        return next;
    }

    void run() {
        while (!stop_) {
            std::vector<pollfd> fds{{wake_[0], POLLIN, 0}, {listener_, POLLIN, 0}};
            for (auto& p : pairs_) {
                fds.push_back({p->client, POLLIN, 0});
                fds.push_back({p->server, POLLIN, 0});
            }
            Clock::time_point next = Clock::time_point::max();
            for (auto& p : pairs_) {
                const Clock::time_point n = release(*p);
                if (n < next)
                    next = n;
            }
            int timeout = -1;
            if (next != Clock::time_point::max()) {
                const auto wait =
                    std::chrono::duration_cast<std::chrono::microseconds>(next - Clock::now());
                timeout = wait.count() <= 0 ? 0 : int((wait.count() + 999) / 1000);
            }
            if (::poll(fds.data(), fds.size(), timeout) < 0)
                continue;
            if (fds[1].revents & POLLIN)
                accept();
            for (size_t i = 0; i + 2 < fds.size(); i += 2) {
                Pair& p = *pairs_[i / 2];
                if (fds[i + 2].revents & (POLLIN | POLLHUP | POLLERR)) {
                    if (receive(p.client, p.toServer)) {
                        if (p.serverSpoke)
                            ++roundTrips_;
                        p.serverSpoke = false;
                    } else {
                        p.closed = true;
                    }
                }
                if (fds[i + 3].revents & (POLLIN | POLLHUP | POLLERR)) {
                    if (receive(p.server, p.toClient))
                        p.serverSpoke = true;
                    else
                        p.closed = true;
                }
            }
            // A side that ended: what is still queued goes out, then both close.
            for (size_t i = 0; i < pairs_.size();) {
                Pair& p = *pairs_[i];
                if (p.closed && p.toServer.empty() && p.toClient.empty()) {
                    ::close(p.client);
                    ::close(p.server);
                    pairs_.erase(pairs_.begin() + long(i));
                } else {
                    ++i;
                }
            }
        }
    }

    int target_;
    std::chrono::microseconds oneWay_;
    int listener_ = -1;
    int port_ = 0;
    int wake_[2] = {-1, -1};
    std::atomic<bool> stop_{false};
    std::atomic<long long> roundTrips_{0};
    std::vector<std::unique_ptr<Pair>> pairs_;
    std::thread thread_;
};

} // namespace zm::bench
