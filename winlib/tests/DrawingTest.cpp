// The drawing surfaces and graphic objects under Wine: one picture drawn on a
// window, a memory bitmap and a metafile, read back as pixels and records.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "ClipboardHolder.h"
#include "GuiTest.h"
#include "Window.h"
#include "MemoryDevice.h"
#include "MetaDevice.h"
#include "SampleDrawing.h"

namespace {

using guitest::Pump;

// Checks each sample point, shifted by dx,dy, against the colour read back from the context, and
// names the point in any failure.
void ExpectSamplePixels(HDC dc, int dx = 0, int dy = 0) {
  for (const sample::Point& p : sample::kPoints)
    EXPECT_EQ(GetPixel(dc, p.x + dx, p.y + dy), p.colour) << p.what << " at " << p.x << "," << p.y;
}

// ---- memory bitmap -------------------------------------------------------

TEST(MemoryDevice, SamplePixels) {
  MemoryDevice device(sample::kWidth, sample::kHeight);
  EXPECT_EQ(device.kind, KindMemoryDevice);
  EXPECT_EQ(device.Width(), sample::kWidth);
  EXPECT_EQ(device.Height(), sample::kHeight);
  ASSERT_NE(device.GetHDC(), nullptr);
  sample::Draw(device);
  ExpectSamplePixels(device.GetHDC());
  // The bitmap selected into the context must have the requested size and the context's own colour
  // depth.
  BITMAP bitmap{};
  ASSERT_TRUE(GetObjectA(GetCurrentObject(device.GetHDC(), OBJ_BITMAP), sizeof bitmap, &bitmap));
  EXPECT_EQ(bitmap.bmWidth, sample::kWidth);
  EXPECT_EQ(bitmap.bmHeight, sample::kHeight);
  EXPECT_EQ(bitmap.bmBitsPixel, GetDeviceCaps(device.GetHDC(), BITSPIXEL));
}

// Everything is painted white first, so any pixel that an empty string drew, including an opaque
// black background box, would show up as non-white.
TEST(MemoryDevice, EmptyTextDrawsNothing) {
  MemoryDevice device(40, 20);
  Brush white(sample::kWhite);
  Pen whitePen(PS_SOLID, 1, sample::kWhite);
  device.SelectPen(&whitePen);
  device.SelectBrush(&white);
  device.Rectangle(0, 0, 40, 20);
  // Null selections put back the context's own pen and brush, so the text call uses no sample
  // object.
  device.SelectPen(nullptr);
  device.SelectBrush(nullptr);
  device.SetBkMode(OPAQUE);
  device.SetBkColor(RGB(0, 0, 0));
  device.TextOut(2, 2, "");
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 40; ++x) ASSERT_EQ(GetPixel(device.GetHDC(), x, y), sample::kWhite) << x << "," << y;
}

