/*
 * Identifiers for a test menu and item, two dialogs and two buttons.
 */
#pragma once
#define kTestMenu 3001
#define kTestItem 3002
#define kTestDialog 3100
#define kTestColorButton 3101
#define kTestOtherButton 3102
#define kTestPlainDialog 3200
