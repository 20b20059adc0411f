/* SPDX-License-Identifier: MIT */
// A library of the consumer's own that uses zarnUtil's C++ interface.
#ifndef REPORTING_H
#define REPORTING_H

// Checks zarnUtil's C++ interface across the library boundary (run-time
// type information, the property map, the message keys, the time values);
// prints what failed and returns false, or returns true.
bool reportingWorks();

#endif