TEST(MemoryDevice, CopyAndStretchBetweenDevices) {
  MemoryDevice source(sample::kWidth, sample::kHeight);
  sample::Draw(source);

  MemoryDevice whole(sample::kWidth, sample::kHeight);
  EXPECT_TRUE(whole.CopyFrom(0, 0, sample::kWidth, sample::kHeight, 0, 0, source.GetHDC()));
  ExpectSamplePixels(whole.GetHDC());

  // A part of the source to an offset: source (20,20) lands on (5,5).
  MemoryDevice part(60, 60);
  // A black fill makes the pixels outside the copied block tell apart from the copied ones.
  Brush black(RGB(0, 0, 0));
  part.SelectBrush(&black);
  part.Rectangle(0, 0, 60, 60);
  part.SelectBrush(nullptr);
  // Copies a 50x40 block from source (20,20) to (5,5), so the block covers x 5..54 and y 5..44.
  // Point (55,20) lies one pixel to the right of it.
  EXPECT_TRUE(part.CopyFrom(5, 5, 50, 40, 20, 20, source.GetHDC()));
  struct { int x, y; COLORREF colour; } copied[] = {
      {5, 5, sample::kRed},      // rectangle corner
      {25, 20, sample::kBlue},   // rectangle inside, source (40,35)
      {4, 4, RGB(0, 0, 0)},      // outside the copied block
      {55, 20, RGB(0, 0, 0)},    // right of the block
  };
  for (const auto& c : copied) EXPECT_EQ(GetPixel(part.GetHDC(), c.x, c.y), c.colour) << c.x << "," << c.y;

  // Doubled: source (x,y) covers (2x,2y) and (2x+1,2y+1).
  MemoryDevice doubled(2 * sample::kWidth, 2 * sample::kHeight);
  // Doubling maps each source pixel onto a 2x2 block, so both its top-left and bottom-right pixels
  // must keep the point's colour.
  EXPECT_TRUE(doubled.StretchFrom(0, 0, 2 * sample::kWidth, 2 * sample::kHeight, 0, 0,
                                  sample::kWidth, sample::kHeight, source.GetHDC()));
  for (const sample::Point& p : sample::kPoints) {
    EXPECT_EQ(GetPixel(doubled.GetHDC(), 2 * p.x, 2 * p.y), p.colour) << p.what;
    EXPECT_EQ(GetPixel(doubled.GetHDC(), 2 * p.x + 1, 2 * p.y + 1), p.colour) << p.what;
  }
  // Halved from the doubled picture gives the original points back.
  MemoryDevice halved(sample::kWidth, sample::kHeight);
  // COLORONCOLOR drops rows and columns when shrinking instead of combining them. Each 2x2 block
  // of the doubled picture is one colour, so any pixel kept from it gives the original back.
  SetStretchBltMode(halved.GetHDC(), COLORONCOLOR);
  EXPECT_TRUE(halved.StretchFrom(0, 0, sample::kWidth, sample::kHeight, 0, 0,
                                 2 * sample::kWidth, 2 * sample::kHeight, doubled.GetHDC()));
  ExpectSamplePixels(halved.GetHDC());
}

TEST(MemoryDevice, TextMetricsOfTheSelectedFont) {
  MemoryDevice device(10, 10);
  Font font("Arial");
  // A negative height asks for that character height; tmHeight also counts internal leading, so it
  // should be at least 30.
  font.SetHeight(-30, &device);
  device.SelectFont(&font);
  TEXTMETRICA tm{};
  GetTextMetricsA(device.GetHDC(), &tm);
  EXPECT_EQ(device.CharHeight(0), tm.tmHeight);
  EXPECT_EQ(device.AverageCharWidth(0), tm.tmAveCharWidth);
  EXPECT_GE(device.CharHeight(0), 30);  // the selected font, not the default one
  device.SelectFont(nullptr);
}

// ---- window --------------------------------------------------------------

class SampleWindow : public Window {
public:
  // A visible 160x120 popup at the screen's corner that queues its first paint without an erase.
  SampleWindow()
      : Window(SW_SHOWNORMAL, "Sample", 0, 0, 160, 120, nullptr, nullptr, WS_POPUP | WS_VISIBLE) {
    InvalidateNoErase();
  }
  // Records how many paints ran, whether a context was there during the paint, and the width it
  // reported, then draws the sample.
  LRESULT OnPaint(PAINTSTRUCT*) override {
    ++paints;
    hadContext = GetHDC() != nullptr;
    RECT extent;
    GetExtent(&extent);
    extentWidth = extent.right - extent.left;
    sample::Draw(*this);
    return 0;
  }
  int paints = 0;
  bool hadContext = false;
  int extentWidth = 0;
};

TEST(WindowDevice, SameDrawingOnScreen) {
  SampleWindow window;
  ASSERT_NE(window.GetHwnd(), nullptr);
  // UpdateWindow sends the queued paint at once. Pump then handles whatever else is queued before
  // the screen is read back.
  UpdateWindow(window.GetHwnd());
  Pump();
  EXPECT_GE(window.paints, 1);
  EXPECT_TRUE(window.hadContext);
  EXPECT_EQ(window.extentWidth, 160);
  EXPECT_EQ(window.GetHDC(), nullptr);  // only valid during the paint
  HDC dc = GetDC(window.GetHwnd());
  ExpectSamplePixels(dc);
  ReleaseDC(window.GetHwnd(), dc);
}

// ---- metafile ------------------------------------------------------------

struct Record {
  // Parameters are kept as signed 16-bit words in stored order. Their meaning depends on
  // `function`.
  uint16_t function;
  std::vector<int16_t> params;
};

// Little-endian: bytes 0x34,0x12 at `at` give 0x1234. The caller must leave two readable bytes.
uint16_t U16(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}
uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
  // Low word first, so the words 0x0005,0x0000 give 5.
  return U16(b, at) | static_cast<uint32_t>(U16(b, at + 2)) << 16;
}

