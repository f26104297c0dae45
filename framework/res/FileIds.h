// Resources of the file and print commands (files.rc). Plain macros: the
// resource compiler reads this file too.
#ifndef KVDESK_FILE_IDS_H
#define KVDESK_FILE_IDS_H
#define IDD_LINE_WIDTH 8006
#endif
