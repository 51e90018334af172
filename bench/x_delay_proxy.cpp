// A remote display on this machine: a new X display that forwards every
// connection to a real one, holding the bytes of each direction for a set
// delay, as a network of that round trip would (half each way).
//
//   x_delay_proxy :N DELAY_MS [--control]
//
// It takes a free display number of its own (lock file and Unix socket, as an
// X server does), prints its name (":M") on standard output once it listens,
// and forwards to the Unix socket of display :N. With --control it reads new
// delays, one a line in milliseconds, on standard input and answers each with
// "delay MS" once it holds for bytes read from then on; it ends when that
// input closes. It always ends when its last client has gone, and after ten
// minutes whatever happens, so that a lost proxy cannot outlive its run.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto lifetime = std::chrono::minutes(10);
constexpr int first_display = 700;
constexpr int last_display = 999;

struct Chunk {
  Clock::time_point due;
  std::string bytes;
};

// One direction of one connection: read from `from`, held, written to `to`.
struct Pipe {
  int from = -1, to = -1;
  std::deque<Chunk> held;
  bool closed = false;  // `from` ended: shut `to` down once `held` is out
};

struct Connection {
  Pipe up, down;  // client to server, server to client
  bool over = false;
};

std::string socket_path(int display) { return "/tmp/.X11-unix/X" + std::to_string(display); }
std::string lock_path(int display) { return "/tmp/.X" + std::to_string(display) + "-lock"; }

int listen_display = -1;

void remove_display() {
  if (listen_display < 0) return;
  unlink(socket_path(listen_display).c_str());
  unlink(lock_path(listen_display).c_str());
}

void on_signal(int) {
  remove_display();
  _exit(1);
}

bool fill_address(sockaddr_un &address, const std::string &path) {
  address = {};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

// A display number whose lock this process holds, with its socket listening.
int take_display(int &listener) {
  mkdir("/tmp/.X11-unix", 01777);
  for (int display = first_display; display <= last_display; ++display) {
    int lock = open(lock_path(display).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0444);
    if (lock < 0) continue;
    char pid[16];
    int n = std::snprintf(pid, sizeof pid, "%10d\n", static_cast<int>(getpid()));
    if (write(lock, pid, static_cast<size_t>(n)) != n) {
      close(lock);
      unlink(lock_path(display).c_str());
      continue;
    }
    close(lock);
    // A socket left by a server that died without its lock is stale.
    unlink(socket_path(display).c_str());
    sockaddr_un address;
    fill_address(address, socket_path(display));
    listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener >= 0 &&
        bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 &&
        listen(listener, 16) == 0)
      return display;
    if (listener >= 0) close(listener);
    unlink(lock_path(display).c_str());
  }
  return -1;
}

int connect_display(int display) {
  sockaddr_un address;
  if (!fill_address(address, socket_path(display))) return -1;
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

int parse_display(const char *name) {
  const char *colon = std::strrchr(name, ':');
  if (!colon || colon[1] < '0' || colon[1] > '9') return -1;
  return std::atoi(colon + 1);
}

// Holds what `pipe.from` has; marks the pipe closed once that has ended.
void take_in(Pipe &pipe, std::chrono::milliseconds delay) {
  char buffer[65536];
  ssize_t n = read(pipe.from, buffer, sizeof buffer);
  if (n > 0) {
    pipe.held.push_back({Clock::now() + delay, std::string(buffer, static_cast<size_t>(n))});
  } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
    pipe.closed = true;
  }
}

