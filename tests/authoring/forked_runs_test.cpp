/*
 * Runs numbered jobs in child processes and checks that their texts come back whole, in job order
 * and the same for different numbers of workers. RunAll collects the outcomes for the tests; a job
 * whose worker died arrives as an empty optional.
 */
#include "authoring/forked_runs.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

namespace ink {
namespace {

// A child raises its own copy of this counter, so it stays 0 in the test process as long as no job
// runs there.
int touchedByJobs = 0;

std::vector<std::optional<std::string>> RunAll(int count, int workers,
                                               const std::function<std::string(int)>& job) {
  std::vector<std::optional<std::string>> got;
  RunInChildren(count, workers, job, [&](int i, const std::optional<std::string>& text) {
    // The number of outcomes collected so far is also the number of the job due next.
    EXPECT_EQ(i, static_cast<int>(got.size())) << "outcomes are handed over in job order";
    got.push_back(text);
  });
  return got;
}

TEST(RunInChildren, EveryJobRunsOnceInAChildAndItsOutcomeIsTheSameForAnyNumberOfWorkers) {
  pid_t parent = getpid();
  auto job = [&](int i) {
    ++touchedByJobs;
    // Long outcomes arrive whole, past the size of one pipe read.
    std::string text(static_cast<size_t>(i) * 40000, 'x');
    // A job run in the calling process would carry this extra text and fail the comparison below.
    return std::to_string(i * i) + (getpid() == parent ? " in the parent" : "") + text;
  };
  std::vector<std::optional<std::string>> first;
  // With five jobs these counts cover one worker for everything, fewer workers than jobs, exactly
  // as many, and more than can be used.
  for (int workers : {1, 2, 5, 12}) {
    auto got = RunAll(5, workers, job);
    ASSERT_EQ(got.size(), 5u) << workers;
    for (int i = 0; i < 5; ++i) {
      ASSERT_TRUE(got[i]) << workers << " workers, job " << i;
      // Built in place: GCC 12 at -O3 warns falsely on adding a long string to a short one.
      std::string expected = std::to_string(i * i);
      expected.append(static_cast<size_t>(i) * 40000, 'x');
      EXPECT_EQ(*got[i], expected);
    }
    if (first.empty())
      first = got;
    EXPECT_EQ(got, first) << workers;
  }
  EXPECT_EQ(touchedByJobs, 0) << "the jobs change nothing in the calling process";
  EXPECT_TRUE(RunAll(0, 3, job).empty());
}

TEST(RunInChildren, AWorkerThatDiesLosesItsOwnJobsOnly) {
  // With two workers, job 3 falls to the same one as jobs 1 and 5. Job 1 must survive, so a
  // finished outcome may not be lost with a later job's crash; job 5 comes after the crash and has
  // no outcome.
  auto got = RunAll(6, 2, [](int i) -> std::string {
    if (i == 3)
      std::abort();
    return "job " + std::to_string(i);
  });
  ASSERT_EQ(got.size(), 6u);
  // Worker 1 has jobs 1, 3 and 5 and dies at 3.
  EXPECT_EQ(got[1], "job 1");
  EXPECT_FALSE(got[3]);
  EXPECT_FALSE(got[5]);
  for (int i : {0, 2, 4})
    EXPECT_EQ(got[i], "job " + std::to_string(i));
}

TEST(UsableProcessors, CountsAtLeastOne) {
  // The real count depends on the machine, so the lower bound is all that can be tested.
  EXPECT_GE(UsableProcessors(), 1);
}

}  // namespace
}  // namespace ink