// Records of a Windows metafile, read at their explicit offsets: a header
// whose size (in 16-bit words) is at byte 2, then records of a 32-bit size in
// words, a 16-bit function and 16-bit parameters.
std::vector<Record> ParseRecords(const std::vector<uint8_t>& bits) {
  // Parsing stops at input shorter than 18 bytes, at a size under three words, at a record running
  // past the end, or after a function-0 record, which is kept. With a 9-word header the first
  // record starts at byte 18, and a record of size 5 words carries 2 parameters.
  std::vector<Record> records;
  if (bits.size() < 18) return records;
  size_t at = U16(bits, 2) * 2u;
  while (at + 6 <= bits.size()) {
    uint32_t words = U32(bits, at);
    if (words < 3 || at + words * 2u > bits.size()) break;
    Record r{U16(bits, at + 4), {}};
    for (size_t i = 6; i < words * 2u; i += 2) r.params.push_back(static_cast<int16_t>(U16(bits, at + i)));
    records.push_back(r);
    if (r.function == 0) break;
    at += words * 2u;
  }
  return records;
}

std::vector<uint8_t> Bits(HMETAFILE metafile) {
  // The first call with no buffer returns the size. The second fills a buffer of that size.
  std::vector<uint8_t> bits(GetMetaFileBitsEx(metafile, 0, nullptr));
  GetMetaFileBitsEx(metafile, static_cast<UINT>(bits.size()), bits.data());
  return bits;
}

// Function numbers compared against Record::function.
constexpr uint16_t kSetMapMode = 0x0103, kSetWindowOrg = 0x020B, kSetWindowExt = 0x020C,
                   kMoveTo = 0x0214, kLineTo = 0x0213, kRectangle = 0x041B, kPolygon = 0x0324,
                   kTextOut = 0x0521, kExtTextOut = 0x0A32, kSelectObject = 0x012D, kCreatePen = 0x02FA,
                   kCreateBrush = 0x02FC, kCreateFont = 0x02FB, kEllipse = 0x0418,
                   kPolyline = 0x0325, kSetTextAlign = 0x012E, kSetBkColor = 0x0201;

// Keeps the matching records in their original order.
std::vector<Record> Only(const std::vector<Record>& all, uint16_t function) {
  std::vector<Record> out;
  for (const Record& r : all)
    if (r.function == function) out.push_back(r);
  return out;
}

