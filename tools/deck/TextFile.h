// Windows text files on both builds: read LF or CR LF (one CR before LF is
// dropped, a 0x1A byte ends the text), write CR LF, and replace a user's file
// only through a complete temporary copy.
#pragma once
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace textfile {

// Turns raw file bytes into text with LF line ends.
std::string FromWindowsText(const std::string& bytes);

// Splits text into lines (LF ends a line; a last line without LF counts).
std::vector<std::string> SplitLines(const std::string& text);

// Reads a whole file's bytes. False when it cannot be opened or read.
bool ReadBytes(const std::string& path, std::string& bytes);

// Reads a whole file as Windows text. False when it cannot be opened or read.
bool ReadText(const std::string& path, std::string& text);
bool ReadLines(const std::string& path, std::vector<std::string>& lines);

// Joins lines with CR LF, each line ended.
std::string ToWindowsText(const std::vector<std::string>& lines);

// What a file was when it was read: a writer that read a file compares this
// with the file as it is before replacing it, so another program's save is
// not overwritten unasked.
struct FileStamp {
  bool exists = false;
  int64_t size = 0;
  int64_t modified = 0;  // in the system's own units (ns natively, 100 ns on Windows)
  bool operator==(const FileStamp& o) const {
    return exists == o.exists && size == o.size && modified == o.modified;
  }
  bool operator!=(const FileStamp& o) const { return !(*this == o); }
};
FileStamp StampOf(const std::string& path);

// True when the file exists and may not be written (its read-only attribute,
// or no write permission for its owner: root's access() would say yes).
bool IsReadOnly(const std::string& path);

// Whether a replace waits until the new contents are on the disk. Users'
// files do; the engine's exchange files, written again on every run, need not.
enum class Durability { Durable, Volatile };

// Writes the bytes to a temporary file in the target's folder, checks every
// write and the close, makes the contents durable, then renames it over the
// target (and makes the folder's entry durable). A symbolic link is followed:
// the file it names is replaced and the link stays. The target's permission
// bits and owners (natively) or attributes (Windows) are kept. A read-only
// target is refused. Temporary files that earlier writers of the same target left
// behind (killed before their rename) are removed first. On failure the old
// file is untouched, the temporary file is removed, and the reason is put in
// *error (when given), naming the user's file or folder, never the
// temporary file.
bool WriteReplacing(const std::string& path, const std::string& bytes, std::string* error = nullptr,
                    Durability durability = Durability::Durable);

// The same with a step between the complete (durable) temporary file and
// the rename, for a writer that keeps backups: it runs only once the new
// contents are safe, and when it returns false (its reason in *why) the
// temporary file is removed and the target left as it was.
bool WriteReplacing(const std::string& path, const std::string& bytes,
                    const std::function<bool(std::string* why)>& beforeRename, std::string* error = nullptr,
                    Durability durability = Durability::Durable);

// Removes the temporary files that writers of the target killed before
// their rename left behind (WriteReplacing does it for its own target).
// With ownProcessToo also those named with this process's id: for a
// process that knows none of its own writes of the target is under way
// (a new process, or one that writes it from one thread), since a process
// that ended may have had the same id.
void RemoveLeftovers(const std::string& path, bool ownProcessToo = false);

// Windows text of the lines through WriteReplacing.
bool WriteLines(const std::string& path, const std::vector<std::string>& lines,
                std::string* error = nullptr, Durability durability = Durability::Durable);

// The bytes from the first 0x1A on: what a Windows text reader never sees.
std::string TailAfterText(const std::string& bytes);

// The same as WriteLines, followed by the tail of the file as it is now: a
// program that read the file as text and writes it back leaves the part
// behind an end-of-file mark as it found it.
bool WriteLinesKeepingTail(const std::string& path, const std::vector<std::string>& lines,
                           std::string* error = nullptr, Durability durability = Durability::Durable);

// Appends the bytes to the file (made when missing), all or nothing: a
// write that fails (a full disk) leaves the file as it was, a file made for
// it removed. A read-only file is refused. False on failure, with the reason
// in *error (when given), naming the file.
bool AppendWhole(const std::string& path, const std::string& bytes, std::string* error = nullptr);

// The reason for a failed write of a C runtime file, as one line ("the disk
// is full" for a full disk).
std::string WriteErrorReason(int errnoValue);

#ifdef _WIN32
// The text of a Win32 error code, as one line ("the disk is full" for a
// full disk).
std::string Win32ErrorReason(unsigned long code);
#endif

// Around a C runtime write (fwrite, fputs, fflush, fclose) that may fail:
// BeginRuntimeWrite before it, RuntimeWriteFailure after it failed gives its
// errno. Under Windows the runtime's own errno for a write the disk took in
// part is a stale one: there the system's last error decides.
void BeginRuntimeWrite();
int RuntimeWriteFailure();

// Flushes and checks a file that was written and stays open: 0, or the
// errno of the first failure (the given one, when not 0, is kept).
int FlushWrittenFile(std::FILE* file, int failure = 0);

// Flushes, checks and closes a file that was written: 0, or the errno of the
// first failure (the given one, when not 0, is kept). Under Wine a close does
// not report a failed final flush, so every written FILE* ends here.
int CloseWrittenFile(std::FILE* file, int failure = 0);

}  // namespace textfile