// Writes what is due, in order; false when the other end has gone.
bool give_out(Pipe &pipe) {
  auto now = Clock::now();
  while (!pipe.held.empty() && pipe.held.front().due <= now) {
    std::string &bytes = pipe.held.front().bytes;
    ssize_t n = send(pipe.to, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0) return errno == EAGAIN || errno == EINTR;
    bytes.erase(0, static_cast<size_t>(n));
    if (!bytes.empty()) return true;
    pipe.held.pop_front();
  }
  if (pipe.closed && pipe.held.empty()) shutdown(pipe.to, SHUT_WR);
  return true;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc < 3 || (argc == 4 && std::strcmp(argv[3], "--control") != 0) || argc > 4) {
    std::fprintf(stderr, "usage: %s :DISPLAY DELAY_MS [--control]\n", argv[0]);
    return 2;
  }
  const int target = parse_display(argv[1]);
  if (target < 0) {
    std::fprintf(stderr, "x_delay_proxy: %s is not a local display\n", argv[1]);
    return 2;
  }
  auto delay = std::chrono::milliseconds(std::atoi(argv[2]));
  const bool control = argc == 4;

  int listener = -1;
  listen_display = take_display(listener);
  if (listen_display < 0) {
    std::fprintf(stderr, "x_delay_proxy: no free display number\n");
    return 1;
  }
  std::atexit(remove_display);
  signal(SIGTERM, on_signal);
  signal(SIGINT, on_signal);
  signal(SIGHUP, on_signal);
  std::printf(":%d\n", listen_display);
  std::fflush(stdout);

  const auto end_of_life = Clock::now() + lifetime;
  std::deque<Connection> connections;
  bool had_client = false;
  std::string control_line;
  for (;;) {
    for (auto it = connections.begin(); it != connections.end();) {
      if (it->over) {
        close(it->up.from);
        close(it->down.from);
        it = connections.erase(it);
      } else {
        ++it;
      }
    }
    if (had_client && connections.empty()) break;
    if (Clock::now() >= end_of_life) break;

    std::vector<pollfd> fds;
    fds.push_back({listener, POLLIN, 0});
    if (control) fds.push_back({STDIN_FILENO, POLLIN, 0});
    const std::size_t first_connection = fds.size();
    auto wake = end_of_life;
    for (Connection &c : connections) {
      for (Pipe *pipe : {&c.up, &c.down}) {
        bool due = false;
        if (!pipe->held.empty()) {
          due = pipe->held.front().due <= Clock::now();
          if (!due) wake = std::min(wake, pipe->held.front().due);
        }
        // A closed or idle end is left out (poll skips a negative fd), or
        // poll would keep reporting its hang-up.
        fds.push_back({pipe->closed ? -1 : pipe->from, POLLIN, 0});
        fds.push_back({due ? pipe->to : -1, POLLOUT, 0});
      }
    }
    auto wait = std::chrono::ceil<std::chrono::milliseconds>(wake - Clock::now()).count();
    if (poll(fds.data(), fds.size(), static_cast<int>(std::max<long>(0, wait))) < 0 &&
        errno != EINTR)
      break;

    if (control && fds[1].revents) {
      char buffer[256];
      ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
      if (n <= 0) break;
      control_line.append(buffer, static_cast<size_t>(n));
      for (std::size_t end; (end = control_line.find('\n')) != std::string::npos;) {
        delay = std::chrono::milliseconds(std::atoi(control_line.substr(0, end).c_str()));
        control_line.erase(0, end + 1);
        std::printf("delay %ld\n", static_cast<long>(delay.count()));
        std::fflush(stdout);
      }
    }
    std::size_t i = first_connection;
    for (Connection &c : connections) {
      for (Pipe *pipe : {&c.up, &c.down}) {
        if (fds[i].revents) take_in(*pipe, delay);
        if (!give_out(*pipe)) c.over = true;
        i += 2;
      }
      if (c.up.closed && c.down.closed && c.up.held.empty() && c.down.held.empty()) c.over = true;
    }
    // Last, since a new connection has no place in this round's list.
    if (fds[0].revents & POLLIN) {
      int client = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
      if (client >= 0) {
        int server = connect_display(target);
        if (server < 0) {
          close(client);
        } else {
          Connection c;
          c.up.from = client;
          c.up.to = server;
          c.down.from = server;
          c.down.to = client;
          connections.push_back(std::move(c));
          had_client = true;
        }
      }
    }
  }
  return 0;
}
