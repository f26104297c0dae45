/* Resources of the deck-changing commands (B-rho scaling). */
#ifndef KVDESK_DECK_EDIT_IDS_H
#define KVDESK_DECK_EDIT_IDS_H

#define IDD_BRHO_INPUT 8015

#endif
