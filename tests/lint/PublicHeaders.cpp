// SPDX-License-Identifier: MIT
// Every public header, for the static checks (clang-tidy reads the headers
// that a compiled file includes): no source of the library includes some of
// them, TimeValue.h among them.
#include <zarn/util/AnyMap.h>
#include <zarn/util/Deletable.h>
#include <zarn/util/Export.h>
#include <zarn/util/GuardInterface.h>
#include <zarn/util/MatrixConventionsC.h>
#include <zarn/util/MessageKeys.h>
#include <zarn/util/TimeValue.h>
#include <zarn/util/TimeValueC.h>
#include <zarn/util/Version.h>
