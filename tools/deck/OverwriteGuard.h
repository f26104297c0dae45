// The console tools' guard against overwriting another program's save of
// the deck: the deck's stamp is taken when a tool reads it, and before the
// tool replaces the deck a changed stamp is shown and the user asked.
#pragma once
#include <iosfwd>
#include <string>

#include "TextFile.h"

namespace textfile {

class OverwriteGuard {
 public:
  // Taken just before the tool reads the file, so that a save during the
  // read is seen too.
  void Take(const std::string& path) {
    path_ = path;
    stamp_ = StampOf(path);
  }

  // True when the file may be replaced: it is as it was read, or the user
  // answers Y or y to " Overwrite it [Y/N] ? ". Any other answer, and the
  // end of the input (the stream then fails), keep the other program's
  // file, and say so.
  bool MayReplace(std::istream& in, std::ostream& out) const;

 private:
  std::string path_;
  FileStamp stamp_;
};

}  // namespace textfile
