// Scratch folder of a fuzz target: readers that take a path get their input
// through a real file, and programs that open files by bare name run with
// this folder as their current directory.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

class FuzzScratch {
 public:
  // The process's one scratch folder (made on first use, removed at exit);
  // the current directory is moved into it.
  static FuzzScratch& Get();

  // The folder with a trailing '/'.
  const std::string& Dir() const { return dir_; }
  std::string PathOf(const std::string& name) const { return dir_ + name; }

  // Replaces the named file with exactly these bytes (aborts on failure:
  // a target that cannot write its input tests nothing).
  void Write(const std::string& name, const std::string& bytes) const;
  void Write(const std::string& name, const uint8_t* data, size_t size) const;
  // The file's bytes; empty when it does not exist.
  std::string Read(const std::string& name) const;
  void Remove(const std::string& name) const;

 private:
  FuzzScratch();
  std::string dir_;
};

// Splits a fuzz input at the first occurrence of separator into the part
// before and the part after it; without one, all of it is the first part.
void SplitInput(const std::string& input, const std::string& separator, std::string* first,
                std::string* rest);

}  // namespace fuzz
