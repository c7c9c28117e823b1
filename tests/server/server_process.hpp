#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace lanehold {

namespace test {

// In a forked child: becomes lanehold-server with the given arguments.
[[noreturn]] inline void ExecServer(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(LANEHOLD_SERVER_BINARY));
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  ::execv(argv[0], argv.data());
  ::_exit(127);
}

// Runs the lanehold-server binary with the given arguments and reads the port it reports on
// its first line of output. The destructor stops it with SIGTERM.
class ServerProcess {
 public:
  explicit ServerProcess(const std::vector<std::string>& args,
                         const std::vector<std::string>& env = {}) {
    int out[2];
    if (::pipe(out) != 0) throw std::runtime_error("pipe failed");
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
      ::prctl(PR_SET_PDEATHSIG, SIGTERM);  // a crashed test leaves no server behind
      ::dup2(out[1], STDOUT_FILENO);
      ::close(out[0]);
      ::close(out[1]);
      for (const auto& e : env) ::putenv(const_cast<char*>(e.c_str()));
      ExecServer(args);
    }
    ::close(out[1]);
    out_ = out[0];
    first_line_ = ReadLine();
    const std::string prefix = "listening on ";
    const auto colon = first_line_.rfind(':');
    if (first_line_.rfind(prefix, 0) != 0 || colon == std::string::npos) {
      Stop();
      throw std::runtime_error("the server did not start: \"" + first_line_ + "\"");
    }
    host_ = first_line_.substr(prefix.size(), colon - prefix.size());
    port_ = std::stoi(first_line_.substr(colon + 1));
  }
  ~ServerProcess() { Stop(); }
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  int port() const { return port_; }
  const std::string& host() const { return host_; }
  pid_t pid() const { return pid_; }

  // Sends SIGTERM and waits at most `limit` for the exit; a server still running then is
  // killed. Returns the exit status, or -2 when it had to be killed.
  int StopWithin(std::chrono::milliseconds limit) {
    if (pid_ <= 0) return status_;
    ::kill(pid_, SIGTERM);
    const auto end = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() >= end) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return status_ = -2;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    pid_ = -1;
    return status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // Sends SIGTERM and returns the exit status (-1 when it did not exit normally).
  int Stop() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      int status = 0;
      ::waitpid(pid_, &status, 0);
      pid_ = -1;
      status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    if (out_ >= 0) ::close(out_), out_ = -1;
    return status_;
  }

 private:
  // A hung start must fail the test, not hang the run: wait at most 20 s for the line.
  std::string ReadLine() {
    std::string line;
    char c = 0;
    while (true) {
      pollfd p{out_, POLLIN, 0};
      if (::poll(&p, 1, 20000) <= 0) break;
      if (::read(out_, &c, 1) != 1 || c == '\n') break;
      line.push_back(c);
    }
    return line;
  }

  pid_t pid_ = -1;
  int out_ = -1;
  int port_ = 0;
  int status_ = -1;
  std::string host_;
  std::string first_line_;
};

// Runs lanehold-server to completion with the given arguments; returns its exit status.
inline int RunServerCommand(const std::vector<std::string>& args) {
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    ExecServer(args);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace test

}  // namespace lanehold
