// ui-serve FOLDER [--port N] [--policy TEXT]
// Serves an interface build folder on 127.0.0.1 exactly as the program's own
// origin does: the folder is packed in memory by the same packer and every
// request goes through the same lookup, fallbacks, MIME rules and policy.
// Prints "ui-serve: http://127.0.0.1:PORT/" once listening. For browser tests.
#include <httplib.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "pack.hpp"
#include "shell/context.hpp"
#include "shell/frontend.hpp"

namespace {

// The packed table with the views the shell's lookup reads.
struct ServedTable {
  ui_pack::Table table;
  std::vector<shell::EmbeddedFile> files;
  std::vector<std::string_view> hashes;
  std::vector<std::vector<std::string_view>> page_hash_lists;
  std::vector<shell::PageHashes> pages;
  shell::EmbeddedAssets assets;

  explicit ServedTable(ui_pack::Table t) : table(std::move(t)) {
    for (const auto& f : table.files) files.push_back({f.key, f.brotli});
    for (const auto& h : table.hashes) hashes.push_back(h);
    for (const auto& p : table.pages) page_hash_lists.emplace_back(p.hashes.begin(), p.hashes.end());
    for (size_t i = 0; i < table.pages.size(); ++i)
      pages.push_back({table.pages[i].page, page_hash_lists[i]});
    assets = {files, hashes, pages};
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: ui-serve FOLDER [--port N] [--policy TEXT]\n");
    return 2;
  }
  std::string folder = argv[1];
  int port = 0;
  std::string policy(shell::kContentSecurityPolicy);
  for (int i = 2; i + 1 < argc; i += 2) {
    std::string flag = argv[i];
    if (flag == "--port")
      port = std::stoi(argv[i + 1]);
    else if (flag == "--policy")
      policy = argv[i + 1];
  }

  // The fastest quality: the bytes served are the same at any quality, and
  // every browser test starts its own server.
  auto table = ui_pack::build_table(folder, 0);
  if (!table) {
    std::fprintf(stderr, "ui-serve: %s\n", table.error().message.c_str());
    return 1;
  }
  ServedTable served(std::move(*table));
  std::mt19937_64 random{std::random_device{}()};
  shell::Frontend frontend{served.assets, policy, [&] { return random(); }};

  httplib::Server server;
  server.Get(".*", [&](const httplib::Request& req, httplib::Response& res) {
    auto path = req.target.substr(0, req.target.find_first_of("?#"));
    auto file = shell::serve_app_path(frontend, path);
    if (!file) {
      res.status = 404;
      res.set_content(file.error().message, "text/plain");
      return;
    }
    if (!file->csp.empty()) res.set_header("Content-Security-Policy", file->csp);
    // Sent as it is: the library would brotli a plain body at its top quality
    // for every request, seconds of work for each large script, where the
    // program's own origin hands the browser the same bytes uncompressed.
    auto body = std::make_shared<std::string>(std::move(file->body));
    res.set_content_provider(body->size(), file->mime, [body](size_t offset, size_t length, httplib::DataSink& sink) {
      return sink.write(body->data() + offset, std::min(length, body->size() - offset));
    });
  });
  int bound =
      port ? (server.bind_to_port("127.0.0.1", port) ? port : -1) : server.bind_to_any_port("127.0.0.1");
  if (bound <= 0) {
    std::fprintf(stderr, "ui-serve: cannot listen on 127.0.0.1:%d\n", port);
    return 1;
  }
  std::printf("ui-serve: http://127.0.0.1:%d/\n", bound);
  std::fflush(stdout);
  return server.listen_after_bind() ? 0 : 1;
}
