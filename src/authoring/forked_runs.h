#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ink {

/// Runs `job(0)` .. `job(count - 1)` in `workers` child processes (job i in child i % workers),
/// so that the calling process is left as it was and jobs that start from a fresh boot of the
/// game have the same outcome however many workers there are. `done(i, text)` is called in the
/// calling process for every job in the order of i, as soon as job i and all before it are in; the
/// text is nullopt when the child ended before it finished job i (it crashed or was stopped).
void RunInChildren(int count, int workers, const std::function<std::string(int)>& job,
                   const std::function<void(int, const std::optional<std::string>&)>& done);

/// The number of processors this process may run on (at least 1).
int UsableProcessors();

}  // namespace ink
