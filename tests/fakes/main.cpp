// solvaro-fakes --dir DIR --scenario FILE
// Starts the fakes with a scenario, writes DIR/ca.pem and DIR/transport.json
// (for SOLVARO_TEST_TRANSPORT), appends each request to DIR/requests.jsonl as
// one JSON line, prints the port and serves until standard input closes or
// the process gets SIGINT or SIGTERM.
#include <signal.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iostream>
#include <mutex>
#include <sstream>
#include <thread>

#include "fake_cloud.hpp"
#include "scenario.hpp"

int main(int argc, char** argv) {
  std::string dir;
  std::string scenario_path;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--dir") == 0) dir = argv[i + 1];
    if (std::strcmp(argv[i], "--scenario") == 0) scenario_path = argv[i + 1];
  }
  if (dir.empty()) {
    std::cerr << "usage: solvaro-fakes --dir DIR [--scenario FILE]\n";
    return 2;
  }
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGINT);
  sigaddset(&stop, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);  // every thread started below inherits the mask

  try {
    nlohmann::json scenario = nlohmann::json::object();
    if (!scenario_path.empty()) {
      std::ifstream in(scenario_path);
      if (!in) throw std::runtime_error("cannot read " + scenario_path);
      std::stringstream text;
      text << in.rdbuf();
      scenario = nlohmann::json::parse(text.str());
    }
    fakes::FakeCloud cloud;
    fakes::apply_scenario(cloud, scenario);
    cloud.write_transport(dir);
    auto log = std::make_shared<std::ofstream>(std::filesystem::path(dir) / "requests.jsonl", std::ios::app);
    auto log_mutex = std::make_shared<std::mutex>();
    cloud.on_request([log, log_mutex](const fakes::LoggedRequest& request) {
      std::lock_guard lock(*log_mutex);
      *log << fakes::logged_request_json(request).dump() << '\n' << std::flush;
    });
    std::cout << cloud.port() << std::endl;

    // Wait for a stop signal or the end of standard input, whichever comes first.
    std::thread input([] {
      char buffer[256];
      while (::read(STDIN_FILENO, buffer, sizeof buffer) > 0) {
      }
      ::kill(::getpid(), SIGTERM);
    });
    input.detach();
    int signal = 0;
    sigwait(&stop, &signal);
  } catch (const std::exception& e) {
    std::cerr << "solvaro-fakes: " << e.what() << '\n';
    return 1;
  }
  return 0;
}
