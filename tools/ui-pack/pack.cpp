#include "pack.hpp"

#include <brotli/encode.h>
#include <sodium.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <iterator>
#include <sstream>

namespace ui_pack {
namespace fs = std::filesystem;
namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  std::ranges::transform(out, out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

bool has_src_attribute(std::string_view attributes) {
  auto text = lower(attributes);
  for (size_t at = text.find("src"); at != std::string::npos; at = text.find("src", at + 1)) {
    bool starts_word = at == 0 || std::isspace(static_cast<unsigned char>(text[at - 1]));
    auto after = text.find_first_not_of(" \t\r\n", at + 3);
    if (starts_word &&
        (after == std::string::npos || text[after] == '=' || text[after] == '>' || text[after] == '/')) {
      return true;
    }
  }
  return false;
}

core::Result<std::string> read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return core::fail("cannot read " + path.string());
  return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A C string literal of arbitrary bytes; three-digit octal escapes never
// swallow a following digit.
void append_literal(std::string& out, std::string_view bytes) {
  constexpr size_t kLine = 96;
  out += '"';
  size_t column = 0;
  for (unsigned char c : bytes) {
    if (column >= kLine) {
      out += "\"\n    \"";
      column = 0;
    }
    if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\' && c != '?') {
      out += static_cast<char>(c);
      column += 1;
    } else {
      out += '\\';
      out += static_cast<char>('0' + (c >> 6));
      out += static_cast<char>('0' + ((c >> 3) & 7));
      out += static_cast<char>('0' + (c & 7));
      column += 4;
    }
  }
  out += '"';
}

std::string literal(std::string_view text) {
  std::string out;
  append_literal(out, text);
  return out;
}

}  // namespace

core::Result<std::string> compress(std::string_view bytes, int quality) {
  std::string out(BrotliEncoderMaxCompressedSize(bytes.size()) + 64, '\0');
  size_t size = out.size();
  if (!BrotliEncoderCompress(quality, BROTLI_MAX_WINDOW_BITS, BROTLI_MODE_GENERIC, bytes.size(),
                             reinterpret_cast<const uint8_t*>(bytes.data()), &size,
                             reinterpret_cast<uint8_t*>(out.data()))) {
    return core::fail("brotli compression failed");
  }
  out.resize(size);
  return out;
}

std::vector<std::string_view> inline_scripts(std::string_view html) {
  std::vector<std::string_view> bodies;
  auto text = lower(html);
  size_t at = 0;
  while ((at = text.find("<script", at)) != std::string::npos) {
    size_t name_end = at + 7;
    if (name_end < text.size() && text[name_end] != '>' &&
        !std::isspace(static_cast<unsigned char>(text[name_end]))) {
      at = name_end;
      continue;
    }
    auto tag_end = text.find('>', name_end);
    if (tag_end == std::string::npos) break;
    auto close = text.find("</script", tag_end + 1);
    if (close == std::string::npos) break;
    auto attributes = html.substr(name_end, tag_end - name_end);
    auto body = html.substr(tag_end + 1, close - tag_end - 1);
    if (!body.empty() && !has_src_attribute(attributes)) bodies.push_back(body);
    at = close + 8;
  }
  return bodies;
}