// Checks the counts and parameters of the sample's records, wherever they fall in the list. For
// example, Rectangle(0,0,100,80) is stored as 80,100,0,0.
void ExpectSampleRecords(const std::vector<Record>& records) {
  // Parameters are stored last argument first.
  auto moves = Only(records, kMoveTo);
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(moves[0].params, (std::vector<int16_t>{10, 10}));
  auto lines = Only(records, kLineTo);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].params, (std::vector<int16_t>{10, 90}));  // y, x
  auto rects = Only(records, kRectangle);
  ASSERT_EQ(rects.size(), 2u);  // background, then the blue one
  EXPECT_EQ(rects[0].params, (std::vector<int16_t>{80, 100, 0, 0}));
  EXPECT_EQ(rects[1].params, (std::vector<int16_t>{50, 60, 20, 20}));
  auto ellipses = Only(records, kEllipse);
  ASSERT_EQ(ellipses.size(), 1u);
  EXPECT_EQ(ellipses[0].params, (std::vector<int16_t>{75, 95, 45, 65}));
  auto polylines = Only(records, kPolyline);
  ASSERT_EQ(polylines.size(), 1u);
  // Polyline and polygon records hold the point count first, then the points in order as x,y: here
  // (5,20),(15,20),(15,50).
  EXPECT_EQ(polylines[0].params, (std::vector<int16_t>{3, 5, 20, 15, 20, 15, 50}));
  auto align = Only(records, kSetTextAlign);
  ASSERT_EQ(align.size(), 1u);
  EXPECT_EQ(align[0].params[0], TA_LEFT | TA_TOP);
  auto background = Only(records, kSetBkColor);
  ASSERT_EQ(background.size(), 1u);
  // The colour is split into a low word and a high word, low word first.
  EXPECT_EQ(background[0].params, (std::vector<int16_t>{static_cast<int16_t>(0xFFFF), 0x00FF}));
  auto polygons = Only(records, kPolygon);
  ASSERT_EQ(polygons.size(), 1u);
  EXPECT_EQ(polygons[0].params, (std::vector<int16_t>{3, 70, 20, 90, 20, 80, 40}));
  // One text record, the short form or the extended one, with its text and
  // position; either form is what the drawing code asked for.
  auto texts = Only(records, kTextOut);
  auto extTexts = Only(records, kExtTextOut);
  ASSERT_EQ(texts.size() + extTexts.size(), 1u);
  std::string text;
  int16_t x = 0, y = 0;
  if (!texts.empty()) {
    const auto& t = texts[0].params;  // count, text (padded), y, x
    ASSERT_GE(t.size(), 3u);
    // The byte count is capped by the words present between the count and the trailing y,x, so a
    // large count never reads past the parameters.
    text.assign(reinterpret_cast<const char*>(&t[1]), std::min<size_t>(t[0], 2 * (t.size() - 3)));
    y = t[t.size() - 2];
    x = t[t.size() - 1];
  } else {
    const auto& t = extTexts[0].params;  // y, x, count, options, [rectangle], text
    ASSERT_GE(t.size(), 4u);
    // With ETO_OPAQUE or ETO_CLIPPED a four-word rectangle comes before the text, which then
    // starts at word 8 instead of 4.
    size_t at = (t[3] & (ETO_OPAQUE | ETO_CLIPPED)) ? 8 : 4;
    ASSERT_LE(at, t.size());
    text.assign(reinterpret_cast<const char*>(t.data() + at),
                std::min<size_t>(static_cast<size_t>(t[2]), 2 * (t.size() - at)));
    y = t[0];
    x = t[1];
  }
  EXPECT_EQ(text, sample::kText);
  EXPECT_EQ(x, 10);
  EXPECT_EQ(y, 60);
  // The sample's three pens, three brushes and one font, then the context's
  // own pen, brush and font that the null selections gave back.
  auto pens = Only(records, kCreatePen);  // style, width x, width y, colour low, high
  ASSERT_EQ(pens.size(), 4u);
  // Index 3 is the low word of the pen's colour.
  EXPECT_EQ(pens[0].params[3], static_cast<int16_t>(0xFFFF));  // white
  EXPECT_EQ(pens[1].params[3], 0x00FF);                        // red
  EXPECT_EQ(pens[3].params[0], PS_SOLID);                      // the default black pen
  EXPECT_EQ(pens[3].params[3], 0);
  EXPECT_EQ(pens[3].params[4], 0);
  EXPECT_EQ(Only(records, kCreateBrush).size(), 4u);
  EXPECT_EQ(Only(records, kCreateFont).size(), 2u);
  EXPECT_FALSE(Only(records, kSelectObject).empty());
  // The end record, function 0, is where ParseRecords stops.
  EXPECT_EQ(records.back().function, 0);
}

TEST(MetaDevice, MemoryMetafileRecordsTheSample) {
  MetaDevice device(nullptr, 640, 480);
  EXPECT_EQ(device.kind, KindMetaDevice);
  RECT extent;
  device.GetExtent(&extent);
  EXPECT_EQ(extent.left, 0);
  EXPECT_EQ(extent.top, 0);
  EXPECT_EQ(extent.right, 640);
  EXPECT_EQ(extent.bottom, 480);
  ASSERT_NE(device.GetHDC(), nullptr);
  // Logical x runs from 0 to kWidth and y from 0 to kHeight, so the first records set anisotropic
  // mapping, then the window extent, then the origin.
  device.SetWindow(0, sample::kWidth, 0, sample::kHeight);
  sample::Draw(device);
  // Close hands the metafile to the caller once and drops the context.
  HMETAFILE metafile = device.Close();
  ASSERT_NE(metafile, nullptr);
  EXPECT_EQ(device.GetHDC(), nullptr);
  EXPECT_EQ(device.Close(), nullptr);  // a second close gives nothing

  auto records = ParseRecords(Bits(metafile));
  ASSERT_GE(records.size(), 3u);
  EXPECT_EQ(records[0].function, kSetMapMode);
  EXPECT_EQ(records[0].params, (std::vector<int16_t>{MM_ANISOTROPIC}));
  EXPECT_EQ(records[1].function, kSetWindowExt);
  EXPECT_EQ(records[1].params, (std::vector<int16_t>{sample::kHeight, sample::kWidth}));
  EXPECT_EQ(records[2].function, kSetWindowOrg);
  EXPECT_EQ(records[2].params, (std::vector<int16_t>{0, 0}));
  ExpectSampleRecords(records);
  DeleteMetaFile(metafile);
}

