/*
 * Numeric identifiers for dialog test resources: templates and a menu from 4001, dialog item IDs
 * from 10, and command values from 500.
 */
#pragma once
// Templates and items of the dialog tests.
#define kDispatchDialog 4001
#define kPanelDialog 4002
#define kNoPanelDialog 4003
#define kModalTestDialog 4004
#define kModelessTestDialog 4005
#define kControlsDialog 4006
#define kTestDialogMenu 4010
#define kMenuItemA 4011
#define kMenuItemB 4012

#define kPushItem 10
#define kDrawnItem 11
#define kHorzBar 20
#define kVertBar 21
#define kKnobItem 30
#define kMeterItem 31
#define kEditItem 40
#define kListItem 41
#define kComboItem 42
#define kRadioItem 43
#define kCheckItem 44
#define kStaticItem 45
#define kColorItem 46

// Command values stay above every item ID defined above.
#define kAcceleratedCommand 500
#define kControlQ 501
