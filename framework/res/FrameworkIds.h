// Resource and command numbers of KVDESK32. They are part of the program's
// interface (menus, accelerators, toolbar, typed commands, string table), so
// the .rc files and the code share this one list. Plain macros: the resource
// compiler reads this file too.
#ifndef KVDESK_FRAMEWORK_IDS_H
#define KVDESK_FRAMEWORK_IDS_H

#include "FileIds.h"

/* Resources */
#define IDR_MAINMENU 2001
#define IDR_ACCELERATORS 2002
#define IDI_PROGRAM 1002
#define IDB_TOOLBAR 1999
#define IDB_BACKGROUND 8009
#define IDC_TOOLBAR 1998
#define IDD_QUESTION 5001
#define IDD_ABOUT 5002
#define IDD_INFO 5003
#define IDD_INPUT 5004
#define IDD_HELP 8005
#define IDD_LINEAGE 8013
#define IDD_ENHANCEMENTS 8023
#include "DeckEditIds.h"

/* Commands (menu, toolbar, accelerators, typed keywords) */
#define CMD_ABOUT 102
#define CMD_EXIT 103
#define CMD_PRINT_FILE 108
#define CMD_PRINTER_SETUP 109
#define CMD_LINE_WIDTH 110
#define CMD_GUI_EDITOR_DEFAULT 111
#define CMD_TEXT_EDITOR_DEFAULT 112
#define CMD_HELP_PAGE 113
#define CMD_TYPED 7006
#define CMD_EDIT_FILE 7009
#define CMD_STANDARD_RUN 7010
#define CMD_GRAPHIC_RUN 7011
#define CMD_TABLE_QUADS 7015
#define CMD_TABLE_BENDS 7016
#define CMD_TABLE_BEAM 7017
#define CMD_TABLE_BEAMLINE 7018
#define CMD_TABLE_FITS 7019
#define CMD_TABLE_SHIFTS 7020
#define CMD_TIJK 7021
#define CMD_BEAM_INFO 7022
#define CMD_TABLE_ELEMENTS 7023
#define CMD_COPY_FILE 7024
#define CMD_QUADS_OUT_IN 7025
#define CMD_BEAM_OUT_IN 7026
#define CMD_LENGTHS_OUT_IN 7027
#define CMD_DELETE_SCRATCH 7028
#define CMD_DELETE_FILE 7029
#define CMD_SEQUENCE_EDITOR 7030
#define CMD_SIGMA 7031
#define CMD_BRHO_SCALING 7033
#define CMD_KEYWORD_EDITOR 7034
#define CMD_TABLE_QUAD_DACS 7035
#define CMD_TABLE_QUAD_AMPS 7036
#define CMD_TABLE_BEND_DACS 7037
#define CMD_TABLE_BEND_AMPS 7038
#define CMD_LISTING 7039
#define CMD_REDRAW 7040
#define CMD_DISPLAY_PARAMETERS 7041
#define CMD_SECOND_ORDER 7042
#define CMD_ELLIPSES_XXP 7043
#define CMD_SAVE_RUN 7044
#define CMD_GET_DACS 7045
#define CMD_FXY_DAC 7046
#define CMD_ENGINE_DLL 7047
#define CMD_ENGINE_EXE 7048
#define CMD_ENGINE_DLL_TYPED 7049
#define CMD_ENGINE_EXE_TYPED 7050
#define CMD_INVERSION 7051
#define CMD_FXY_GAUSS 7052
#define CMD_KEY_A 7071
#define CMD_KEY_3 7087
#define CMD_EDIT_DECK 7999
#define CMD_GUI_EDITOR 17030
#define CMD_ELLIPSE_DLDP 17043
#define CMD_TABLE_FLOOR 27018
#define CMD_ELLIPSES_XY 27043

/* Strings of the start-up and the command language */
#define IDS_FOR000 6020
#define IDS_FOR001 6021
#define IDS_FOR002 6022
#define IDS_FOR004 6023
#define IDS_NO_PRINTER_FLAG 6026
#define IDS_NO_COLOUR_FLAGS 6027
#define IDS_NO_PORT_AND_FLAGS 6028
#define IDS_PROGRAM_TITLE 6035
#define IDS_UNKNOWN_COMMAND 6016
#define IDS_COMMAND_LIST 6017
#define IDS_KEEP0 6059
#define IDS_SAVE0 6060
#define IDS_TWO_WORDS 6147
#define IDS_DEFAULTS_BLANK 6299
#define IDS_DEFAULTS_PLUS 16299
#define IDS_KEYWORDS_1 6300
#define IDS_KEYWORDS_2 6301
#define IDS_SCRATCH_MISSING 17352
#define IDS_SCRATCH_NOT_FOLDER 17353

#include "DeviceIds.h"
#include "TablesIds.h"

#endif
