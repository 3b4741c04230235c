// A company on Firebase: identity through the Identity Toolkit and Secure
// Token services, documents through Firestore, photos through Storage.
#pragma once

#include <iostream>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>

#include "core/base/clock.hpp"
#include "core/base/result.hpp"
#include "core/base/stoppable_wait.hpp"
#include "core/net/client_factory.hpp"
#include "solvaro/backend/backend_provider.hpp"
#include "solvaro/backend/firebase/firestore_request.hpp"
#include "solvaro/backend/firebase/service_origins.hpp"
#include "solvaro/backend/firebase/upload_urls.hpp"
#include "solvaro/directory/tenant_records.hpp"

namespace solvaro::backend::firebase {

// Where the provider's lines go: progress to `out` (standard output),
// warnings that do not fail an operation to `err` (standard error).
struct LineOutputs {
  std::ostream* out = &std::cout;
  std::ostream* err = &std::cerr;
};

class FirebaseProvider final : public BackendProvider {
 public:
  FirebaseProvider(FirebaseConfig config, std::string firestore_host, core::net::Client client,
                   std::shared_ptr<const core::Clock> clock = std::make_shared<core::SystemClock>(),
                   LineOutputs lines = {}, UploadPacing pacing = {}, std::stop_token quit = {})
      : config_(std::move(config)),
        firestore_host_(std::move(firestore_host)),
        client_(std::move(client)),
        clock_(std::move(clock)),
        lines_(lines),
        pacing_(std::move(pacing)),
        quit_(std::move(quit)) {}

  [[nodiscard]] const FirebaseConfig& config() const { return config_; }
  [[nodiscard]] const std::string& firestore_host() const { return firestore_host_; }
  [[nodiscard]] const core::net::Client& client() const { return client_; }
  [[nodiscard]] const core::Clock& clock() const { return *clock_; }
  // The signing throttle and the sleep behind every upload wait.
  [[nodiscard]] const UploadPacing& pacing() const { return pacing_; }
  // Every upload wait: the pacing's sleep, or a real one that the quit ends.
  void pause(std::chrono::milliseconds wait) const {
    if (pacing_.sleep) return pacing_.sleep(wait);
    (void)core::wait_unless_stopped(wait, quit_);
  }
  // The company's documents root and the client its Firestore calls share.
  [[nodiscard]] FirestoreDatabase database() const {
    return {client_, documents_root(firestore_host_, config_.project_id)};
  }
  // Writes one whole line; lines of operations running at once never mix.
  void say(std::string_view line) const { write_line(*lines_.out, line); }
  void warn(std::string_view line) const { write_line(*lines_.err, line); }
  // The warning stream itself, for helpers that write their own lines.
  [[nodiscard]] std::ostream& warnings() const { return *lines_.err; }

  [[nodiscard]] std::string_view provider_name() const override { return "Firebase"; }
  [[nodiscard]] Result<bool> health_check() const override;
  [[nodiscard]] Result<AuthResult> authenticate(const AuthenticateRequest& request) const override;
  [[nodiscard]] Result<AuthResult> refresh_token(const RefreshTokenRequest& request) const override;
  [[nodiscard]] Result<void> sign_out(const SignOutRequest& request) const override;
  [[nodiscard]] Result<TenantConfig> get_tenant_config(const TenantConfigRequest& request) const override;
  [[nodiscard]] Result<TenantBranding> get_branding(const BrandingRequest& request) const override;
  [[nodiscard]] Result<std::vector<jobs::Job>> list_jobs(const ListJobsRequest& request) const override;
  [[nodiscard]] Result<std::optional<jobs::Job>> get_job(const GetJobRequest& request) const override;
  [[nodiscard]] Result<jobs::Job> create_job(const CreateJobRequest& request) const override;
  [[nodiscard]] Result<jobs::Job> update_job(const UpdateJobRequest& request) const override;
  [[nodiscard]] Result<void> delete_job(const DeleteJobRequest& request) const override;
  [[nodiscard]] Result<std::vector<CompliancePhoto>> list_photos(
      const ListPhotosRequest& request) const override;
  [[nodiscard]] Result<CompliancePhoto> upload_photo(const UploadPhotoRequest& request) const override;
  [[nodiscard]] Result<VerifiedUploadOutcome> upload_verified_photo(
      const UploadVerifiedPhotoRequest& request) const override;
  [[nodiscard]] Result<SyncResult> sync(const SyncRequest& request) const override;

 private:
  void write_line(std::ostream& to, std::string_view line) const {
    std::lock_guard hold(lines_lock_);
    to << line << '\n' << std::flush;
  }

  FirebaseConfig config_;
  std::string firestore_host_;  // origin only, no trailing "/"
  core::net::Client client_;    // 15 s to connect, 30 s for a whole exchange
  std::shared_ptr<const core::Clock> clock_;
  LineOutputs lines_;
  UploadPacing pacing_;
  std::stop_token quit_;
  mutable std::mutex lines_lock_;
};

// Fails with "Failed to create HTTP client" when the client cannot start.
// Its client comes from `http`, whose quit ends its requests and waits at once.
core::Result<std::unique_ptr<FirebaseProvider>> new_firebase_provider(
    FirebaseConfig config, std::shared_ptr<const core::Clock> clock = std::make_shared<core::SystemClock>(),
    LineOutputs lines = {}, UploadPacing pacing = {}, const core::net::ClientFactory& http = {});

}  // namespace solvaro::backend::firebase
