#include "authoring/forked_runs.h"

#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "app/quit_signal.h"

namespace ink {

namespace {

bool WriteAll(int fd, const std::string& bytes) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + sent, bytes.size() - sent);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

// A job's outcome on the pipe: "<job> <length>\n" then the text.
[[noreturn]] void Work(int worker, int workers, int count, int fd,
                       const std::function<std::string(int)>& job) {
  for (int i = worker; i < count && !QuitRequested(); i += workers) {
    std::string text = job(i);
    std::fflush(nullptr);
    if (!WriteAll(fd, std::to_string(i) + " " + std::to_string(text.size()) + "\n" + text))
      break;
  }
  close(fd);
  // No destructors: they belong to the parent's objects (its temporary folders among them).
  _exit(0);
}

struct Child {
  pid_t pid = -1;
  int fd = -1;
  std::string received;
};

// Takes every whole outcome off the front of `child.received`.
void TakeOutcomes(Child& child, std::vector<std::optional<std::string>>& results) {
  for (;;) {
    size_t eol = child.received.find('\n');
    if (eol == std::string::npos)
      return;
    int job = -1;
    size_t length = 0;
    if (std::sscanf(child.received.c_str(), "%d %zu", &job, &length) != 2 || job < 0 ||
        job >= static_cast<int>(results.size())) {
      child.received.clear();
      return;
    }
    if (child.received.size() < eol + 1 + length)
      return;
    results[job] = child.received.substr(eol + 1, length);
    child.received.erase(0, eol + 1 + length);
  }
}

}  // namespace

void RunInChildren(int count, int workers, const std::function<std::string(int)>& job,
                   const std::function<void(int, const std::optional<std::string>&)>& done) {
  if (count <= 0)
    return;
  workers = std::clamp(workers, 1, count);
  std::fflush(nullptr);
  std::vector<Child> children(workers);
  for (int w = 0; w < workers; ++w) {
    int fds[2];
    if (pipe(fds) != 0)
      break;
    pid_t pid = fork();
    if (pid == 0) {
      close(fds[0]);
      for (int k = 0; k < w; ++k)
        close(children[k].fd);
      Work(w, workers, count, fds[1], job);
    }
    close(fds[1]);
    if (pid < 0) {
      close(fds[0]);
      break;
    }
    children[w] = {pid, fds[0], {}};
  }

  std::vector<std::optional<std::string>> results(count);
  int next = 0;
  bool stopping = false;
  auto report = [&](bool all) {
    // A job is over when its outcome is in, or when its worker has ended without it.
    while (next < count) {
      const Child& owner = children[next % workers];
      if (!results[next] && !all && owner.fd >= 0)
        return;
      done(next, results[next]);
      ++next;
    }
  };
  for (;;) {
    std::vector<pollfd> open;
    std::vector<Child*> owners;
    for (Child& child : children)
      if (child.fd >= 0) {
        open.push_back({child.fd, POLLIN, 0});
        owners.push_back(&child);
      }
    if (open.empty())
      break;
    if (poll(open.data(), open.size(), -1) < 0) {
      if (errno != EINTR)
        break;
      // A quit signal sent to this process alone stops the workers too; their ends are
      // still read, so that none is left behind.
      if (QuitRequested() && !stopping) {
        stopping = true;
        for (Child& child : children)
          if (child.pid > 0)
            kill(child.pid, SIGTERM);
      }
      continue;
    }
    for (size_t k = 0; k < open.size(); ++k) {
      if (!(open[k].revents & (POLLIN | POLLHUP | POLLERR)))
        continue;
      char buffer[65536];
      ssize_t n = read(open[k].fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR)
        continue;
      if (n > 0) {
        owners[k]->received.append(buffer, static_cast<size_t>(n));
        TakeOutcomes(*owners[k], results);
      } else {
        close(owners[k]->fd);
        owners[k]->fd = -1;
      }
    }
    report(false);
  }
  for (Child& child : children) {
    if (child.fd >= 0)
      close(child.fd);
    if (child.pid > 0) {
      int status = 0;
      while (waitpid(child.pid, &status, 0) < 0 && errno == EINTR) {
      }
    }
  }
  report(true);
}

int UsableProcessors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0)
    return 1;
  return std::max(1, CPU_COUNT(&set));
}

}  // namespace ink
