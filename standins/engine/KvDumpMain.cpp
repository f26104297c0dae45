// kvdump: prints the engine's binary result files as text.
//   kvdump [-g|-s] FILE...   (-g graphic data file, -s second-order file;
//   without either, FOR000.DAT and KEEPn.DAT are taken as second-order files)
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "RecordDump.h"

int main(int argc, char** argv) {
  int kind = 0;  // 0 by name, 1 graphic, 2 second order
  int files = 0;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "-g") { kind = 1; continue; }
    if (a == "-s") { kind = 2; continue; }
    std::ifstream in(a, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "kvdump: %s cannot be opened\n", a.c_str());
      return 1;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    std::string base = a.substr(a.find_last_of("/\\") == std::string::npos ? 0 : a.find_last_of("/\\") + 1);
    for (char& c : base) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    bool second = kind == 2 || (kind == 0 && (base == "FOR000.DAT" || base.compare(0, 4, "KEEP") == 0));
    std::printf("%s\n%s", a.c_str(), (second ? kalv::RecordDump::SecondOrder(ss.str()) : kalv::RecordDump::Graphic(ss.str())).c_str());
    ++files;
  }
  if (files == 0) {
    std::fprintf(stderr, "usage: kvdump [-g|-s] FILE...\n");
    return 2;
  }
  return 0;
}
