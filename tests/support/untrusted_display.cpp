// The untrusted display: an Xvfb with the SECURITY extension and cookies of
// both kinds.
#include "untrusted_display.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace pbx_test {

namespace {

constexpr char cookie_protocol[] = "MIT-MAGIC-COOKIE-1";
// Long enough for any test: the server revokes an untrusted cookie that no
// client has used for this many seconds.
constexpr int untrusted_timeout_s = 3600;

void put_counted(std::ofstream &out, const std::string &bytes) {
  out.put(static_cast<char>(bytes.size() >> 8));
  out.put(static_cast<char>(bytes.size() & 0xFF));
  out << bytes;
}

// An authority file of one MIT-MAGIC-COOKIE-1 entry for every address and
// display number, so that it can be written before the server has chosen
// its display number.
void write_wild_cookie(const std::string &path) {
  std::string cookie(16, '\0');
  std::ifstream random("/dev/urandom", std::ios::binary);
  if (!random.read(cookie.data(), static_cast<std::streamsize>(cookie.size())))
    throw std::runtime_error("no random bytes for the cookie");
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  constexpr unsigned family_wild = 0xFFFF;
  out.put(static_cast<char>(family_wild >> 8));
  out.put(static_cast<char>(family_wild & 0xFF));
  put_counted(out, "");  // address
  put_counted(out, "");  // display number
  put_counted(out, cookie_protocol);
  put_counted(out, cookie);
  if (!out.flush()) throw std::runtime_error("cannot write " + path);
}

// xauth, on the trusted cookie, asks the server for an untrusted one.
void generate_untrusted_cookie(const std::string &display, const std::string &trusted,
                               const std::string &untrusted) {
  write_file(untrusted, "");  // else xauth says it makes a new file
  pid_t pid = fork();
  if (pid == 0) {
    setenv("XAUTHORITY", trusted.c_str(), 1);
    std::vector<std::string> words = {"xauth",     "-f",      untrusted,
                                      "generate",  display,   cookie_protocol,
                                      "untrusted", "timeout", std::to_string(untrusted_timeout_s)};
    auto argv = c_argv(words);
    execvp("xauth", argv.data());
    _exit(127);
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error("xauth generate " + display + " untrusted failed");
}

// Whether a connection made with the cookies of `authority` sees the XTEST
// extension, which the server hides from untrusted clients; nullopt when no
// connection can be made with them.
std::optional<bool> sees_xtest(const std::string &display, const std::string &authority) {
  const char *before = std::getenv("XAUTHORITY");
  const std::string saved = before ? before : "";
  setenv("XAUTHORITY", authority.c_str(), 1);
  Display *d = XOpenDisplay(display.c_str());
  if (before)
    setenv("XAUTHORITY", saved.c_str(), 1);
  else
    unsetenv("XAUTHORITY");
  if (!d) return std::nullopt;
  int opcode = 0, event = 0, error = 0;
  bool seen = XQueryExtension(d, "XTEST", &opcode, &event, &error);
  XCloseDisplay(d);
  return seen;
}

}  // namespace

UntrustedXvfb::UntrustedXvfb() {
  write_wild_cookie(trusted_auth());
  server_.emplace(std::vector<std::string>{"+extension", "SECURITY", "-auth", trusted_auth()});
  generate_untrusted_cookie(display_name(), trusted_auth(), untrusted_auth());
  setenv("XAUTHORITY", trusted_auth().c_str(), 1);
  if (sees_xtest(display_name(), trusted_auth()) != true)
    throw std::runtime_error("a trusted client of " + display_name() + " cannot use XTEST");
  // Neither a missing cookie nor one that grants trust may pass for one that
  // does not.
  if (sees_xtest(display_name(), untrusted_auth()) != false)
    throw std::runtime_error("the cookie of " + untrusted_auth() + " is no untrusted one");
}

}  // namespace pbx_test
