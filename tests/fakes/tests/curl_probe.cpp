/*
 * Runs one blocking HTTP exchange on a new curl handle and returns the outcome as plain data. The
 * request's fields become curl options, two callbacks fill the result's headers and body during
 * the transfer, and code and status are read afterwards. Trust comes from a PEM file in the temp
 * directory: the cloud's own authority or an unrelated one.
 */
#include "curl_probe.hpp"

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "test_ca.hpp"

namespace fakes::testing {

namespace {

std::size_t collect(char* data, std::size_t size, std::size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  // curl takes a count other than the one offered as a failed write and ends the transfer.
  return size * count;
}

std::size_t collect_header(char* data, std::size_t size, std::size_t count, void* user) {
  std::string line(data, size * count);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  if (!line.empty()) static_cast<std::vector<std::string>*>(user)->push_back(line);
  return size * count;
}

std::string pem_file(const std::string& name, const std::string& pem) {
  const auto path = std::filesystem::temp_directory_path() / ("fakes-" + name + "-" + std::to_string(::getpid()) + ".pem");
  // An existing file is reused as it is; a new one is flushed and closed when the temporary stream
  // dies at the end of this statement.
  if (!std::filesystem::exists(path)) std::ofstream(path) << pem;
  return path.string();
}

std::string ca_file(const FakeCloud& cloud) { return pem_file("ca-" + std::to_string(cloud.port()), cloud.ca_pem()); }

// One small authority that never signed the fakes' certificate: refused at
// once, where reading the system's whole store could outlast a busy moment.
std::string unrelated_ca_file() {
  static const std::string path = pem_file("unrelated-ca", make_test_ca({"unrelated.test"}).ca_pem);
  return path;
}

}  // namespace

std::size_t Probe::header_count(std::string_view prefix) const {
  std::size_t n = 0;
  for (const auto& h : headers) n += h.starts_with(prefix) ? 1 : 0;
  return n;
}

Probe probe(const FakeCloud& cloud, const ProbeRequest& request) {
  Probe result;
  CURL* c = curl_easy_init();
  curl_slist* headers = nullptr;
  for (const auto& h : request.headers) headers = curl_slist_append(headers, h.c_str());
  // A name with no value removes the header, so curl sends large bodies without first waiting for
  // 100 Continue.
  headers = curl_slist_append(headers, "Expect:");
  // Every https host on port 443 goes to the fakes.
  const std::string rule = "::127.0.0.1:" + std::to_string(cloud.port());
  // Empty host and port match any; TLS and the Host header still use the URL's host.
  curl_slist* connect_to = curl_slist_append(nullptr, rule.c_str());
  const std::string ca = request.trust_ca ? ca_file(cloud) : unrelated_ca_file();
  curl_easy_setopt(c, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(c, CURLOPT_CONNECT_TO, connect_to);
  curl_easy_setopt(c, CURLOPT_PROXY, "");
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_CAINFO, ca.c_str());
  curl_easy_setopt(c, CURLOPT_CAPATH, nullptr);
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeout.count()));
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, collect);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &result.body);
  curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, collect_header);
  curl_easy_setopt(c, CURLOPT_HEADERDATA, &result.headers);
  if (request.method != "GET") {
    curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    // curl keeps only the pointer, and request outlives the transfer. The explicit size lets the
    // body hold zero bytes.
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, request.body.data());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
  }
  result.code = curl_easy_perform(c);
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &result.status);
  // curl does not copy these lists, so they are freed only after the transfer.
  curl_slist_free_all(headers);
  curl_slist_free_all(connect_to);
  curl_easy_cleanup(c);
  return result;
}

}  // namespace fakes::testing