// Reads the whole file one byte at a time. A file that cannot be opened gives an empty vector.
std::vector<uint8_t> ReadFile(const std::string& path) {
  std::vector<uint8_t> bytes;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return bytes;
  int c;
  while ((c = std::fgetc(f)) != EOF) bytes.push_back(static_cast<uint8_t>(c));
  std::fclose(f);
  return bytes;
}

TEST(MetaDevice, DiskMetafileHoldsTheSameRecords) {
  std::string path = guitest::CurrentDirectory() + "\\sample.wmf";
  // Removing any earlier copy first means the test reads only what this run wrote.
  DeleteFileA(path.c_str());
  {
    MetaDevice device(path.c_str(), 100, 80);
    sample::Draw(device);
    HMETAFILE metafile = device.Close();
    ASSERT_NE(metafile, nullptr);
    DeleteMetaFile(metafile);  // the handle only; the file stays
  }
  auto bytes = ReadFile(path);
  ASSERT_FALSE(bytes.empty());
  EXPECT_EQ(U16(bytes, 2), 9);  // header size in words
  ExpectSampleRecords(ParseRecords(bytes));

  // Deleted without Close: still a complete file.
  std::string left = guitest::CurrentDirectory() + "\\unclosed.wmf";
  DeleteFileA(left.c_str());
  {
    MetaDevice device(left.c_str(), 100, 80);
    sample::Draw(device);
  }
  ExpectSampleRecords(ParseRecords(ReadFile(left)));
}

// Plays a metafile picture into a fresh width x height bitmap, the way a
// program pastes it at its own size.
void PlayInto(MemoryDevice& target, HMETAFILE metafile, int width, int height) {
  HDC dc = target.GetHDC();
  PatBlt(dc, 0, 0, width, height, WHITENESS);
  int saved = SaveDC(dc);
  SetMapMode(dc, MM_ANISOTROPIC);
  SetViewportExtEx(dc, width, height, nullptr);
  SetViewportOrgEx(dc, 0, 0, nullptr);
  EXPECT_TRUE(PlayMetaFile(dc, metafile));
  RestoreDC(dc, saved);
}

TEST(MetaDevice, PlayedBackAtTwiceTheSize) {
  MetaDevice device(nullptr, 640, 480);
  device.SetWindow(0, sample::kWidth, 0, sample::kHeight);
  sample::Draw(device);
  HMETAFILE metafile = device.Close();
  MemoryDevice target(2 * sample::kWidth, 2 * sample::kHeight);
  PlayInto(target, metafile, 2 * sample::kWidth, 2 * sample::kHeight);
  // Well inside the shapes, away from the scaled edges.
  struct { int x, y; COLORREF colour; } points[] = {
      {100, 20, sample::kRed}, {80, 70, sample::kBlue}, {160, 50, sample::kGreen},
      {100, 30, sample::kWhite}, {190, 150, sample::kWhite}};
  for (const auto& p : points) EXPECT_EQ(GetPixel(target.GetHDC(), p.x, p.y), p.colour) << p.x << "," << p.y;
  DeleteMetaFile(metafile);
}

TEST(MetaDevice, ReversedWindowMirrorsTheDrawing) {
  MetaDevice device(nullptr, 640, 480);
  // The window extent is recorded as -kWidth with origin kWidth. Played back at kWidth pixels,
  // device x = (x - kWidth) * kWidth / -kWidth = kWidth - x.
  device.SetWindow(sample::kWidth, 0, 0, sample::kHeight);  // x2 < x1
  Brush blue(sample::kBlue);
  Pen bluePen(PS_SOLID, 1, sample::kBlue);
  device.SelectBrush(&blue);
  device.SelectPen(&bluePen);
  device.Rectangle(10, 20, 30, 40);
  device.SelectPen(nullptr);
  device.SelectBrush(nullptr);
  HMETAFILE metafile = device.Close();
  auto records = ParseRecords(Bits(metafile));
  auto ext = Only(records, kSetWindowExt);
  ASSERT_EQ(ext.size(), 1u);
  EXPECT_EQ(ext[0].params, (std::vector<int16_t>{sample::kHeight, -sample::kWidth}));
  auto org = Only(records, kSetWindowOrg);
  ASSERT_EQ(org.size(), 1u);
  EXPECT_EQ(org[0].params, (std::vector<int16_t>{0, sample::kWidth}));

  MemoryDevice target(sample::kWidth, sample::kHeight);
  PlayInto(target, metafile, sample::kWidth, sample::kHeight);
  // Logical x 10..30 lands on device x 70..90.
  EXPECT_EQ(GetPixel(target.GetHDC(), 80, 30), sample::kBlue);
  EXPECT_EQ(GetPixel(target.GetHDC(), 20, 30), sample::kWhite);
  DeleteMetaFile(metafile);
}

