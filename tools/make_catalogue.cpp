// The catalogue authoring step: extends the built-in level catalogue with one entry per level
// number up to a count, as the CatalogueTool scene does, and prints it as one line.
//
//   make_catalogue --max N [--write] [--file PATH]
//
// Existing entries, their templates and the version stay as they are; (n, n) is appended for
// every missing number n. --write also puts the result back into the file (by default the
// built-in resources/TextAsset/LevelAndroid.json). A file that is present but is not a
// catalogue is refused: a fresh list would replace the real one.

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

#include "data/catalogue_text.h"

namespace {

namespace fs = std::filesystem;

struct CatalogueOptions {
  int maxCount = -1;
  bool write = false;
  fs::path file = fs::path(INK_DEFAULT_RESOURCES) / "TextAsset" / "LevelAndroid.json";
};

constexpr const char* kUsage = "usage: make_catalogue --max N [--write] [--file PATH]\n";

bool ParseCount(const std::string& text, int& out) {
  const char* end = text.data() + text.size();
  auto [at, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && at == end && out >= 0;
}

bool ParseCatalogueOptions(int argc, char** argv, CatalogueOptions& options) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--max" && i + 1 < argc) {
      if (!ParseCount(argv[++i], options.maxCount)) {
        std::fprintf(stderr, "make_catalogue: --max wants a whole number of levels\n");
        return false;
      }
    } else if (arg == "--write") {
      options.write = true;
    } else if (arg == "--file" && i + 1 < argc) {
      options.file = argv[++i];
    } else {
      std::fputs(kUsage, stderr);
      return false;
    }
  }
  if (options.maxCount < 0) {
    std::fputs(kUsage, stderr);
    return false;
  }
  return true;
}

// Written beside the file and moved over it, so that a failed write leaves the old one whole.
bool WriteCatalogue(const fs::path& file, const std::string& line) {
  fs::path temporary = file;
  temporary += ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << line << '\n';
    if (!out.flush()) {
      std::fprintf(stderr, "make_catalogue: cannot write %s\n", temporary.c_str());
      return false;
    }
  }
  std::error_code ec;
  fs::rename(temporary, file, ec);
  if (ec) {
    std::fprintf(stderr, "make_catalogue: cannot replace %s: %s\n", file.c_str(),
                 ec.message().c_str());
    fs::remove(temporary, ec);
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  CatalogueOptions options;
  if (!ParseCatalogueOptions(argc, argv, options))
    return 2;

  ink::CreateLevel catalogue;
  std::error_code ec;
  if (fs::exists(options.file, ec)) {
    std::ifstream in(options.file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (!in) {
      std::fprintf(stderr, "make_catalogue: cannot read %s\n", options.file.c_str());
      return 1;
    }
    std::string error;
    if (ink::ReadCatalogueText(text.str(), catalogue, &error) == ink::CatalogueText::kMalformed) {
      std::fprintf(stderr, "make_catalogue: %s is not a catalogue (%s); nothing was written\n",
                   options.file.c_str(), error.c_str());
      return 1;
    }
  }
  ink::FillCatalogue(catalogue, options.maxCount);
  std::string line = ink::CatalogueJson(catalogue);
  std::printf("%s\n", line.c_str());
  if (options.write && !WriteCatalogue(options.file, line))
    return 1;
  return 0;
}
