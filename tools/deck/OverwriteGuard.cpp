/*
 * Decides whether a tool may replace the deck file. A stamp equal to the one Take recorded allows
 * it at once; otherwise the console is asked, and only an answer beginning with Y or y allows it.
 */
#include "OverwriteGuard.h"

#include <istream>
#include <ostream>

namespace textfile {

bool OverwriteGuard::MayReplace(std::istream& in, std::ostream& out) const {
  if (StampOf(path_) == stamp_) return true;
  out << " FOR001.DAT was changed by another program since it was read.\n";
  out << " Overwrite it [Y/N] ? " << std::flush;
  std::string answer;
  bool replace = false;
  if (!std::getline(in, answer)) out << '\n';
  else replace = !answer.empty() && (answer[0] == 'Y' || answer[0] == 'y');
  if (!replace) out << " FOR001.DAT not written: the other program's deck is kept.\n";
  return replace;
}

}  // namespace textfile