// ---- clipboard -----------------------------------------------------------

TEST(MetaDevice, ClipboardPicture) {
  SampleWindow owner;
  // A screen-sized reference extent. The picture is then read back and played at sample size.
  MetaDevice device(nullptr, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  device.SetWindow(0, sample::kWidth, 0, sample::kHeight);
  sample::Draw(device);
  HMETAFILE metafile = device.Close();
  // A return of 1 means the picture was put on the clipboard.
  ASSERT_EQ(MetaDevice::CopyToClipboard(owner.GetHwnd(), metafile, sample::kWidth, sample::kHeight), 1);

  ASSERT_TRUE(OpenClipboard(owner.GetHwnd()));
  HANDLE data = GetClipboardData(CF_METAFILEPICT);
  ASSERT_NE(data, nullptr);
  EXPECT_GE(GlobalSize(data), sizeof(METAFILEPICT));
  auto picture = static_cast<METAFILEPICT*>(GlobalLock(data));
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->mm, MM_ANISOTROPIC);
  EXPECT_EQ(picture->xExt, 5000);
  EXPECT_EQ(picture->yExt, 4000);
  MemoryDevice target(sample::kWidth, sample::kHeight);
  // The handle belongs to the clipboard, so it is played while the data is locked. Unlocking and
  // closing come before the pixel check.
  PlayInto(target, picture->hMF, sample::kWidth, sample::kHeight);
  GlobalUnlock(data);
  CloseClipboard();
  ExpectSamplePixels(target.GetHDC());
}

TEST(MetaDevice, ClipboardHeldElsewhereFreesThePicture) {
  SampleWindow owner;
  MetaDevice device(nullptr, 100, 80);
  sample::Draw(device);
  HMETAFILE metafile = device.Close();
  ASSERT_EQ(GetObjectType(metafile), static_cast<DWORD>(OBJ_METAFILE));

  {
    // Another thread's window keeps the clipboard open meanwhile.
    guitest::ClipboardHolder holder;
    ASSERT_TRUE(holder.Held());
    // A 0 return means the clipboard could not be taken. The metafile handle must still be gone
    // afterwards.
    EXPECT_EQ(MetaDevice::CopyToClipboard(owner.GetHwnd(), metafile, 100, 80), 0);
  }
  EXPECT_EQ(GetObjectType(metafile), 0u);  // freed, not leaked
}

// ---- fonts ---------------------------------------------------------------

LOGFONTA Record(const Font& font) {
  LOGFONTA lf;
  // The 0x5A fill makes any field that GetObjectA leaves unwritten differ from the zeroed expected
  // record.
  std::memset(&lf, 0x5A, sizeof lf);
  EXPECT_EQ(GetObjectA(font.GetHandle(), sizeof lf, &lf), static_cast<int>(sizeof lf));
  return lf;
}

LOGFONTA Expected(const char* face) {
  LOGFONTA lf;
  std::memset(&lf, 0, sizeof lf);
  // The face is truncated to LF_FACESIZE - 1 characters, so the zero fill keeps a terminator. A
  // 36-character name keeps 31.
  std::memcpy(lf.lfFaceName, face, std::min<size_t>(std::strlen(face), LF_FACESIZE - 1));
  return lf;
}

