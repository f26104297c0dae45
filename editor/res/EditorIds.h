// Resource and control ids of ostrel32 (numbers are part of the interface).
#pragma once

#define IDD_MAIN_EDITOR 8100
#define IDS_ABOUT_ENTRY 101

#define IDC_SAVE 1
#define IDC_EXIT 201
#define IDC_INFO 202
#define IDC_UP 203
#define IDC_DOWN 204
#define IDC_READ 205
#define IDC_DELETE 206
#define IDC_EDIT 207
#define IDC_NEW 208
#define IDC_INSERT 209
#define IDC_COPY 210
#define IDC_PASTE 211
#define IDC_LIST 212
#define IDC_LONG 213
#define IDC_SHORT 214
#define IDC_BEFORE 215
#define IDC_AFTER 216
#define IDC_STATUS 8013
#define IDC_TYPE_FIRST 5001
#define IDC_TYPE_SLIT 5006
#define IDC_TYPE_LIMITS 5050
#define IDC_TYPE_LAST 5060
#define IDC_UNUSED1 5100
#define IDC_UNUSED2 5101

// Tooltip texts of buttons 5006 and 5050 in the other mode.
#define IDS_TIP_OTHER_MODE 10000
