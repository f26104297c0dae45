// One picture drawn through Device alone, so the same code runs on every
// surface, and the points a correct drawing of it must have.
#pragma once
#include <windows.h>

#include "Brush.h"
#include "Device.h"
#include "Font.h"
#include "Pen.h"

namespace sample {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 128, 0);

constexpr int kWidth = 100;
constexpr int kHeight = 80;
const char kText[] = "Beam line";

// White background, a red line (10,10)-(90,10), a red open polyline (5,20)
// (15,20) (15,50), a blue rectangle (20,20)-(60,50) and ellipse
// (65,45)-(95,75) with red borders, a green triangle (70,20) (90,20) (80,40),
// and text.
inline void Draw(Device& device) {
  Pen white(PS_SOLID, 1, kWhite);
  Brush whiteFill(kWhite);
  device.SelectPen(&white);
  device.SelectBrush(&whiteFill);
  device.Rectangle(0, 0, kWidth, kHeight);

  Pen red(PS_SOLID, 1, kRed);
  Brush blue(kBlue);
  Brush green(kGreen);
  device.SelectPen(&red);
  device.MoveTo(10, 10);
  device.LineTo(90, 10);
  POINT corner[] = {{5, 20}, {15, 20}, {15, 50}};
  device.Polyline(corner, 3);
  device.SelectBrush(&blue);
  device.Rectangle(20, 20, 60, 50);
  device.Ellipse(65, 45, 95, 75);
  LOGPEN greenRecord{PS_SOLID, {1, 0}, kGreen};
  Pen greenPen(&greenRecord);
  device.SelectPen(&greenPen);
  device.SelectBrush(&green);
  POINT triangle[] = {{70, 20}, {90, 20}, {80, 40}};
  device.Polygon(triangle, 3);

  Font font("Arial");
  font.SetHeight(12, &device);
  device.SelectFont(&font);
  device.SetBkMode(TRANSPARENT);
  device.SetBkColor(kWhite);
  device.SetTextColor(RGB(0, 0, 0));
  device.SetTextAlign(TA_LEFT | TA_TOP);
  device.TextOut(10, 60, kText);

  device.SelectFont(nullptr);
  device.SelectPen(nullptr);
  device.SelectBrush(nullptr);
}

struct Point {
  int x, y;
  COLORREF colour;
  const char* what;
};

// Away from the text, which is never checked by its pixels.
inline const Point kPoints[] = {
    {10, 10, kRed, "line start"},         {50, 10, kRed, "line middle"},
    {89, 10, kRed, "line end"},           {90, 10, kWhite, "past the line end"},
    {50, 11, kWhite, "below the line"},   {20, 20, kRed, "rectangle corner"},
    {40, 35, kBlue, "rectangle inside"},  {59, 49, kRed, "rectangle far corner"},
    {60, 35, kWhite, "right of the rectangle"}, {40, 50, kWhite, "below the rectangle"},
    {80, 25, kGreen, "triangle inside"},  {80, 43, kWhite, "below the triangle"},
    {5, 20, kRed, "polyline start"},      {15, 35, kRed, "polyline corner leg"},
    {10, 35, kWhite, "inside the polyline's corner"}, {15, 50, kWhite, "past the polyline end"},
    {80, 60, kBlue, "ellipse inside"},    {66, 46, kWhite, "ellipse's bounding corner"},
    {80, 45, kRed, "ellipse top"},
    {95, 70, kWhite, "background"},
};

}  // namespace sample