void ExpectRecord(const LOGFONTA& got, const LOGFONTA& want, const char* what) {
  EXPECT_EQ(got.lfHeight, want.lfHeight) << what;
  EXPECT_EQ(got.lfWidth, want.lfWidth) << what;
  EXPECT_EQ(got.lfEscapement, want.lfEscapement) << what;
  EXPECT_EQ(got.lfOrientation, want.lfOrientation) << what;
  EXPECT_EQ(got.lfWeight, want.lfWeight) << what;
  EXPECT_EQ(got.lfItalic, want.lfItalic) << what;
  EXPECT_EQ(got.lfUnderline, want.lfUnderline) << what;
  EXPECT_EQ(got.lfStrikeOut, want.lfStrikeOut) << what;
  EXPECT_EQ(got.lfCharSet, want.lfCharSet) << what;
  EXPECT_EQ(got.lfOutPrecision, want.lfOutPrecision) << what;
  EXPECT_EQ(got.lfClipPrecision, want.lfClipPrecision) << what;
  EXPECT_EQ(got.lfQuality, want.lfQuality) << what;
  EXPECT_EQ(got.lfPitchAndFamily, want.lfPitchAndFamily) << what;
  EXPECT_STREQ(got.lfFaceName, want.lfFaceName) << what;
}

TEST(Font, ConstructorsGiveExactlyTheirRecords) {
  LOGFONTA plain = Expected("Arial");
  LOGFONTA bold = Expected("Arial");
  bold.lfWeight = 700;
  LOGFONTA normal = Expected("Arial");
  normal.lfWeight = 400;
  LOGFONTA oem = Expected("Terminal");
  oem.lfCharSet = OEM_CHARSET;
  LOGFONTA fixedSys = Expected("FixedSys");
  fixedSys.lfHeight = 9;
  fixedSys.lfCharSet = 255;
  fixedSys.lfPitchAndFamily = 0x31;
  LOGFONTA cut = Expected("ABCDEFGHIJKLMNOPQRSTUVWXYZ01234");  // 31 of 36 characters

  // Each case refers to an expected record declared above, so those records must outlive the
  // array.
  struct Case {
    const char* what;
    Font* font;
    const LOGFONTA& want;
  } cases[] = {
      {"face", new Font("Arial"), plain},
      {"bold", new Font("Arial", 1, -1), bold},
      {"bold flag 5", new Font("Arial", 5, -1), bold},
      {"not bold", new Font("Arial", 0, -1), normal},
      {"character set", new Font("Terminal", static_cast<BYTE>(OEM_CHARSET)), oem},
      {"default", new Font(), fixedSys},
      {"long face", new Font("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"), cut},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.font->kind, KindFont) << c.what;
    ASSERT_NE(c.font->GetHandle(), nullptr) << c.what;
    // Each font is deleted after its check, one at a time.
    ExpectRecord(Record(*c.font), c.want, c.what);
    delete c.font;
  }
}

TEST(Font, SettersChangeOnlyTheirFields) {
  MemoryDevice device(10, 10);
  Font font("Courier New", 1, -1);
  LOGFONTA want = Expected("Courier New");
  want.lfWeight = 700;

  // The steps run in order on one font, and each adds its change to `want`, so every check
  // compares the record built up by all the earlier steps.
  struct Step {
    const char* what;
    void (*apply)(Font&, Device&);
    void (*change)(LOGFONTA&);
  } steps[] = {
      {"height", [](Font& f, Device& d) { f.SetHeight(-17, &d); },
       [](LOGFONTA& lf) { lf.lfHeight = -17; lf.lfWidth = 0; }},
      {"fixed pitch", [](Font& f, Device&) { f.SetPitch(1); },
       [](LOGFONTA& lf) { lf.lfPitchAndFamily = 0xF1; }},
      {"angle", [](Font& f, Device&) { f.SetAngle(900); },
       [](LOGFONTA& lf) { lf.lfEscapement = 900; lf.lfOrientation = 900; }},
      {"variable pitch", [](Font& f, Device&) { f.SetPitch(0); },
       [](LOGFONTA& lf) { lf.lfPitchAndFamily = 0xF2; }},
      {"pitch flag 7", [](Font& f, Device&) { f.SetPitch(7); },
       [](LOGFONTA& lf) { lf.lfPitchAndFamily = 0xF1; }},
      {"height again", [](Font& f, Device& d) { f.SetHeight(24, &d); },
       [](LOGFONTA& lf) { lf.lfHeight = 24; }},
      {"negative angle", [](Font& f, Device&) { f.SetAngle(-450); },
       [](LOGFONTA& lf) { lf.lfEscapement = -450; lf.lfOrientation = -450; }},
  };
  for (const Step& s : steps) {
    HFONT before = font.GetHandle();
    s.apply(font, device);
    s.change(want);
    ASSERT_NE(font.GetHandle(), nullptr) << s.what;
    EXPECT_NE(font.GetHandle(), before) << s.what << ": not re-created";
    // A setter must build a new handle and delete the old one, which GetObjectType then reports as
    // no object.
    EXPECT_EQ(GetObjectType(before), 0u) << s.what << ": old font not deleted";
    ExpectRecord(Record(font), want, s.what);
  }
}