std::string script_hash(std::string_view bytes) {
  std::array<unsigned char, crypto_hash_sha256_BYTES> digest;
  crypto_hash_sha256(digest.data(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  std::array<char, sodium_base64_ENCODED_LEN(crypto_hash_sha256_BYTES, sodium_base64_VARIANT_ORIGINAL)> b64;
  sodium_bin2base64(b64.data(), b64.size(), digest.data(), digest.size(), sodium_base64_VARIANT_ORIGINAL);
  return std::string("'sha256-") + b64.data() + "'";
}

core::Result<Table> build_table(const fs::path& folder, int quality) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return core::fail("not a folder: " + folder.string());

  Table table;
  for (auto it = fs::recursive_directory_iterator(folder, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (!it->is_regular_file()) continue;
    auto key = "/" + fs::relative(it->path(), folder).generic_string();
    auto bytes = read_file(it->path());
    if (!bytes) return std::unexpected(bytes.error());
    if (key.ends_with(".js") || key.ends_with(".mjs")) table.hashes.push_back(script_hash(*bytes));
    if (key.ends_with(".html")) {
      PageHashes page{key, {}};
      for (auto body : inline_scripts(*bytes)) page.hashes.push_back(script_hash(body));
      if (!page.hashes.empty()) table.pages.push_back(std::move(page));
    }
    auto packed = compress(*bytes, quality);
    if (!packed) return std::unexpected(packed.error().context(key));
    table.files.push_back({std::move(key), std::move(*packed)});
  }
  if (ec) return core::fail("cannot list " + folder.string() + ": " + ec.message());

  std::ranges::sort(table.files, {}, &PackedFile::key);
  std::ranges::sort(table.hashes);
  std::ranges::sort(table.pages, {}, &PageHashes::page);
  return table;
}

std::string generate_header(std::string_view symbol) {
  std::ostringstream out;
  out << "// Generated by ui-pack; do not edit.\n#pragma once\n\n#include \"shell/embedded.hpp\"\n\n"
      << "namespace packed {\nconst shell::EmbeddedAssets& " << symbol << "();\n}  // namespace packed\n";
  return out.str();
}

std::string generate_source(const Table& table, std::string_view symbol) {
  std::string out = "// Generated by ui-pack; do not edit.\n#include \"" + std::string(symbol) +
                    ".hpp\"\n\nnamespace {\n\n";
  for (size_t i = 0; i < table.files.size(); ++i) {
    out += "constexpr char kFile" + std::to_string(i) + "[] =\n    ";
    append_literal(out, table.files[i].brotli);
    out += ";\n";
  }

  out += "\nconstexpr shell::EmbeddedFile kFiles[] = {\n";
  for (size_t i = 0; i < table.files.size(); ++i) {
    auto name = "kFile" + std::to_string(i);
    out += "    {" + literal(table.files[i].key) + ", {" + name + ", sizeof(" + name + ") - 1}},\n";
  }
  out += "    {}};\n";  // keeps the array non-empty; excluded from the span below

  out += "constexpr std::string_view kHashes[] = {\n";
  for (const auto& h : table.hashes) out += "    " + literal(h) + ",\n";
  out += "    {}};\n";

  for (size_t i = 0; i < table.pages.size(); ++i) {
    out += "constexpr std::string_view kPage" + std::to_string(i) + "[] = {\n";
    for (const auto& h : table.pages[i].hashes) out += "    " + literal(h) + ",\n";
    out += "};\n";
  }
  out += "constexpr shell::PageHashes kPages[] = {\n";
  for (size_t i = 0; i < table.pages.size(); ++i) {
    out += "    {" + literal(table.pages[i].page) + ", kPage" + std::to_string(i) + "},\n";
  }
  out += "    {}};\n\n}  // namespace\n\nnamespace packed {\n\n";

  out += "const shell::EmbeddedAssets& " + std::string(symbol) + "() {\n";
  out += "  static constexpr shell::EmbeddedAssets kAssets{\n";
  out += "      std::span(kFiles, " + std::to_string(table.files.size()) + "),\n";
  out += "      std::span(kHashes, " + std::to_string(table.hashes.size()) + "),\n";
  out += "      std::span(kPages, " + std::to_string(table.pages.size()) + ")};\n";
  out += "  return kAssets;\n}\n\n}  // namespace packed\n";
  return out;
}

core::Result<std::string> folder_fingerprint(const fs::path& folder) {
  std::vector<std::string> lines;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(folder, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (!it->is_regular_file()) continue;
    auto modified = fs::last_write_time(it->path(), ec).time_since_epoch().count();
    lines.push_back(it->path().generic_string() + " " + std::to_string(it->file_size(ec)) + " " +
                    std::to_string(modified));
  }
  if (ec) return core::fail("cannot list " + folder.string() + ": " + ec.message());
  std::ranges::sort(lines);
  std::string out;
  for (const auto& line : lines) out += line + "\n";
  return out;
}

bool file_holds(const fs::path& path, std::string_view text) {
  auto existing = read_file(path);
  return existing && *existing == text;
}

core::Result<void> write_if_changed(const fs::path& path, std::string_view text) {
  if (file_holds(path, text)) return {};
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  auto temp = path;
  temp += ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (!out) return core::fail("cannot write " + temp.string());
  }
  fs::rename(temp, path, ec);
  if (ec) return core::fail("cannot write " + path.string() + ": " + ec.message());
  return {};
}

}  // namespace ui_pack
