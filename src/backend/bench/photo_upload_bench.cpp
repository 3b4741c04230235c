// Photos for the verified upload, each figure against a baseline of the same
// run:
// - ensure_jpeg of a 4000 x 3000 PNG against ImageMagick's convert writing
//   the same JPEG quality (goal: within 1.0x);
// - a verified upload of an 8 MB JPEG through the loopback fakes against two
//   bare PUTs of its bytes to addresses signed the same way (goal: within
//   1.3x). The 2 s spacing of signing requests is a deliberate wait, so the
//   provider here is given a sleep that returns at once.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "core/bench/goal.hpp"
#include "core/net/client_factory.hpp"
#include "core/net/test_transport.hpp"
#include "fake_cloud.hpp"
#include "services.hpp"
#include "solvaro/backend/firebase/firebase_provider.hpp"
#include "solvaro/backend/firebase/photo_conversion.hpp"

namespace {

using namespace solvaro;
using namespace solvaro::backend;
using namespace solvaro::backend::firebase;

// Times two photo steps, each beside a plain baseline, on inputs that one shared Setup prepares.
// Setup starts the fake cloud, installs its transport, makes the PNG and the JPEG-like photo, and
// builds the provider last. The benchmarks reach it through setup() before their loops, so none of
// this is timed. Those that upload empty the fake after each round with the timer paused, so that
// rounds start alike.
constexpr std::size_t kJpegBytes = 8'000'000;

struct Setup {
  fakes::FakeCloud cloud;
  // The process id keeps two runs at the same time out of each other's folder.
  std::filesystem::path dir = std::filesystem::temp_directory_path() / fmt::format("photo-upload-bench-{}", ::getpid());
  std::vector<std::uint8_t> png;
  VerifiedPhotoUpload photo;
  std::string token;
  UploadUrlsThrottle throttle;
  std::ostringstream lines;  // the provider's progress lines, kept off the report
  // Declared last and so destroyed first: the provider is given pointers to the throttle and the
  // line stream, which must outlive it.
  std::unique_ptr<FirebaseProvider> provider;

  Setup() {
    std::filesystem::create_directories(dir);
    cloud.write_transport(dir);
    // Installed before any client or provider is made here, so that requests to the public host
    // names reach the loopback fake.
    core::net::set_test_transport(*core::net::read_test_transport((dir / "transport.json").string()));
    cloud.add_project("acme-prod", "key");
    cloud.add_user("acme-prod", {.uid = "u1", .email = "ann@acme.test", .password = "pw"});
    token = cloud.id_token("acme-prod", "u1", std::chrono::hours(24));

    const auto source = dir / "source.png";
    // The fixed seed asks for the same picture on every run. The tool is also the baseline below,
    // so its absence ends the setup at once.
    if (std::system(fmt::format("convert -seed 7 -size 4000x3000 plasma:fractal {}", source.string()).c_str()) != 0) {
      throw std::runtime_error("ImageMagick's convert is needed");
    }
    std::ifstream in(source, std::ios::binary);
    png.assign(std::istreambuf_iterator<char>(in), {});

    std::mt19937 random(7);
    photo.image.resize(kJpegBytes);
    for (auto& byte : photo.image) byte = static_cast<std::uint8_t>(random());
    // FF D8 FF is how a JPEG file begins. The remaining bytes are seeded noise, so the photo
    // passes for a JPEG by its opening bytes but cannot be decoded as a picture.
    photo.image[0] = 0xFF, photo.image[1] = 0xD8, photo.image[2] = 0xFF;
    photo.filename = "IMG_0001.jpg";
    photo.job_id = "J-7";
    photo.manifest_json = R"({"id":"m-1","job_id":"J-7","phase":"mid_install"})";
    photo.phase = PhotoPhase::mid_install;
    provider = *new_firebase_provider(
        {.api_key = "key", .project_id = "acme-prod", .evidence_api_base = "https://evidence.acme.test"},
        std::make_shared<core::SystemClock>(), {&lines, &lines},
        {.throttle = &throttle, .sleep = [](std::chrono::milliseconds) {}});
  }
  ~Setup() { std::filesystem::remove_all(dir); }
  // Without this the fake would pile up photos: 4 iterations times 3 repetitions at 8 MB make 96
  // MB for one benchmark. Callers pause the timer around it.
  void forget() {
    cloud.clear_requests();
    lines.str("");
    cloud.with_world([](fakes::World& w) { w.buckets.clear(); });
  }
};

Setup& setup() {
  // Built on the first call and kept until the program exits, when the destructor removes the
  // folder.
  static Setup s;
  return s;
}

void ensure_jpeg_4000x3000_png(benchmark::State& state) {
  Setup& s = setup();
  for (auto _ : state) {
    // Works from PNG bytes already in memory and leaves the JPEG there, whereas the baseline also
    // starts a process, reads the source file and writes its result.
    auto jpeg = ensure_jpeg(s.png);
    if (!jpeg) state.SkipWithError(jpeg.error().message.c_str());
    benchmark::DoNotOptimize(jpeg);
  }
}
BENCHMARK(ensure_jpeg_4000x3000_png)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)->Repetitions(3);