TEST(Font, OemFontKeepsItsCharacterSetThroughSetHeight) {
  MemoryDevice device(10, 10);
  Font font;
  // The default font's character set and pitch byte must come through a height change unchanged.
  font.SetHeight(14, &device);
  LOGFONTA want = Expected("FixedSys");
  want.lfHeight = 14;
  want.lfCharSet = 255;
  want.lfPitchAndFamily = 0x31;
  ExpectRecord(Record(font), want, "FixedSys at 14");
}

// ---- selection bookkeeping on a real context -----------------------------

TEST(Device, NullSelectionRestoresTheContextsOwnObjects) {
  MemoryDevice device(10, 10);
  HDC dc = device.GetHDC();
  HGDIOBJ ownPen = GetCurrentObject(dc, OBJ_PEN);
  HGDIOBJ ownBrush = GetCurrentObject(dc, OBJ_BRUSH);
  HGDIOBJ ownFont = GetCurrentObject(dc, OBJ_FONT);
  Pen a(PS_SOLID, 1, sample::kRed), b(PS_DASH, 1, sample::kBlue);
  Brush brush(sample::kGreen);
  Font font("Arial");
  // A selection returns the wrapper it replaced, or null when the context still held its own
  // object.
  EXPECT_EQ(device.SelectPen(&a), nullptr);
  EXPECT_EQ(device.SelectPen(&b), &a);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), b.GetHandle());
  EXPECT_EQ(device.SelectBrush(&brush), nullptr);
  EXPECT_EQ(device.SelectFont(&font), nullptr);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), font.GetHandle());
  // A null selection returns the last wrapper selected and puts back the object the context first
  // had.
  EXPECT_EQ(device.SelectPen(nullptr), &b);
  EXPECT_EQ(device.SelectBrush(nullptr), &brush);
  EXPECT_EQ(device.SelectFont(nullptr), &font);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), ownPen);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), ownBrush);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), ownFont);
  EXPECT_EQ(device.SelectPen(nullptr), nullptr);  // nothing selected any more
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), ownPen);
}

TEST(GraphicObjects, KindsAndHandles) {
  Pen pen(PS_DOT, 1, sample::kBlue);
  LOGPEN record{PS_SOLID, {3, 0}, sample::kRed};
  // Built from a LOGPEN. The handle must report back the same style, width and colour.
  Pen fromRecord(&record);
  Brush brush(sample::kGreen);
  EXPECT_EQ(pen.kind, KindPen);
  EXPECT_EQ(brush.kind, KindBrush);
  LOGPEN got{};
  ASSERT_TRUE(GetObjectA(fromRecord.GetHandle(), sizeof got, &got));
  EXPECT_EQ(got.lopnStyle, static_cast<UINT>(PS_SOLID));
  EXPECT_EQ(got.lopnWidth.x, 3);
  EXPECT_EQ(got.lopnColor, sample::kRed);
  ASSERT_TRUE(GetObjectA(pen.GetHandle(), sizeof got, &got));
  EXPECT_EQ(got.lopnStyle, static_cast<UINT>(PS_DOT));
  EXPECT_EQ(got.lopnColor, sample::kBlue);
  LOGBRUSH lb{};
  ASSERT_TRUE(GetObjectA(brush.GetHandle(), sizeof lb, &lb));
  EXPECT_EQ(lb.lbStyle, static_cast<UINT>(BS_SOLID));
  EXPECT_EQ(lb.lbColor, sample::kGreen);
  HPEN handle;
  {
    Pen gone(PS_SOLID, 1, 0);
    handle = gone.GetHandle();
  }
  // The wrapper's destructor deletes the handle at the end of the scope.
  EXPECT_EQ(GetObjectType(handle), 0u);  // deleted with its object
}

}  // namespace
