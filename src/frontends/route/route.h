// Routes through the program by its own keys: the command bar's steps from
// any record and highlighted cell to another record (bar.h), the days of an
// observation file (days.h), and the keys from where the program stands
// (platform::standing()) to a screen, a view, a record or a date (plan.h).
// torvelin-snap and every interactive front end plan with them; the program
// itself only ever sees the keys. A pointer's keys and the queue that types
// them are in pointer.h.
#pragma once

#include "bar.h"
#include "days.h"
#include "plan.h"
