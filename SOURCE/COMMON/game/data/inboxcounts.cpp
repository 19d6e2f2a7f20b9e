/*
 * Defines the one shared inbox count record, zeroed at program start.
 */
#include "game/data/inboxcounts.h"

InboxScreenCounts tvInboxCounts;
