// cmake/pch_test.h — the precompiled header of the test programs that do not use Qt: the
// standard headers and GoogleTest with GoogleMock.
#pragma once

#include "cmake/pch_core.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
