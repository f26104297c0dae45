// Items of the element dialogs 8001 to 8016 and the line dialogs 8102, 8103.
#pragma once

#define IDD_ELEMENT_FIRST 8001  // 8001 plus the number of parameter fields
#define IDD_ELEMENT_11 8012
#define IDD_ELEMENT_15 8016
#define IDD_LINES_INPUT 8102
#define IDD_LINES_EDIT 8103

#define IDC_ELEMENT_NOTE 201     // the message dialog's text, standing in for a type without a dialog
#define IDC_ELEMENT_HELP 217     // click for the help page of codes 13, 15, 16
#define IDC_ELEMENT_SIGN 2001
#define IDC_ELEMENT_CODE 2002
#define IDC_ELEMENT_VARY 2003
#define IDC_ELEMENT_LABEL 2004
#define IDC_ELEMENT_PARAM 3000   // plus the parameter index from 1
#define IDC_ELEMENT_PARAM_LABEL 4000
#define IDC_ELEMENT_ICON 5101

#define IDC_LINES_OK 201
#define IDC_LINES_TEXT 202
