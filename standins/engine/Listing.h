// The text listing of a run as pages of lines: column 1 carries the carriage
// control ('1' starts a page, a blank otherwise), no line is longer than 151
// characters, and a block that must stay together never straddles a page.
#pragma once
#include <string>
#include <vector>

namespace kalv {

class Listing {
 public:
  static constexpr int kPageLines = 60;
  static constexpr size_t kWidth = 151;

  explicit Listing(const std::string& heading);

  // One line; text starts in column 2 and is cut at the line width.
  void Add(const std::string& text);
  void Blank() { Add(std::string()); }
  // Starts a new page unless the next `lines` lines fit on this one.
  void Keep(int lines);
  void NewPage();
  const std::vector<std::string>& Lines() const { return lines_; }

  // Number formats that read the same on every build: fixed with the given
  // decimals, and an exponent form with two exponent digits (three beyond).
  static std::string Fixed(double v, int width, int decimals);
  static std::string Exp(double v, int width, int decimals);
  static std::string Pad(const std::string& s, size_t width);

 private:
  std::string heading_;
  std::vector<std::string> lines_;
  int page_ = 0;
  int onPage_ = 0;
};

}  // namespace kalv
