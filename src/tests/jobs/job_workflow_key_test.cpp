// The settings key of a job's checklist: the company's part is escaped so
// two companies' keys can never meet.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "solvaro/jobs/job_workflow_commands.hpp"

namespace solvaro::jobs {
namespace {

TEST(JobWorkflowKey, KeepsPlainIdsAndEscapesTheCompanyPart) {
  struct Case {
    std::string tenant;
    std::string job;
    std::string key;
  };
  const std::vector<Case> cases{
      {"acme", "J_1", "job_workflow_acme_J_1"},
      {"acme", "", "job_workflow_acme_"},
      {"acme", "x_1", "job_workflow_acme_x_1"},
      {"acme_x", "1", "job_workflow_acme%5Fx_1"},
      {"acme%5Fx", "1", "job_workflow_acme%255Fx_1"},
      {"a_b", "c", "job_workflow_a%5Fb_c"},
      {"a", "b_c", "job_workflow_a_b_c"},
      {"", "a_b", "job_workflow__a_b"},
      {"_", "", "job_workflow_%5F_"},
      {"", "_", "job_workflow___"},
  };
  std::set<std::string> keys;
  for (const auto& [tenant, job, key] : cases) {
    EXPECT_EQ(job_workflow_key(tenant, job), key) << tenant << " / " << job;
    keys.insert(key);
  }
  EXPECT_EQ(keys.size(), cases.size()) << "two companies' checklists share a key";
}

}  // namespace
}  // namespace solvaro::jobs
