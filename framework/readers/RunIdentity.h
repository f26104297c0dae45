// Which run a result file holds. An engine run ties the title of the deck it
// was made from to each result file it wrote, as the file stands after it:
// a reader of that file takes this title, not the deck's first line as it
// is now (another run may have written a new deck since). And the readers
// that wait for the user (the viewers, the ellipse displays) hear when a run
// has landed, so that they can say they show an earlier one.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "TextFile.h"

namespace runidentity {

// The title of the run that wrote the file at path as it stands now; a title
// tied to another stand of the file is replaced.
void NoteRunTitle(const std::string& path, const std::string& title);
// The title tied to the file as it stood at stamp; false when none is.
bool RunTitleOf(const std::string& path, const textfile::FileStamp& stamp, std::string* title);
void ForgetRunTitles();

// A listener is called (in the order added) each time NoteRunLanded is:
// after every engine run that may have replaced result files.
int32_t AddRunListener(std::function<void()> heard);
void RemoveRunListener(int32_t id);
void NoteRunLanded();

}  // namespace runidentity
