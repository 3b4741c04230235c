// ui-pack FOLDER OUT_DIR SYMBOL [QUALITY]
// Packs every file below FOLDER into OUT_DIR/SYMBOL.cpp and OUT_DIR/SYMBOL.hpp,
// which define `const shell::EmbeddedAssets& packed::SYMBOL()`.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "pack.hpp"

int main(int argc, char** argv) {
  if (argc < 4 || argc > 5) {
    std::fprintf(stderr, "usage: ui-pack FOLDER OUT_DIR SYMBOL [QUALITY]\n");
    return 2;
  }
  std::filesystem::path folder = argv[1], out_dir = argv[2];
  std::string symbol = argv[3];
  int quality = argc == 5 ? std::atoi(argv[4]) : 11;

  // Skip the slow compression when no file changed since the last run.
  auto stamp_path = out_dir / (symbol + ".inputs");
  // The generator's own format counts too: a changed packer repacks.
  auto stamp = ui_pack::folder_fingerprint(folder);
  if (stamp) stamp->insert(0, "format 1\n");
  if (stamp && ui_pack::file_holds(stamp_path, *stamp) &&
      std::filesystem::exists(out_dir / (symbol + ".cpp"))) {
    return 0;
  }

  auto table = ui_pack::build_table(folder, quality);
  if (!table) {
    std::fprintf(stderr, "ui-pack: %s\n", table.error().message.c_str());
    return 1;
  }
  for (const auto& [path, text] :
       {std::pair{out_dir / (symbol + ".hpp"), ui_pack::generate_header(symbol)},
        std::pair{out_dir / (symbol + ".cpp"), ui_pack::generate_source(*table, symbol)}}) {
    if (auto written = ui_pack::write_if_changed(path, text); !written) {
      std::fprintf(stderr, "ui-pack: %s\n", written.error().message.c_str());
      return 1;
    }
  }
  if (stamp) (void)ui_pack::write_if_changed(stamp_path, *stamp);
  return 0;
}
