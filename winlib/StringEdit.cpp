/*
 * Wraps an edit control that is either a bound dialog item or a created child. Most methods test
 * binding.bound and work for only one of the two. Text reaches a child through LoadFile (LF turned
 * into CR LF), through SetText at the caret, or through SetTextFromBuffer, which shortens the
 * caller's block until the control accepts it. GetAllText rebuilds the text line by line in a
 * global block, and SaveFile writes that block out.
 */
#include "StringEdit.h"

#include <cstring>
#include <new>
#include <string>

#include "Font.h"
#include "TextFile.h"

namespace {
const char kFileError[] = "File Error\r\n";
const char kTooBig[] = "not enough memory -- file too big\r\n";
// SetTextFromBuffer starts cutting from the smaller of the length and kShownAtMost, then drops
// kCutStep more characters on each refusal: for a 60000-character buffer, the retries are 48000,
// 46000 and so on.
constexpr int32_t kShownAtMost = 50000;
constexpr int32_t kCutStep = 2000;
}  // namespace

StringEdit::StringEdit(int32_t id, Dialog* dialog) : GuiObject(KindStringEdit), binding(id, dialog) {}

StringEdit::StringEdit(int32_t id, Window* parent, int x, int y, int width, int height, const char* text,
                       DWORD style)
    : GuiObject(KindStringEdit), binding(id, parent, "edit", style, x, y, width, height, text) {}

StringEdit::~StringEdit() { binding.DestroyChild(); }

BOOL StringEdit::SetText(const char* text) {
  // A null text becomes the empty string, so in a child it only deletes the selection.
  if (binding.bound) return binding.SetText(text);
  binding.Send(EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text ? text : ""));
  return TRUE;
}

UINT StringEdit::GetText(char* buffer, int size) { return binding.GetText(buffer, size); }
HWND StringEdit::SetFocus() { return binding.Focus(); }
HWND StringEdit::GetHwnd() const { return binding.Hwnd(); }

void StringEdit::LimitText(int32_t length) {
  if (binding.bound) binding.Send(EM_LIMITTEXT, static_cast<WPARAM>(length), 0);
}

void StringEdit::SetSelection(int32_t start, int32_t end) {
  binding.Send(EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(end));
  if (!binding.bound) binding.Send(EM_SCROLLCARET, 0, 0);
}