void imagemagick_convert_4000x3000_png(benchmark::State& state) {
  Setup& s = setup();
  const std::string command =
      fmt::format("convert {} -quality 92 {}", (s.dir / "source.png").string(), (s.dir / "out.jpg").string());
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) state.SkipWithError("convert failed");
  }
}
// Real time is essential here: convert runs in a child process, whose work this process's own CPU
// time would not show.
BENCHMARK(imagemagick_convert_4000x3000_png)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)->Repetitions(3);

void verified_upload_8mb(benchmark::State& state) {
  Setup& s = setup();
  for (auto _ : state) {
    auto outcome = s.provider->upload_verified_photo(
        {.tenant_id = "acme", .upload = s.photo, .id_token = core::Secret(s.token)});
    if (!outcome) state.SkipWithError(outcome.error().message.c_str());
    state.PauseTiming();
    s.forget();
    state.ResumeTiming();
  }
  // Counts the image bytes alone, not the manifest, and the baseline does the same, so the two
  // throughputs compare directly: 4 iterations are 32,000,000 bytes.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kJpegBytes));
}
BENCHMARK(verified_upload_8mb)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(4)->Repetitions(3);

void bare_puts_8mb(benchmark::State& state) {
  Setup& s = setup();
  const auto client = *core::net::ClientFactory().make({});
  // A view of the photo's bytes without a copy; it stays valid because the shared photo is not
  // changed while the benchmark runs.
  const std::string_view bytes(reinterpret_cast<const char*>(s.photo.image.data()), s.photo.image.size());
  for (auto _ : state) {
    // Signing is inside the timed part but is a direct call into the fake, with no HTTP exchange.
    // The provider's own signing requests therefore count towards its ratio.
    const auto [image_url, sidecar_url] = s.cloud.with_world([](fakes::World& w) {
      // Job, phase and id repeat the values in the shared photo's manifest. Each address is signed
      // for one content type, and the PUT below sends that same type.
      const std::string base = "storage.googleapis.com/acme-prod.firebasestorage.app/uploads/J-7/mid_install/m-1";
      return std::pair{fakes::sign_upload_url(w, base + ".jpg", "image/jpeg"),
                       fakes::sign_upload_url(w, base + ".json", "application/json")};
    });
    const auto image = client.send(
        {.method = "PUT", .url = image_url, .headers = {{"Content-Type", "image/jpeg"}}, .body = bytes});
    const auto sidecar = client.send({.method = "PUT",
                                      .url = sidecar_url,
                                      .headers = {{"Content-Type", "application/json"}},
                                      .body = *s.photo.manifest_json});
    if (!image || image->status != 200 || !sidecar || sidecar->status != 200) state.SkipWithError("PUT failed");
    state.PauseTiming();
    s.forget();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kJpegBytes));
}
BENCHMARK(bare_puts_8mb)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(4)->Repetitions(3);

// Each entry names its benchmark and baseline by function name, so renaming a function means
// changing the string here too. A limit of 1.3 allows a verified upload 130 ms where the bare PUTs
// take 100 ms.
const ::bench::Goals goals{
    {.benchmark = "ensure_jpeg_4000x3000_png",
     .figure = "photo upload, a 4000x3000 PNG made JPEG vs convert",
     .limit = 1.0,
     .unit = "x",
     .over = "imagemagick_convert_4000x3000_png"},
    {.benchmark = "verified_upload_8mb",
     .figure = "photo upload, a verified 8 MB upload vs its bare PUTs",
     .limit = 1.3,
     .unit = "x",
     .over = "bare_puts_8mb"},
};

}  // namespace
