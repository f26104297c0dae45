/* The device-type dialog of Get DACs: rows 0-4 (quadrupoles, sextupoles,
   solenoids, bends, Wien filters) have the radio buttons "yes" 7401 + row
   and "no" 7421 + row. */
#ifndef KVDESK_DEVICE_IDS_H
#define KVDESK_DEVICE_IDS_H

#define IDD_DAC_TYPES 8018
#define IDC_DAC_YES_FIRST 7401
#define IDC_DAC_NO_FIRST 7421

#endif
