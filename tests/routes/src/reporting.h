/* SPDX-License-Identifier: MIT */
// reporting.h: a library of the project's own, over zarnUtil's C++ interface.
#ifndef REPORTING_H
#define REPORTING_H

#include <zarn/util/AnyMap.h>
#include <zarn/util/GuardInterface.h>

#include <string>

// A line on a component: the sender's name, the time, and the rate its
// properties hold as a double, read while the guard holds its lock; empty
// where the guard takes no lock.
std::string rateLine(const zarn::util::AnyMap& properties, zarn::util::GuardInterface& guard);

#endif