void StringEdit::GetSelection(int32_t* start, int32_t* end) {
  DWORD s = 0, e = 0;
  // EM_GETSEL writes both ends into the DWORDs whose addresses it is given; a null output pointer
  // is skipped.
  binding.Send(EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
  if (start) *start = static_cast<int32_t>(s);
  if (end) *end = static_cast<int32_t>(e);
}

BOOL StringEdit::Resize(int width, int height) {
  // Moves a child to its parent's top-left corner at the new size; a bound item, or a child
  // without a window, gives FALSE.
  if (binding.bound || !binding.window) return FALSE;
  return MoveWindow(binding.window, 0, 0, width, height, TRUE);
}

void StringEdit::SetFont(Font* font) {
  if (binding.bound) return;
  binding.Send(WM_SETFONT, reinterpret_cast<WPARAM>(font ? font->GetHandle() : nullptr), TRUE);
}

int32_t StringEdit::GetLineCount() {
  if (binding.bound) return 1;
  return static_cast<int32_t>(binding.Send(EM_GETLINECOUNT, 0, 0));
}

int32_t StringEdit::LastLineStart() {
  return static_cast<int32_t>(binding.Send(EM_LINEINDEX, static_cast<WPARAM>(GetLineCount() - 1), 0));
}

int32_t StringEdit::GetLine(int32_t line, char* buffer, int32_t size) {
  if (binding.bound || !buffer || size < 2) return 0;
  // EM_GETLINE reads its room from the buffer's first WORD, so size is capped at 0xFFFF and stored
  // there; the line then overwrites it.
  WORD room = static_cast<WORD>(size > 0xFFFF ? 0xFFFF : size);
  std::memcpy(buffer, &room, sizeof room);
  int32_t n = static_cast<int32_t>(binding.Send(EM_GETLINE, static_cast<WPARAM>(line),
                                                reinterpret_cast<LPARAM>(buffer)));
  if (n < 0) n = 0;
  // EM_GETLINE does not add a NUL: with size 10 and a 10-character line, n is 10 and the NUL goes
  // at index 9.
  buffer[n < size ? n : size - 1] = '\0';
  return n;
}

void StringEdit::LoadFile(const char* path) {
  if (binding.bound) return;
  std::string text;
  try {
    // A null path or a failed read shows kFileError instead of the file.
    if (!path || !textfile::ReadText(path, text)) {
      SetText(kFileError);
      return;
    }
    // The control breaks lines at CR LF only.
    std::string shown;
    // Reserves the size plus one sixteenth for the added CRs; if more are needed, the string
    // simply grows.
    shown.reserve(text.size() + text.size() / 16 + 1);
    for (char c : text) {
      // Each LF gains a CR before it: "a\nb" becomes "a\r\nb".
      if (c == '\n') shown.push_back('\r');
      shown.push_back(c);
    }
    // A zero result from WM_SETTEXT means the control refused the text, which is reported as too
    // big; a bad_alloc while building the copy gives the same notice.
    if (!binding.Send(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(shown.c_str()))) SetText(kTooBig);
  } catch (const std::bad_alloc&) {
    SetText(kTooBig);
  }
}

HGLOBAL StringEdit::GetAllText() {
  if (binding.bound || !binding.window) return nullptr;
  std::string out;
  try {
    // The whole text is fetched once; lines are then cut out of it by the offsets from
    // EM_LINEINDEX and the lengths from EM_LINELENGTH.
    int length = GetWindowTextLengthA(binding.window);
    std::string all(static_cast<size_t>(length) + 1, '\0');
    GetWindowTextA(binding.window, &all[0], length + 1);
    // Trims to what GetWindowTextA actually copied, which can be less than the reported length.
    all.resize(std::strlen(all.c_str()));
    const int32_t count = GetLineCount();
    for (int32_t i = 0; i + 1 < count; ++i) {
      LRESULT start = binding.Send(EM_LINEINDEX, static_cast<WPARAM>(i), 0);
      // An offset outside the fetched text ends the copy early instead of reading past it.
      if (start < 0 || static_cast<size_t>(start) > all.size()) break;
      LRESULT n = binding.Send(EM_LINELENGTH, static_cast<WPARAM>(start), 0);
      out.append(all, static_cast<size_t>(start), static_cast<size_t>(n));
      out += "\r\n";
    }
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  // The block holds the text plus its NUL; from here on, the caller owns it.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, out.size() + 1);
  if (!block) return nullptr;
  char* p = static_cast<char*>(GlobalLock(block));
  std::memcpy(p, out.c_str(), out.size() + 1);
  GlobalUnlock(block);
  return block;
}

bool StringEdit::SaveFile(const char* path, std::string* error) {
  if (binding.bound || !path) return false;
  // The block's text is copied into a string and the block freed before the write, so no global
  // memory is held during it.
  HGLOBAL block = GetAllText();
  if (!block) {
    if (error) *error = "no memory for the text";
    return false;
  }
  const char* text = static_cast<const char*>(GlobalLock(block));
  std::string bytes = text ? text : "";
  GlobalUnlock(block);
  GlobalFree(block);
  return textfile::WriteReplacing(path, bytes, error);
}

void StringEdit::SetTextFromBuffer(HLOCAL memory, int32_t) {
  if (binding.bound || !memory) return;
  char* text = static_cast<char*>(LocalLock(memory));
  if (!text) return;
  // LocalSize bounds the strnlen, so a block with no NUL is not read past its end.
  const size_t capacity = LocalSize(memory);
  if (capacity == 0) {
    LocalUnlock(memory);
    return;
  }
  size_t length = strnlen(text, capacity);
  if (length == capacity) text[--length] = '\0';  // an unterminated block ends inside itself
  int32_t cut = length < static_cast<size_t>(kShownAtMost) ? static_cast<int32_t>(length) : kShownAtMost;
  // Each refusal puts a NUL at the new cut. For length 5000 the tries are 5000, 3000 and 1000;
  // once cut is at most kCutStep, the text is emptied and sent once more, whatever the result.
  while (!binding.Send(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text))) {
    if (cut <= kCutStep) {
      text[0] = '\0';
      binding.Send(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
      break;
    }
    cut -= kCutStep;
    text[cut] = '\0';
  }
  // The caller's block stays cut where the loop left it.
  LocalUnlock(memory);
}
