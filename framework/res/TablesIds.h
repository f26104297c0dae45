// Resource and command numbers of the listing window and the output tables.
#ifndef KV_TABLES_IDS_H
#define KV_TABLES_IDS_H

#define IDD_FONT_SIZE 8007        // "Enter font size": edit 202, OK 1, Cancel 2
#define CMD_LISTING_FONT_SIZE 7064

#endif
